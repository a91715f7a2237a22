#pragma once
// The invoice reports of the main menu (book of issued invoices 350..353 and
// its look 433, the cash recapitulations 374, 380, 392, the cash-desk
// receipts 455, the shop transfers 426) and the month-wide work of the
// invoice agenda (176, 494, 174, "Tisk do Mailu").

namespace kavlen {

void InstallInvoiceReportEntries();

}  // namespace kavlen
