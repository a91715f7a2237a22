#include "partners/prices/card_access.h"

#include "ui/dialogs/input_field.h"

namespace kavlen {

CardAccessCallTable CardAccessCalls;

void AttachStockItemPickList(TInpStr& field, int warehouse) {
    if (!CardAccessCalls.itemPickList || warehouse <= 0) return;
    if (auto list = CardAccessCalls.itemPickList(warehouse)) field.SetLookupColl(std::move(list));
}

}  // namespace kavlen
