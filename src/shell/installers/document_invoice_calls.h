#pragma once

namespace kavlen {

// The invoice side of the document agenda: attaching an issued invoice to a
// document, keeping the invoice's document list and totals in step with the
// document, the VAT recapitulation of a received invoice's document.
void InstallDocumentInvoiceEntries();

}  // namespace kavlen
