// A cash purchase (characteristic 11) keeps the number of its cash-book
// document on its lines: "Tiskni pokladní doklad" writes it there, and a line
// entered afterwards keeps it, so that the voucher never makes the document
// a second time.

#include <gtest/gtest.h>

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "accounting/books/cash_book.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "platform/host_path.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

using namespace accounting_test;
using testing::TypeAndEnter;

// A line of an item without a card: key, name, unit 1, VAT code 2, price, quantity.
void TypeNewItemLine(TPoriVetaB* d, std::string_view item, std::string_view name,
                     std::string_view price, std::string_view quantity) {
    TypeAndEnter(d->SklPol, item);
    TypeAndEnter(d->Nazev, name);
    TypeAndEnter(d->MJ, "1");
    TypeAndEnter(d->Sazba, "2");
    TypeAndEnter(d->CenaJe, price);
    TypeAndEnter(d->Mnoz, quantity);
}

class CashPurchaseLinkTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 12: a cash purchase at a cash desk.
        WriteMovementType(12, "Nakup za hotove", 11, kHeaderCashDesk);
    }
    void TearDown() override {
        FreeCashDesks();
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        ClosePrintOutput();
        SetPrinterSetup(DefaultPrinterSetup());
        MainWindowFirmTest::TearDown();
    }
    // 101, document 58 selected, then "Tiskni pokladní doklad".
    static void PrintCashVoucher() {
        bool reached = false;
        testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
            list->SelectDocument(58);
            emit list->PopupMenu->aboutToShow();
            for (QAction* a : list->PopupMenu->actions())
                if (a->objectName() == QLatin1String("TiskPoDo") && a->isVisible()) {
                    reached = true;
                    a->trigger();
                }
            if (list->isVisible()) list->close();
        });
        testing::PostAndWait(101);
        EXPECT_TRUE(reached);
    }
    // The stored lines of document 58.
    static std::vector<DocumentRecord> Lines() {
        OpenDocumentFile(WorkingPeriod.MonthText);
        std::vector<DocumentRecord> lines;
        DocumentFile->ForEachRecordOfDocument(DocumentFile->FindDocument(58),
                                              [&](std::int32_t, const DocumentRecord& r) {
                                                  lines.push_back(r);
                                                  return true;
                                              });
        CloseMonthDocumentFile();
        return lines;
    }
    // Cash desk 0 ("00", account 211000), the desk of a cash purchase: its
    // header keeps no other.
    static void WriteCashDeskZero() {
        EXPECT_TRUE(codelist_test::WriteRdaTable(
            RdaDefinitionSearchList, VjDataDirectory, "NAZVY08",
            Texts({{"POKLA", 2}, {"N08", 20}, {"SUAU", 6}, {"KODM", 2}}),
            {{"00", "Pokladna", "211000", "0"}}));
        FreeCashDesks();
        LoadCashDesks();
    }
    static std::size_t CashDocuments() {
        return ReadTable(FinancialDir() + "POK.RDA", ProductFolder + "POK", PokColumns()).size();
    }
};

// Document 58 of 2 x 50 gets cash document 1. While the accounting
// system's cash book is out of reach, its lines are open: a second line of
// 4 x 25 is entered, and it keeps cash document 1 as the first line does.
// With the book back, the voucher finds document 1 and makes no other.
TEST_F(CashPurchaseLinkTest, ALineEnteredAfterTheCashDocumentKeepsItsNumber) {
    MessageBoxScript script;
    THlavni window;
    Start(window);
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    WriteAccountingTables();

    EXPECT_TRUE(testing::EnterOneLineDocument(
        58, 12, [](TPoriVetaB* d) { TypeNewItemLine(d, "100", "Zelezo", "50", "2"); }));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    WriteCashDeskZero();
    SelectPdfPrinter(File("voucher1.pdf"));
    {
        MessageBoxScript voucher;
        PrintCashVoucher();
        ASSERT_EQ(voucher.Boxes().size(), 1u);
        EXPECT_EQ(voucher.Boxes()[0].text, "Vytvořen pokladní doklad č. 1"_win.str());
    }
    ClosePrintOutput();
    ASSERT_EQ(CashDocuments(), 1u);

    // The accounting system's drive is away: the cash book holds nothing.
    const std::string book = HostPath(FinancialDir() + "POK.RDA");
    std::filesystem::rename(book, book + ".away");
    bool entered = false;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
                d->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                TypeNewItemLine(d, "200", "Med", "25", "4");
                QTest::mouseClick(d->OKButton, Qt::LeftButton);
                entered = !d->isVisible();
                if (!entered) QTest::keyClick(d, Qt::Key_Escape);
                testing::OnNextModalOf<TPoriVetaB>(
                    [](TPoriVetaB* next) { QTest::keyClick(next, Qt::Key_Escape); });
            });
            lines->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(lines));
            QTest::keyClick(lines->ListBox, Qt::Key_Insert);
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        list->SelectDocument(58);
        QTest::keyClick(list->ListBox, Qt::Key_F2);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    std::filesystem::rename(book + ".away", book);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    ASSERT_TRUE(entered);

    const std::vector<DocumentRecord> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    for (const DocumentRecord& r : lines) {
        EXPECT_EQ(std::int32_t{r.accountMd2}, 1) << "line " << int{r.ordinal};
        EXPECT_EQ(std::int32_t{r.accountDal2}, 0) << "line " << int{r.ordinal};
    }
    // 2 x 50 + 4 x 25 against the 100 of cash document 1: refused, none made.
    SelectPdfPrinter(File("voucher2.pdf"));
    {
        MessageBoxScript voucher;
        PrintCashVoucher();
        ASSERT_EQ(voucher.Boxes().size(), 1u);
        EXPECT_EQ(voucher.Boxes()[0].text,
                  "V Pokladně na dokladu č. 1 jsou jiné koruny."_win.str());
    }
    EXPECT_EQ(CashDocuments(), 1u) << "no second cash document";
}

}  // namespace
}  // namespace kavlen
