#pragma once
// Currencies and exchange rates. The currencies are the accounting system's
// table NAZVY09 (KODM code, ZNME name, MNOZ units) and the daily rates its
// table KURS (KODM, PL valid from "dd.mm.yy", SDEV rate), both in its VJ data
// directory and only read here. An invoice in a foreign currency carries an
// ExchangeRate (base/exchange_rate.h) while it is printed or booked.
//
// Both tables are read whole at the first question and kept in memory by
// code; a later question only compares the data files' size and modification
// time and reads a table again when another station has changed it. A code is
// compared without its blanks, a number by value ("02" and " 2" are one).
//
// The sheet "Kursovní lístek" keeps one currency and rate for the cash desk
// and for prices typed in a foreign currency: KursList.Dat (one 24-byte
// ExchangeRate) in the program directory, seeded from Kurs.Dat (one 6-byte
// real) when that exists, and written back whenever the sheet closes.

#include <memory>
#include <string>
#include <string_view>

#include "base/exchange_rate.h"
#include "base/numbers/date_num.h"

namespace kavlen {

struct InvoiceHeaderRecord;

// "Kč".
extern std::string HomeCurrencyLabel;

// The currency's name (padded or cut to 3, then cut to nameLength) and unit
// count from NAZVY09; nothing changes when the code is not there, nor under
// single-entry bookkeeping.
void CurrencyNameAndUnits(std::string_view code, std::string& name, int nameLength, int& units);
// The rate of the code valid at the date (the latest KURS record dated on or
// before it; of equal dates the first), with the currency's name and units.
// Rate 0 when none qualifies.
void ReadExchangeRate(std::string_view code, DateNum date, ExchangeRate& record);
void InvoiceCurrencyRate(const InvoiceHeaderRecord& header, ExchangeRate& record);
// The invoice's rate, or null when it is in the home currency or its rate is 0.
std::unique_ptr<ExchangeRate> InvoiceExchangeRate(const InvoiceHeaderRecord& header);
long double InvoiceRate(const InvoiceHeaderRecord& header);
// The currency name padded to 3, or HomeCurrencyLabel (also for no record).
std::string CurrencyLabel(const ExchangeRate* record);
std::string InvoiceCurrencyLabel(const InvoiceHeaderRecord& header);
// "100 HUF = 3.5000 Kč".
std::string ExchangeRateText(const ExchangeRate& record);
std::string InvoiceExchangeRateText(const InvoiceHeaderRecord& header);
std::string ExchangeRateTextFor(std::string_view code, DateNum date);

// Forgets the copies of NAZVY09 and KURS (see the top of this file).
void ForgetCurrencyTables();

// The files of the sheet (program directory).
std::string RateFileName();       // Kurs.Dat
std::string RateSheetFileName();  // KursList.Dat

}  // namespace kavlen
