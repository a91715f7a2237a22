#include "windows/stock/documents/line_posting_flow.h"

#include <functional>

#include "agendas/packaging/packaging_journal.h"
#include "agendas/recipes/recipe_issue.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_files.h"
#include "core/program/business_predicates.h"
#include "core/program/movement_type_codes.h"
#include "orders/blocking_cards/order_stock_hooks.h"
#include "partners/prices/customer_prices.h"
#include "stock/documents/document_file.h"
#include "stock/documents/item_partner_file.h"
#include "stock/documents/note_files.h"
#include "stock/lines/document_line_rules.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/order_link.h"
#include "stock/posting/posting_intent.h"

namespace kavlen {

namespace {

double PreviousStockQuantity(const LinePosting& p) {
    return p.isNew ? 0.0 : static_cast<double>(LineStockQuantity(p.old));
}

// Step 6: what the posting did not carry as its follow-up. `line`: the
// posted line with its order field as entered.
void FollowPosting(const LinePosting& p, bool followUpPosted, const DocumentRecord& line) {
    // A line whose kind of order has no link books its blocking cards as
    // one without an order.
    if (p.order) {
        if (p.order->Status == 0 && followUpPosted)
            p.order->UpdateCoveredFlag();  // the order's mark as the posting left it
        else if (p.order->Status == 0)
            p.order->AddCoverage(line, p.isNew, PreviousStockQuantity(p));
    } else if (!followUpPosted && IsOutgoingMovementRecord(line)) {
        BookDocumentLine(line, p.old, p.isNew);
    }
}

}  // namespace

bool PostLineWithFollowUps(TStockCardFile& cards, LinePosting& p) {
    DocumentRecord& line = p.line;
    // 1. A produced line and the raw materials it consumes.
    std::vector<RecipeMaterial> materials;
    if (p.isNew) materials = LineRecipeMaterials(line);
    if (!materials.empty()) SetDocFlags(line, kDocMarkB);
    if (p.keepPromotion) SetDocFlags(line, kDocPromotionPrice);
    // 2. The order the line delivers: its coverage goes in with the line.
    std::string coverage;
    if (p.order && p.order->Status == 0)
        coverage = p.order->PlanCoverage(line, p.isNew, PreviousStockQuantity(p));
    // 3. An outgoing line that delivers no order: its blocking cards go in
    // with it, planned under the update lock the posting takes.
    std::string booking;
    const bool books = !p.order && IsOutgoingMovementRecord(line);
    // 5. The line's packaging card goes in with it as well.
    const std::string packaging = PlanPackagingFollowUp(p.old, line, p.isNew ? kOpNew : kOpReplace);
    const std::function<std::string()> planFollowUp = [&] {
        if (books) booking = PlanBookDocumentLine(line, p.old, p.isNew);
        // A plan that sets no card (no live card is the line's) leaves the
        // line a posting of its own, and nothing is booked after it either.
        const std::string cards = BookingSetsCards(booking) ? booking : std::string();
        return JoinPostingFollowUps(coverage.empty() ? cards : coverage, packaging);
    };
    // 4. The posting. A produced line goes in with its consumption document
    // and what follows it, all or nothing; its order field then names the
    // document, so what follows is planned, and booked, on the line as
    // entered.
    const std::int32_t typedNumber = line.inventoryNumber;
    std::int32_t consumption = 0;
    const bool posted = materials.empty()
                            ? PostDocumentLine(cards, line, p.old, p.recno, p.predecessor, p.isNew,
                                               p.transfer, {}, planFollowUp)
                            : PostProducedLine(cards, line, p.recno, p.predecessor, materials,
                                               consumption, planFollowUp);
    if (!posted) {
        ClearDocFlags(line, kDocPromotionPrice);
        return false;
    }
    // 6. The order's coverage or the blocking cards, when not planned.
    DocumentRecord followed = line;
    followed.inventoryNumber = typedNumber;
    FollowPosting(p, !coverage.empty() || !booking.empty(), followed);
    // 7. A sale price reaches the customer's price list only once the line is in.
    if (p.offerCustomerPrice)
        OfferCustomerPriceUpdate(line.firm, line.warehouse, line.item.View(),
                                 line.salePrice.ToDouble());
    // 8. The batch becomes the item's detail text.
    if (p.batch && ItemSpecFile) ItemSpecFile->PutSpec(line.item.View(), *p.batch);
    // 9. Shelf mode "dodavatel": the supplier entered with a new card delivers this item.
    if (p.writeItemSupplier && line.weight != 0)
        StoreItemSupplier(line.warehouse, line.item.View(), line.weight);
    return true;
}

bool CancelLineWithFollowUps(TStockCardFile& cards, const DocumentRecord& line, std::int32_t recno,
                             TOrderLineLink* order, bool planOrder) {
    const bool byOrder = order && order->Status == 0;
    std::string orders;
    const std::function<std::string()> planFollowUp = [&] {
        // 1. The order the line delivered takes its coverage back, or a line
        // of no order gives its blocking card back.
        if (byOrder && planOrder)
            orders = order->PlanRemoval(line);
        else if (!byOrder)
            orders = PlanReleaseDeletedLine(line);
        // 2. The partner's packaging card gives the line back with it.
        return JoinPostingFollowUps(orders, PlanPackagingFollowUp(line, line, kOpCancel));
    };
    // 3. The cancellation.
    if (!CancelDocumentLine(cards, line, recno, planFollowUp)) return false;
    // 4. What 1 did not plan follows the cancellation.
    if (byOrder && !orders.empty())
        order->UpdateCoveredFlag();  // the order's mark as the cancellation left it
    else if (byOrder)
        order->RemoveCoverage(line);
    else if (orders.empty())
        ReleaseDeletedLine(line);
    return true;
}

}  // namespace kavlen
