/*
 * Finds the exchange rate, name and unit count of a currency in two data tables and turns them
 * into amounts and labels for invoices. InvoiceCurrencyRate takes the currency code from the
 * invoice header, ReadExchangeRate scans for the newest rate valid on the date, and
 * CurrencyNameAndUnits completes the record. The invoice label and text go through
 * InvoiceExchangeRate, whose null result means the invoice is shown in the home currency. Both
 * table readers leave zeros or the caller's values when nothing is found, so callers clear first
 * and test afterwards.
 */
#include "codelists/currencies.h"

#include <cstdlib>
#include <cstring>

#include "app/core/business_predicates.h"
#include "app/core/data_file_names.h"
#include "app/core/invoice_header_record.h"
#include "app/core/working_period.h"
#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/path_parts.h"
#include "base/real48.h"
#include "base/storage/rda_field_value.h"
#include "base/storage/rda_file.h"
#include "base/text_routines.h"
#include "codelists/accounting_tables.h"

namespace kavlen {

std::string HomeCurrencyLabel = "Kč"_kam;

namespace {

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string TrimLeft(std::string text) {
    // For a text of blanks only, the search gives npos, which min turns into the full length, so
    // the result is empty.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

}  // namespace

// Blanks at both ends do not count, and two codes made of digits compare as numbers, so " 2"
// equals "02". Other codes must match exactly, and two blank codes are equal.
bool SameCurrencyCode(std::string_view fieldText, std::string_view code) {
    const std::string a = TrimRight(TrimLeft(std::string(fieldText)));
    const std::string b = TrimRight(TrimLeft(std::string(code)));
    if (!a.empty() && !b.empty() && IsAllDigits(a) && IsAllDigits(b)) return TextToInt(a) == TextToInt(b);
    return a == b;
}


// Leaves name and units as they were in single-entry bookkeeping, when the table does not open and
// when the code is not found. The caller must therefore set both beforehand.
void CurrencyNameAndUnits(std::string_view code, std::string& name, int nameLength, int& units) {
    if (SingleEntryBookkeeping) return;
    TRdaFile table;
    RunRdaQuietly(table, [&] {
        table.InitWithIndex('R', ProductFolder + "NAZVY09", VjDataDirectory + "NAZVY09", 1);
        std::int32_t n = 0;
        if (!table.OK()) return;
        // The code as given, else as a number (" 2" and "02" are one code).
        std::string trimmed = TrimRight(TrimLeft(std::string(code)));
        // For "2" the search tries the text as given, then the number filled up to two places with
        // zeros, then with width 2. A longer code such as "002" keeps its own length in the second
        // try.
        if (!table.FindByFields("KODM", code, n) &&
            !(IsAllDigits(trimmed) && !trimmed.empty() &&
              (table.FindByFields("KODM", IntToStrZero(TextToInt(trimmed), static_cast<int>(trimmed.size() < 2 ? 2 : trimmed.size())), n) ||
               table.FindByFields("KODM", IntToStrWidth(TextToInt(trimmed), 2), n))))
            return;
        table.Seek(n);
        table.Read();
        if (!table.OK()) return;
        std::string text;
        table.GetText("ZNME", text);
        text = PadRight(3, Koi8ToInput(text)).substr(0, 3);
        // The text is already cut to three characters, so a nameLength of 15 still gives three; a
        // negative length gives an empty name.
        name = text.substr(0, static_cast<std::size_t>(std::max(nameLength, 0)));
        units = RdaIntField(table, "MNOZ");
    });
    table.Done();
}

void ReadExchangeRate(std::string_view code, DateNum date, ExchangeRate& record) {
    // Cleared first, so that a currency with no fitting row comes back with rate zero, which
    // InvoiceExchangeRate tests for.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    TRdaFile table;
    RunRdaQuietly(table, [&] {
        table.Init('R', ProductFolder + "KURS", VjDataDirectory + "KURS.X01");
        if (!table.OK()) return;
        if (!table.HasField("KODM")) return;
        DateNum best = 0;
        const std::int32_t count = table.RecordCount();
        // All rows are visited because no date order is assumed; a table error ends the loop and
        // keeps the best rate found so far.
        for (std::int32_t n = 0; n < count && table.OK(); ++n) {
            table.Seek(n);
            table.Read();
            if (!table.OK() || !table.IsActive()) continue;
            std::string text;
            table.GetText("KODM", text);
            if (!SameCurrencyCode(text, code)) continue;
            table.GetText("PL", text);
            const DateNum valid = DateTextToNum(TrimLeft(text), 2);
            // Newest rate not after the date. With rows valid from days 1000, 1200 and 1500 and
            // date 1300, the first two are taken in turn and the third is skipped, leaving the
            // rate of 1200. Of two rows with the same day the first one stays.
            if (valid <= date && valid > best) {
                table.GetText("SDEV", text);
                record.rate = StrToReal(TrimLeft(text));
                best = valid;
            }
        }
    });
    table.Done();
    // The name and units are looked up even when no rate was found; an unknown code leaves the
    // name empty and the units at 0.
    std::string name;
    int units = 0;
    CurrencyNameAndUnits(code, name, 15, units);
    record.currency.Assign(name, true);
    record.unitCount = static_cast<std::int16_t>(units);
}

void InvoiceCurrencyRate(const InvoiceHeaderRecord& header, ExchangeRate& record) {
    std::string code;
    // For cash-like payments currencyOrDesk holds a cash desk and the currency comes from that
    // desk; otherwise the field is the currency number itself. With no desks loaded the record is
    // not touched, so callers must have cleared it.
    if (IsCashLikePayment(header.paymentForm)) {
        if (CashDesks == nullptr) return;
        code = CashDeskCurrency(header.currencyOrDesk).substr(0, 2);
    } else {
        code = IntToStrWidth(header.currencyOrDesk, 2);
    }
    ReadExchangeRate(code, header.issueDate, record);
}

std::unique_ptr<ExchangeRate> InvoiceExchangeRate(const InvoiceHeaderRecord& header) {
    // Null unless the header is flagged as foreign currency, or its payment form allows one and a
    // currency or desk is filled in.
    if (!InForeignCurrency(header.flags) && !(ForeignCurrencyAllowedFor(header.paymentForm) && header.currencyOrDesk != 0))
        return nullptr;
    auto record = std::make_unique<ExchangeRate>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(ExchangeRate));
    InvoiceCurrencyRate(header, *record);
    // A foreign invoice with no rate for its date is treated like one in the home currency.
    if (IsZeroAmount(record->rate)) return nullptr;
    return record;
}

// Does not ask whether the invoice is in a foreign currency, as InvoiceExchangeRate does; it gives
// zero when no rate is found.
long double InvoiceRate(const InvoiceHeaderRecord& header) {
    ExchangeRate record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    InvoiceCurrencyRate(header, record);
    return record.rate;
}

std::string CurrencyLabel(const ExchangeRate* record) {
    if (record == nullptr || record->currency.Empty()) return HomeCurrencyLabel;
    return PadRight(3, record->currency.View());
}

std::string InvoiceCurrencyLabel(const InvoiceHeaderRecord& header) {
    return CurrencyLabel(InvoiceExchangeRate(header).get());
}

// One unit of EUR at 25.125 reads "1 EUR = 25.1250 Kč".
std::string ExchangeRateText(const ExchangeRate& record) {
    return IntToStrPlain(record.unitCount) + " " + TrimRight(record.currency.Str()) + " = " +
           RealToStrDec(record.rate, 4) + " " + HomeCurrencyLabel;
}

std::string InvoiceExchangeRateText(const InvoiceHeaderRecord& header) {
    auto record = InvoiceExchangeRate(header);
    return record ? ExchangeRateText(*record) : std::string();
}

std::string ExchangeRateTextFor(std::string_view code, DateNum date) {
    ExchangeRate record;
    // The record needs no clearing here, since ReadExchangeRate zeroes it before anything can
    // fail.
    ReadExchangeRate(code, date, record);
    return ExchangeRateText(record);
}

std::string RateFileName() { return ProgramFileOnDrive("Kurs.Dat"); }
std::string RateSheetFileName() { return ProgramFileOnDrive(kExchangeRateFile); }

}  // namespace kavlen
