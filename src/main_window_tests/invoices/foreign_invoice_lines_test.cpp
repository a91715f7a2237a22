// A stock document on an issued invoice in euros, entered through the real
// main window (tag 101) as a new user enters it: the invoice made in the
// header dialog with its currency, then a line. The line is priced in euros
// and its figures say their currency; the document list's "fakt.cena" stays
// in crowns, also when the accounting system's rates cannot be read.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/currency_tables_test_support.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/screen/screen_text.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_header_editor.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_line_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

using testing::TypeAndEnter;

class ForeignInvoiceLinesTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::SetUp();
        WriteFirm();
        WriteMovementType(61, "Prodej na fakturu", 4, kHeaderPartner | kHeaderInvoice);
        std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary | std::ios::app)
            << "\r\n[Global]\r\nFAKTURY=CIZIMENA\r\n";
    }
    void TearDown() override {
        ForgetCurrencyTables();
        FreeCurrentInvoiceList();
        partner_calls::CloseRegister();
        testing::CloseProgramCardFile();
        CloseMonthDocumentFile();
        MainWindowFirmTest::TearDown();
    }
};

std::string Shown(const QLabel* label) {
    return StripChar('B', ' ', QStringToScreen(label->text()));
}

// Tag 101: the "fakt.cena" column of the document list's one document.
std::string InvoicedPriceColumn() {
    std::string line;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        if (list->ItemCount() == 1) list->GetCollection()->GetText(0, line);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    line = StripChar('R', ' ', line);
    return line.size() < 12 ? line : line.substr(line.size() - 12);
}

TEST_F(ForeignInvoiceLinesTest, ALineOfAnInvoiceInEurosIsPricedAndTotalledInItsCurrencies) {
    THlavni window;
    Start(window);
    // The firm's books: group 10 on its stock account, the sale's counter
    // and revenue accounts.
    SingleEntryBookkeeping = false;
    ASSERT_TRUE(MSAccountMap && PostingBindings);
    MSAccountMap->Append({10, 10, 132000, 0});
    PostingRule sale;
    sale.counterAccount = "504000";
    sale.revenueAccount = 604000;
    PostingBindings->Insert(61, 10, sale);
    testing::NameEveryMaterialGroup();
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    testing::CreateWarehouseCards("01/001");
    testing::PutCardBalance("01/001", "100", "Sroub", 10, 45.5);
    testing::WriteOnePartner({{"CIF", "7"}, {"ZNAZ", "Odberatel a.s."}}, File("VJ"));
    // The accounting system's currencies: EUR at 24.50.
    ASSERT_TRUE(codelist_test::WriteEuroRate("24.5"));

    MessageBoxScript script;
    bool editorShown = false;
    std::string proposed, amountLabel, amount, amountNote, totalLabel;
    double total = 0;
    testing::OnNextModalOf<TDialogVetyA>([&](TDialogVetyA* list) {
        testing::OnNextModalOf<TPoriVetaA>([&](TPoriVetaA* d) {
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            TypeAndEnter(d->dDoklad, "57");
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->dDP->hasFocus(); }, 5000));
            TypeAndEnter(d->dDP, "61");
            // Field 4 left with the proposed number: the new invoice, in euros.
            testing::OnNextModalOf<TEditFAK>([&](TEditFAK* editor) {
                editorShown = true;
                TypeAndEnter(editor->Odberatel, "7");
                editor->InpStr13->setFocus();  // "Měna:" EUR
                editor->InpStr13->selectAll();
                testing::TypeScreenText(editor->InpStr13, "1");
                QTest::mouseClick(editor->OKButton, Qt::LeftButton);
                if (editor->isVisible()) {
                    ADD_FAILURE() << "the invoice editor stayed open in field "
                                  << editor->ActiveFieldNumber() << testing::BoxTexts(script);
                    editor->reject();
                }
            });
            d->dCisFak->setFocus();
            QTest::keyClick(d->dCisFak, Qt::Key_Return);
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            TypeAndEnter(d->InpStr7, "1503");
            testing::EnterUntilLineDialog(d);
        });
        // The line: the item proposes its card's 45.50 Kč in euros; 3 EUR x 4.
        testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
            d->activateWindow();
            (void)QTest::qWaitForWindowActive(d);
            TypeAndEnter(d->SklPol, "100");
            proposed = StripChar('B', ' ', QStringToScreen(d->CenaPro->text()));
            TypeAndEnter(d->CenaPro, "3");
            TypeAndEnter(d->Mnoz, "4");
            amountLabel = Shown(d->KorunyLabel);
            amount = Shown(d->KC);
            amountNote = Shown(d->NoteKC);
            totalLabel = Shown(d->RastrHla1);
            total = d->RunningTotal;
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            testing::OnNextModalOf<TPoriVetaB>(
                [](TPoriVetaB* next) { QTest::keyClick(next, Qt::Key_Escape); });
            testing::OnNextModalOf<TDialogVetyB>(
                [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
            testing::OnNextModalOf<TPorFakDlg>([](TPorFakDlg* grid) { grid->reject(); });
        });
        QTest::keyClick(list->ListBox, Qt::Key_Insert);
        QTest::keyClick(list->ListBox, Qt::Key_Escape);
    });
    testing::PostAndWait(101);
    ASSERT_TRUE(editorShown);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;

    EXPECT_EQ(proposed, "1.860") << "45.50 Kč at 24.50 Kč for a euro";
    // 3 EUR x 4 is 12.00 EUR, worth 294.00 Kč.
    EXPECT_EQ(amountLabel, "EUR celkem");
    EXPECT_EQ(amount, "12.00");
    EXPECT_EQ(amountNote, "294.00 " + ConvertCP(HomeCurrencyLabel, FileCodePage, ScreenCodePage));
    EXPECT_EQ(totalLabel,
              "Fakt. cena " + ConvertCP(HomeCurrencyLabel, FileCodePage, ScreenCodePage));
    EXPECT_GE(total, 294) << "the invoice's total is in crowns";

    // The list's "fakt.cena" is that total in crowns.
    EXPECT_EQ(InvoicedPriceColumn(), RealToStr(total, 12, 2));

    // Without the accounting system's rates the crowns are not known: the
    // column says so instead of showing euros as crowns.
    std::filesystem::remove(HostPath("F:\\VJ\\KURS.RDA"));
    ForgetCurrencyTables();
    EXPECT_EQ(InvoicedPriceColumn(), PadLeft(12, "není kurs"_kam.str()));
}

}  // namespace
}  // namespace kavlen
