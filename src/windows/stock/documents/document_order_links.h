#pragma once
// The orders a stock document's lines deliver, of either kind: a receipt
// line's sent order (TSentOrderLineLink, orders/sent/sent_order_coverage.h),
// every other line's received order (MakeOrderLineLink,
// orders/received/order_links.h). The line dialog, the header dialog and a
// deleted line (TSeznamB_::ConfirmDelete, document_lines.h) open them here,
// and the line dialog shows an order's lines window.
//
//     auto link = OpenDocumentLineOrder(line, isNew);   // null: no order named
//     if (link && link->CheckLinkStatus("").empty()) ... link->Done();

#include <cstdint>
#include <memory>

#include "base/lookup_collection.h"
#include "core/program/document_record.h"
#include "stock/posting/order_link.h"

namespace kavlen {

// The line link of an order: `reference` is year × 1,000,000 + order number
// (the plain number with the FTP mailbox); with `checkCovered` a covered
// order gives status 4.
std::unique_ptr<TOrderLineLink> MakeDocumentOrderLineLink(OrderLinkKind kind,
                                                          std::int32_t reference,
                                                          std::int32_t partner, bool checkCovered);
// The link of the order a document line names (its movement type decides
// the kind, its firm is the partner); null when the line names none.
std::unique_ptr<TOrderLineLink> OpenDocumentLineOrder(const DocumentRecord& line,
                                                      bool checkCovered);
// The lines window of the order a line link holds (nothing unless it holds
// it with its lines loaded).
void ShowOrderLines(TOrderLineLink& link);
// The pick list of an order-number field: the partner's open orders of that
// kind (received orders of partner 0: every customer's).
std::unique_ptr<TLookupColl> DocumentOrderLookup(OrderLinkKind kind, std::int32_t partner);

}  // namespace kavlen
