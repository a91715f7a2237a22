
#include "shell/installers/installers.h"
#include "stock/posting/posting_intent.h"
#include "windows/orders/sent/sent_order_coverage.h"
#include "windows/stock/documents/document_list.h"

namespace kavlen {

void InstallSentOrderCalls() {
    DocumentListCalls.createFromPurchaseOrder = CreateFromPurchaseOrder;
    // A receipt line that covers a sent order posts with its coverage.
    PostingFollowUpCalls.apply = [others = PostingFollowUpCalls.apply](std::string_view bytes) {
        if (!ApplySentOrderCoverage(bytes) && others) others(bytes);
    };
}

}  // namespace kavlen
