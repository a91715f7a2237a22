#pragma once
// The follow-up of a posted stock line in the orders
// (PostingFollowUpCalls.applyOrders, stock/posting/posting_intent.h). It
// lives with the sent orders, the highest of the order folders, since it
// hands the bytes to each of the three.

#include <string_view>

namespace kavlen {

// A receipt line that covers a sent order posts with that coverage; an
// outgoing line that delivers no customer order with its blocking cards; a
// line that delivers a customer order with the order's coverage.
void ApplyOrderPostingFollowUp(std::string_view bytes);

}  // namespace kavlen
