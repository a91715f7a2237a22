/*
 * Offers the bytes to the sent orders, then the blocking cards; the received orders get what
 * neither recognised.
 */
#include "orders/sent/posting_follow_up.h"

#include "orders/blocking_cards/order_stock_hooks.h"
#include "orders/received/order_links.h"
#include "orders/sent/sent_order_coverage.h"

namespace kavlen {

void ApplyOrderPostingFollowUp(std::string_view bytes) {
    if (ApplySentOrderCoverage(bytes) || ApplyBlockingCardBooking(bytes)) return;
    ApplyOrderCoverage(bytes);
}

}  // namespace kavlen
