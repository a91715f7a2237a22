/*
 * Turns the answer of a sale's registration into the codes and text lines of its print.
 * RegisterPrintWithEet puts the recapitulation's VAT amounts into a copy of the header and passes
 * it on for registration; EetPrintLines later picks the layout by the state alone.
 */
#include "sales/cash_desk/eet/eet_print.h"

#include "sales/cash_desk/eet/eet_print_registration.h"
#include "sales/print_blocks/printed_document.h"
#include "sales/print_blocks/vat_recap_block.h"

namespace kavlen {

EetPrintCodes MakeEetPrintCodes(std::string pkp, std::string bkp, std::string fik,
                                std::string modeLine) {
    EetPrintCodes codes;
    // Must precede the moves below, which leave fik and pkp unspecified.
    codes.state = !fik.empty() ? 1 : !pkp.empty() ? 2 : 0;
    codes.pkp = std::move(pkp);
    codes.bkp = std::move(bkp);
    codes.fik = std::move(fik);
    codes.modeLine = std::move(modeLine);
    return codes;
}

std::vector<std::string> EetPrintLines(const EetPrintCodes& codes) {
    std::vector<std::string> lines;
    if (codes.state == 1) {
        lines = {"", "BKP: " + codes.bkp, "Fik: " + codes.fik, codes.modeLine};
    } else if (codes.state == 2) {
        lines = {"", "PKP:"};
        // Always five lines, padded with empty ones, so the block has ten lines whatever the PKP's
        // length; 344 characters give five of 64 and a rest of 24. The length test keeps substr
        // from throwing past the end.
        for (std::size_t at = 0; at < 320; at += 64)
            lines.push_back(at < codes.pkp.size() ? codes.pkp.substr(at, 64) : "");
        lines.push_back(codes.pkp.size() > 320 ? codes.pkp.substr(320) : "");
        lines.push_back("");
        lines.push_back("BKP: " + codes.bkp);
    }
    return lines;
}

EetPrintCodes RegisterPrintWithEet(const TPrintedDoc& doc, int numberOffset,
                                   std::string_view sellerVatId) {
    // The recapitulation keeps its amounts by VAT code (1..7), the header by
    // code - 1.
    const RecapAmounts recap = doc.VatRecapAmounts(doc.PricesWithVat);
    InvoiceHeaderRecord copy = doc.Header;
    for (int k = 1; k <= 7; ++k) {
        copy.bases[k - 1] = recap.bases[static_cast<std::size_t>(k)];
        copy.vats[k - 1] = recap.vats[static_cast<std::size_t>(k)];
    }
    return RegisterSaleForPrint(copy, numberOffset, sellerVatId);
}

}  // namespace kavlen
