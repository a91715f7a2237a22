
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "shell/installers/installers.h"
#include "stock/posting/document_lines.h"
#include "stock/posting/order_link.h"
#include "stock/posting/posting_intent.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/orders/blocking_cards/order_stock_hooks.h"
#include "windows/orders/received/order_links.h"
#include "windows/stock/documents/document_order_links.h"
#include "windows/stock/documents/line_posting_flow.h"

namespace kavlen {

void InstallOrderCalls() {
    PostingFollowUpCalls.apply = ApplyLineFollowUp;
    DocumentLineCalls.releaseReservations = ReleaseDeletedLine;
    DocumentLineCalls.planReleaseReservations = PlanReleaseDeletedLine;
    // A deleted line gives its order the coverage back: received orders
    // for issues, sent orders for receipts.
    DocumentOrderCalls.makeLineLink = MakeDocumentOrderLineLink;
}

}  // namespace kavlen
