
/*
 * Connects the invoice agenda with the month-wide jobs and the mail print.
 */
#include "sales/invoices/invoice_agenda_hooks.h"
#include "sales/invoices/invoice_month_work.h"
#include "shell/installers/installers.h"
#include "windows/sales/prints/invoice_mail_print.h"

namespace kavlen {

void InstallInvoiceReportCalls() {
    InvoiceAgendaCalls.transferInvoicesToCashBook = [] {
        // The transfer runs to its end first; its result is then the input of the report on
        // skipped invoices. The recalculation below follows the same pattern.
        ReportSkippedInvoices(TransferCashInvoices());
    };
    InvoiceAgendaCalls.recalculateAllInvoices = [] {
        ReportSkippedInvoices(RecalculateInvoices());
    };
    InvoiceAgendaCalls.reduceInvoiceData = [] { ReduceInvoiceMonth(); };
    InvoiceAgendaCalls.mailSelectedInvoices = [](TDialogFAK& window) {
        RunInvoiceMailPrint(window);
    };
}

}  // namespace kavlen
