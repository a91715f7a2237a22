#pragma once
// The lines of a new issue document made from the customer order its header
// names ("&Objednávka", flag 0x0800): the header dialog opens the order
// (HeaderOrder, held so that no other station edits it), the document list's
// take-in makes the lines from it and lets it go.
//
//     HeaderOrder = OpenCustomerOrderByNumber("  000012", 7);
//     if (HeaderOrder) ... OK may close; the list's take-in makes the lines.

#include <memory>

#include "core/program/document_record.h"
#include "stock/posting/order_link.h"

namespace kavlen {

// The customer order the header dialog opened for the document being made;
// the list's take-in consumes it. Null when none.
extern std::unique_ptr<TOrderLink> HeaderOrder;
// Lets HeaderOrder go.
void CloseHeaderOrder();

// Makes the lines of a new issue document from HeaderOrder: one posted line
// for each order line still to deliver in the document's warehouse (any
// warehouse for types 88 and 89), chained after each other. Lets the order
// go afterwards. The header flag 0x0800 is cleared. Each line goes in with
// its delivery on the order (TOrderLink::PlanDelivery) as one action of the
// posting intent: a station that dies between leaves each line with its
// delivery or neither (windows/orders/received/order_coverage_crash_test.cpp).
// An order discount reaches the document's issued invoice (SetInvoiceDiscount,
// sales/invoices/invoice_doc.h).
void CreateFromCustomerOrder(DocumentRecord& header);

}  // namespace kavlen
