
#include "orders/sent/sent_orders.h"
#include "shell/installers/installers.h"
#include "stock/posting/order_link.h"
#include "windows/orders/sent/sent_order_coverage.h"

namespace kavlen {

void InstallSentOrderCalls() {
    // Receipt lines link to sent orders; the received orders keep the link
    // of every other line.
    DocumentOrderCalls.makeLineLink = [received = DocumentOrderCalls.makeLineLink](
                                          OrderLinkKind kind, std::int32_t reference,
                                          std::int32_t partner,
                                          bool checkCovered) -> std::unique_ptr<TOrderLineLink> {
        if (kind != OrderLinkKind::kSent)
            return received ? received(kind, reference, partner, checkCovered) : nullptr;
        auto link = std::make_unique<TSentOrderLineLink>(reference, partner);
        if (!checkCovered && link->Status == kSentLinkCovered) link->Status = kSentLinkReady;
        return link;
    };
    DocumentOrderCalls.orderLookup = [received = DocumentOrderCalls.orderLookup](
                                         OrderLinkKind kind,
                                         std::int32_t partner) -> std::unique_ptr<TLookupColl> {
        if (kind != OrderLinkKind::kSent) return received ? received(kind, partner) : nullptr;
        return std::make_unique<TLookupObjO>(partner);
    };
}

}  // namespace kavlen
