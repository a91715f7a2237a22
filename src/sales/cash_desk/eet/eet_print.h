#pragma once
// The EET codes of a printed cash sale (invoice or sales slip): the print
// registers the sale once, before its first copy, and every copy prints the
// lines that follow from the answer.
//
//   const EetPrintCodes codes = RegisterPrintWithEet(print, 0, ParamValues.firmTaxNumber);
//   print.EetTextLines = EetPrintLines(codes);
//
// The registration is this folder's RegisterSaleForPrint
// (eet_print_registration.h); with EET off it says why and the print carries
// no codes.

#include <string>
#include <string_view>
#include <vector>

#include "core/program/invoice_header_record.h"

namespace kavlen {

class TPrintedDoc;

struct EetPrintCodes {
    int state = 0;  // 0 no codes, 1 a FIK, 2 a PKP only
    std::string bkp, fik, pkp;
    std::string modeLine;  // file code page
};

// The codes as the registration gives them: state 1 with a FIK, else 2 with
// a PKP, else 0.
EetPrintCodes MakeEetPrintCodes(std::string pkp, std::string bkp, std::string fik,
                                std::string modeLine);

// The EET lines of the codes: empty, "BKP: ", "Fik: ", the mode line (state
// 1) or empty, "PKP:", the PKP in pieces of 64, the rest, empty, "BKP: "
// (state 2); none without codes.
std::vector<std::string> EetPrintLines(const EetPrintCodes& codes);

// A copy of the document's header with the VAT bases and amounts of its own
// recapitulation block (TPrintedDoc::VatRecapAmounts with its PricesWithVat)
// is registered.
EetPrintCodes RegisterPrintWithEet(const TPrintedDoc& doc, int numberOffset,
                                   std::string_view sellerVatId);

}  // namespace kavlen
