/*
 * Answers what a currency is called, how many units its rate is for and which rate holds on a day,
 * from the tables NAZVY09 and KURS. Both are kept in memory under a normalised code; a question
 * first compares the file's size and time with the copy and rereads the table when they differ.
 * ReadExchangeRate joins the two tables into one record. The invoice functions derive the code
 * from the header, pass through it and turn the record into labels and texts. A rate of 0 stands
 * for no rate found.
 */
#include "codelists/accounting/currencies.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/files/path_parts.h"
#include "base/numbers/real48.h"
#include "base/storage/rda_field_value.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/invoice_header_record.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"

namespace kavlen {

std::string HomeCurrencyLabel = "Kč"_kam;

namespace {

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string TrimLeft(std::string text) {
    // For a text of blanks alone the search gives npos; the minimum turns that into the full
    // length, so everything is erased.
    text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
    return text;
}

}  // namespace

namespace {

// A rate kept as text, blanks on either side of it.
double RateOfText(std::string_view text) {
    // For example "  6.85    " gives 6.85; text that is no number gives 0.
    return StrToReal(StripChar('B', ' ', text));
}

// A currency code as both tables are compared: without blanks, a number by value.
std::string CodeKey(std::string_view code) {
    std::string key = TrimRight(TrimLeft(std::string(code)));
    // "01", " 1" and "1" all become "1", and the "0" of a cash desk meets the "00" of the table.
    // "EUR" stays as it is, and a blank code stays empty instead of becoming "0".
    if (!key.empty() && IsAllDigits(key)) key = std::to_string(TextToInt(key));
    return key;
}

// What a table's data file looked like when it was read: a copy in memory is
// used only while the file still has that size and modification time.
struct FileStamp {
    std::string file;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    // The file name takes part in the comparison, so a changed data directory makes the copy stale
    // too.
    bool operator==(const FileStamp&) const = default;
};

// Uses the error_code forms, so a missing file gives false and no exception. The stamp is then
// only partly filled and must not be used.
bool StampOf(const std::string& programPath, FileStamp& stamp) {
    std::error_code ec;
    stamp.file = HostPath(programPath);
    stamp.size = std::filesystem::file_size(stamp.file, ec);
    if (ec) return false;
    stamp.time = std::filesystem::last_write_time(stamp.file, ec);
    return !ec;
}

struct Currency {
    std::string name;  // ZNME converted, padded or cut to 3
    int units = 0;
};

struct Rate {
    DateNum valid = 0;
    std::int32_t recordNumber = 0;
    long double rate = 0;
};

// The live records of NAZVY09 and KURS by code, read whole at the first
// question and again whenever a station has changed the file.
struct CurrencyTables {
    std::string definitions;  // the folder the definitions came from
    FileStamp currencyStamp, rateStamp;
    // Separate flags are needed because a table without live records is also a valid result; empty
    // maps would not tell it from one not yet read.
    bool currenciesRead = false, ratesRead = false;
    std::map<std::string, Currency> currencies;
    std::map<std::string, std::vector<Rate>> rates;  // by date, then record number
};

CurrencyTables& Tables() {
    static CurrencyTables tables;
    return tables;
}

// Reads NAZVY09 when its copy is missing or stale; false when it cannot be read.
bool FreshCurrencies() {
    CurrencyTables& t = Tables();
    FileStamp stamp;
    // The stamp is taken before reading. If a station writes during the read, the stored stamp is
    // the older one and the next question reads again. Without the file the answer is false, even
    // if an earlier copy is still held.
    if (!StampOf(VjDataDirectory + "NAZVY09.RDA", stamp)) return false;
    if (t.currenciesRead && t.currencyStamp == stamp && t.definitions == ProductFolder) return true;
    t.currencies.clear();
    t.currenciesRead = false;
    TRdaFile table;
    RunRdaQuietly(table, [&] {
        table.Init('R', ProductFolder + "NAZVY09", VjDataDirectory + "NAZVY09");
        table.ReadEach(0, [&](std::int32_t) {
            // Returning true goes on to the next record, so a deleted one is skipped without
            // ending the pass.
            if (!table.IsActive()) return true;
            std::string code, name;
            table.GetText("KODM", code);
            table.GetText("ZNME", name);
            // The first record of a code counts.
            t.currencies.try_emplace(
                CodeKey(code),
                Currency{PadRight(3, Koi8ToInput(name)).substr(0, 3), RdaIntField(table, "MNOZ")});
            return true;
        });
        // Asked after the pass, so an error on the way also leaves the copy marked as unread, and
        // the next question tries again.
        t.currenciesRead = table.OK();
    });
    table.Done();
    t.currencyStamp = stamp;
    t.definitions = ProductFolder;
    return t.currenciesRead;
}

// Same scheme as FreshCurrencies, for KURS. As this table can be long, fields are taken straight
// from the record buffer where their types allow it, and repeated codes and dates are converted
// once; otherwise GetText is used. Both ways fill the same lists, which are sorted by date at the
// end.
bool FreshRates() {
    CurrencyTables& t = Tables();
    FileStamp stamp;
    if (!StampOf(VjDataDirectory + "KURS.RDA", stamp)) return false;
    if (t.ratesRead && t.rateStamp == stamp && t.definitions == ProductFolder) return true;
    t.rates.clear();
    t.ratesRead = false;
    TRdaFile table;
    RunRdaQuietly(table, [&] {
        table.Init('R', ProductFolder + "KURS", VjDataDirectory + "KURS.X01");
        // Leaving here keeps ratesRead false, so the caller gets no rates at all.
        if (!table.OK() || !table.HasField("KODM")) return;
        // The fields are found once for the run. A day's date and a code come
        // from the same stored bytes again and again (a day's rates stand
        // together, every code recurs): each is made into its value once.
        const RdaFieldDef* codeField = table.FindField("KODM");
        const RdaFieldDef* dateField = table.FindField("PL");
        const RdaFieldDef* rateField = table.FindField("SDEV");
        auto direct = [](const RdaFieldDef* f) {
            return f != nullptr && f->type != kRdaVariablePart && RdaTypeHasTextForm(f->type);
        };
        // All three fields must qualify; a single one that does not sends the whole table through
        // GetText.
        const bool byFields = direct(codeField) && direct(dateField) && direct(rateField);
        auto textOf = [&](const RdaFieldDef* f) {
            return RdaValueToText(table.RecordBuffer(), f->type, f->wordIndex, f->format, f->width,
                                  f->length);
        };
        // Only a date stored as one day word can serve as the key of the days cache.
        const bool dayWord =
            byFields && (dateField->type == kRdaDay1900 || dateField->type == kRdaDay1830);
        std::unordered_map<std::uint16_t, DateNum> days;
        // The pointers lead into t.rates and stay valid while codes are added, because std::map
        // does not move its elements. Two stored spellings, such as "1" and "01", have two entries
        // here that point to one list.
        std::vector<std::pair<std::string, std::vector<Rate>*>> lists;  // by stored code
        std::size_t lastList = 0;
        auto listOf = [&](const std::string& code) -> std::vector<Rate>& {
            // The code of the record before, or the one that followed it before.
            for (std::size_t next : {lastList, lastList + 1})
                if (next < lists.size() && lists[next].first == code)
                    return *lists[lastList = next].second;
            // When nothing matches, lastList ends at the old size of the vector, which is the
            // index of the entry appended next.
            for (lastList = 0; lastList < lists.size(); ++lastList)
                if (lists[lastList].first == code) return *lists[lastList].second;
            lists.emplace_back(code, &t.rates[CodeKey(code)]);
            return *lists.back().second;
        };
        auto dateOf = [&](const std::string& text) { return DateTextToNum(TrimLeft(text), 2); };
        std::string code, text;
        table.ReadEach(0, [&](std::int32_t n) {
            if (!table.IsActive()) return true;
            if (!byFields) {
                table.GetText("KODM", code);
                table.GetText("PL", text);
                // The date has to be converted before the next GetText, which overwrites the same
                // text with the rate.
                const DateNum valid = dateOf(text);
                table.GetText("SDEV", text);
                t.rates[CodeKey(code)].push_back({valid, n, RateOfText(text)});
                return true;
            }
            std::vector<Rate>& list = listOf(textOf(codeField));
            DateNum valid = 0;
            std::uint16_t day = 0;
            if (dayWord && RdaGetWord(table.RecordBuffer(), dateField->wordIndex, day)) {
                // The conversion runs only when the day word is new; later records of that day
                // take the stored result.
                const auto [at, added] = days.try_emplace(day, 0);
                if (added) at->second = dateOf(textOf(dateField));
                valid = at->second;
            } else {
                valid = dateOf(textOf(dateField));
            }
            double rate = 0;
            // The number is taken from the stored words when the field's type permits; otherwise
            // it goes through its text form.
            if (!RdaDecimalWordsReal(table.RecordBuffer(), rateField->type, rateField->wordIndex,
                                     rateField->format, rateField->length, rate))
                rate = RateOfText(textOf(rateField));
            list.push_back({valid, n, rate});
            return true;
        });
        // Records were added in file order, and a stable sort keeps that order within one date.
        // ReadExchangeRate relies on both: its binary searches need ascending dates, and the first
        // record of a date wins.
        for (auto& [key, list] : t.rates)
            std::stable_sort(list.begin(), list.end(),
                             [](const Rate& a, const Rate& b) { return a.valid < b.valid; });
        t.ratesRead = table.OK();
    });
    table.Done();
    t.rateStamp = stamp;
    t.definitions = ProductFolder;
    return t.ratesRead;
}

}  // namespace

// Leaves name and units untouched under single-entry bookkeeping, when NAZVY09 cannot be read and
// for an unknown code, so the caller must set them beforehand.
void CurrencyNameAndUnits(std::string_view code, std::string& name, int nameLength, int& units) {
    if (SingleEntryBookkeeping || !FreshCurrencies()) return;
    const auto& currencies = Tables().currencies;
    auto found = currencies.find(CodeKey(code));
    if (found == currencies.end()) return;
    // A negative length counts as 0. Stored names have 3 characters, so a larger length cuts
    // nothing.
    name = found->second.name.substr(0, static_cast<std::size_t>(std::max(nameLength, 0)));
    units = found->second.units;
}

void ReadExchangeRate(std::string_view code, DateNum date, ExchangeRate& record) {
    // Clearing first makes a rate of 0 the answer whenever no rate is found below.
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    if (FreshRates()) {
        const auto& rates = Tables().rates;
        auto found = rates.find(CodeKey(code));
        if (found != rates.end()) {
            const std::vector<Rate>& list = found->second;
            // The latest date on or before the day (dates of 0 never count);
            // of equal dates the first in record order, which the stable sort kept first.
            auto after = std::upper_bound(list.begin(), list.end(), date,
                                          [](DateNum d, const Rate& r) { return d < r.valid; });
            if (after != list.begin()) {
                const DateNum best = std::prev(after)->valid;
                if (best > 0) {
                    auto first =
                        std::lower_bound(list.begin(), after, best,
                                         [](const Rate& r, DateNum d) { return r.valid < d; });
                    record.rate = first->rate;
                }
            }
        }
    }
    // Preset because CurrencyNameAndUnits may return without writing; the record then gets an
    // empty currency and 0 units.
    std::string name;
    int units = 0;
    CurrencyNameAndUnits(code, name, 15, units);
    record.currency.Assign(name, true);
    record.unitCount = static_cast<std::int16_t>(units);
}

// For cases the stamp cannot notice, such as a file rewritten with the same size and time. The
// next question reads both tables anew.
void ForgetCurrencyTables() {
    Tables() = CurrencyTables{};
}

// The header's currencyOrDesk has two meanings: for cash-like payments it is a cash desk, whose
// KODM gives the currency, otherwise it is the currency code itself.
void InvoiceCurrencyRate(const InvoiceHeaderRecord& header, ExchangeRate& record) {
    std::string code;
    if (IsCashLikePayment(header.paymentForm)) {
        // Returns with the record unwritten, so callers have to clear it first, as both callers
        // here do.
        if (CashDesks == nullptr) return;
        code = CashDeskCurrency(header.currencyOrDesk).substr(0, 2);
    } else {
        code = IntToStrWidth(header.currencyOrDesk, 2);
    }
    ReadExchangeRate(code, header.issueDate, record);
}

// Null means that the invoice is to be shown in the home currency: it is neither flagged as
// foreign nor has a payment form that allows a foreign currency together with a nonzero code, or
// no rate was found for it.
std::unique_ptr<ExchangeRate> InvoiceExchangeRate(const InvoiceHeaderRecord& header) {
    if (!InForeignCurrency(header.flags) &&
        !(ForeignCurrencyAllowedFor(header.paymentForm) && header.currencyOrDesk != 0))
        return nullptr;
    auto record = std::make_unique<ExchangeRate>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(ExchangeRate));
    InvoiceCurrencyRate(header, *record);
    if (IsZeroAmount(record->rate)) return nullptr;
    return record;
}

// Unlike InvoiceExchangeRate it does not ask whether the invoice is in a foreign currency; it
// gives the rate found for the code, or 0.
long double InvoiceRate(const InvoiceHeaderRecord& header) {
    ExchangeRate record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    InvoiceCurrencyRate(header, record);
    return record.rate;
}

// The home label is returned as it stands, a foreign name padded to at least 3 characters.
std::string CurrencyLabel(const ExchangeRate* record) {
    if (record == nullptr || record->currency.Empty()) return HomeCurrencyLabel;
    return PadRight(3, record->currency.View());
}

std::string InvoiceCurrencyLabel(const InvoiceHeaderRecord& header) {
    // The temporary record lives until the end of this statement, and the label is returned as a
    // string of its own, so nothing points to the freed record.
    return CurrencyLabel(InvoiceExchangeRate(header).get());
}

// One unit of EUR at 25.3 gives "1 EUR = 25.3000 Kč".
std::string ExchangeRateText(const ExchangeRate& record) {
    return IntToStrPlain(record.unitCount) + " " + TrimRight(record.currency.Str()) + " = " +
           RealToStrDec(record.rate, 4) + " " + HomeCurrencyLabel;
}

std::string InvoiceExchangeRateText(const InvoiceHeaderRecord& header) {
    auto record = InvoiceExchangeRate(header);
    return record ? ExchangeRateText(*record) : std::string();
}

// Gives a text even for an unknown code, with 0 units and a zero rate. The record needs no
// clearing here, as ReadExchangeRate does that itself.
std::string ExchangeRateTextFor(std::string_view code, DateNum date) {
    ExchangeRate record;
    ReadExchangeRate(code, date, record);
    return ExchangeRateText(record);
}

std::string RateFileName() {
    return ProgramFileOnDrive("Kurs.Dat");
}
std::string RateSheetFileName() {
    return ProgramFileOnDrive(kExchangeRateFile);
}

}  // namespace kavlen
