/*
 * Builds the short texts beside the fields of a stock line and the running document totals, from
 * the records passed in and the program-wide settings. The note functions format amounts through
 * Number at a fixed width, and strip the padding where a number stands inside a phrase.
 * InvoiceDocumentTotal does the most work: it recalculates on a copy of the invoice header and
 * restores the shared RoundedRecap after the rounding step.
 */
#include "stock/lines/document_line_notes.h"

#include <algorithm>
#include <array>

#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/currencies.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/documents/document_arithmetic.h"

namespace kavlen {

namespace {

std::string Number(double value, int width, int decimals) {
    return RealToStr(static_cast<long double>(value), width, decimals);
}

// For a text of blanks alone find_first_not_of returns npos; the min turns that into the size, so
// the whole text is erased.
std::string TrimLeft(std::string text) {
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A text already at the width or longer comes back whole, never cut. The test also keeps the
// unsigned subtraction from wrapping.
std::string RightAligned(std::string text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

bool CashDeskAmount() {
    return GlobalSettings.cashDeskMode || CashDeskAmountsInLineNotes();
}

// The stored arrays start at index 0, while RecapArray is used from 1: slot k takes values[k - 1]
// and slot 0 stays zero.
RecapArray Recap(const Real48 (&values)[7]) {
    RecapArray a{};
    for (int k = 1; k <= 7; ++k) a[static_cast<std::size_t>(k)] = values[k - 1].ToDouble();
    return a;
}

}  // namespace

std::string NoteBalance(const StockCardRecord& card, bool stockPriceShown) {
    const int priceDecimals = StockPriceDecimals();
    const int quantityDecimals = QuantityDecimals();
    std::string note = stockPriceShown
                           ? Number(card.averagePrice.ToDouble(), 11 + priceDecimals, priceDecimals)
                           : std::string(13, ' ');
    // The width of 11 + decimals puts the decimal point in the same column for 2 and 3 decimals;
    // the extra blank evens out the line length, 14 characters in both cases.
    if (priceDecimals == 2) note += ' ';
    note += '\r' + Number(card.balanceQuantity.ToDouble(), 13, quantityDecimals);
    if (quantityDecimals == 2) note += ' ';
    const int period = card.lastIssue;
    if (period != 0) {
        // The period is month × 100 + two-digit year: 324 is March 2024 and 1279 is December 1979,
        // as years up to 78 count as 2000s. Zero means no month line at all.
        const int month = period / 100;
        const int year = period % 100;
        note += '\r' + RightAligned(ScreenToFile(MonthName(month)), 8) + ' ' +
                std::to_string(year <= 78 ? 2000 + year : 1900 + year);
    }
    return note;
}

std::string NoteInvoiceDifference(double invoicedPrice, double otherLines, double lineAmount) {
    // With 600 on the other lines and 300 here, 900 is received; against 1000 invoiced the
    // difference is 100. It turns negative once more is received than invoiced.
    const double received = otherLines + lineAmount;
    return Number(received, 12, 2) + '\r' + Number(invoicedPrice - received, 12, 2);
}

std::string NoteAmount(const DocumentRecord& line, bool stockPriceShown) {
    if (stockPriceShown && !CashDeskAmount()) return Number(line.amount.ToDouble(), 12, 2);
    // The discount is held in hundredths of a percent: 1000 means 10 %, so 2 pieces at 100 give
    // 200 × 90 / 100 = 180.00.
    const long double value = LineStockQuantity(line) * static_cast<long double>(line.salePrice) *
                              (100.0L - line.discount / 100.0L) / 100.0L;
    return Number(RoundMoney(value), 12, 2);
}

std::string NoteUnits(int unit, int secondUnit) {
    if (unit == 0) return {};
    std::string note = TrimRight(UnitOfMeasureName(unit));
    if (secondUnit != 0 && secondUnit != unit)
        note += " / " + TrimRight(UnitOfMeasureName(secondUnit)) + " (" +
                std::to_string(secondUnit) + ")";
    return note;
}

std::string NoteQuantityInUnits(const DocumentRecord& line, int characteristic, int unit,
                                int secondUnit) {
    const bool invoiced = characteristic == 1 || characteristic == 4 || characteristic == 5;
    if (invoiced && secondUnit != 0 && secondUnit != unit)
        return TrimRight(UnitOfMeasureName(secondUnit)) + " = " +
               TrimLeft(Number(static_cast<double>(LineStockQuantity(line)), 12, 2)) + ' ' +
               TrimRight(UnitOfMeasureName(unit));
    return TrimRight(UnitOfMeasureName(unit));
}

std::string NotePriceWithVat(double salePrice, int vatClass, int vatPeriod, bool pricesWithVat,
                             int characteristic, std::string_view currency) {
    // The currency is tested first, so a foreign document shows its code whatever the VAT settings
    // are, and no rate is looked up.
    if (!currency.empty()) return std::string(currency);
    const double percentage = VatRateForPeriod(vatClass, vatPeriod);
    if (pricesWithVat) {
        if (LineNotePriceWithoutVat())
            return TrimLeft(Number(salePrice / (percentage + 100) * 100, 12, 2));
        return std::string("včetně DPH"_kam);
    }
    // Only these two characteristics get the computed price: 100 at 21 % gives 121.00. The others
    // fall through to an empty note.
    if (characteristic == 4 || characteristic == 5)
        return TrimLeft(Number((percentage + 100) * salePrice / 100, 12, 2));
    return {};
}

double PlainDocumentTotal(double otherLines, double lineAmount) {
    return RoundMoney(static_cast<long double>(otherLines) + lineAmount);
}

double InvoiceDocumentTotal(const InvoiceHeaderRecord& header, const Real48 (&bases)[7],
                            const Real48 (&vats)[7], const DocumentRecord& oldLine,
                            bool oldLineCounted, const DocumentRecord& working) {
    RecapArray b = Recap(bases);
    RecapArray v = Recap(vats);
    if (oldLineCounted) {
        DocumentRecord taken = oldLine;
        // With the quantity negated, the same function that adds a line takes it out. For example,
        // 150 in slot 5 less an old line of 50 leaves 100, and a working line of 200 makes it 300.
        taken.quantity = -static_cast<long double>(oldLine.quantity);
        AddLineToInvoiceRecap(b, v, taken, header);
    }
    AddLineToInvoiceRecap(b, v, working, header);
    InvoiceHeaderRecord copy = header;
    // The recalculation takes a header record, so the slots go back into a copy, shifted down to
    // index 0; the caller's header stays as it was.
    for (int k = 1; k <= 7; ++k) {
        copy.bases[k - 1] = b[static_cast<std::size_t>(k)];
        copy.vats[k - 1] = v[static_cast<std::size_t>(k)];
    }
    RecalcInvoiceVatRecap(copy, (working.flags & kDocPricesWithVat) != 0);
    b = Recap(copy.bases);
    v = Recap(copy.vats);
    // [Global] SEZNAMDOKLADU FACENABEZDPH: without the VAT of the reduced and basic rates.
    if (GlobalSettings.invoicedPriceColumn) v[4] = v[5] = 0;
    double total = 0;
    // Only the total is asked for: the rounded recapitulation stays the invoice's.
    const RoundedVatRecap saved = RoundedRecap;
    RoundDocumentTotal(b, v, total, header.flags, header.vatPeriod);
    RoundedRecap = saved;
    return total;
}

std::string ExchangeRateLabel(int units, std::string_view currency, double rate) {
    std::string text = "Kurs: " + std::to_string(units) + ' ' + TrimRight(std::string(currency)) +
                       " = " + TrimLeft(Number(rate, 12, 2)) + ' ' + HomeCurrencyLabel;
    // The file code page has one byte per character, so this cut cannot split a character.
    if (text.size() > 40) text.resize(40);
    return text;
}

}  // namespace kavlen
