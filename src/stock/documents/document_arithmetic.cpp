/*
 * Computes the money amounts of document lines and invoices. Lines are summed into a
 * recapitulation by VAT kind, ComputeVatRecap takes off the discount and works out the VAT, and
 * RoundDocumentTotal rounds the total and spreads the difference. In the arrays slots 1 to 6 of
 * the bases are kinds, while kinds 8, 9 and 10 sit in bases[7], vats[7] and vats[1]. The last
 * spreading stays in the global RoundedRecap, so the functions that read it must follow
 * RoundDocumentTotal for the same document. Discounts are in hundredths of a percent, and each
 * rounding step affects the result, so their order matters.
 */
#include "stock/documents/document_arithmetic.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/numbers/real48.h"
#include "core/param_files.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

RoundedVatRecap RoundedRecap;

namespace {

long double SalePriceConverted(const DocumentRecord& line, const ExchangeRate* rate) {
    return ConvertToHomeByRate(rate, static_cast<double>(static_cast<long double>(line.salePrice)));
}

bool HasFlag(const DocumentRecord& line, std::uint16_t bit) {
    return (static_cast<std::uint16_t>(line.flags) & bit) != 0;
}

int WorkingPeriodCode() {
    // Month first, then the two-digit year: November 2003 is 1103. IsFromNovember2003 takes
    // periods apart in this form.
    return WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
}

// A month not yet set (0) counts as January, so that the date is valid.
DateNum FirstDayOfWorkingPeriod() {
    return EncodeDateNum(1, static_cast<std::uint16_t>(std::max(WorkingPeriod.Month, 1)),
                         static_cast<std::uint16_t>(WorkingPeriod.Year));
}

// The two invoice discounts as one (compound flag 0) or the first of two.
int FirstInvoiceDiscount(const InvoiceHeaderRecord& invoice) {
    // This flag turns both invoice discounts off.
    if (invoice.flags & 0x0100) return 0;
    // Discounts of 500 and 200 are 7 % in one step, so 100.00 becomes 93.00; compounded, 5 % comes
    // first and 2 % is taken from the rest, which gives 93.10.
    return invoice.compoundDiscount == 1 ? invoice.discount1
                                         : invoice.discount1 + invoice.discount2;
}
int SecondInvoiceDiscount(const InvoiceHeaderRecord& invoice) {
    if (invoice.flags & 0x0100) return 0;
    // 0 tells the callers to leave out the second step and its extra rounding.
    return invoice.compoundDiscount == 1 ? invoice.discount2 : 0;
}

// The record stores seven values from index 0, the recapitulation counts from 1: values[0] is
// a[1].
RecapArray RecapOf(const Real48 (&values)[7]) {
    RecapArray a{};
    for (int k = 1; k <= 7; ++k) a[k] = values[k - 1];
    return a;
}
void StoreRecap(const RecapArray& a, Real48 (&values)[7]) {
    for (int k = 1; k <= 7; ++k) values[k - 1] = a[k];
}

}  // namespace

// --- line values

double LineSaleValueBeforeDiscount(const DocumentRecord& line, const ExchangeRate* rate) {
    // The converted price is not rounded by itself; only the product with the quantity is.
    return RoundMoney(SalePriceConverted(line, rate) * StockQuantityOfLine(line));
}

double DiscountAmount(int discount, long double value) {
    // A discount of 1250 is 12.5 %, so 200.00 gives 25.00.
    return RoundMoney(value * discount / 10000.0L);
}

double LineSaleValuePriceDiscount(const DocumentRecord& line, const ExchangeRate* rate) {
    const long double p =
        RoundReal(3, SalePriceConverted(line, rate) * (1.0L - line.discount / 10000.0L));
    return RoundMoney(p * StockQuantityOfLine(line));
}

double LineSaleValue(const DocumentRecord& line, const ExchangeRate* rate) {
    // The option decides whether the discount comes off the line value or off the unit price. For
    // 100 pieces at 1.234 less 10 %, the first gives 123.40 - 12.34 = 111.06; the second rounds
    // the price to 1.111 and gives 111.10.
    if (ProgramOptionOff(0x80000)) {
        const long double v = LineSaleValueBeforeDiscount(line, rate);
        return RoundMoney(v - DiscountAmount(line.discount, v));
    }
    return LineSaleValuePriceDiscount(line, rate);
}

double LineSaleValueOfInvoice(const DocumentRecord& line, const InvoiceHeaderRecord& invoice) {
    const std::optional<ExchangeRate> rate = ExchangeRateOfInvoice(invoice);
    // An invoice without a rate passes null. The pointer refers to the local optional and is valid
    // only during the call.
    return LineSaleValue(line, rate ? &*rate : nullptr);
}

int LineVatRateCode(const DocumentRecord& line, int override) {
    // 255 means no override; any other value, 0 included, replaces the line's own code.
    return override != 255 ? override : line.vatRateCode;
}

double LineSaleValueWithoutVat(const DocumentRecord& line, int override, int period,
                               const ExchangeRate* rate) {
    long double v = LineSaleValue(line, rate);
    const int kind = LineVatRateCode(line, override);
    // VAT is taken out only for kinds 4 and 5, and only when the prices include it; other values
    // are returned as they are.
    if (HasFlag(line, kDocPricesWithVat) && (kind == 4 || kind == 5)) {
        const long double pct = VatRateForPeriod(kind, period);
        // At a rate of 25 a value of 125.00 contains 25.00 of VAT, which leaves 100.00.
        const long double vat = RoundMoney(v * pct / (pct + 100));
        v = RoundMoney(v - vat);
    }
    return static_cast<double>(v);
}

double LineTradeMargin(const DocumentRecord& line) {
    double v = LineSaleValueBeforeDiscount(line, nullptr);
    double vat = 0;
    // Changes v in place into the discounted base without VAT and puts the VAT into vat, which the
    // option below can add back before the cost amount is subtracted.
    ComputeVatOfRate(v, vat, line.discount, 0, line.vatRateCode, WorkingPeriodCode(),
                     HasFlag(line, kDocPricesWithVat));
    long double value = v;
    if (ProgramOptionOn(0x8000000)) value += vat;
    return RoundMoney(value - static_cast<long double>(line.amount));
}

void LineNetAndVatWithInvoice(const DocumentRecord& line, const InvoiceHeaderRecord& invoice,
                              double& net, double& vat) {
    RecapArray bases{}, vats{};
    const bool withVat = HasFlag(line, kDocPricesWithVat);
    // Invoice number 0 means no invoice, so two zeros do not count as a match. Only a line of this
    // very invoice gets its exchange rate, VAT override, period and discounts.
    if (line.invoiceNumber != 0 && line.invoiceNumber == invoice.number) {
        const std::optional<ExchangeRate> rate = ExchangeRateOfInvoice(invoice);
        AddLineToVatRecap(bases, vats, line, invoice.vatKindOverride, invoice.vatPeriod,
                          rate ? &*rate : nullptr);
        ComputeVatRecap(bases, vats, FirstInvoiceDiscount(invoice), invoice.rateMask,
                        invoice.vatPeriod, withVat);
        const int second = SecondInvoiceDiscount(invoice);
        if (second != 0)
            ApplyDiscountToRecap(bases, vats, second, invoice.rateMask, invoice.vatPeriod);
    } else {
        AddLineToVatRecap(bases, vats, line, 255, WorkingPeriodCode(), nullptr);
        // Outside the invoice the discount percentage is read from invoicedPrice: 5.5 becomes 550.
        // Rounding, not truncating, keeps a value stored slightly low from losing a hundredth.
        const int discount =
            static_cast<int>(std::llround(static_cast<long double>(line.invoicedPrice) * 100.0L));
        ComputeVatRecap(bases, vats, discount, invoice.rateMask, WorkingPeriodCode(), withVat);
    }
    long double sum = 0;
    for (int k = 1; k <= 7; ++k) sum += bases[k];
    net = static_cast<double>(sum);
    vat = vats[4] + vats[5];
}

double LineValueAfterInvoiceDiscounts(const DocumentRecord& line,
                                      const InvoiceHeaderRecord& invoice) {
    const std::optional<ExchangeRate> rate = ExchangeRateOfInvoice(invoice);
    double v = LineSaleValueBeforeDiscount(line, rate ? &*rate : nullptr);
    double scratch = 0;
    // No override (255) stands for the line's own kind.
    const int kind = LineVatRateCode(line, invoice.vatKindOverride);
    // v returns as the base without VAT and with the line's own discount taken off; the VAT in
    // scratch is not used. The invoice's discounts follow in the next step.
    ComputeVatOfRate(v, scratch, line.discount, invoice.rateMask, kind, invoice.vatPeriod,
                     HasFlag(line, kDocPricesWithVat));
    return ApplyInvoiceDiscount(kind, invoice, v);
}

double LineValueWithoutInvoiceDiscounts(const DocumentRecord& line,
                                        const InvoiceHeaderRecord& invoice) {
    // Works on a copy, so the caller's invoice keeps its discounts. The cleared mask also puts the
    // line's own discount back under the default choice of kinds.
    InvoiceHeaderRecord plain = invoice;
    plain.discount1 = plain.discount2 = 0;
    plain.compoundDiscount = 0;
    plain.rateMask = 0;
    return LineValueAfterInvoiceDiscounts(line, plain);
}

void PriceInvoiceLine(InvoiceItemValue& item, const DocumentRecord& line,
                      const InvoiceHeaderRecord& invoice) {
    item.line = line;
    item.pricesWithVat = HasFlag(line, kDocPricesWithVat);
    const std::optional<ExchangeRate> rate = ExchangeRateOfInvoice(invoice);
    long double value = LineSaleValue(line, rate ? &*rate : nullptr);
    value =
        ApplyInvoiceDiscount(LineVatRateCode(item.line, invoice.vatKindOverride), invoice, value);
    const long double pct = VatRateForPeriod(item.line.vatRateCode, invoice.vatPeriod);
    // With VAT included, the value is the gross less the rounded VAT, so the two add up to the
    // gross again. Otherwise the VAT comes on top and goes through RoundVat, which may round it up
    // to tenths.
    if (item.pricesWithVat) {
        item.vat = RoundMoney(value * pct / (pct + 100));
        item.value = RoundMoney(value - item.vat);
    } else {
        item.vat = RoundVat(value * pct / 100);
        item.value = static_cast<double>(value);
    }
}

bool IsAdvanceDeductionLine(const InvoiceItemValue& item) {
    // The integer division keeps the digits before the last three, so accounts 324000 to 324999
    // qualify, and only with a negative value.
    return item.line.accountDal2 / 1000 == 324 && item.value < 0;
}

// --- recapitulation

long double DiscountFactorOfKind(int discount, int mask, int kind) {
    if (discount == 0) return 1.0L;
    // Mask 0 allows bits 1 to 14, so kinds 0 and 6, which share bit 0, get no discount. In any
    // other mask the upper byte is filled in and only the lower one chooses: 0x10 becomes 0xFF10,
    // which discounts kind 4, not kind 5, and always kinds 8 to 10.
    const unsigned widened = mask == 0 ? 0x7FFEu : (static_cast<unsigned>(mask) | 0xFF00u);
    const int bit = kind == 6 || kind == 0 ? 0 : kind;
    if (bit < 0 || bit > 15 || (widened & (1u << bit)) == 0) return 1.0L;
    // A discount of 1250 gives the factor 0.875.
    return (100.0L - discount / 100.0L) / 100.0L;
}

void ComputeVatOfRate(double& base, double& vat, int discount, int mask, int kind, int period,
                      bool withVat) {
    if (base == 0 && vat == 0) {
        // Nothing of the kind: every rounding below gives +0 whatever the rate.
        base = vat = 0.0;
        return;
    }
    const long double f = DiscountFactorOfKind(discount, mask, kind);
    const long double pct = VatRateForPeriod(kind, period);
    if (!withVat) {
        // The VAT is computed from the base already discounted and rounded, and the incoming vat
        // is ignored: 200.00 less 10 % at a rate of 25 gives 180.00 and 45.00.
        base = RoundMoney(static_cast<long double>(base) * f);
        vat = RoundVat(static_cast<long double>(base) * pct / 100);
    } else {
        // Here the incoming vat is part of the gross, so both arguments must be set by the caller.
        // A base of 125.00 with VAT 0 at a rate of 25 becomes 100.00 and 25.00.
        const long double gross = (static_cast<long double>(base) + vat) * f;
        vat = RoundMoney(gross * pct / (100 + pct));
        base = RoundMoney(gross - vat);
    }
}

void AddLineToVatRecap(RecapArray& bases, RecapArray& vats, const DocumentRecord& line,
                       int override, int period, const ExchangeRate* rate) {
    (void)period;
    const double v = LineSaleValue(line, rate);
    int k = LineVatRateCode(line, override);
    // Kind 0 is summed together with kind 6. A kind without a slot below, such as 7, is added
    // nowhere. No VAT is worked out here; the sums wait for ComputeVatRecap.
    if (k == 0) k = 6;
    if (k >= 1 && k <= 6)
        bases[k] += v;
    else if (k == 8)
        bases[7] += v;
    else if (k == 9)
        vats[7] += v;
    else if (k == 10)
        vats[1] += v;
}

void AddLineToInvoiceRecap(RecapArray& bases, RecapArray& vats, const DocumentRecord& line,
                           const InvoiceHeaderRecord& invoice) {
    const std::optional<ExchangeRate> rate = ExchangeRateOfInvoice(invoice);
    AddLineToVatRecap(bases, vats, line, invoice.vatKindOverride, invoice.vatPeriod,
                      rate ? &*rate : nullptr);
}

void ComputeVatRecap(RecapArray& bases, RecapArray& vats, int discount, int mask, int period,
                     bool withVat) {
    // Vats[1] holds the kind-10 amounts, not a VAT of kind 1.
    double kind10 = vats[1];
    // Left in place, the amount would be overwritten as the VAT of kind 1, or added to its base
    // when prices include VAT.
    vats[1] = 0;
    for (int k = 1; k <= 6; ++k)
        ComputeVatOfRate(bases[k], vats[k], discount, mask, k, period, withVat);
    double scratch = 0;
    // Kinds 8, 9 and 10 have no slot for a VAT, so it goes to scratch, which must be zeroed each
    // time because ComputeVatOfRate also reads it.
    ComputeVatOfRate(bases[7], scratch, discount, mask, 8, period, withVat);
    scratch = 0;
    ComputeVatOfRate(vats[7], scratch, discount, mask, 9, period, withVat);
    scratch = 0;
    ComputeVatOfRate(kind10, scratch, discount, mask, 10, period, withVat);
    vats[1] = kind10;
}

void ComputeVatRecapNoDiscount(RecapArray& bases, RecapArray& vats, int period, bool withVat) {
    ComputeVatRecap(bases, vats, 0, 0, period, withVat);
}

void ApplyDiscountToRecap(RecapArray& bases, RecapArray& vats, int discount, int mask, int period) {
    (void)period;
    for (int k = 1; k <= 6; ++k) {
        const long double f = DiscountFactorOfKind(discount, mask, k);
        // The VAT is scaled by the same factor as its base and not computed again from the rate,
        // so the period is not used.
        bases[k] = RoundMoney(f * bases[k]);
        vats[k] = RoundVat(f * vats[k]);
    }
}

void RecalcInvoiceVatRecap(InvoiceHeaderRecord& invoice, bool withVat) {
    // The record must hold the plain sums of the lines: the result is written back over them, so a
    // second call would take the discounts off again.
    RecapArray bases = RecapOf(invoice.bases);
    RecapArray vats = RecapOf(invoice.vats);
    ComputeVatRecap(bases, vats, FirstInvoiceDiscount(invoice), invoice.rateMask, invoice.vatPeriod,
                    withVat);
    const int second = SecondInvoiceDiscount(invoice);
    if (second != 0) ApplyDiscountToRecap(bases, vats, second, invoice.rateMask, invoice.vatPeriod);
    StoreRecap(bases, invoice.bases);
    StoreRecap(vats, invoice.vats);
}

double ApplyInvoiceDiscount(int kind, const InvoiceHeaderRecord& invoice, long double amount) {
    // Each discount is rounded separately: 100.00 less 5 % is 95.00, and less a further 2 % is
    // 93.10.
    long double a = RoundMoney(
        amount * DiscountFactorOfKind(FirstInvoiceDiscount(invoice), invoice.rateMask, kind));
    const int second = SecondInvoiceDiscount(invoice);
    if (second != 0) a = RoundMoney(a * DiscountFactorOfKind(second, invoice.rateMask, kind));
    return static_cast<double>(a);
}

// Puts the whole net amount into bases[1] and the whole VAT into vats[1]. The breakdown by kind
// can no longer be read from these arrays, so a caller that needs it copies them first.
void CollapseVatRecap(RecapArray& bases, RecapArray& vats) {
    long double sum = 0;
    for (int k = 1; k <= 7; ++k) sum += bases[k];
    sum += vats[7];
    // The kind-10 amount must be added before vats[1] is overwritten below.
    sum += vats[1];
    bases[1] = static_cast<double>(sum);
    vats[1] = vats[4] + vats[5];
}

// --- rounding

bool IsFromNovember2003(int period) {
    const int yy = period % 100;
    const int mm = period / 100;
    // Two-digit years from 90 on belong to the 1990s: 1103 qualifies, 1003 and 1295 do not.
    return (yy > 3 && yy < 90) || (yy == 3 && mm >= 11);
}

double RoundTotalWhole(RecapArray& bases, RecapArray& vats) {
    CollapseVatRecap(bases, vats);
    return RoundReal(0, static_cast<long double>(bases[1]) + vats[1]);
}

double RoundTotalCents(RecapArray& bases, RecapArray& vats) {
    CollapseVatRecap(bases, vats);
    return RoundMoney(static_cast<long double>(bases[1]) + vats[1]);
}

double RoundTotalToTenths(RecapArray& bases, RecapArray& vats, int period) {
    CollapseVatRecap(bases, vats);
    double total = RoundReal(1, static_cast<long double>(bases[1]) + vats[1]);
    if (IsFromNovember2003(period)) total = RoundToHalfUnit(total);
    return total;
}

void RoundDocumentTotal(RecapArray& bases, RecapArray& vats, double& total, std::uint16_t flags,
                        int period) {
    RoundedRecap.bases = bases;
    RoundedRecap.vats = vats;
    // The rounding functions collapse the arrays, and the spreading at the end needs the amounts
    // by kind, so they are copied first.
    const RecapArray workingBases = bases;
    const RecapArray workingVats = vats;
    // The two bits leave only 0, 8, 16 and 24.
    int mode = flags & 0x18;
    // Without flag 0x0200, periods from September 2008 on are rounded to whole units whatever the
    // mode bits say.
    if ((flags & 0x0200) == 0 && FirstDayOfWorkingPeriod() >= EncodeDateNum(1, 9, 2008)) mode = 8;
    switch (mode) {
        case 8:
            total = RoundTotalWhole(bases, vats);
            break;
        case 16:
            total = RoundTotalCents(bases, vats);
            break;
        case 24:
            total = RoundTotalToTenths(bases, vats, period);
            break;
        case 0:
            // Mode 0 leaves the choice between whole units and tenths to the program option.
            total = ProgramOptionOff(0x4000) ? RoundTotalWhole(bases, vats)
                                             : RoundTotalToTenths(bases, vats, period);
            break;
        default:
            break;
    }
    DistributeRoundingDifference(workingBases, workingVats, flags, total);
}

void DistributeRoundingDifference(const RecapArray& bases, const RecapArray& vats,
                                  std::uint16_t flags, double total) {
    RoundedVatRecap& r = RoundedRecap;
    r.shares.fill(0);
    r.vatShares.fill(0);
    // Set before the early return, so that readers of RoundedRecap get the unadjusted amounts when
    // nothing is spread.
    r.adjBases = bases;
    r.adjVats = vats;
    // A zero total would also be the divisor below.
    if ((flags & 0x0800) == 0 || IsZeroAmount(total)) return;
    long double sum = 0;
    for (int k = 1; k <= 7; ++k) sum += bases[k];
    sum += static_cast<long double>(vats[1]) + vats[4] + vats[5] + vats[7];
    // With bases[4] 100.40, vats[4] 25.10 and a total of 126.00 the difference is 0.50. The base
    // takes 0.40 and the VAT 0.10, which gives 100.80 and 25.20.
    const long double diff = RoundMoney(total - sum);
    for (int k = 1; k <= 6; ++k) {
        r.shares[k] = RoundMoney(diff * bases[k] / total);
        r.adjBases[k] = RoundMoney(static_cast<long double>(r.shares[k]) + bases[k]);
    }
    if (!IsZeroAmount(bases[7])) {
        // Shares are indexed by kind, 8, 9 and 10, although the amounts lie in bases[7], vats[7]
        // and vats[1]; shares[7] stays zero.
        r.shares[8] = RoundMoney(diff * bases[7] / total);
        r.adjBases[7] = RoundMoney(static_cast<long double>(r.shares[8]) + bases[7]);
    }
    if (!IsZeroAmount(vats[7])) {
        r.shares[9] = RoundMoney(diff * vats[7] / total);
        r.adjVats[7] = RoundMoney(static_cast<long double>(r.shares[9]) + vats[7]);
    }
    if (!IsZeroAmount(vats[1])) {
        r.shares[10] = RoundMoney(diff * vats[1] / total);
        r.adjVats[1] = RoundMoney(static_cast<long double>(r.shares[10]) + vats[1]);
    }
    for (int k : {4, 5}) {
        r.vatShares[k] = RoundMoney(diff * vats[k] / total);
        r.adjVats[k] = RoundMoney(static_cast<long double>(r.vatShares[k]) + vats[k]);
    }
    long double adjusted = 0;
    for (int k = 1; k <= 7; ++k) adjusted += r.adjBases[k];
    adjusted += static_cast<long double>(r.adjVats[1]) + r.adjVats[4] + r.adjVats[5] + r.adjVats[7];
    // Each share was rounded on its own, so a few cents may be left over; one slot takes them all.
    const long double rest = RoundMoney(total - adjusted);
    if (IsZeroAmount(rest)) return;
    int slot = 0;
    double largest = 0;
    // Only shares are searched, not vatShares, so the leftover never changes the VAT of kinds 4
    // and 5. On a tie the lowest slot wins.
    for (int k = 1; k <= 10; ++k)
        if (std::fabs(r.shares[k]) > largest) {
            largest = std::fabs(r.shares[k]);
            slot = k;
        }
    if (slot == 0) {
        // Every share is zero: the base kind with the largest base takes it.
        slot = 1;
        for (int k = 2; k <= 6; ++k)
            if (std::fabs(bases[k]) > std::fabs(bases[slot])) slot = k;
    }
    // The adjusted amount is formed again from the original one and the corrected share, so the
    // earlier share is not counted twice.
    r.shares[slot] = RoundMoney(rest + r.shares[slot]);
    if (slot <= 6)
        r.adjBases[slot] = RoundMoney(static_cast<long double>(r.shares[slot]) + bases[slot]);
    else if (slot == 8)
        r.adjBases[7] = RoundMoney(static_cast<long double>(r.shares[8]) + bases[7]);
    else if (slot == 9)
        r.adjVats[7] = RoundMoney(static_cast<long double>(r.shares[9]) + vats[7]);
    else if (slot == 10)
        r.adjVats[1] = RoundMoney(static_cast<long double>(r.shares[10]) + vats[1]);
}

double RoundedTotalWithoutVat(double total) {
    return static_cast<double>(static_cast<long double>(total) - RoundedRecap.adjVats[4] -
                               RoundedRecap.adjVats[5]);
}

double RoundedBaseWithoutVat(double total) {
    const RoundedVatRecap& r = RoundedRecap;
    long double others = 0;
    // Slot 6 is left out on purpose of the sum: the result is what the total leaves for it. A
    // remainder that counts as zero is returned as exactly 0.
    for (int k = 1; k <= 5; ++k) others += r.adjBases[k];
    others += static_cast<long double>(r.adjBases[7]) + r.adjVats[1] + r.adjVats[4] + r.adjVats[5] +
              r.adjVats[7];
    const long double base = total - others;
    return IsZeroAmount(base) ? 0.0 : static_cast<double>(base);
}

bool VatTenthsRuleApplies() {
    // From October 2019 on VAT is not rounded up to tenths, whatever the settings below say.
    if (WorkingPeriod.Year > 2019 || (WorkingPeriod.Year == 2019 && WorkingPeriod.Month >= 10))
        return false;
    if (GlobalSettings.spreadLinesOutsideVat) return false;
    const bool site =
        VatTenthsFromApril2000() && WorkingPeriod.Month >= 4 && WorkingPeriod.Year >= 2000;
    const bool earlierInstallation =
        ParamRecord().currentPeriodFirstDay < FirstDayOfWorkingPeriod();
    return site || earlierInstallation;
}

double RoundVatUpToTenths(long double value) {
    // Rounding to cents first keeps a tiny excess from adding a tenth: 12.301 stays 12.30, while
    // 12.31 becomes 12.40. The sign is put back at the end, so -12.31 becomes -12.40.
    const long double cents = std::fabs(RoundMoney(value)) * 100.0L;
    long long c = std::llround(cents);
    if (c % 10 != 0) c = (c / 10 + 1) * 10;
    const double result = static_cast<double>(c) / 100.0;
    return value < 0 ? -result : result;
}

double RoundVat(long double value) {
    return VatTenthsRuleApplies() ? RoundVatUpToTenths(value) : RoundMoney(value);
}

}  // namespace kavlen
