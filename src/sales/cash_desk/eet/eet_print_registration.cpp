/*
 * Registers a sale with the station's premises and verify setting, shows a notice if EET is off,
 * and makes print codes of whatever came back.
 */
#include "sales/cash_desk/eet/eet_print_registration.h"

#include <string>

#include "base/messages/message_box.h"
#include "sales/cash_desk/eet/eet_registration.h"

namespace kavlen {

EetPrintCodes RegisterSaleForPrint(const InvoiceHeaderRecord& header, int numberOffset,
                                   std::string_view sellerVatId) {
    EetCodes codes;
    // Other outcomes show nothing here; the codes alone decide what prints.
    if (RegisterSaleEET(header, numberOffset, std::string(sellerVatId), EETSettings.premisesId,
                        EETSettings.verify, codes) == EetOutcome::kOff)
        ShowEetOffNotice();
    return MakeEetPrintCodes(codes.pkp, codes.bkp, codes.fik, codes.modeLine);
}

}  // namespace kavlen
