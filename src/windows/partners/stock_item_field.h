#pragma once
// The stock-item pick list (F4) of an item field whose warehouse another
// field chooses.

namespace kavlen {

class TInpStr;

// Gives an item field the stock-item pick list over the cards of warehouse
// ZZSSS, whose card file becomes the open one; the field keeps the list it
// has when the warehouse's cards cannot be opened.
void AttachStockItemPickList(TInpStr& field, int warehouse);

}  // namespace kavlen
