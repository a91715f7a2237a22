/*
 * Fills the hooks for the invoice reports, the invoice month work and the invoice mail with calls
 * into the sales code. The lambdas capture nothing: the main window and the working period are
 * read when a command runs, so the hooks may be filled before either is set.
 */
#include "shell/invoice_report_entries.h"

#include <cstdint>

#include "shell/agenda_entries.h"
#include "core/program/working_period.h"
#include "base/text/code_page_literal.h"
#include "sales/invoice_reports/cash_recap_report.h"
#include "sales/invoice_agenda/invoice_agenda_hooks.h"
#include "sales/prints/invoice_mail.h"
#include "sales/invoice_agenda/invoice_month_work.h"
#include "sales/invoice_reports/issued_invoice_book.h"
#include "sales/invoice_reports/shop_transfer_recap.h"
#include "stock/documents/document_registry.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/month_choice.h"

namespace kavlen {

void InstallInvoiceReportEntries() {
    PrintIssuedInvoiceBook = [](int mode) {
        std::uint16_t months = 0;
        // A false result ends the command before any report is made; otherwise months holds the
        // choice.
        if (!ChooseMonths(months, WorkingPeriod.Month, 0, "Kniha odeslaných faktur"_kam)) return;
        RunKofBook(mode, months);
    };
    EditInvoiceReportLayout = [] { KofReportLook(MainWindowWidget); };
    PrintInvoiceRecap = [] { RunInvoiceRecap(MainWindowWidget); };
    PrintCashPaymentRecap = [] { RunCashPaymentsRecap(MainWindowWidget); };
    PrintDeliveryNoteRecap = [] { RunDeliveryNoteRecap(MainWindowWidget); };
    PrintCashDeskReceipts = [] { RunCashDeskReceipts(); };
    PrintShopTransferRecap = [] {
        // Closed before the choice and again at the end, also when the choice is declined, so the
        // command does not leave the file open.
        CloseMonthDocumentFile();
        std::uint16_t months = 0;
        if (ChooseMonths(months, WorkingPeriod.Month, 0, "Rekapitulace převodu na prodejnu"_kam)) ShopTransferRecap(months);
        CloseMonthDocumentFile();
    };
    // The transfer runs first, as the argument, and its result is then reported.
    TransferInvoicesToCashBook = [] { ReportSkippedInvoices(TransferCashInvoices()); };
    RecalculateAllInvoices = [] { ReportSkippedInvoices(RecalculateInvoices()); };
    ReduceInvoiceData = [] { ReduceInvoiceMonth(); };
    MailSelectedInvoices = [](TDialogFAK& window) { RunInvoiceMailPrint(window); };
}

}  // namespace kavlen
