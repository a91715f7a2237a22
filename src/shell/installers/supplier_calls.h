#pragma once
// The suppliers agenda (command 150), the price list to Excel and the sales
// promotions, with the stock side's file and cards they reach through hooks.

namespace kavlen {

void InstallSupplierEntries();
// The hooks of partners/supplier_goods.h over stock/documents/item_partner_file.h and the cards.
void InstallSupplierStockHooks();

}  // namespace kavlen
