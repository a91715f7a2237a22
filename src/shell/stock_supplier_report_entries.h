#pragma once
// The stock and supplier reports of "Sestavy": the stock turnover list
// (357), the feed consumption (1440), the purchase analyses (483, 484), the
// regional oil and packaging reports ("TarmekSestavy") and the two beverage
// suppliers' monthly files (1451 "MINETH", "Brodal").

namespace kavlen {

void InstallStockSupplierReportEntries();

}  // namespace kavlen
