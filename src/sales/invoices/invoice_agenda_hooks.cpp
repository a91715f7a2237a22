/*
 * Provides the single call table the whole program shares, its hooks still empty.
 */
#include "sales/invoices/invoice_agenda_hooks.h"

namespace kavlen {

InvoiceAgendaCallTable InvoiceAgendaCalls;

}  // namespace kavlen
