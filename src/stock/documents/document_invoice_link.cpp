/*
 * Defines the one shared call table; both its entries start empty.
 */
#include "stock/documents/document_invoice_link.h"

namespace kavlen {

DocumentInvoiceCallTable DocumentInvoiceCalls;

}  // namespace kavlen
