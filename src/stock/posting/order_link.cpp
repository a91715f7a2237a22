#include "stock/posting/order_link.h"

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

OrderLinkKind OrderLinkKindOf(int movementType) {
    return IsReceiptMovement(movementType) ? OrderLinkKind::kSent : OrderLinkKind::kReceived;
}

int TOrderLineLink::ShowLinkStatus(std::string_view warehouseText) {
    switch (Status) {
        case 0:
            if (!warehouseText.empty() && WarehouseCovered(warehouseText)) {
                Status = 5;
                ShowErrorBox("Pro tento sklad je objednávka již vykrytá"_kam);
                ReleaseOrder();
            }
            break;
        case 1:
            ShowErrorBox("Objednávka nenalezena"_kam);
            break;
        case 2:
            ShowErrorBox("Nesouhlasí číslo odběratele"_kam);
            break;
        case 3:
            ShowErrorBox("Tato objednávka je otevřena jinou stanicí!"_kam);
            break;
        case 4:
            ShowErrorBox("Objednávka prázdná nebo vykrytá"_kam);
            break;
        default:
            break;
    }
    return Status;
}

std::int32_t LineOrderReference(std::int32_t typed) {
    if (typed <= 0 || GlobalSettings.ftpMailboxOn || typed >= 1000000) return typed;
    return WorkingPeriod.Year2 * 1000000 + typed;
}

}  // namespace kavlen
