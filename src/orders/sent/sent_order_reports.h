#pragma once
// The reports of the sent orders, from the extract of their lines
// (SentOrderLineExtract, sent_order_file.h):
//   - the list of the orders sent in the working month (mode 1) or year
//     (mode 2), commands 300 and 301, one group per order;
//   - the open orders by warehouse and item (302) and the open ordered
//     items by warehouse and supplier (305): only lines with a quantity
//     still to receive, the remaining quantity in the ordered field; each
//     warehouse starts a page.

#include <memory>

#include "base/condition.h"
#include "print/report_run.h"

namespace kavlen {

// `fields`, when given, receives the fields a condition may use.
std::unique_ptr<TDataReport> NewSentOrderListReport(int mode, CondFieldList* fields);
// kind 1: by item (302), 2: by supplier (305).
std::unique_ptr<TDataReport> NewOpenSentOrdersReport(int kind, CondFieldList* fields);

// The print dialogs: "Soupis odeslaných objednávek" (condition set 14) and
// "Nevykryté odeslané objednávky" (set 15).
void PrintSentOrderList(int mode);
void PrintOpenSentOrders(int kind);

}  // namespace kavlen
