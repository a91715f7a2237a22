// The payment dialog ("Úhrada") of a cash invoice that the accounting cash
// book carries, reached from the invoice list of the main window.

#include <gtest/gtest.h>

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <fstream>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/invoices/invoice_window_test_fixture.h"
#include "main_window_tests/support/invoice_agenda_test_fixture.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_walk_test_support.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/sales/invoices/invoice_posting_marks.h"

namespace kavlen {
namespace {

class InvoiceCashPaymentTest : public testing::InvoiceWindowTest {
protected:
    void SetUp() override {
        InvoiceWindowTest::SetUp();
        // Cash invoices go through the accounting cash book.
        std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
            << "[KS3PAR]\r\nPARFI52=Zpusob:1,Cislovani:0,Rozsah:1\r\n";
    }
    // A cash invoice of desk 2 whose items name cash document 57, and the
    // cash book of desk 2, which holds document 58 only (57 was deleted
    // there).
    static std::int32_t CashInvoiceOfAMissingDocument() {
        accounting_test::WriteAccountingTables();
        accounting_test::WriteRows("POK", FinancialDir() + "POK.RDA",
                                   {{{"CD", "58"},
                                     {"POKLA", "2"},
                                     {"DATUM", "16.03.26"},
                                     {"KCS", "50.00"},
                                     {"VS", "0000000001"}}});
        const std::int32_t number = testing::MakeAgendaInvoice();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateInvoiceList(WorkingPeriod.MonthText);
        TInvoiceDoc doc;
        doc.Open(number);
        doc.Header.paymentForm = 1;
        doc.Header.currencyOrDesk = 2;
        doc.SaveHeader();
        doc.OpenPrintItems();
        SetCashBookMark(*doc.Items, 57);
        doc.Items->WriteBack();
        doc.FreePrintItems();
        doc.Done();
        FreeCurrentInvoiceList();
        CloseMonthDocumentFile();
        return number;
    }
    // The cash-book mark of the stored invoice's items; -100 when the
    // invoice is gone.
    static std::int32_t StoredMark(std::int32_t number) {
        CreateInvoiceList(WorkingPeriod.MonthText);
        InvoiceHeaderRecord h{};
        h.number = number;
        InvoiceList->ReadByNumber(h);
        OpenDocumentFile(WorkingPeriod.MonthText);
        const std::int32_t mark = h.number == number ? InvoiceCashBookMark(h, nullptr) : -100;
        CloseMonthDocumentFile();
        FreeCurrentInvoiceList();
        return mark;
    }
};

// The items name a cash document the cash book lacks: the dialog shows its
// number in the open field, whose check refuses it, so neither OK nor Esc
// takes the mark away; the list keeps 'p' and the invoice still cannot be
// deleted.
TEST_F(InvoiceCashPaymentTest, ACashDocumentTheBookLacksKeepsTheItemsMark) {
    THlavni window;
    Start(window);
    const std::int32_t number = CashInvoiceOfAMissingDocument();
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Esc");
        MessageBoxScript script;
        std::string shown, markBefore, markAfter;
        bool enabled = false, stayedOpen = false;
        std::size_t boxesBeforeDelete = 0;
        testing::OnNextModal([&](QWidget* list) {
            auto* invoices = qobject_cast<TDialogFAK*>(list);
            ASSERT_NE(invoices, nullptr);
            // The third character of the invoice's line: 'p' paid through the cash book.
            auto markOfLine = [invoices] {
                std::string line;
                invoices->GetCollection()->GetText(0, line);
                return line.substr(std::min<std::size_t>(line.size(), 2), 1);
            };
            markBefore = markOfLine();
            QAction* payment = nullptr;
            for (QAction* action : invoices->PopupMenu->actions())
                if (action->property("tag").toInt() == 171) payment = action;
            ASSERT_NE(payment, nullptr);
            testing::OnNextModalOf<TEdiUhradaFAK>([&](TEdiUhradaFAK* dialog) {
                shown = dialog->PoklDokl->ScreenText();
                enabled = dialog->PoklDokl->isEnabled();
                if (ok) {
                    QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
                    stayedOpen = dialog->isVisible();
                }
                if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
            });
            invoices->SelectItem(0);
            payment->trigger();
            QApplication::processEvents();
            invoices->activateWindow();
            (void)QTest::qWaitForWindowActive(invoices);
            markAfter = markOfLine();
            boxesBeforeDelete = script.Boxes().size();
            invoices->SelectItem(0);
            QTest::keyClick(invoices->ListBox, Qt::Key_Delete);
            list->close();
        });
        window.MenuAction("Faktury")->trigger();
        EXPECT_EQ(accounting_test::Trim(shown), "57");
        EXPECT_TRUE(enabled) << "the number is not in the book: it can be typed over";
        const std::vector<MessageBoxRequest>& boxes = script.Boxes();
        if (ok) {
            EXPECT_TRUE(stayedOpen) << "OK is refused";
            EXPECT_EQ(boxesBeforeDelete, 1u) << testing::BoxTexts(script);
            if (!boxes.empty()) {
                EXPECT_EQ(boxes[0].text, "Doklad 57 nenalezen v pokladně 2"_win.str());
            }
        }
        EXPECT_EQ(markBefore, "p");
        EXPECT_EQ(markAfter, "p");
        EXPECT_EQ(boxes.size(), boxesBeforeDelete + 1) << testing::BoxTexts(script);
        if (boxes.size() > boxesBeforeDelete) {
            EXPECT_EQ(boxes[boxesBeforeDelete].text.rfind(
                          "Fakturu nelze zrušit, byla převedena do pokladny."_win.str(), 0),
                      0u)
                << boxes[boxesBeforeDelete].text;
        }
        EXPECT_EQ(StoredMark(number), 57) << "kept, and not deleted";
    }
}

}  // namespace
}  // namespace kavlen
