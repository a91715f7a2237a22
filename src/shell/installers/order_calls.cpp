
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "sales/prints/invoice_print.h"
#include "shell/installers/installers.h"
#include "stock/posting/document_line_posting.h"
#include "stock/posting/document_lines.h"
#include "stock/posting/order_link.h"
#include "stock/posting/posting_intent.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/orders/blocking_cards/order_stock_hooks.h"
#include "windows/orders/posting_follow_up.h"
#include "windows/orders/received/order_links.h"
#include "windows/orders/received/order_lookup.h"

namespace kavlen {

void InstallOrderCalls() {
    DocumentLineDialogCalls.updateBlockingCards = BookDocumentLine;
    DocumentLineDialogCalls.planBlockingCards = PlanBookDocumentLine;
    PostingFollowUpCalls.apply = ApplyOrderPostingFollowUp;
    DocumentLineDialogCalls.checkBlockings = WarnBlockedAboveBalance;
    DocumentLineCalls.releaseReservations = ReleaseDeletedLine;
    DocumentLineCalls.planReleaseReservations = PlanReleaseDeletedLine;
    InvoicePrintCalls.undeliveredOrderLines = UndeliveredLineTexts;
    DocumentOrderCalls.makeLineLink = MakeOrderLineLink;
    DocumentOrderCalls.openByOrderNumber = OpenCustomerOrderByNumber;
    DocumentOrderCalls.openByDeliveryNote = OpenCustomerOrderByDeliveryNote;
    DocumentOrderCalls.chooseCustomerOrder = ChooseCustomerOrder;
    // The customers' open orders (partner 0: of every customer); the sent
    // orders' installer puts its own in front for receipts.
    DocumentOrderCalls.orderLookup = [](OrderLinkKind kind,
                                        std::int32_t partner) -> std::unique_ptr<TLookupColl> {
        if (kind != OrderLinkKind::kReceived) return nullptr;
        return std::make_unique<TLookupObjD>(partner, partner == 0);
    };
}

}  // namespace kavlen
