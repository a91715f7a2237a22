#pragma once
// The EET registration a printed sale asks for (the printed document's EET
// block): the sale registered under the station's premises and settings,
// its codes made ready for the print.

#include <string_view>

#include "core/program/invoice_header_record.h"
#include "sales/cash_desk/eet/eet_print.h"

namespace kavlen {

// Registers the sale (number + offset) and gives its codes. With EET off an
// error box says why (never a silent print without codes) and the codes are empty.
EetPrintCodes RegisterSaleForPrint(const InvoiceHeaderRecord& header, int numberOffset,
                                   std::string_view sellerVatId);

}  // namespace kavlen
