// Balances by country of origin in the program a user runs: under Intrastat
// evidence ([Global] INTRASTAT=EVIDENCE of KAVLEN.INI) a received invoice
// entered through the main window's documents moves the item's balance for
// the country of its line, and the card list's "Země původu" shows it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/origin_balances.h"
#include "core/config_test_fixture.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "platform/host_path.h"
#include "shell/command_dispatcher.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

class OriginBalanceTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();  // the program's installers, for a firm without the partner register
        // Type 10: a received invoice (characteristic 1), whose lines carry
        // the country of origin.
        MovementTypeRecord r{};
        r.code = 10;
        r.name = "Nakup";
        r.characteristic = 1;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(&r), sizeof r);
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nINTRASTAT=EVIDENCE,OZNSTATU\r\n";
        std::ofstream(File("PRG/CIS_ZEME.TXT"), std::ios::binary)
            << "4|DE Nemecko\r\n5|DK Dansko\r\n";
    }
    void TearDown() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
    // A document of one line entered through 101: header, then the line.
    void EnterDocument(int number, int type, const std::function<void(TPoriVetaB*)>& line) {
        EXPECT_TRUE(testing::EnterOneLineDocument(number, type, line)) << "document " << number;
    }
    // Item 100's balance record for a country in the warehouse's file of the month.
    std::optional<OriginBalanceRecord> Balance(int country) {
        testing::CloseProgramCardFile();
        TOriginBalanceFile file;
        file.ResetIS(KviFileName("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2),
                     file.Header);
        EXPECT_TRUE(file.OK());
        OriginBalanceRecord r{};
        r.key.Assign(OriginKey(TextToItemKey("100", ItemKeyType()), country), true);
        bool found = false;
        file.ReadIS(&r, found);
        file.CloseIS();
        if (!found) return std::nullopt;
        return r;
    }
    void StartFirm(THlavni& window, MessageBoxScript& script) {
        try {
            Start(window);
        } catch (const ProgramEnded&) {
            for (const auto& box : script.Boxes()) ADD_FAILURE() << "at start: " << box.text;
            throw;
        }
        ASSERT_TRUE(GlobalSettings.intrastatRecords);
        SingleEntryBookkeeping = true;      // the firm has no posting bindings
        testing::NameEveryMaterialGroup();  // its groups are named
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        testing::CreateWarehouseCards("01/001");
    }
    void EnterReceiptFromGermany() {
        EnterDocument(57, 10, [](TPoriVetaB* d) {
            TypeAndEnter(d->SklPol, "100");
            TypeAndEnter(d->Nazev, "Sroub M6");
            TypeAndEnter(d->MJ, "1");
            TypeAndEnter(d->Sazba, "2");
            TypeAndEnter(d->CenaJe, "100");
            TypeAndEnter(d->Mnoz, "10");
            TypeAndEnter(d->Stat, "4");
        });
    }
};

TEST_F(OriginBalanceTest, AReceivedInvoiceMovesTheBalanceOfItsCountryAndTheCardShowsIt) {
    MessageBoxScript script;
    THlavni window;
    StartFirm(window, script);
    EnterReceiptFromGermany();
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    // The warehouse's balance file of the month: item 100 from DE.
    const std::optional<OriginBalanceRecord> r = Balance(4);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->receipts.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(r->receiptsMonth.ToDouble(), 10);
    EXPECT_DOUBLE_EQ(r->balance.ToDouble(), 10);

    // "Země původu" (Alt+F8) of the card.
    std::string shown;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        list->SelectItem(0);
        testing::OnNextModal([&](QWidget* box) {
            if (auto* first = box->findChild<QLabel*>(QStringLiteral("NewLabel1")))
                shown = first->text().toStdString();
            box->close();
        });
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list->ListBox, Qt::Key_F8, Qt::AltModifier);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(300);
    EXPECT_NE(shown.find("DE"), std::string::npos) << shown;
    EXPECT_NE(shown.find("10.00"), std::string::npos) << shown;
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

// An edited line takes its old quantity off a balance that exists only: with
// the month's balances lost (the file gone), the edited receipt leaves its
// new quantity, not a balance below zero.
TEST_F(OriginBalanceTest, AnEditedReceiptTakesItsOldQuantityOnlyOffABalanceThatExists) {
    MessageBoxScript script;
    THlavni window;
    StartFirm(window, script);
    EnterReceiptFromGermany();
    testing::CloseProgramCardFile();
    std::filesystem::remove(
        HostPath(KviFileName("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2)));

    const bool edited =
        testing::EditFirstLineOfDocument(0, [](TPoriVetaB* d) { TypeAndEnter(d->Mnoz, "8"); });
    EXPECT_TRUE(edited);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    const std::optional<OriginBalanceRecord> r = Balance(4);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->receipts.ToDouble(), 8);
    EXPECT_DOUBLE_EQ(r->balance.ToDouble(), 8);
}

}  // namespace
}  // namespace kavlen
