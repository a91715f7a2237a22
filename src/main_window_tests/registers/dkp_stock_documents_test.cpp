// Small assets put into use by a stock document, as a user enters it: 101
// through the main window, a document of a type that puts assets into use
// with its responsible place picked from the register's places, one line of
// an asset, the lines window closed (the take-over and the change run), then
// a sale of one piece in the movements agenda (700), whose close runs the
// change run again. The files are read back by a reader of their bytes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <filesystem>

#include "agendas/small_assets/dkp_change_run.h"
#include "agendas/small_assets/dkp_files.h"
#include "agendas/small_assets/dkp_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "main_window_tests/registers/dkp_firm_test_support.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "testing/program_output.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/ui_test_support.h"
#include "windows/agendas/small_assets/dkp_movements_agenda.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_line_list.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

class DkpStockEntriesTest : public testing::DkpFirmTest {
protected:
    void SetUp() override {
        DkpFirmTest::SetUp();
        // Type 70 puts assets into use (characteristic 7): the header names
        // the responsible place, each line its inventory number and centre.
        MovementTypeRecord r{};
        r.code = 70;
        r.name = "Do uzivani";
        r.characteristic = 7;
        r.headerMask = kHeaderPlace;
        r.lineMask = 1 | 4;
        testing::WriteFileBytes(File("FIRMA/KVC01.DAT"),
                                std::string(reinterpret_cast<const char*>(&r), sizeof r));
    }
    void TearDown() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        SingleEntryBookkeeping = false;
        DkpFirmTest::TearDown();
    }
    // The month's document file, the places 305 and 306 and item 100 with
    // ten chairs in stock at 100.
    void WriteFirmData() {
        SingleEntryBookkeeping = true;      // the firm has no posting bindings
        testing::NameEveryMaterialGroup();  // its groups are named
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        testing::CreateWarehouseCards("01/001");
        ResponsiblePlaceRecord places[2]{};
        places[0].number = 305;
        places[0].name = "Novak";
        places[1].number = 306;
        places[1].name = "Dilna";
        testing::WriteFileBytes(HostPath(ResponsiblePlacesFileName()),
                                std::string(reinterpret_cast<const char*>(places), sizeof places));
        testing::PutCardBalance("01/001", "100", "Zidle", 10, 100);
    }
    // What the byte reader prints of a DKP file ("state" or "movements").
    static std::string Read(const char* kind, const std::string& file) {
        int code = -1;
        const std::string out = testing::ProgramOutput(
            {"python3", KAVLEN_SOURCE_DIR "/src/agendas/testdata/read_dkp.py", kind,
             HostPath(file)},
            &code);
        EXPECT_EQ(code, 0) << out;
        return out;
    }
    // 101, Insert: the header of document 57 of type 70 (`onPlace` fills the
    // place field), then one line of item 100 for inventory number 4711 in
    // centre 20 (`onCentre` sees the dialog once the centre is left).
    static void EnterAssetDocument(const std::function<void(TPoriVetaA*)>& onPlace,
                                   const std::function<void(TPoriVetaB*)>& onCentre,
                                   MessageBoxScript& script) {
        testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
            testing::OnNextModalOf<TPoriVetaA>([&](TPoriVetaA* d) {
                testing::TypeAndEnter(d->dDoklad, "57");
                EXPECT_TRUE(QTest::qWaitFor([d] { return d->dDP->hasFocus(); }, 5000));
                testing::TypeAndEnter(d->dDP, "70");
                ASSERT_TRUE(d->dOdpMi->isEnabled()) << "the responsible place of an asset document";
                onPlace(d);
                testing::TypeAndEnter(d->InpStr7, "1503");
                QPointer<QWidget> alive = d;
                for (int i = 0; i < 12 && alive && alive->isVisible() &&
                                !dynamic_cast<TPoriVetaB*>(QApplication::activeModalWidget());
                     ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                if (alive && alive->isVisible()) {
                    ADD_FAILURE() << "the header stays open at field " << d->ActiveFieldNumber()
                                  << ": " << testing::BoxTexts(script);
                    QTest::keyClick(d, Qt::Key_Escape);
                }
            });
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
                ASSERT_NE(d->Objedn, nullptr);
                ASSERT_NE(d->Stred, nullptr);
                testing::TypeAndEnter(d->Objedn, "4711");
                testing::TypeAndEnter(d->Stred, "20");
                onCentre(d);
                testing::TypeAndEnter(d->SklPol, "100");
                testing::TypeAndEnter(d->Mnoz, "2");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
                if (d->isVisible()) {
                    ADD_FAILURE() << "the line stays open at field " << d->ActiveFieldNumber()
                                  << ": " << testing::BoxTexts(script);
                    d->reject();
                }
                testing::OnNextModalOf<TPoriVetaB>([](TPoriVetaB* next) {
                    QTest::keyClick(next, Qt::Key_Escape);
                    testing::OnNextModalOf<TDialogVetyB>([](TDialogVetyB* lines) {
                        EXPECT_EQ(lines->Lines->Count(), 1);
                        QTest::keyClick(lines->ListBox, Qt::Key_Escape);
                    });
                });
            });
            QTest::keyClick(list->ListBox, Qt::Key_Insert);
            QTest::keyClick(list->ListBox, Qt::Key_Escape);
        });
        testing::PostAndWait(101);
    }
};

TEST_F(DkpStockEntriesTest, AnAssetDocumentIsTakenOverAndTheMovementsAgendaRunsOnFromIt) {
    THlavni window;
    Start(window);
    WriteFirmData();
    ASSERT_TRUE(SinglePlantMode);
    MessageBoxScript script;
    bool picked = false;
    EnterAssetDocument(
        [&](TPoriVetaA* d) {
            // The place comes from the register's list: an unknown number is refused, F4 picks one.
            testing::TypeAndEnter(d->dOdpMi, "999");
            EXPECT_NE(
                testing::BoxTexts(script).find("Odpovědnostní místo není v číselníku"_win.str()),
                std::string::npos)
                << testing::BoxTexts(script);
            testing::OnNextModalOf<TLookupWin>([&](TLookupWin* w) {
                ASSERT_EQ(w->Collection().Count(), 2);
                std::string text;
                w->Collection().GetText(0, text);
                EXPECT_NE(text.find("Novak"), std::string::npos) << text;
                w->ListBox->setCurrentIndex(w->ListBox->model()->index(0, 0));
                QTest::keyClick(w->ListBox, Qt::Key_Return);
                picked = true;
            });
            d->dOdpMi->setFocus();
            QTest::keyClick(d->dOdpMi, Qt::Key_F4);
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            EXPECT_EQ(TextToLong(d->dOdpMi->ScreenText()), 305);
            QTest::keyClick(d->dOdpMi, Qt::Key_Return);
        },
        [](TPoriVetaB*) {}, script);
    EXPECT_TRUE(picked);
    ASSERT_EQ(script.Boxes().size(), 1u)
        << "a new item in use is not warned of: " << testing::BoxTexts(script);

    // The take-over wrote the line as a movement of type 70, and its change run the item.
    const std::string taken = DkpTakenOverFileName(WorkingPeriod.MonthText);
    const std::string state = DkpMonthFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    EXPECT_EQ(Read("movements", taken), "move 0 70 0 20 305 4711\n");
    const std::string before = Read("state", state);
    EXPECT_NE(before.find(" 0 20 305 4711 2.000\n"), std::string::npos) << before;

    // 700: one chair sold; closing the list runs the change run over both files.
    testing::OnNextModalOf<TListBoxDialog2>([&](TListBoxDialog2* list) {
        EXPECT_EQ(list->ListBox->model()->rowCount(), 0)
            << "taken-over movements are not the agenda's";
        testing::OnNextModalOf<TPoriDKPZmeny>([&](TPoriDKPZmeny* d) {
            const auto field = [d](int n) { return dynamic_cast<TInpStr*>(d->GetField(n)); };
            const std::pair<int, const char*> typed[] = {{2, "50"}, {3, "5"},   {4, "1503"},
                                                         {6, "20"}, {7, "305"}, {8, "4711"}};
            for (auto [n, text] : typed) {
                for (int guard = 0; d->ActiveFieldNumber() < n && guard < 20; ++guard)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                ASSERT_EQ(d->ActiveFieldNumber(), n) << testing::BoxTexts(script);
                field(n)->setText(QString::fromUtf8(text));
                QTest::keyClick(field(n), Qt::Key_Return);
            }
            EXPECT_DOUBLE_EQ(d->InUse, 2.0) << "the taken-over chairs are in use";
            for (int guard = 0; d->ActiveFieldNumber() < 11 && guard < 20; ++guard)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            field(11)->setText(QStringLiteral("1"));
            QTest::keyClick(field(11), Qt::Key_Return);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        EXPECT_EQ(list->ListBox->model()->rowCount(), 1) << testing::BoxTexts(script);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    window.MenuAction("PorizeniDKP")->trigger();
    EXPECT_EQ(script.Boxes().size(), 1u) << testing::BoxTexts(script);
    const std::string after = Read("state", state);
    EXPECT_NE(after.find(" 0 20 305 4711 1.000\n"), std::string::npos) << after;
    EXPECT_EQ(after.rfind("header 1 20", 0), 0u) << after;
}

// The line dialog warns of an item already in the month's state and keeps
// the line; the lines window closed without a change takes nothing over again.
TEST_F(DkpStockEntriesTest, AnItemInUseIsWarnedOfAndAnUnchangedDocumentIsNotTakenOverAgain) {
    THlavni window;
    Start(window);
    WriteFirmData();
    testing::WriteState(WorkingPeriod.MonthText, WorkingPeriod.YearText2,
                        {testing::Item({0, 20, 305, 4711}, "Zidle", 1, 100)});
    MessageBoxScript script;
    std::string warned;
    EnterAssetDocument([](TPoriVetaA* d) { testing::TypeAndEnter(d->dOdpMi, "305"); },
                       [&](TPoriVetaB*) { warned = testing::BoxTexts(script); }, script);
    EXPECT_NE(warned.find("Položka DKP již existuje"_win.str()), std::string::npos) << warned;
    const std::string taken = DkpTakenOverFileName(WorkingPeriod.MonthText);
    ASSERT_EQ(Read("movements", taken), "move 0 70 0 20 305 4711\n")
        << "the warning keeps the line";

    // The document opened again and its lines window left unchanged.
    DeleteFile(taken);
    bool reopened = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        ASSERT_EQ(list->ItemCount(), 1);
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            reopened = lines->Lines->Count() == 1;
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(0);
        list->HandleCommand(203);  // "Otevření dokladu" (F2)
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    EXPECT_TRUE(reopened);
    EXPECT_FALSE(FileOrFolderExists(taken));
}

}  // namespace
}  // namespace kavlen
