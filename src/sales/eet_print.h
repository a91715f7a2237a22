#pragma once
// The EET codes of a printed cash sale (invoice or sales slip): the print
// registers the sale and prints the lines that follow from the answer.
//
//   int state = 0;
//   const int count = RegisterPrintWithEet(header, 0, sellerVatId, doc.EetLines, state);
//
// state 1: a FIK (lines: empty, "BKP: ", "Fik: ", the mode line); state 2:
// no FIK but a PKP (empty, "PKP:", the PKP in pieces of 64, the rest, empty,
// "BKP: "); state 0: no lines. The registration itself lies above the
// printing (sales/eet) and is reached through the hooks below, installed at
// start-up; unset, nothing is registered and the print carries no codes.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/core/invoice_header_record.h"

namespace kavlen {

struct EetPrintCodes {
    std::string pkp, bkp, fik, modeLine;  // modeLine in the file code page
};

// True when the sale is in the EET store of the working month.
extern std::function<bool(const InvoiceHeaderRecord& header, std::int32_t numberOffset)> IsSaleRegisteredEet;
// Registers the sale (the header as the print holds it) and gives its codes.
extern std::function<EetPrintCodes(const InvoiceHeaderRecord& header, std::int32_t numberOffset,
                                   const std::string& sellerVatId)>
    RegisterSaleForPrint;

// The lines of the codes and the state (0, 1 or 2); the count of lines.
int EetPrintLines(const EetPrintCodes& codes, std::array<std::string, 24>& lines, int& state);
// A copy of the header with the VAT bases and amounts of the last printed
// recapitulation block is registered; the lines and state follow the answer.
int RegisterPrintWithEet(const InvoiceHeaderRecord& header, std::int32_t numberOffset,
                         const std::string& sellerVatId, std::array<std::string, 24>& lines, int& state);

}  // namespace kavlen
