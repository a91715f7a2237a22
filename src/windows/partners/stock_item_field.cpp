/*
 * Opens the card file of the chosen warehouse and, once that succeeds, gives the field a new
 * stock-item lookup in place of its old one.
 */
#include "windows/partners/stock_item_field.h"

#include <memory>

#include "core/program/item_keys.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/input_field.h"

namespace kavlen {

void AttachStockItemPickList(TInpStr& field, int warehouse) {
    if (warehouse <= 0 || !OpenCardFile(WarehouseNumberText(warehouse))) return;
    field.SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
}

}  // namespace kavlen
