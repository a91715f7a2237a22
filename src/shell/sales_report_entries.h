#pragma once
// The sales reports of "Sestavy": the sales statistics (384), the purchase
// and sales recapitulations (354..356, 400..404, 435, 436), the goods
// turnover (439), the customer price list (1371, 1372) and production at
// market prices ("VyrobaTrzbCeny").

namespace kavlen {

void InstallSalesReportEntries();

}  // namespace kavlen
