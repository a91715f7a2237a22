// The printed stock card through the main window: a received invoice and a
// cash sale entered with 101, the month card of their item opened from the
// card list (300, F2) and printed with "&Tisk". The invoice column names the
// invoice of a type that asks for one; a cash sale's desk is no invoice.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "platform/host_path.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_registry.h"
#include "stock/prints/stock_print_test_support.h"
#include "ui/dialogs/input_field.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/cards/stock_card_view.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

class PrintedCardInvoiceColumnTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 10: a received invoice (asks for the invoice number); type 88:
        // a cash sale whose header field names the cash desk.
        MovementTypeRecord r[2]{};
        r[0].code = 10;
        r[0].name = "Nakup";
        r[0].characteristic = 1;
        r[1].code = 88;
        r[1].name = "Prodej";
        r[1].characteristic = 5;
        r[1].headerMask = kHeaderCashDesk;
        std::ofstream(File("FIRMA/KVC01.DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(r), sizeof r);
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
        std::filesystem::create_directories(File("config/kavlen"));
        ResetPrintStation();
        SelectPdfPrinter(File("karta.pdf"));
        std::ofstream(File("PRG/DokumPRN.INI"), std::ios::binary)
            << DocumentKindName(2) << "=" << PdfPrinterName() << ",0\r\n";
    }
    void TearDown() override {
        ClosePrintOutput();
        unsetenv("XDG_CONFIG_HOME");
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

// The words of the printed line that holds `name`, empty when none does.
std::vector<std::string> WordsOfLineWith(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find(name) == std::string::npos) continue;
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        return words;
    }
    return {};
}

TEST_F(PrintedCardInvoiceColumnTest, ACashSalesDeskIsNotPrintedAsAnInvoiceNumber) {
    MessageBoxScript script;
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");

    EXPECT_TRUE(testing::EnterOneLineDocument(
        57, 10,
        [](TPoriVetaB* d) {
            TypeAndEnter(d->SklPol, "100");
            TypeAndEnter(d->Nazev, "Sroub M6");
            TypeAndEnter(d->MJ, "1");
            TypeAndEnter(d->Sazba, "2");
            TypeAndEnter(d->CenaJe, "100");
            TypeAndEnter(d->Mnoz, "10");
        },
        [](TPoriVetaA* d) { TypeAndEnter(d->dCisFak, "4711"); }));
    // The cash sale's slip opens after its lines window; it is left as it is.
    testing::OnNextModalOf<TRekapProdejka>(
        [](TRekapProdejka* slip) { QTest::mouseClick(slip->Zrusit, Qt::LeftButton); });
    EXPECT_TRUE(testing::EnterOneLineDocument(
        58, 88,
        [](TPoriVetaB* d) {
            TypeAndEnter(d->SklPol, "100");
            TypeAndEnter(d->CenaPro, "150");
            TypeAndEnter(d->Mnoz, "2");
        },
        [](TPoriVetaA* d) { TypeAndEnter(d->dCisFak, "3"); }));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << "entering: " << box.text;

    bool printed = false;
    testing::OnNextModalOf<TDialogSklad>([&](TDialogSklad* list) {
        testing::OnNextModalOf<TDialogKarta>([&](TDialogKarta* card) {
            QTest::mouseClick(card->Tisk, Qt::LeftButton);
            printed = true;
            QTest::keyClick(card->ListBox, Qt::Key_Escape);
        });
        list->SelectItem(0);
        list->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(list));
        QTest::keyClick(list->ListBox, Qt::Key_F2);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(300);
    ASSERT_TRUE(printed);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    const std::string text = testing::PdfText(File("karta.pdf"));
    // date, document, [invoice,] type, name, ...
    const std::vector<std::string> purchase = WordsOfLineWith(text, "Nakup");
    ASSERT_GE(purchase.size(), 5u) << text;
    EXPECT_EQ(purchase[1], "57");
    EXPECT_EQ(purchase[2], "4711") << "the received invoice's number";
    EXPECT_EQ(purchase[3], "10");
    const std::vector<std::string> sale = WordsOfLineWith(text, "Prodej");
    ASSERT_GE(sale.size(), 4u) << text;
    EXPECT_EQ(sale[1], "58");
    EXPECT_EQ(sale[2], "88") << "no invoice column for cash desk 3\n" << text;
}

}  // namespace
}  // namespace kavlen
