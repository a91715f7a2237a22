
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "sales/prints/invoice_print.h"
#include "shell/installers/card_list_commands.h"
#include "shell/installers/installers.h"
#include "stock/posting/document_lines.h"
#include "stock/posting/order_link.h"
#include "stock/posting/posting_intent.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/orders/blocking_cards/order_stock_hooks.h"
#include "windows/orders/received/order_links.h"
#include "windows/period/closing/working_period_choice.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_order_links.h"
#include "windows/transfer/mailbox_window.h"

namespace kavlen {

void InstallOrderCalls() {
    WorkingPeriodChoiceCalls.ensureOrderFiles = EnsureReceivedOrderFiles;
    // A line that delivers a customer order posts with the order's coverage,
    // an outgoing line that delivers none with its blocking cards.
    PostingFollowUpCalls.apply = [](std::string_view bytes) {
        if (!ApplyBlockingCardBooking(bytes)) ApplyOrderCoverage(bytes);
    };
    DocumentLineCalls.releaseReservations = ReleaseDeletedLine;
    DocumentLineCalls.planReleaseReservations = PlanReleaseDeletedLine;
    StockCardListCalls.cardLines = CardListLinesWithBlockings;
    InvoicePrintCalls.undeliveredOrderLines = UndeliveredLineTexts;
    ReceivedOrderCalls.fetchOrderBatches = [] { return RunMailboxTransfer(2); };
    AddCardListCommand(710, ShowBlockingCardsOfCurrentCard);
    // A deleted line gives its order the coverage back: received orders
    // for issues, sent orders for receipts.
    DocumentOrderCalls.makeLineLink = MakeDocumentOrderLineLink;
}

}  // namespace kavlen
