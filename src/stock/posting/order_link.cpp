/*
 * Tells which kind of order a movement delivers, turns the status of a line's order into the text
 * a window shows, and completes a typed order number with the working year.
 */
#include "stock/posting/order_link.h"

#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

OrderLinkKind OrderLinkKindOf(int movementType) {
    return IsReceiptMovement(movementType) ? OrderLinkKind::kSent : OrderLinkKind::kReceived;
}

std::string TOrderLineLink::CheckLinkStatus(std::string_view warehouseText) {
    switch (Status) {
        case 0:
            // This check changes the link: once Status is 5, a second call returns no text. An
            // empty warehouse text skips it.
            if (!warehouseText.empty() && WarehouseCovered(warehouseText)) {
                Status = 5;
                ReleaseOrder();
                return "Pro tento sklad je objednávka již vykrytá"_kam.str();
            }
            return {};
        case 1:
            return "Objednávka nenalezena"_kam.str();
        case 2:
            return "Nesouhlasí číslo odběratele"_kam.str();
        case 3:
            return "Tato objednávka je otevřena jinou stanicí!"_kam.str();
        case 4:
            return "Objednávka prázdná nebo vykrytá"_kam.str();
        default:
            return {};
    }
}

std::int32_t LineOrderReference(std::int32_t typed) {
    if (typed <= 0 || GlobalSettings.ftpMailboxOn || typed >= 1000000) return typed;
    // Typed 123 in working year 26 gives 26000123, which a second call returns unchanged.
    return WorkingPeriod.Year2 * 1000000 + typed;
}

}  // namespace kavlen
