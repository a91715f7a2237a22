// The lines of a stock document entered as a user enters them: menu command
// 101 (documents of warehouse 1) through the main window, Insert, the header
// dialog, then the lines window and its line dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <cstring>
#include <functional>
#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/code_list_files.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "shell/shell_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/widget_scale.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/stock/cards/item_state_view.h"
#include "windows/stock/cards/stock_card_view.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

void Type(TInpStr* field, std::string_view text) {
    EXPECT_TRUE(field->hasFocus()) << text;
    field->selectAll();
    testing::TypeScreenText(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

class DocumentLinesEntryTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::InstallHooksForTestFirm();
        testing::WriteParFile(File("PRG/KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(File("PRG/KAVLEN.RES"));
        testing::WriteWarehouses(File("FIRMA/KVC04.DAT"), 1);
        // Type 2: a receipt (characteristic 9) without header fields.
        MovementTypeRecord r{};
        r.code = 2;
        r.name = "Prijem";
        r.characteristic = 9;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        testing::WritePeriod(3, 26);
    }
    void TearDown() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        FreeCashierList();
        FreeWarehouseList();
        FreeYearList();
        CloseSemaphoreFile();
        StationParFile.reset();
        ConfigTest::TearDown();
    }
};

// The main window shown on the firm, with the year's document file and the
// warehouse's cards.
void StartWithDocumentFile(THlavni& window) {
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Trace.firstPaintDone; }, 20000));
    ASSERT_TRUE(window.Trace.startCheckPassed);
    // The firm's material groups have their stock account (VAZBY05), which
    // every line's accounts start from.
    ASSERT_NE(MSAccountMap, nullptr);
    MSAccountMap->Append({1, 99, 131000, 0});
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
}

// The header of receipt 57 of type 2, confirmed with Enter to OK.
void FillReceiptHeader(TPoriVetaA* d) {
    Type(d->dDoklad, "57");
    // The one warehouse's pick list fills it in and moves on.
    EXPECT_TRUE(QTest::qWaitFor([d] { return d->dDP->hasFocus(); }, 5000));
    EXPECT_EQ(TextToLong(d->dSklad->ScreenText()), 1001);
    Type(d->dDP, "2");
    Type(d->InpStr7, "1503");
    QPointer<QWidget> alive = d;
    for (int i = 0; i < 12 && alive && alive->isVisible() &&
                    !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
         ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(!alive || !alive->isVisible()) << "OK closes the header dialog";
}

// Command 101: a new document with one line entered; `onLineDialog` sees the
// first line dialog before anything is typed, the lines window's heading ends
// in `headingEnd`; `onHeaderDialog`, when given, sees the header dialog first.
void EnterOneLine(const std::function<void(TPoriVetaB*)>& onLineDialog, const QString& headingEnd,
                  const std::function<void(TPoriVetaA*)>& onHeaderDialog = {}) {
    THlavni window;
    StartWithDocumentFile(window);
    MessageBoxScript script;
    bool lineEntered = false, linesShown = false, stateShown = false, monthShown = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>([&](TPoriVetaA* d) {
            if (onHeaderDialog) onHeaderDialog(d);
            FillReceiptHeader(d);
        });
        // The lines window opens in entry mode: its first line dialog at once.
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            onLineDialog(d);
            Type(d->SklPol, "100");
            Type(d->Nazev, "Sroub M6");
            Type(d->MJ, "1");
            Type(d->Sazba, "2");
            Type(d->CenaJe, "100");
            Type(d->Mnoz, "10");
            // The document's running total and the card as the line leaves it.
            EXPECT_DOUBLE_EQ(d->RunningTotal, 1000);
            EXPECT_EQ(d->RastrFaCe->text().trimmed(), QStringLiteral("1000.00"));
            EXPECT_EQ(d->RastrZust->text(), QStringLiteral("       100.00 \n        10.00 "));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            lineEntered = !d->isVisible();
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* next) {
                // F4 in the item field lists the warehouse's cards.
                bool looked = false;
                testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
                    looked = true;
                    EXPECT_EQ(w->Collection().Count(), 1);
                    std::string line;
                    w->Collection().GetText(0, line);
                    EXPECT_NE(line.find("Sroub M6"), std::string::npos) << line;
                    // F2 the item's state, F4 its month's movements.
                    testing::OnNextModalOf<TStavDlg>([&](TStavDlg* state) {
                        stateShown = true;
                        state->reject();
                    });
                    QTest::keyClick(w->ListBox, Qt::Key_F2);
                    testing::OnNextModalOf<TDialogKarta>([&](TDialogKarta* month) {
                        monthShown = true;
                        QTest::keyClick(month->ListBox, Qt::Key_Escape);
                    });
                    w->activateWindow();
                    (void)QTest::qWaitForWindowActive(w);
                    QTest::keyClick(w->ListBox, Qt::Key_F4);
                    w->activateWindow();
                    (void)QTest::qWaitForWindowActive(w);
                    QTest::keyClick(w->ListBox, Qt::Key_Escape);
                });
                QTest::keyClick(next->SklPol, Qt::Key_F4);
                EXPECT_TRUE(looked);
                next->activateWindow();
                (void)QTest::qWaitForWindowActive(next);
                QTest::keyClick(next, Qt::Key_Escape);
                testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
                    linesShown = true;
                    EXPECT_EQ(lines->Lines->Count(), 1);
                    // The heading ends in its own two blanks and the list window's two.
                    EXPECT_TRUE(lines->Nadpis->text().endsWith(headingEnd))
                        << lines->Nadpis->text().toStdString();
                    QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                });
            });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        EXPECT_EQ(list->ItemCount(), 1) << "the document with its line stays in the list";
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    LastDispatchedTag = 0;
    PostToMainWindow(101);
    ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag == 101; }, 20000));
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 30000));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(lineEntered);
    EXPECT_TRUE(linesShown);
    EXPECT_TRUE(stateShown) << "F2 of the pick list";
    EXPECT_TRUE(monthShown) << "F4 of the pick list";

    StockCardRecord card{};
    ASSERT_TRUE(testing::StoredCard("01/001", "100", card));
    EXPECT_DOUBLE_EQ(card.balanceQuantity.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(card.balanceValue.ToDouble(), 1000);
    EXPECT_DOUBLE_EQ(card.averagePrice.ToDouble(), 100);
}

TEST_F(DocumentLinesEntryTest, Tag101NewDocumentAndItsFirstLinePostedOnTheCard) {
    EnterOneLine([](TPoriVetaB*) {}, QString::fromUtf8("množství    "));
}

// In English the header dialog's caption and labels come from group 22; the
// line dialog's labels from the program library, padded to 13 characters and
// followed by ":"; the item label from group 8.
TEST_F(DocumentLinesEntryTest,
       InEnglishTheHeaderAndLineDialogsTakeTheirLabelsFromTheProgramLibrary) {
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    bool seen = false, headerSeen = false;
    EnterOneLine(
        [&](TPoriVetaB* d) {
            seen = true;
            const std::pair<QLabel*, const char*> cases[] = {
                {d->SklPol->MyLabel(), "StrLang 8/3  :"},
                {d->Nazev->MyLabel(), "StrLang 23/15:"},
                {d->MJ->MyLabel(), "StrLang 23/16:"},
                {d->Sazba->MyLabel(), "StrLang 23/17:"},
                {d->CenaJe->MyLabel(), "StrLang 23/10:"},
                {d->Mnoz->MyLabel(), "StrLang 23/13:"},
                {d->findChild<QLabel*>(QStringLiteral("RZust")), "StrLang 23/33"}};
            for (const auto& [label, text] : cases) {
                ASSERT_NE(label, nullptr) << text;
                EXPECT_EQ(label->text().toStdString(), text);
            }
            QStringList captions;
            for (const QLabel* label : d->findChildren<QLabel*>()) captions << label->text();
            EXPECT_TRUE(captions.contains(QStringLiteral("StrLang 23/14:")))
                << "the amount's label";
            EXPECT_EQ(testing::EnglishLayoutFaults(d), std::vector<std::string>{});
            // No field label left in Czech; the accounts' label has no English text.
            for (const QString& caption : captions)
                if (caption.endsWith(QLatin1Char(':')) && caption != QStringLiteral("MD1/DAL1 :"))
                    EXPECT_TRUE(caption.startsWith(QStringLiteral("StrLang")))
                        << caption.toStdString();
        },
        QStringLiteral("StrLang 17/9    "),  // the lines heading from group 17
        [&](TPoriVetaA* d) {
            // The header dialog: caption and labels from group 22.
            headerSeen = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("StrLang 22/1"));
            const std::pair<TInpStr*, int> fields[] = {
                {d->dDoklad, 2},  {d->dSklad, 3},  {d->dDP, 4},    {d->dCisFak, 5},
                {d->InpStr2, 6},  {d->dParCis, 7}, {d->dDodLi, 8}, {d->dOdpMi, 9},
                {d->InpStr7, 10}, {d->InpPozn, 13}};
            for (const auto& [field, number] : fields) {
                ASSERT_NE(field->MyLabel(), nullptr) << number;
                EXPECT_EQ(field->MyLabel()->text(), QStringLiteral("StrLang 22/%1").arg(number));
            }
            EXPECT_EQ(testing::EnglishLayoutFaults(d), std::vector<std::string>{});
        });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(headerSeen);
}

// PORIZB "DOPLNZAKAZ": a job of the job list passes; a missing one asks
// for its name, Cancel keeps the cursor in the field, a name creates the
// job in NAZVY07 and its combination in VAZBY19 and the cost structure, and
// the line is posted with it.
TEST_F(DocumentLinesEntryTest, WithDoplnZakazAMissingJobIsCreatedFromTheLine) {
    {
        MovementTypeRecord r{};
        r.code = 2;
        r.name = "Prijem";
        r.characteristic = 9;
        r.lineMask = 32;  // the job
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    const auto liveRows = [](const std::string& name, const std::vector<std::string>& fields) {
        return codelist_test::LiveRowTexts(ProductFolder + name, VjDataDirectory + name, fields);
    };
    std::vector<InputBoxRequest> asked;
    bool refusedOnCancel = false;
    EnterOneLine(
        [&](TPoriVetaB* d) {
            GlobalSettings.completeOrder = true;  // PORIZB=DOPLNZAKAZ
            // The accounting system's job list and combinations.
            ProductFolder = DataDirectory + "\\QD\\";
            VjDataDirectory = DataDirectory + "\\VJ\\";
            ASSERT_TRUE(codelist_test::WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY07",
                                                     {{"ZAK", kRdaText, 4}, {"N07", kRdaText, 20}},
                                                     {{"0012", "Dilna"}}));
            ASSERT_TRUE(codelist_test::WriteRdaTable(ProductFolder, VjDataDirectory, "VAZBY19",
                                                     {{"ZAV", kRdaText, 2},
                                                      {"STR", kRdaText, 3},
                                                      {"VYK", kRdaText, 3},
                                                      {"ZAK", kRdaText, 4}},
                                                     {{"00", "000", "000", "0012"}}));
            ASSERT_NE(d->Zakaz, nullptr);
            MessageBoxScript boxes;
            d->Zakaz->setFocus();
            Type(d->Zakaz, "12");
            EXPECT_TRUE(d->SklPol->hasFocus()) << "a job of the list";
            d->Zakaz->setFocus();
            boxes.AnswerInput(kResultCancel, "");
            Type(d->Zakaz, "55");
            refusedOnCancel = d->Zakaz->hasFocus();
            d->Zakaz->setFocus();
            boxes.AnswerInput(kResultOk, "Oprava brzd");
            Type(d->Zakaz, "55");
            EXPECT_TRUE(d->SklPol->hasFocus()) << testing::BoxTexts(boxes);
            asked = boxes.InputBoxes();
        },
        QString::fromUtf8("množství    "));
    GlobalSettings.completeOrder = false;
    EXPECT_TRUE(refusedOnCancel) << "no name, no job";
    ASSERT_EQ(asked.size(), 2u) << "asked for job 55 only";
    EXPECT_EQ(asked[0].caption, FileToScreen("Nová zakázka"_kam));
    EXPECT_EQ(asked[0].prompt, FileToScreen("Název zakázky 55"_kam));
    EXPECT_EQ(asked[0].maxLength, 20);
    EXPECT_EQ(liveRows("NAZVY07", {"ZAK", "N07"}),
              (std::vector<std::string>{"0012|Dilna", "0055|Oprava brzd"}));
    // The line takes its centre from warehouse 01/001.
    EXPECT_EQ(liveRows("VAZBY19", {"ZAV", "STR", "VYK", "ZAK"}),
              (std::vector<std::string>{"00|000|000|0012", "00|001|000|0012", "00|001|000|0055"}));
    // The posted line carries the job.
    std::string bytes;
    ASSERT_EQ(
        ReadWholeFile(
            DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter), bytes),
        0);
    std::vector<int> jobs;
    for (std::size_t at = 0; at + sizeof(DocumentRecord) <= bytes.size();
         at += sizeof(DocumentRecord)) {
        DocumentRecord r{};
        std::memcpy(&r, bytes.data() + at, sizeof r);
        if ((r.flags & kDocMovement) && r.number == 57) jobs.push_back(r.job);
    }
    EXPECT_EQ(jobs, std::vector<int>{55});
}

// The line dialog walked with Enter from the item to the quantity, which
// stores the line; the next line's dialog walked with the mouse, field by
// field, what is typed staying where it was typed.
TEST_F(DocumentLinesEntryTest, TheLineDialogIsWalkedWithEnterAndWithTheMouse) {
    THlavni window;
    StartWithDocumentFile(window);
    MessageBoxScript script;
    // The firm's item key pads a typed number to its 15 digits.
    const std::map<int, std::string> typed = {
        {1, "100000000000000"}, {2, "Sroub M6"}, {3, "1"}, {4, "2"}, {5, "100"}, {6, "10"}};
    testing::DialogWalk walk;
    std::vector<std::string> layoutFaults{"not shown"};
    std::string clickFault = "no second line";
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>(FillReceiptHeader);
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            layoutFaults = LayoutFaults(d);
            walk = testing::WalkWithEnter(
                *d, [&](int n) { return typed.count(n) ? typed.at(n) : std::string(); });
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* next) {
                clickFault.clear();
                const std::map<int, std::string> second = {{1, "101000000000000"},
                                                           {2, "Matka M6"},
                                                           {3, "1"},
                                                           {4, "2"},
                                                           {5, "3"},
                                                           {6, "20"}};
                for (const auto& [n, text] : second)
                    if (!testing::ClickAndType(*next, n, text, clickFault)) break;
                next->reject();
                testing::OnNextModalOf<TDialogVetyB>(
                    [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    EXPECT_EQ(walk.fault, "") << testing::BoxTexts(script);
    EXPECT_EQ(walk.visited, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(walk.reachedOk);
    EXPECT_EQ(clickFault, "") << testing::BoxTexts(script);
    EXPECT_EQ(layoutFaults, std::vector<std::string>{}) << "nothing of the line dialog cut off";
}

// Where a dialog stands over the window that opened it: that window is its
// parent and the window it is transient for (what the window manager keeps it
// above); empty when so.
std::string NotOver(QWidget* dialog, QWidget* opener) {
    const std::string name = dialog->metaObject()->className();
    if (dialog->parentWidget() != opener)
        return name + " has the parent " +
               (dialog->parentWidget() ? dialog->parentWidget()->metaObject()->className()
                                       : "none") +
               " ";
    if (!dialog->windowHandle() ||
        dialog->windowHandle()->transientParent() != opener->windowHandle())
        return name + " is not transient for " + opener->metaObject()->className() + " ";
    return {};
}

// Each window of the road opens over the one that opened it, never over the
// main window behind: the documents list over the main window, the header
// dialog over the list, the line dialog over its lines window, the item pick
// list over the line dialog.
TEST_F(DocumentLinesEntryTest, EachDialogOpensOverTheWindowThatOpenedIt) {
    THlavni window;
    StartWithDocumentFile(window);
    MessageBoxScript script;
    std::string faults;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        faults += NotOver(list, &window);
        testing::OnNextModalOf<TPoriVetaA>([&](TPoriVetaA* d) {
            faults += NotOver(d, list);
            FillReceiptHeader(d);
        });
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            // The line dialog belongs to the lines window, which the list opened.
            auto* lines = qobject_cast<TDialogVetyB*>(d->parentWidget());
            if (!lines)
                faults += "the line dialog has no lines window ";
            else
                faults += NotOver(d, lines);
            // A pick list that never opens leaves this wait behind: once
            // F4 is done it touches nothing of this test.
            auto pickPending = std::make_shared<bool>(true);
            testing::OnNextModalOf<TLookupWin>([&, pickPending](TLookupWin* pick) {
                if (!*pickPending) return;
                faults += NotOver(pick, d);
                // The card list's columns uncut (its quantity among them).
                for (const std::string& cut : LayoutFaults(pick)) faults += cut + " ";
                QTest::keyClick(pick->ListBox, Qt::Key_Escape);
            });
            QTest::keyClick(d->SklPol, Qt::Key_F4);
            *pickPending = false;
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            d->reject();
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    EXPECT_EQ(faults, "") << testing::BoxTexts(script);
}

}  // namespace
}  // namespace kavlen
