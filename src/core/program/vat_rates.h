#pragma once
// VAT rates by date, VAT added to and removed from prices, and amounts
// converted between the home currency and a foreign one.
//
// VAT kinds 0..10 come from the parameter record (a name and a rate). The
// reduced rate (kind 4) and the basic rate (kind 5) are dated: each has a
// table of rates in force from a month on, built in and extended through
// KAVLEN.INI (ZAKLADNISAZBADPH, SNIZENASAZBADPH).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/date_num.h"

namespace kavlen {

struct ExchangeRate;

// One VAT kind of the parameter record (name in the file code page).
struct VatKind {
    std::string name;  // at most 25 characters
    double rate = 0;
};
extern std::array<VatKind, 11> VatKinds;

// A rate in force from a month on: "mm.yyyy" ("00.0000" for all earlier time).
struct VatRateEntry {
    std::string monthText;  // at most 10 characters
    double rate = 0;
};
using VatRateTable = std::vector<VatRateEntry>;
extern VatRateTable ReducedVatRates;  // kind 4
extern VatRateTable BasicVatRates;    // kind 5

// Empties both tables and puts the built-in entries back (start-up does this
// before it reads KAVLEN.INI); the tables hold them from the start as well.
void ResetVatRateTables();

// Replaces the rate of the entry with the same month text, or appends one.
void AddVatRateEntry(std::string_view monthText, VatRateTable& table, double rate);
// The rate of the entry with the latest month not after the date; the rate
// stays as it is when no entry applies. An entry whose month text is no
// date is ignored.
void ApplyVatRateTable(const VatRateTable& table, DateNum date, double& rate);
// The rate of a VAT kind in a period (month × 100 + two-digit year); 0 for a
// kind outside 0..5.
double VatRateForPeriod(int kind, int periodCode);
double CurrentVatRate(int kind);

// --- texts (file code page)
// "21", "14.5", " 5": two decimals in width 5 without trailing zeros.
std::string RateToText(double rate);
std::string CurrentVatRateText(int kind);
std::string VatKindName(int kind, int periodCode);
std::string VatBaseColumnTitle(int kind, int periodCode);

// --- VAT arithmetic, rounded to the stock-price decimals
double AddVat(double price, double rate);
double RemoveVat(double price, double rate);
// The price without the working period's VAT of the kind.
double PriceWithoutVat(int kind, double price);

// --- currency conversion
// amount × rate (÷ unit count when at least 1); no rate: the amount. Not rounded.
double ConvertToHomeByRate(const ExchangeRate* rate, double amount);
double ConvertToHome(double amount);
void ConvertToHomeInPlace(double& amount);
// amount ÷ rate (× unit count when at least 1), rounded to hellers; 0 for a
// zero rate.
double ConvertToForeignByRate(const ExchangeRate& rate, double amount);
double ConvertToForeign(double amount);

}  // namespace kavlen
