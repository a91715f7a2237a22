#pragma once
// Services that lower layers call upwards through their slots: the card walk
// of NAZVY30, the balances by country of origin that follow the card file and
// the posted lines, the customer prices of the line dialog, the margin
// coefficients of site 220, the card views of the stock-item pick list, the
// partner editor's invoice totals, the customer's payment in the invoice grid
// and the caption after a card file opens.

namespace kavlen {

void InstallServiceSlotEntries();

}  // namespace kavlen
