/*
 * Finds the VAT rate for a period, and does the price and currency arithmetic that goes with it. A
 * period code is turned into the first day of its month, and for kinds 4 and 5 the dated tables
 * are searched for the latest entry not after that day; the other kinds take their rate straight
 * from VatKinds. The texts and PriceWithoutVat go through the same lookup, so a change to a table
 * reaches them all. The tables must be filled before the rates are asked for, as they are shared
 * globals.
 */
#include "core/program/vat_rates.h"

#include <map>
#include <optional>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/exchange_rate.h"
#include "core/program/working_period.h"

namespace kavlen {

namespace {

constexpr std::size_t kMonthTextLength = 10;

// An entry holds until the next later one begins: 19 applies from May 2004 to December 2009. The
// "00.0000" entry covers all time before the first real month.
const VatRateTable kBuiltInBasic = {
    {"00.0000", 23}, {"01.1995", 22}, {"05.2004", 19}, {"01.2010", 20}, {"01.2013", 21}};
const VatRateTable kBuiltInReduced = {
    {"00.0000", 5}, {"01.2008", 9}, {"01.2010", 10}, {"01.2012", 14}, {"01.2013", 15}};

}  // namespace

std::array<VatKind, 11> VatKinds;
VatRateTable ReducedVatRates = kBuiltInReduced;
VatRateTable BasicVatRates = kBuiltInBasic;

namespace {

// Day 1 of an entry's month; "00.0000" is day 0, a text that is no month
// gives nothing.
std::optional<DateNum> EntryDay(std::string_view monthText) {
    if (!IsValidDateText(monthText, kDateMonthLong)) return std::nullopt;
    return DateTextToNum(monthText, kDateMonthLong);
}

}  // namespace

void ResetVatRateTables() {
    BasicVatRates = kBuiltInBasic;
    ReducedVatRates = kBuiltInReduced;
}

void AddVatRateEntry(std::string_view monthText, VatRateTable& table, double rate) {
    std::string text(monthText.substr(0, kMonthTextLength));
    // A known month is changed in place: adding "01.2013" with 22 overwrites the built-in 21 and
    // the table keeps its length. A new month goes to the end, which is fine because the lookup
    // does not rely on order.
    for (VatRateEntry& entry : table) {
        if (entry.monthText == monthText) {
            entry.monthText = text;
            entry.rate = rate;
            return;
        }
    }
    table.push_back({text, rate});
}

namespace {

// The days of a table's entries, read from their texts once and kept for as
// long as the table holds the same texts (checked at every use).
const std::vector<std::optional<DateNum>>& EntryDays(const VatRateTable& table) {
    struct Parsed {
        std::vector<std::string> texts;
        std::vector<std::optional<DateNum>> days;
    };
    // Keyed by the table's address, which another table may later occupy; comparing the texts
    // below catches that case. Rates are not kept here, so a changed rate takes effect without a
    // new parse.
    static std::map<const VatRateTable*, Parsed> parsed;
    // Emptying the map makes references returned for other tables invalid, so a caller should use
    // the result before asking for another table's days.
    if (parsed.size() > 8 && parsed.find(&table) == parsed.end()) parsed.clear();  // passing tables
    Parsed& p = parsed[&table];
    bool same = p.texts.size() == table.size();
    for (std::size_t i = 0; same && i < table.size(); ++i) same = p.texts[i] == table[i].monthText;
    if (!same) {
        p.texts.clear();
        p.days.clear();
        for (const VatRateEntry& entry : table) {
            p.texts.push_back(entry.monthText);
            p.days.push_back(EntryDay(entry.monthText));
        }
    }
    return p.days;
}

}  // namespace

// For February 2011 the basic table offers 23, 22, 19 and 20, and the entry of 01.2010 is the
// latest, so the rate is 20; 01.2013 lies after the date.
void ApplyVatRateTable(const VatRateTable& table, DateNum date, double& rate) {
    // The entry with the latest month wins, whatever its place in the table,
    // so that an entry added for an earlier month never overrides a later law.
    const std::vector<std::optional<DateNum>>& days = EntryDays(table);
    std::optional<DateNum> best;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const VatRateEntry& entry = table[i];
        const std::optional<DateNum> day = days[i];
        // With equal days the entry further down the table wins.
        if (day && *day <= date && (!best || *day >= *best)) {
            best = day;
            rate = entry.rate;
        }
    }
}

// Code 312 splits into month 3 and year 12, so the date is 1 March 2012: kind 4 gives 14 and kind
// 5 gives 20. The rate from VatKinds is the starting value and remains if no table entry applies.
double VatRateForPeriod(int kind, int periodCode) {
    if (kind < 0 || kind > 5) return 0;
    double rate = VatKinds[static_cast<std::size_t>(kind)].rate;
    DateNum date = EncodeDateNum(1, static_cast<std::uint16_t>(periodCode / 100),
                                 ExpandYear(static_cast<std::uint16_t>(periodCode % 100)));
    if (kind == 4) ApplyVatRateTable(ReducedVatRates, date, rate);
    if (kind == 5) ApplyVatRateTable(BasicVatRates, date, rate);
    return rate;
}

double CurrentVatRate(int kind) {
    return VatRateForPeriod(kind, CurrentPeriodCode());
}

std::string RateToText(double rate) {
    std::string text = RealToStr(rate, 5, 2);
    // Zeros are stripped only when there is a decimal point, otherwise "20" would shrink to "2".
    // "14.50" gives "14.5", and "21.00" loses its zeros and then the point.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

std::string CurrentVatRateText(int kind) {
    return RateToText(CurrentVatRate(kind)) + "%";
}

// Kinds 4 and 5 get a name built from the period's rate, since a stored one would go stale when
// the rate changes. Names exist up to kind 10, although VatRateForPeriod gives 0 above 5.
std::string VatKindName(int kind, int periodCode) {
    if (kind == 4 || kind == 5)
        return PadRight(
            25, RateToText(VatRateForPeriod(kind, periodCode)) + std::string("% ze základu"_kam));
    if (kind < 0 || kind > 10) return {};
    return VatKinds[static_cast<std::size_t>(kind)].name;
}

std::string VatBaseColumnTitle(int kind, int periodCode) {
    if (kind == 4 || kind == 5)
        return std::string("Základ "_kam) + RateToText(VatRateForPeriod(kind, periodCode)) + "%";
    if (kind < 0 || kind > 10) return {};
    return VatKindName(kind, periodCode);
}

// Computed in long double and rounded once at the end: 100 at 21 gives 121, and RemoveVat takes
// 121 back to 100.
double AddVat(double price, double rate) {
    return RoundReal(StockPriceDecimals(), static_cast<long double>(price) * (rate + 100) / 100);
}

double RemoveVat(double price, double rate) {
    return RoundReal(StockPriceDecimals(), static_cast<long double>(price) / (rate + 100) * 100);
}

double PriceWithoutVat(int kind, double price) {
    return RemoveVat(price,
                     VatRateForPeriod(kind, WorkingPeriod.Month * 100 + WorkingPeriod.Year2));
}

double ConvertToHomeByRate(const ExchangeRate* rate, double amount) {
    if (rate == nullptr) return amount;
    long double result = static_cast<long double>(amount) * rate->rate;
    // An amount of 10 at rate 18 per 100 units gives 1.8. A unit count of 0 skips the division
    // instead of dividing by zero.
    if (rate->unitCount >= 1) result /= rate->unitCount;
    return static_cast<double>(result);
}

double ConvertToHome(double amount) {
    return ConvertToHomeByRate(&ExchangeRateSheet, amount);
}

void ConvertToHomeInPlace(double& amount) {
    amount = ConvertToHome(amount);
}

double ConvertToForeignByRate(const ExchangeRate& rate, double amount) {
    long double perUnit = rate.rate;
    // Tested before the division, so an unset rate yields 0.
    if (IsZeroAmount(perUnit)) return 0;
    long double result = amount / perUnit;
    // Reverses the conversion above: 1.8 at rate 18 per 100 units gives 10 again, apart from
    // rounding.
    if (rate.unitCount >= 1) result *= rate.unitCount;
    return RoundMoney(result);
}

double ConvertToForeign(double amount) {
    return ConvertToForeignByRate(ExchangeRateSheet, amount);
}

}  // namespace kavlen
