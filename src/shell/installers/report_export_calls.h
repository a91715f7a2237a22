#pragma once
// The remaining stock reports and the dBase exports: the goods price list
// (182, 1370), the printed goods offer (1380, 1390), the sales in market
// prices (158), the stock limits (1450), the card list's "Konverze .DBF"
// (713), the document list's "Konverze do DBF" (1751), and the cooperative
// settings read at start-up.

namespace kavlen {

void InstallReportExportEntries();

}  // namespace kavlen
