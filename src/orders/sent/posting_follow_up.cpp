#include "windows/orders/posting_follow_up.h"

#include "windows/orders/blocking_cards/order_stock_hooks.h"
#include "windows/orders/received/order_links.h"
#include "windows/orders/sent/sent_order_coverage.h"

namespace kavlen {

void ApplyOrderPostingFollowUp(std::string_view bytes) {
    if (ApplySentOrderCoverage(bytes) || ApplyBlockingCardBooking(bytes)) return;
    ApplyOrderCoverage(bytes);
}

}  // namespace kavlen
