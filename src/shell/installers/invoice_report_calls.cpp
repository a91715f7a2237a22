
#include "sales/invoice_agenda/invoice_agenda_hooks.h"
#include "sales/invoice_agenda/invoice_month_work.h"
#include "sales/prints/invoice_mail.h"
#include "shell/installers/installers.h"

namespace kavlen {

void InstallInvoiceReportCalls() {
    TransferInvoicesToCashBook = [] { ReportSkippedInvoices(TransferCashInvoices()); };
    RecalculateAllInvoices = [] { ReportSkippedInvoices(RecalculateInvoices()); };
    ReduceInvoiceData = [] { ReduceInvoiceMonth(); };
    MailSelectedInvoices = [](TDialogFAK& window) { RunInvoiceMailPrint(window); };
}

}  // namespace kavlen
