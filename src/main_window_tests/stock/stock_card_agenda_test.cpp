// The stock-card agenda reached through the main window, as a user reaches it.

#include <gtest/gtest.h>

#include <fstream>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <filesystem>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list_ext.h"
#include "platform/host_path.h"
#include "print/report_print_dialog.h"
#include "reports/stock/stock_list_report.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_dispatcher.h"
#include "shell/installers/installers.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/card_movements.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/english_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/widget_scale.h"
#include "windows/partners/price_dialogs.h"
#include "windows/partners/prices/price_list_ext_dialog.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/cards/stock_card_view.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace testing {
// Declared by hand, so the signature and namespace must stay the same as in the definition or the
// program no longer links. The function returns silently when the card file can't be opened, so a
// failed setup first shows up as an empty card list.
void WriteWarehouseCards(const std::string& code,
                         const std::vector<std::pair<std::string, std::string>>& items);
}  // namespace testing
namespace {

// Drives the card list and the document list from the main window. A test prepares files with
// StartWithCards, arms a handler for each modal window it expects, and then calls Post, which runs
// the event loop in which those handlers act. A handler has to be armed before the key or command
// that opens its window, and has to close that window, because Post waits until no modal is left.
// Results are collected in locals and mostly checked after Post returns.
class StockCardAgendaTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
    }
    void TearDown() override {
        // Runs before the base class takes down its own part, the reverse of the order in SetUp.
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    static void StartWithCards(THlavni& window) {
        Start(window);
        // The path comes from WorkingPeriod, so this follows Start, and the directory has to exist
        // before the files of the month are created. An existing directory is no error.
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        // The tests depend on these two cards: the list must count 2 lines, and item 0 is taken to
        // be card "100".
        testing::WriteWarehouseCards("01/002", {{"100", "Sroub"}, {"200", "Matice"}});
    }
    // The assertions here leave only this function. After a timeout the calling test carries on,
    // so its later expectations can fail as a consequence.
    static void Post(int tag) {
        // Cleared first so that the tag of an earlier Post can't satisfy the wait below. Zero
        // therefore means "nothing dispatched yet" and can't itself be posted through this helper.
        LastDispatchedTag = 0;
        PostToMainWindow(static_cast<std::uint16_t>(tag));
        // A command posted from inside the agenda is dispatched after it.
        ASSERT_TRUE(QTest::qWaitFor([] { return LastDispatchedTag != 0; }, 20000)) << tag;
        // Dispatching alone is not the end of the command: a window it opened may still be up, and
        // the caller reads its results as soon as this returns.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 20000));
    }
};

// On a main computer with remote transfer the card list of a warehouse kept
// at station 1 works with that station's documents: the user letter follows
// the warehouse.
TEST_F(StockCardAgendaTest, TheCardListOfAnotherStationsWarehouseTakesThatStationsLetter) {
    {
        // Opened for both reading and writing, which keeps the existing records. The enclosing
        // block closes the stream, and so flushes the change, before the main window is created.
        std::fstream f(File("FIRMA/KVC04.DAT"), std::ios::binary | std::ios::in | std::ios::out);
        WarehouseFileRecord r{};
        // Skips one whole record, so the second warehouse is changed, the one at bytes sizeof r up
        // to 2 * sizeof r.
        f.seekg(sizeof r);
        ASSERT_TRUE(f.read(reinterpret_cast<char*>(&r), sizeof r));
        r.station = 1;
        // The read left the position behind the second record. Without this seek the write would
        // land on the third, and a file stream needs a seek between reading and writing anyway.
        f.seekp(sizeof r);
        f.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    THlavni window;
    StartWithCards(window);
    const std::string own = UserLetter;
    UserLetter = "1";  // the station's own files
    CreateDocumentFile();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // Back to the own letter before the list opens, so a "1" seen in the handler comes from
    // opening the list and not from this preparation.
    UserLetter = own;
    BusinessConfig.remoteTransferOn = true;
    MessageBoxScript script;
    std::string letter, documents;
    // Letter and file name are taken while the list is open, since that is the state under test.
    // With no document file open the name stays empty and the comparison below fails instead of a
    // null pointer being followed.
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        letter = UserLetter;
        documents = DocumentFile ? DocumentFile->FileName() : std::string();
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    Post(302);
    // The switch is global and would otherwise carry over into tests run later in the same
    // process.
    BusinessConfig.remoteTransferOn = false;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(letter, "1");
    EXPECT_EQ(documents, DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, "1"));
    UserLetter = own;
}

TEST_F(StockCardAgendaTest, Tag302OpensTheCardListOfTheSecondWarehouseWithItsViewsAndReports) {
    THlavni window;
    StartWithCards(window);
    // The account-stock report's print dialog: the run's scope, then Esc.
    std::vector<int> account;
    // One call answers one print dialog, so it is called again before each further report. The
    // scope is read while the dialog is up, and reject() ends the dialog without printing.
    const auto nextAccountReport = [&account] {
        testing::OnNextModalOf<TTiskSestavy>([&account](TTiskSestavy* dialog) {
            account.push_back(StockRun.scope);
            dialog->reject();
        });
    };
    // Armed ahead of the card list's handler although the print dialog opens later, from inside
    // that handler. The two wait for different window types.
    nextAccountReport();
    std::vector<int> kinds;
    std::string warehouse;
    int lines = 0;
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        warehouse = CurrentWarehouse;
        lines = list->ItemCount();
        const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_F2, Qt::NoModifier},
                                                              {Qt::Key_F5, Qt::AltModifier}};
        for (const auto& [key, modifiers] : keys) {
            // Armed anew for each key, as one registration serves one window. The kinds are
            // gathered in key order: F2 must give the month view and Alt+F5 the year's sales.
            testing::OnNextModalOf<TDialogKarta>([&](TDialogKarta* card) {
                kinds.push_back(card->Kind());
                QTest::keyClick(card->ListBox, Qt::Key_Escape);
            });
            // The card window closed in the previous round may have taken the activation, and the
            // next key is meant for the list.
            list->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            QTest::keyClick(list->ListBox, static_cast<Qt::Key>(key), modifiers);
        }
        list->HandleCommand(213);
        // Waits with the list still open, so the report must come up over it. Escape follows only
        // once the scope has been recorded.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !account.empty(); }, 20000))
            << "posted to the main window";
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    Post(302);
    EXPECT_EQ(warehouse, "01/002");
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(kinds, (std::vector<int>{kCardViewMonth, kCardViewYearSales}));
    nextAccountReport();
    Post(1330);
    EXPECT_EQ(account, (std::vector<int>{1, 2}))
        << "213 from the card list: the current warehouse; menu 1330 keeps 2";
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(StockCardAgendaTest, TheDocumentListsOwn213UnlocksAndPostsNothing) {
    THlavni window;
    StartWithCards(window);
    bool reportOpened = false;
    MessageBoxScript script;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        list->HandleCommand(213);
        // Gives a wrongly posted command time to be dispatched and open a window. If one did, the
        // active modal would no longer be this list.
        QTest::qWait(50);
        reportOpened = QApplication::activeModalWidget() != list;
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    Post(102);
    // A command posted from the list may be dispatched only after the list has closed. This second
    // pause lets it through, and LastDispatchedTag would then no longer be 102.
    QTest::qWait(50);
    EXPECT_FALSE(reportOpened) << "no account-stock report over the list";
    EXPECT_EQ(LastDispatchedTag, 102) << "nothing dispatched after the list";
}

// "Doplňky INTRASTAT" (Alt+F7) asks the current card's Intrastat data and
// stores them in the price-list extension.
TEST_F(StockCardAgendaTest, TheIntrastatSupplementsOfTheCurrentCardAreStored) {
    THlavni window;
    StartWithCards(window);
    GlobalSettings.intrastatRecords = true;
    // The same conversion as in WriteWarehouseCards, so the key matches the stored card. Its first
    // two characters become the Intrastat group, and the whole key reads the record back at the
    // end.
    const std::string key = ItemKeyText(TextToItemKey("100", ItemKeyType()));
    BusinessConfig.intrastatGroups = key.substr(0, 2);
    bool asked = false;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        list->SelectItem(0);
        // Accepts any modal, so a wrong window is reported by the cast check.
        testing::OnNextModal([&](QWidget* modal) {
            auto* d = dynamic_cast<TEditCenik_*>(modal);
            ASSERT_NE(d, nullptr);
            asked = true;
            for (auto [field, text] :
                 {std::pair{d->KodZbozi, "12345678"}, {d->Koeficient, "2"}, {d->Hmotnost, "1.5"}}) {
                // Emptied first so that the typed text replaces what the dialog filled in instead
                // of mixing with it.
                field->clear();
                testing::TypeScreenText(field, text);
            }
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list->ListBox, Qt::Key_F7, Qt::AltModifier);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    MessageBoxScript script;
    Post(302);
    GlobalSettings.intrastatRecords = false;
    BusinessConfig.intrastatGroups.clear();
    EXPECT_TRUE(asked);
    // Closed and opened again so that the record is read through a fresh opening, not from what
    // the dialog left in memory.
    ClosePriceListExt();
    OpenPriceListExt("01/002");
    PriceListExtRecord r{};
    PriceListExt->Read(key, r);
    EXPECT_TRUE(PriceListExt->Found);
    EXPECT_EQ(r.goodsCode.View(), "12345678");
    EXPECT_DOUBLE_EQ(r.weight.ToDouble(), 1.5);
    ClosePriceListExt();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// The price, limit and name dialogs of the card list, opened by their keys on
// the first card and walked with Enter to OK and with the mouse: every field
// reached in order, nothing typed lost or moved to another field.
TEST_F(StockCardAgendaTest, TheCardListsDialogsAreWalkedWithEnterAndTheMouse) {
    THlavni window;
    StartWithCards(window);
    GlobalSettings.priceListMargins = true;
    GlobalSettings.intrastatRecords = true;
    BusinessConfig.intrastatGroups = ItemKeyText(TextToItemKey("100", ItemKeyType())).substr(0, 2);
    const int levels = Ks3ParConfig.salesPriceLevels;
    // The name is compared with the end of the class name, which Qt reports with its namespace.
    // The numbers in typed are handed to the walk and may have gaps, as 1 and 4 in the last case.
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int priceLevels;  // sale-price levels of the firm (1 with the direct calculation)
        std::map<int, std::string> typed;
    };
    // F7 without a modifier appears twice on purpose: two price levels must open TProCenyEdi, one
    // level TVypocetEdi.
    const Case cases[] = {
        {"TProCenyEdi", Qt::Key_F7, Qt::NoModifier, 2, {{1, "120"}, {2, "130"}}},
        {"TVypocetEdi", Qt::Key_F7, Qt::NoModifier, 1, {{1, "25"}}},
        {"TKalkCenaEdi", Qt::Key_F6, Qt::NoModifier, 2, {{1, "80"}}},
        {"TEdiMarze", Qt::Key_F7, Qt::ControlModifier, 2, {{1, "10"}, {2, "20"}}},
        {"TLimityEdi", Qt::Key_F8, Qt::NoModifier, 2, {{1, "5"}, {2, "50"}}},
        {"TEditSpecifikace", Qt::Key_F4, Qt::AltModifier, 2, {{1, "Pozinkovany"}}},
        {"TEditSpecifikace", Qt::Key_F4, Qt::ControlModifier, 2, {{1, "Druhy nazev"}}},
        {"TEditCenik_", Qt::Key_F7, Qt::AltModifier, 2, {{1, "12345678"}, {4, "1.5"}}},
    };
    std::map<std::string, std::string> faults;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        for (const Case& c : cases) {
            Ks3ParConfig.salesPriceLevels = c.priceLevels;
            SiteSwitches.directPriceCalculation = c.priceLevels == 1;
            // The key sequence is part of the map key because TEditSpecifikace is listed twice,
            // with Alt+F4 and Ctrl+F4, and the second result would overwrite the first. The
            // reference stays valid while the map grows.
            std::string& fault = faults[std::string(c.name) + " " +
                                        QKeySequence(c.key | c.modifiers).toString().toStdString()];
            // Stays in place if the key opens nothing. An empty string, returned by the walk,
            // means success.
            fault = "no dialog";
            // Waits for the common base type, so a wrong dialog is also caught, named in the fault
            // and closed.
            testing::OnNextModalOf<TDialogSet>([&](TDialogSet* dialog) {
                fault = std::string(dialog->metaObject()->className()).ends_with(c.name)
                            ? testing::WalkWithEnterAndTheMouse(*dialog, c.typed)
                            : std::string("opened ") + dialog->metaObject()->className();
                // A walk that stopped early leaves the dialog open, which would block the
                // remaining cases.
                if (dialog->isVisible()) dialog->reject();
            });
            list->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(list));
            // Selected again for each case, so that all of them work on the first card.
            list->SelectItem(0);
            QTest::keyClick(list->ListBox, c.key, c.modifiers);
            QApplication::processEvents();
        }
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    MessageBoxScript script;
    Post(302);
    GlobalSettings.priceListMargins = false;
    GlobalSettings.intrastatRecords = false;
    BusinessConfig.intrastatGroups.clear();
    ClosePriceListExt();
    SiteSwitches.directPriceCalculation = false;
    // The loop overwrote the level count case by case, so the value saved at the start is put
    // back.
    Ks3ParConfig.salesPriceLevels = levels;
    for (const auto& [name, fault] : faults)
        EXPECT_EQ(fault, "") << name << " " << testing::BoxTexts(script);
}

// At site 125 with one price level F7 on a card opens the price calculator at
// once, not the editor of the levels.
TEST_F(StockCardAgendaTest, AtSite125OneLevelsPriceGoesStraightToTheCalculator) {
    THlavni window({"/F125"});
    StartWithCards(window);
    ASSERT_EQ(SiteCode, "125");
    // Only the level count is set here. The directPriceCalculation switch, which the walk test
    // turns on together with one level, is left alone, so the calculator has to come from the
    // site.
    Ks3ParConfig.salesPriceLevels = 1;
    std::string opened = "no dialog";
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        // Waiting for the base type also catches the editor of the levels, whose class name would
        // then appear in the failed comparison.
        testing::OnNextModalOf<TDialogSet>([&](TDialogSet* dialog) {
            opened = dialog->metaObject()->className();
            dialog->reject();
        });
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        list->SelectItem(0);
        QTest::keyClick(list->ListBox, Qt::Key_F7);
        QApplication::processEvents();
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    MessageBoxScript script;
    Post(302);
    EXPECT_EQ(opened, "kavlen::TVypocetEdi");
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// In English the card list, a card and the document list take their texts from
// the program library: each caption the library has a text for (the test
// library answers 5/1 and 5/2 with fixed texts, group 7 with "lower case").
TEST_F(StockCardAgendaTest, InEnglishTheCardListTheCardAndTheDocumentListTakeTheLibrarysTexts) {
    // Created before the window, so English already applies while the window is built, and
    // destroyed after it.
    testing::EnglishInterface english(KAVLEN_TEST_STRING_LIBRARY);
    THlavni window;
    StartWithCards(window);
    MessageBoxScript script;
    std::vector<std::pair<QString, QString>> shown;  // what was shown, what the library gives
    // Searches only the menu's own actions, not submenus. A missing tag gives an empty text, which
    // then fails against the expected one.
    const auto menuText = [](QMenu* menu, int tag) {
        for (QAction* a : menu->actions())
            if (a->property("tag").toInt() == tag) return a->text();
        return QString();
    };
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        // The texts are copied while the window is open and compared at the end of the test. For
        // menu items the number after the slash equals the tag, as in 10/205 for tag 205.
        shown.insert(shown.end(),
                     {{list->windowTitle(), QStringLiteral("StrLang 9/1 01/002")},
                      {list->Stav->text(), QStringLiteral("StrLang 9/3")},
                      {list->Karta->text(), QStringLiteral("StrLang 9/4")},
                      {list->Hledani->text(), QStringLiteral("StrLang 9/5")},
                      {menuText(list->PopupMenu, 205), QStringLiteral("StrLang 10/205")},
                      {menuText(list->MenuHledej, 502), QStringLiteral("StrLang 11/502")}});
        EXPECT_EQ(testing::EnglishLayoutFaults(list), std::vector<std::string>{});
        testing::OnNextModalOf<TDialogKarta>([&](TDialogKarta* card) {
            // The month is padded to two digits, so March gives "03". The heading is checked at
            // its two ends only: its first 11 characters must be "StrLang 16/", and its last 12,
            // after trimming, "StrLang 16/2".
            shown.insert(
                shown.end(),
                {{card->Tisk->text(), QStringLiteral("StrLang 16/4")},
                 {card->TypKarty->text(), QStringLiteral(" StrLang 16/5\n StrLang 1000/3")},
                 {card->ZahlText->text(),
                  QStringLiteral("StrLang 16/7") +
                      QString::number(WorkingPeriod.Month).rightJustified(2, QLatin1Char('0'))},
                 {card->Nadpis->text().left(11), QStringLiteral("StrLang 16/")},
                 {card->Nadpis->text().trimmed().right(12), QStringLiteral("StrLang 16/2")}});
            EXPECT_EQ(testing::EnglishLayoutFaults(card), std::vector<std::string>{});
            QTest::keyClick(card->ListBox, Qt::Key_Escape);
        });
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list->ListBox, Qt::Key_F2);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    Post(302);
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        shown.insert(shown.end(),
                     {{list->windowTitle(), QStringLiteral("Yes;No")},
                      {list->Doklad->text(), QStringLiteral("StrLang 5/3")},
                      {list->Hledani->text(), QStringLiteral("StrLang 5/4")},
                      {list->Nadpis->text().trimmed(), QStringLiteral("One; ;Three")},
                      {menuText(list->PopupMenu, 204), QStringLiteral("StrLang 6/204")},
                      {menuText(list->MenuHledej, 503), QStringLiteral("lower case")}});
        EXPECT_EQ(testing::EnglishLayoutFaults(list), std::vector<std::string>{});
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    Post(102);
    // Six texts from the card list, five from the card and six from the document list make 17.
    // Without this check a window that never opened would add no pairs and the loop below would
    // pass without it.
    ASSERT_EQ(shown.size(), 17u) << "every window was opened";
    for (const auto& [text, expected] : shown)
        EXPECT_EQ(text.toStdString(), expected.toStdString());
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

}  // namespace
}  // namespace kavlen
