#include "sales/invoice_agenda/invoice_agenda_hooks.h"

namespace kavlen {

std::function<void(int)> RunKofWrite;
std::function<void()> RepeatKofWrite;
std::function<void(int)> TestKofIntegrity;
std::function<bool(int, std::int32_t, CashBookEntry&)> FindCashBookEntry;
std::function<void(TInvoiceDoc&, bool)> PrintInvoice;
std::function<void(TInvoiceDoc&, int)> PrintDeliveryNote;
std::function<void()> ShowEetReceipts;
std::function<void()> TransferInvoicesToCashBook;
std::function<void()> ReduceInvoiceData;
std::function<void()> RecalculateAllInvoices;
std::function<void(TDialogFAK& window)> MailSelectedInvoices;
std::function<bool(TInvoiceDoc&, double&)> PaidByCustomer;
std::function<void(std::string_view)> TraceInvoiceLine;

}  // namespace kavlen
