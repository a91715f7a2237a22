/*
 * Fills the invoice hooks declared elsewhere with small lambdas, so that a menu command reaches
 * the report or month routine behind it. Nothing runs at installation: the main window and the
 * working month are read when the hook is called, so they may still change after this.
 */
#include "app/shell/invoice_report_entries.h"

#include <cstdint>

#include "app/shell/agenda_entries.h"
#include "app/core/working_period.h"
#include "base/code_page_literal.h"
#include "sales/cash_recap_report.h"
#include "sales/invoice_agenda_hooks.h"
#include "sales/invoice_mail.h"
#include "sales/invoice_month_work.h"
#include "sales/issued_invoice_book.h"
#include "sales/shop_transfer_recap.h"
#include "stock/document_registry.h"
#include "ui/main_window_hooks.h"
#include "ui/month_choice.h"

namespace kavlen {

void InstallInvoiceReportEntries() {
    PrintIssuedInvoiceBook = [](int mode) {
        // The months are a bit mask with January in bit 0. A cancelled choice prints nothing.
        std::uint16_t months = 0;
        if (!ChooseMonths(months, WorkingPeriod.Month, 0, "Kniha odeslaných faktur"_kam)) return;
        RunKofBook(mode, months);
    };
    EditInvoiceReportLayout = [] { KofReportLook(MainWindowWidget); };
    PrintInvoiceRecap = [] { RunInvoiceRecap(MainWindowWidget); };
    PrintCashPaymentRecap = [] { RunCashPaymentsRecap(MainWindowWidget); };
    PrintDeliveryNoteRecap = [] { RunDeliveryNoteRecap(MainWindowWidget); };
    PrintCashDeskReceipts = [] { RunCashDeskReceipts(); };
    PrintShopTransferRecap = [] {
        // The month's document file is closed before the choice and again after it, even when the
        // choice is cancelled, so the recap starts with none open and leaves none behind.
        CloseMonthDocumentFile();
        std::uint16_t months = 0;
        if (ChooseMonths(months, WorkingPeriod.Month, 0, "Rekapitulace převodu na prodejnu"_kam)) ShopTransferRecap(months);
        CloseMonthDocumentFile();
    };
    TransferInvoicesToCashBook = [] { ReportSkippedInvoices(TransferCashInvoices()); };
    RecalculateAllInvoices = [] { ReportSkippedInvoices(RecalculateInvoices()); };
    ReduceInvoiceData = [] { ReduceInvoiceMonth(); };
    MailSelectedInvoices = [](TDialogFAK& window) { RunInvoiceMailPrint(window); };
}

}  // namespace kavlen
