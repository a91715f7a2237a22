/*
 * Turns the VAT amounts of an invoice header into at most 24 text lines and prints them. SignRecap
 * makes a signed working copy; BuildVatRecap goes through it code by code, adds base, rounding,
 * tax and total lines, and leaves its line count and label column in RecapLineCount and
 * RecapCurrencyColumn. PrepareVatRecap stores the lines in the document and has to run before
 * PrintVatRecap. Both globals describe the last block built, so building another block between the
 * two calls changes the page-break limit and the width of the currency rule. VatRecapAmounts
 * starts from the same signed copy but returns numbers.
 */
#include "sales/print_blocks/vat_recap_block.h"

#include <cmath>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/exchange_rate.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_totals.h"
#include "sales/print_blocks/printed_document.h"
#include "sales/print_blocks/printed_item_table.h"

namespace kavlen {

std::int32_t RecapLineCount = 0;
std::string RecapCurrencyColumn;

namespace {

constexpr int kCreditNote = 1;
constexpr int kRecapWidth = 78;  // print positions of every line

// Lets one loop over codes 1 to 10 read both arrays: code 8 is the base of slot 7, code 9 its VAT
// and code 10 the VAT of slot 1. Slot 7 is reached through 8 and 9, so the loop in BuildVatRecap
// leaves out code 7.
double& Slot(RecapArray& bases, RecapArray& vats, int code) {
    if (code == 8) return bases[7];
    if (code == 9) return vats[7];
    if (code == 10) return vats[1];
    return bases[static_cast<std::size_t>(code)];
}

// The 13 positions complete a label padded to 65, as 65 + 13 = 78.
std::string Amount(long double value) {
    return RealToStr(value, 13, 2);
}

// A line of blanks counts with its full length, so it does not pull a common left margin inwards.
int LeadingBlanks(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    return static_cast<int>(first == std::string::npos ? line.size() : first);
}

}  // namespace

// Both labels take 16 positions, so the amount line keeps its layout whichever is chosen.
std::string TotalLabel(int kind) {
    return kind == kCreditNote ? "Celkem k  dobru " : std::string("Celkem k úhradě "_kam);
}

// Callers append this after padding the label to 65. Padding the joined text to 78 instead would
// count the two bold codes as positions and shift the amount.
std::string TotalAmountText(int purpose, double amount) {
    const std::string text = Amount(amount);
    return purpose == kRecapForPrint ? "\x03" + text + "\x04" : text;
}

std::string TotalLine(std::string_view label, int purpose, double amount) {
    std::string text = std::string(label) + PrintCurrency;
    // A currency of two letters gets a blank, which makes 16 + 3 = 19 label positions, the width
    // the tax labels are padded to.
    if (PrintCurrency.size() < 3) text += " ";
    return PadLeft(65, text + RecapCurrencyColumn) + TotalAmountText(purpose, amount);
}

namespace {

// The amounts the block starts from: the header's by slot 1..7 with the
// advance off the base of slot 6, all of them, the total and the advance
// signed for a credit note; `copy` carries them in the header's places.
struct SignedRecap {
    InvoiceHeaderRecord copy;
    RecapArray bases{}, vats{};
    double total = 0;
    double advance = 0;
};

// The advance is taken off before the sign is applied, so a credit note turns everything together.
// With a header total of 1010, a base of -200 in slot 6 and an advance of -200, the total becomes
// 1210 and base 6 becomes 0; for a credit note the total is -1210 and the advance 200.
SignedRecap SignRecap(const InvoiceHeaderRecord& header, double advance) {
    SignedRecap s{header};
    const int coefficient = header.type == kCreditNote ? -1 : 1;
    for (int k = 1; k <= 7; ++k) {
        s.bases[k] = header.bases[k - 1];
        s.vats[k] = header.vats[k - 1];
    }
    s.bases[6] -= advance;
    s.total = (static_cast<double>(header.total) - advance) * coefficient;
    s.advance = advance * coefficient;
    for (int k = 1; k <= 7; ++k) {
        s.bases[k] *= coefficient;
        s.vats[k] *= coefficient;
    }
    // The header's arrays start at 0 and the recap arrays are used from 1, so slot 5 goes to index
    // 4.
    for (int k = 1; k <= 7; ++k) {
        s.copy.bases[k - 1] = s.bases[k];
        s.copy.vats[k - 1] = s.vats[k];
    }
    s.copy.total = s.total;
    return s;
}

RecapAmounts AmountsOf(const InvoiceHeaderRecord& recapped) {
    RecapAmounts amounts;
    for (int k = 1; k <= 7; ++k) {
        amounts.bases[static_cast<std::size_t>(k)] = recapped.bases[k - 1];
        amounts.vats[static_cast<std::size_t>(k)] = recapped.vats[k - 1];
    }
    return amounts;
}

}  // namespace

RecapAmounts VatRecapAmounts(const InvoiceHeaderRecord& header, bool pricesWithVat,
                             double advance) {
    InvoiceHeaderRecord copy = SignRecap(header, advance).copy;
    RecalcInvoiceVatRecap(copy, pricesWithVat);
    return AmountsOf(copy);
}

void BuildVatRecap(const InvoiceHeaderRecord& header, std::array<std::string, 24>& lines,
                   bool packagingReturn, int purpose, bool secondCurrency, bool pricesWithVat,
                   double advance) {
    SignedRecap signedRecap = SignRecap(header, advance);
    InvoiceHeaderRecord& copy = signedRecap.copy;
    RecapArray& bases = signedRecap.bases;
    RecapArray& vats = signedRecap.vats;
    const double total = signedRecap.total;
    advance = signedRecap.advance;
    // Judged after the advance is taken off: an advance that brings base 6 to zero can leave a
    // block with the main rates alone.
    bool onlyMainRates = true;
    for (int k = 1; k <= 7; ++k)
        if (k != 4 && k != 5 && (!IsZeroAmount(bases[k]) || !IsZeroAmount(vats[k])))
            onlyMainRates = false;
    // Starts as the whole total; each code takes its base and VAT away, and what is left is the
    // part that no code explains.
    long double remainder = total;
    int count = 0;
    // Lines past the 24th are dropped and count stays at 24, so RecapLineCount never exceeds the
    // array.
    auto add = [&lines, &count](std::string line) {
        if (count < static_cast<int>(lines.size()))
            lines[static_cast<std::size_t>(count++)] = std::move(line);
    };
    const bool noDiscounts = (copy.flags & kInvNoDiscounts) != 0;
    const int d1 = noDiscounts ? 0 : copy.discount1;
    const int d2 = noDiscounts ? 0 : copy.discount2;
    const bool hasDiscount = d1 != 0 || d2 != 0;
    // Discounts are positive hundredths of a percent (1000 is 10.00 %), surcharges negative. The
    // sum of both decides the wording of the whole block, and a sum of 0 reads as a surcharge.
    const bool net = d1 + d2 > 0;
    // Set before any line is added, because the titles, tax lines and TotalLine all read it.
    RecapCurrencyColumn =
        (!onlyMainRates && !hasDiscount) || secondCurrency ? Spaces(6) : std::string();
    if (hasDiscount) {
        std::string heading = Spaces(37);
        if (net)
            heading += std::string(" základ   sleva    "_kam) +
                       PadLeft(9, "sleva-" + PrintCurrency) + std::string("       základ"_kam);
        else
            heading += std::string("základ přirážka "_kam) +
                       PadLeft(12, std::string(" přirážka-"_kam) + PrintCurrency) +
                       std::string(" přirážka-Kč       základ"_kam);
        add(PadLeft(kRecapWidth, heading));
    }
    // Works on the header copy alone. The loop below and the remainder use the amounts taken out
    // earlier, while the tax lines and the final total read the copy as it stands after this call.
    ApplyTotal(copy, RoundDocumentTotal, pricesWithVat);
    const int period = copy.vatPeriod;
    const bool ratePerLine = (Ks3ParConfig.invoicePrintFlags & kPrintVatPerLine) != 0;
    long double sumBase = 0;
    for (int code = 1; code <= 10; ++code) {
        if (code == 7) continue;
        double base = Slot(bases, vats, code);
        if (IsZeroAmount(base)) continue;
        // Only codes 4 and 5 bring a VAT amount; for the others the base alone is taken from the
        // remainder.
        double vat = code == 4 || code == 5 ? vats[static_cast<std::size_t>(code)] : 0;
        // Kept because the call below replaces base with the amount after the first discount, and
        // the line shows both.
        const double before = base;
        ComputeVatOfRate(base, vat, d1, copy.rateMask, code, period, pricesWithVat);
        double after = base;
        // Code 6 is printed as 0, here and in the rounding lines.
        std::string title = VatBaseColumnTitle(code == 6 ? 0 : code, period);
        if (!ratePerLine) title = IntToStrPlain(code == 6 ? 0 : code) + " - " + title;
        // 19 positions and the six-blank column make 25, the width used when other codes occur, so
        // amounts stay in one column.
        title = onlyMainRates ? PadRight(19, title) + RecapCurrencyColumn : PadRight(25, title);
        // Turns a surcharge positive for print: with d1 = -500 the percentage reads 5.00, and 1000
        // - 1050 = -50 is shown as 50.00.
        const long double sign = net ? 1 : -1;
        // With a second discount alone this line is left out, since the line below already shows
        // the amount before and after it.
        if (!(hasDiscount && d1 == 0)) {
            std::string line = title;
            if (secondCurrency && d1 != 0)
                line += Amount(after);
            else if (d1 == 0)
                line += Amount(before);
            else
                line += Amount(before) + RealToStr(sign * d1 / 100.0L, 6, 2) + " %" +
                        Amount(sign * (static_cast<long double>(before) - after)) +
                        (d2 != 0 ? Spaces(13) : Amount(after));
            add(PadLeft(kRecapWidth, line));
        }
        // The second discount works on the result of the first. With 10 % and then a factor of
        // 0.95, a base of 1000 goes to 900 and then 855; the first line leaves its last column
        // blank, so 855 stands only once.
        if (d2 != 0) {
            const double start = after;
            after = RoundMoney(static_cast<long double>(start) *
                               DiscountFactorOfKind(d2, copy.rateMask, code));
            // The VAT so far belongs to the base after the first discount and has to follow the
            // lower base: 855 at 21 % gives 179.55 before rounding.
            if (code == 4 || code == 5)
                vat = RoundVat(static_cast<long double>(after) * VatRateForPeriod(code, period) /
                               100);
            std::string line = secondCurrency
                                   ? Spaces(11) + Spaces(14) + Amount(after)
                                   : PadRight(25, Spaces(11)) + Amount(start) +
                                         RealToStr(sign * d2 / 100.0L, 6, 2) + " %" +
                                         Amount(sign * (static_cast<long double>(start) - after)) +
                                         Amount(after);
            add(PadLeft(kRecapWidth, line));
        }
        sumBase += after;
        remainder -= static_cast<long double>(after) + vat;
    }
    // With this flag the rounding is shown as shares by VAT code. They count into the base sum,
    // and the remainder is cleared so that the same difference is not printed a second time.
    if ((copy.flags & kInvSpreadRounding) != 0) {
        for (int code = 1; code <= 9; ++code) {
            const double share = RoundedRecap.shares[static_cast<std::size_t>(code)];
            if (IsZeroAmount(share)) continue;
            add(PadLeft(65, std::string("Zaokrouhlení: "_kam) +
                                VatBaseColumnTitle(code == 6 ? 0 : code, period)) +
                TotalAmountText(purpose, share));
            sumBase += share;
        }
        remainder = 0;
    }
    // A heading with no line under it is given up; the next add overwrites it.
    if (hasDiscount && count == 1) count = 0;
    // Brings the copy's VAT up to date before it is read; indexes 3 and 4 are codes 4 and 5.
    RecalcInvoiceVatRecap(copy, pricesWithVat);
    const double vat4 = copy.vats[3], vat5 = copy.vats[4];
    const bool taxLines = !IsZeroAmount(vat4) || !IsZeroAmount(vat5) || !IsZeroAmount(advance);
    // What the VAT records do not hold (the rounding of the total) is no tax
    // base: beside the tax lines it stands below them, apart from "Celkem bez
    // daně"; without them it closes the base lines.
    const bool remainderLine = !IsZeroAmount(remainder) && !VatRecapWithoutBaseLines();
    const auto addRemainder = [&] {
        add(PadLeft(65, std::string("neevidováno v Záznamu k DPH"_kam)) +
            TotalAmountText(purpose, static_cast<double>(remainder)));
    };
    if (!taxLines) {
        // Here sumBase only decides whether the rule is drawn, so a remainder without any base
        // still counts as something to rule off.
        sumBase += remainder;
        if (remainderLine) addRemainder();
    }
    // The rule begins at the leftmost text of the lines above and ends at 78: a line with 46
    // leading blanks gives 32 dashes.
    if (!IsZeroAmount(sumBase) && count > 0 && !secondCurrency) {
        int fewest = kRecapWidth;
        for (int i = 0; i < count; ++i)
            fewest = std::min(fewest, LeadingBlanks(lines[static_cast<std::size_t>(i)]));
        add(Spaces(fewest) + RepeatChar('-', kRecapWidth - fewest));
    }
    if (taxLines) {
        if (count > 0 && !secondCurrency && !VatRecapWithoutBaseLines())
            add(PadLeft(65, std::string("Celkem bez daně    "_kam) + RecapCurrencyColumn) +
                TotalAmountText(purpose, static_cast<double>(sumBase)));
        for (int code : {4, 5}) {
            const double raw = code == 4 ? vat4 : vat5;
            if (IsZeroAmount(raw)) continue;
            // The share of the rounding that falls on the VAT is added before the amount is
            // rounded again.
            const double vat = RoundMoney(static_cast<long double>(raw) +
                                          RoundedRecap.vatShares[static_cast<std::size_t>(code)]);
            add(PadLeft(65, PadRight(19, std::string("Daň "_kam) +
                                             RateToText(VatRateForPeriod(code, period)) + "% ") +
                                RecapCurrencyColumn) +
                TotalAmountText(purpose, vat));
        }
        if (!IsZeroAmount(advance))
            add(PadLeft(65, std::string("Přijatá záloha     "_kam) + RecapCurrencyColumn) +
                TotalAmountText(purpose, advance));
        if (remainderLine) addRemainder();
        // 32 is the 19-position label and the 13-position amount; the column widens the rule when
        // it is in use.
        add(PadLeft(kRecapWidth,
                    RepeatChar('-', static_cast<int>(RecapCurrencyColumn.size()) + 32)));
    }
    // A packaging return printed under the block makes this the delivery's total.
    const std::string label =
        packagingReturn ? std::string("Celkem dodávka  "_kam) : TotalLabel(copy.type);
    // Adds back the advance that SignRecap took out: a copy total of 1210 and an advance of -200
    // print 1010.
    add(TotalLine(label, purpose, static_cast<double>(copy.total) + advance));
    // The window shows the total in euros by the exchange-rate sheet too.
    const long double euroRate = ExchangeRateSheet.rate;
    // A rate of zero or less leaves the line out, which also guards the division. For a print the
    // total line therefore stays last, and PrintVatRecap relies on that.
    if (GlobalSettings.totalInForeign && euroRate > 0 && purpose != kRecapForPrint)
        add(PadLeft(65, label + "Eur" + RecapCurrencyColumn) +
            Amount(RoundMoney((static_cast<long double>(copy.total) + advance) / euroRate)));
    RecapLineCount = count;
}

namespace {

// The advance received that a document's block takes off.
double AdvanceOf(const TPrintedDoc& doc) {
    // A document without an item list has no advance.
    return doc.Items ? NegativeOldItemsTotal(*doc.Items) : 0;
}

}  // namespace

void TPrintedDoc::PrepareVatRecap(bool pricesWithVat) {
    // A return on a page of its own leaves the total the amount to pay.
    const bool returnBelow =
        PrintPackagingReturn && !GlobalSettings.packagingReturnsFromReceivedInvoices;
    BuildVatRecap(RecapHeader(), VatRecapLines, returnBelow, kRecapForPrint, false, pricesWithVat,
                  AdvanceOf(*this));
    VatRecapCount = RecapLineCount;
}

// The printed block and the amounts both take their header from here, so they describe the same
// document.
InvoiceHeaderRecord TPrintedDoc::RecapHeader() const {
    return Header;
}

RecapAmounts TPrintedDoc::VatRecapAmounts(bool pricesWithVat) const {
    // The namespace is needed because the member hides the free function of the same name.
    return kavlen::VatRecapAmounts(RecapHeader(), pricesWithVat, AdvanceOf(*this));
}

void PrintCurrencyTotals(TPrintedDoc& doc) {
    // Follows the column width of the last block built, so the rule is as wide as that block's
    // total line.
    std::string line =
        PadLeft(kRecapWidth, RepeatChar('=', static_cast<int>(RecapCurrencyColumn.size()) + 32));
    const bool currency = doc.InForeignCurrency || doc.InOtherCurrency;
    // Fills the left 38 positions as well; the length stays 78.
    if (currency) line.replace(0, 38, RepeatChar('=', 38));
    if (!IsZeroAmount(doc.TotalInPrintCurrency))
        line = OverlayText(
            1,
            ExchangeRateTextFor(IntToStrZero(doc.Header.currencyOrDesk, 2), doc.Header.issueDate),
            line);
    doc.PrintNormalLine(line);
    ++doc.LineNo;
    if (currency) {
        doc.PrintNormalLine(InvoiceExchangeRateText(doc.Header));
        ++doc.LineNo;
    }
    if (!IsZeroAmount(doc.TotalInPrintCurrency)) {
        // The total is in the print currency, whose code the header carries
        // for the print, also where invoices in foreign currencies are off.
        ExchangeRate printRate{};
        ReadExchangeRate(IntToStrZero(doc.Header.currencyOrDesk, 2), doc.Header.issueDate,
                         printRate);
        doc.PrintNormalLine(
            PadLeft(kRecapWidth, PadRight(19, "Celkem " + CurrencyLabel(&printRate)) +
                                     Amount(doc.TotalInPrintCurrency)));
        ++doc.LineNo;
    }
}

void PrintEuroTotal(TPrintedDoc& doc, std::string_view customerCountry) {
    const GlobalIniSettings& g = GlobalSettings;
    if (customerCountry != "SK" || !doc.InForeignCurrency || !g.secondCurrencyOn) return;
    const DateNum supply = doc.Header.supplyDate;
    if (supply < g.secondCurrencyFrom || YearOfDateNum(supply) > 2008) return;
    const double total = static_cast<double>(doc.Header.total);
    // A rate of 0 prints 0.00 instead of dividing by zero.
    const double euro = g.secondCurrencyRate != 0 ? total / g.secondCurrencyRate : 0;
    const std::string label =
        g.secondCurrencyLabel.empty() ? "Celkem Euro        " : g.secondCurrencyLabel;
    doc.PrintNormalLine(PadLeft(kRecapWidth, label + RealToStr(euro, 13, 2)));
    ++doc.LineNo;
}

void PrintVatRecap(TPrintedDoc& doc, bool totalFirst) {
    doc.CheckPageBreak(doc.PageLines());
    doc.PrintRule(doc.LineWidth, false);
    ++doc.LineNo;
    // Lowers the limit by the block and one more line, 7 for a block of 6, so that the block is
    // kept together.
    doc.CheckPageBreak(doc.PageLines() - RecapLineCount - 1);
    int count = doc.VatRecapCount;
    // A copy, because the lines are cut and extended below while the document keeps its own.
    std::vector<std::string> lines(doc.VatRecapLines.begin(), doc.VatRecapLines.begin() + count);
    if (totalFirst && count > 0) {
        doc.PrintNormalLine(lines[static_cast<std::size_t>(count - 1)]);
        ++doc.LineNo;
        // Leaves out the total just printed and the rule above it.
        count = std::max(0, count - 2);
        int common = kRecapWidth;
        for (int i = 0; i < count; ++i) {
            const std::string& l = lines[static_cast<std::size_t>(i)];
            const int blanks = LeadingBlanks(l);
            // Lines that begin with a dash do not set the margin.
            if (blanks < static_cast<int>(l.size()) && l[static_cast<std::size_t>(blanks)] != '-')
                common = std::min(common, blanks);
        }
        for (int i = 0; i < count; ++i) {
            std::string& l = lines[static_cast<std::size_t>(i)];
            // Moves the lines left by their common margin and names the home currency. The limit
            // matters for a line shorter than the margin, as substr throws when the start lies
            // past the end.
            l = l.substr(std::min<std::size_t>(static_cast<std::size_t>(common), l.size())) + " " +
                HomeCurrencyLabel;
        }
        PrintCurrencyTotals(doc);
        ++doc.LineNo;
    }
    for (int i = 0; i < count; ++i) {
        doc.PrintNormalLine(lines[static_cast<std::size_t>(i)]);
        ++doc.LineNo;
    }
}

}  // namespace kavlen
