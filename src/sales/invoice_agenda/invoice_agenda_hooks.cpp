/*
 * Defines the one call table that the invoice agenda shares.
 */
#include "sales/invoice_agenda/invoice_agenda_hooks.h"

namespace kavlen {

InvoiceAgendaCallTable InvoiceAgendaCalls;

}  // namespace kavlen
