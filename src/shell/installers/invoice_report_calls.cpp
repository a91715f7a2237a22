
#include "sales/invoice_agenda/invoice_agenda_hooks.h"
#include "sales/invoice_agenda/invoice_month_work.h"
#include "sales/prints/invoice_mail_print.h"
#include "shell/installers/installers.h"

namespace kavlen {

void InstallInvoiceReportCalls() {
    InvoiceAgendaCalls.transferInvoicesToCashBook = [] {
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
