// The stock side's KS3M03.DAT and cards for the suppliers agenda.

#include "partners/prices/card_access.h"
#include "windows/partners/supplier_goods.h"
#include "shell/installers/installers.h"
#include "stock/documents/item_partner_file.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

void InstallSupplierStockCalls() {
    SupplierGoodsCalls.openFile = OpenItemPartnerFile;
    SupplierGoodsCalls.rebuildFile = RebuildItemPartnerFile;
    CardAccessCalls.readCard = ReadStockCardOfPeriod;
}

}  // namespace kavlen
