
#include "orders/received/received_orders.h"
#include "orders/sent/posting_follow_up.h"
#include "shell/installers/installers.h"
#include "stock/posting/posting_intent.h"

namespace kavlen {

void InstallOrderCalls() {
    // What a posted or cancelled line writes in the orders, completed by the
    // next station when this one dies.
    PostingFollowUpCalls.applyOrders = ApplyOrderPostingFollowUp;
}

}  // namespace kavlen
