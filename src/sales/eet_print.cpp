/*
 * Turns the answer of a sale registration into printable lines and a state number.
 * RegisterPrintWithEet takes the VAT figures from the shared EetRecapAmounts, calls the installed
 * hook and passes the answer on to EetPrintLines. EetRecapAmounts therefore has to be filled
 * before the registration.
 */
#include "sales/eet_print.h"

#include "sales/vat_recap_block.h"

namespace kavlen {

std::function<bool(const InvoiceHeaderRecord& header, std::int32_t numberOffset)> IsSaleRegisteredEet;
std::function<EetPrintCodes(const InvoiceHeaderRecord& header, std::int32_t numberOffset,
                            const std::string& sellerVatId)>
    RegisterSaleForPrint;

int EetPrintLines(const EetPrintCodes& codes, std::array<std::string, 24>& lines, int& state) {
    int count = 0;
    auto add = [&](std::string line) { lines[static_cast<std::size_t>(count++)] = std::move(line).substr(0, 100); };
    if (!codes.fik.empty()) {
        state = 1;
        add("");
        add("BKP: " + codes.bkp);
        add("Fik: " + codes.fik);
        add(codes.modeLine);
    } else if (!codes.pkp.empty()) {
        state = 2;
        add("");
        add("PKP:");
        // Five lines are added even when the PKP is shorter, so this branch gives ten lines. 344
        // characters make five pieces of 64 and a rest of 24.
        for (std::size_t from = 0; from < 320; from += 64)
            add(from < codes.pkp.size() ? codes.pkp.substr(from, 64) : std::string());
        add(codes.pkp.size() > 320 ? codes.pkp.substr(320) : std::string());
        add("");
        add("BKP: " + codes.bkp);
    } else {
        state = 0;
    }
    return count;
}

int RegisterPrintWithEet(const InvoiceHeaderRecord& header, std::int32_t numberOffset,
                         const std::string& sellerVatId, std::array<std::string, 24>& lines, int& state) {
    state = 0;
    if (!RegisterSaleForPrint) return 0;
    InvoiceHeaderRecord copy = header;
    // Slots 1 to 7 of the recapitulation go to indexes 0 to 6 of the header copy; the caller's
    // header stays untouched.
    for (int k = 1; k <= 7; ++k) {
        copy.bases[k - 1] = EetRecapAmounts.bases[static_cast<std::size_t>(k)];
        copy.vats[k - 1] = EetRecapAmounts.vats[static_cast<std::size_t>(k)];
    }
    return EetPrintLines(RegisterSaleForPrint(copy, numberOffset, sellerVatId), lines, state);
}

}  // namespace kavlen
