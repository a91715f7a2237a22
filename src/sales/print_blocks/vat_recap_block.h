#pragma once
// The VAT recapitulation block under the item table of an invoice, a sales
// slip or a delivery note with prices: the base of every VAT code used with
// the discounts or surcharges of the code, rounding shares, the part not
// recorded in VAT, the total without VAT, the VAT of the reduced and basic
// rates, a received advance and the amount to pay or to credit.
//
// BuildVatRecap prepares the block as text lines (file code page) on a copy
// of the header; PrintVatRecap prints them. For a print, amounts of the
// total lines are enclosed in the bold codes 3 and 4, which take no room, so
// that every line ends at print column 78 (the window gets no codes).
// A credit note (kind 1) prints every amount with the opposite sign.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "stock/documents/document_arithmetic.h"

namespace kavlen {

class TPrintedDoc;

inline constexpr int kRecapForWindow = 1;
inline constexpr int kRecapForPrint = 2;

// Lines of the last block built.
extern std::int32_t RecapLineCount;
// Six blanks in the labels when the block has other codes than the main
// rates and no discount (or is the second block of a print), else empty.
extern std::string RecapCurrencyColumn;
// The bases and VAT amounts of a block by VAT code (1..7).
struct RecapAmounts {
    RecapArray bases{}, vats{};
};

// packagingReturn: a packaging return follows on the same page, and the
// total line reads "Celkem dodávka  ".
void BuildVatRecap(const InvoiceHeaderRecord& header, std::array<std::string, 24>& lines,
                   bool packagingReturn, int purpose, bool secondCurrency, bool pricesWithVat,
                   double advance);
// The bases and VAT amounts the block of that header shows (what the EET
// registration of a printed sale sends): the advance off the base of code 6,
// signed for a credit note, the invoice's discounts applied. No global
// changes.
RecapAmounts VatRecapAmounts(const InvoiceHeaderRecord& header, bool pricesWithVat, double advance);
// "Celkem k  dobru " for a credit note, else "Celkem k úhradě ".
std::string TotalLabel(int kind);
std::string TotalAmountText(int purpose, double amount);
std::string TotalLine(std::string_view label, int purpose, double amount);

void PrintVatRecap(TPrintedDoc& doc, bool totalFirst);
void PrintCurrencyTotals(TPrintedDoc& doc);
// The euro line of an invoice printed in its foreign currency for a Slovak
// customer (country "SK"): with EUROSK2008 set, a supply on or after its date
// and not after 2008, the total divided by its rate, right-aligned in 78.
void PrintEuroTotal(TPrintedDoc& doc, std::string_view customerCountry);

}  // namespace kavlen
