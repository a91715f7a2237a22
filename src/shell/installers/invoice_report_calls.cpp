#include "shell/installers/invoice_report_calls.h"

#include "sales/invoice_agenda/invoice_agenda_hooks.h"
#include "sales/invoice_agenda/invoice_month_work.h"
#include "sales/prints/invoice_mail.h"

namespace kavlen {

void InstallInvoiceReportEntries() {
    TransferInvoicesToCashBook = [] { ReportSkippedInvoices(TransferCashInvoices()); };
    RecalculateAllInvoices = [] { ReportSkippedInvoices(RecalculateInvoices()); };
    ReduceInvoiceData = [] { ReduceInvoiceMonth(); };
    MailSelectedInvoices = [](TDialogFAK& window) { RunInvoiceMailPrint(window); };
}

}  // namespace kavlen
