/*
 * Picks the link, pick list or lines window that fits the kind of order a document line names.
 * Sent orders have classes of their own here, and every other kind goes to the received-order
 * code. OpenDocumentLineOrder reads kind, reference and partner from the line and passes them to
 * MakeDocumentOrderLineLink, so both ways in treat a covered order alike.
 */
#include "windows/stock/documents/document_order_links.h"

#include "orders/received/order_links.h"
#include "orders/sent/sent_order_coverage.h"
#include "orders/sent/sent_order_lines.h"
#include "orders/sent/sent_orders.h"
#include "windows/orders/received/order_lines_window.h"
#include "windows/orders/received/order_lookup.h"
#include "windows/orders/sent/sent_orders_window.h"

namespace kavlen {

std::unique_ptr<TOrderLineLink> MakeDocumentOrderLineLink(OrderLinkKind kind,
                                                          std::int32_t reference,
                                                          std::int32_t partner, bool checkCovered) {
    if (kind != OrderLinkKind::kSent)
        return MakeOrderLineLink(kind, reference, partner, checkCovered);
    auto link = std::make_unique<TSentOrderLineLink>(reference, partner);
    // The sent link's constructor takes no checkCovered, so a covered status is set back to ready
    // here; other statuses stay.
    if (!checkCovered && link->Status == kSentLinkCovered) link->Status = kSentLinkReady;
    return link;
}

std::unique_ptr<TOrderLineLink> OpenDocumentLineOrder(const DocumentRecord& line,
                                                      bool checkCovered) {
    if (line.inventoryNumber <= 0) return nullptr;
    return MakeDocumentOrderLineLink(OrderLinkKindOf(line.movementType),
                                     LineOrderReference(line.inventoryNumber), line.firm,
                                     checkCovered);
}

void ShowOrderLines(TOrderLineLink& link) {
    if (auto* received = dynamic_cast<TReceivedOrderLineLink*>(&link)) {
        // Lines() is dereferenced for the window, so an order without loaded lines must stop at
        // this test.
        if (received->Lines()) RunOrderLinesWindow(received->Order(), *received->Lines(), false);
    } else if (auto* sent = dynamic_cast<TSentOrderLineLink*>(&link)) {
        if (SentOrderLines) RunSentOrderLines(sent->Order);
    }
}

std::unique_ptr<TLookupColl> DocumentOrderLookup(OrderLinkKind kind, std::int32_t partner) {
    if (kind == OrderLinkKind::kSent) return std::make_unique<TLookupObjO>(partner);
    // Partner 0 makes the second argument true, partner 15 makes it false.
    return std::make_unique<TLookupObjD>(partner, partner == 0);
}

}  // namespace kavlen
