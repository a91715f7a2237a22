// An issued invoice's document whose lines come from a customer order: the
// lines are written before the lines window opens, and the document goes
// onto its invoice as lines typed in would, even when the window is left
// without a change.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "codelists/accounting/material_group_names_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/invoice_header_record.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/document_entry_test_support.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "main_window_tests/support/stock_receipt_test_support.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/received/order_lines.h"
#include "orders/received/orders_test_support.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "partners/partner_calls.h"
#include "partners/prices/customer_prices.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "ui/dialogs/lookup_window.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_header_editor.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

class InvoiceFromOrderTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        // Type 10 a received invoice; type 61 an issued invoice with partner
        // and invoice number, whose lines carry the order number.
        std::ofstream out(File("FIRMA/KVC01.DAT"), std::ios::binary | std::ios::trunc);
        for (const auto& [code, characteristic] : {std::pair{10, 1}, std::pair{61, 4}}) {
            MovementTypeRecord r{};
            r.code = static_cast<std::uint16_t>(code);
            r.name = "Druh " + std::to_string(code);
            r.characteristic = static_cast<std::uint16_t>(characteristic);
            if (characteristic == 4) {
                r.headerMask = kHeaderPartner | kHeaderInvoice;
                r.lineMask = kLineInventoryNumber;
            }
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        out.close();
    }
    void TearDown() override {
        partner_calls::ClosePriceList();
        CloseCustomerPriceList();
        CloseOrderLines();
        CloseBlockingCards();
        FreeReceivedOrders();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        partner_calls::CloseRegister();
        OrderSourceCode = "00";
        GlobalSettings.pairIssueSlipsWithOrders = false;
        GlobalSettings.issueSlipMovementTypes.clear();
        MainWindowFirmTest::TearDown();
    }
    static void StandOnTheFirm() {
        DataDirectory = "F:\\FIRMA";
        VjDataDirectory = ProductFolder = "F:\\VJ\\";
    }
    // Order 12 of customer 5: 4 pieces of item 100 at 3 CZK.
    static void WriteOrder() {
        auto file = OpenOrderFile(26);
        OrderRecord order = testing::StoreOrder(*file, 12, 5);
        TPolozkyObj lines(26, order, file.get());
        OrderLineBuffer buffer{};
        lines.IsNew = true;
        lines.Accepted = true;
        lines.SetNew(&buffer);
        buffer.line.warehouse = 1001;
        buffer.line.item.Assign(testing::Item("100"), true);
        buffer.line.quantity = 4.0L;
        buffer.line.price = 3.0L;
        lines.TakeIn(&buffer);
        PendingListCommand = 0;  // the list asked its window for a command; none runs here
    }
    static InvoiceHeaderRecord StoredInvoice(std::int32_t number) {
        InvoiceHeaderRecord h{};
        h.number = number;
        FreeCurrentInvoiceList();
        EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceList->ReadByNumber(h);
        return h;
    }
};

// 101, Insert: document 3 of type 61 on new invoice 1 of customer 5; "&Objednávka"
// takes order 12, whose line becomes the document's. The lines window is
// left with Esc: the invoice holds the document and its 12 CZK, and its grid
// is shown.
TEST_F(InvoiceFromOrderTest, ALinesWindowLeftUnchangedPutsTheOrdersDocumentOnItsInvoice) {
    THlavni window;
    Start(window);
    StandOnTheFirm();
    testing::WriteOnePartner({{"CIF", "5"}, {"ZNAZ", "Pet"}}, File("VJ"));
    OrderSourceCode = "??";
    GlobalSettings.pairIssueSlipsWithOrders = true;
    GlobalSettings.issueSlipMovementTypes = "61";
    SingleEntryBookkeeping = true;      // the firm has no posting bindings
    testing::NameEveryMaterialGroup();  // its groups are named
    testing::PostReceiptOfItem100();
    WriteOrder();

    MessageBoxScript script;
    std::int32_t rows = -1;
    bool gridShown = false;
    testing::OnNextModalOf<TPorFakDlg>([&](TPorFakDlg* grid) {
        gridShown = true;
        grid->reject();
    });
    testing::EnterNewDocumentThrough101([&](TPoriVetaA* d) {
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        testing::TypeAndReturn(d->dDoklad, "3");
        testing::TypeAndReturn(d->dSklad, "1001");
        testing::TypeAndReturn(d->dDP, "61");
        // Field 4 proposes invoice 1; its header editor takes the customer.
        testing::OnNextModalOf<TEditFAK>([](TEditFAK* editor) {
            editor->Odberatel->ShowText("5");
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            if (editor->isVisible()) {
                ADD_FAILURE() << "the invoice header editor stayed open";
                editor->reject();
            }
        });
        QTest::keyClick(d->dCisFak, Qt::Key_Return);
        d->activateWindow();
        (void)QTest::qWaitForWindowActive(d);
        testing::TypeAndReturn(d->InpStr7, "1503");
        testing::OnNextModalOf<TDialogVetyB>([&](TDialogVetyB* lines) {
            rows = lines->ItemCount();
            QTest::keyClick(lines->ListBox, Qt::Key_Escape);
        });
        testing::OnNextModalOf<TLookupWin>(
            [](TLookupWin* choice) { QTest::keyClick(choice->ListBox, Qt::Key_Return); });
        QTest::mouseClick(d->ObjednBut, Qt::LeftButton);
    });
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(rows, 1) << "the order's line";
    EXPECT_TRUE(gridShown) << "the invoice's grid";

    const InvoiceHeaderRecord invoice = StoredInvoice(1);
    ASSERT_EQ(std::int32_t{invoice.number}, 1);
    EXPECT_EQ(std::int32_t{invoice.links[0]}, 3) << "the document is on its invoice";
    EXPECT_DOUBLE_EQ(invoice.total.ToDouble(), 12) << "4 x 3 CZK, recalculated";
    EXPECT_EQ(std::uint16_t{invoice.flags} & kInvInUse, 0);
}

}  // namespace
}  // namespace kavlen
