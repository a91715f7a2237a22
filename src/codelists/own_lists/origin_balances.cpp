/*
 * Keeps the stock of each item split by country of origin, in one indexed file per warehouse and
 * month. OpenOriginFile makes a month's file current, first carrying the previous month over if
 * the file is missing, and postings then change its records under a lock. Carry-over and rebuild
 * write a work file and put it in place only when it is complete. The pick list walks an item's
 * records in the current file, and AssignOriginFromBalances uses that list to fill in a document
 * line's country when only one is possible.
 */
#include "codelists/own_lists/origin_balances.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "base/files/file_helpers.h"
#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"

namespace kavlen {

// Null while no month is open; PostCurrentOrigin and AssignOriginFromBalances then do nothing.
std::unique_ptr<TOriginBalanceFile> CurrentOriginFile;
std::unique_ptr<TLookupMSSP> OriginBalanceLookup;

namespace {

constexpr std::int32_t kRecordLength = sizeof(OriginBalanceRecord);
// Used both for creating files and for rebuilding them in place, so the two must stay in step.
constexpr std::int32_t kBlockFactor = 20;

// Pads or cuts to exactly 15 characters, so the country code starts at position 15 in every key.
std::string ItemText(std::string_view item) {
    std::string text = ItemKeyText(item);
    text.resize(15, ' ');
    return text;
}

bool IsIssue(int type) {
    return type >= 50 && type <= 89;
}

std::string TwoDigits(int n) {
    return IntToStrZero(n, 2);
}

// Takes the year as 2024 or 24, since only the last two digits count.
std::string FileOf(std::string_view warehouse, int month, int year) {
    return KviFileName(warehouse, TwoDigits(month), TwoDigits(year % 100));
}

// Posting or reversal of one key under the update lock.
void ChangeBalance(TOriginBalanceFile& file, std::string_view item, int country, int type,
                   long double quantity, bool reverse) {
    // Country 0 means no known origin, and no balance is kept for it.
    if (country == 0) return;
    // The lock spans reading and storing; otherwise a posting by another station in between would
    // be overwritten.
    file.LockWhole();
    OriginBalanceRecord& r = file.Record;
    // Starts from zeros with only the key filled in, so that a key not found can be stored as a
    // new record.
    r = OriginBalanceRecord{};
    r.key.Assign(OriginKey(item, country));
    file.ReadIS(&r, file.Found);
    // A reversal or an issue changes only an existing record, while a receipt may create one. With
    // no record, a receipt of 5 makes one with balance 5 and an issue of 5 does nothing.
    if (file.OK() && (reverse ? file.Found : (!IsIssue(type) || file.Found))) {
        ApplyOriginMovement(r, type, reverse ? -quantity : quantity);
        file.Store(&r, file.Found);
    }
    file.UnlockWhole();
}

}  // namespace

void TOriginBalanceFile::ErrorNotify(std::int32_t /*code*/) {
    // Copied first because the file is closed before the message is shown.
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

// With the item in front, all countries of one item lie next to each other, which the pick list's
// walk relies on.
std::string OriginKey(std::string_view item, int country) {
    return ItemText(item) + CountryOfOriginCode(country);
}

// Types outside the opening change, 3..49 and 50..89 alter no total. The balance is computed anew
// from the totals each time, so opening 10, receipts 5 and issues 3 give 12; the month totals do
// not enter into it.
void ApplyOriginMovement(OriginBalanceRecord& r, int type, long double quantity) {
    if (type == kMovementOpeningChange) {
        r.opening = r.opening + quantity;
        r.openingSecond = r.openingSecond + quantity;
    } else if (type >= 3 && type <= 49) {
        r.receipts = r.receipts + quantity;
        r.receiptsMonth = r.receiptsMonth + quantity;
    } else if (IsIssue(type)) {
        r.issues = r.issues + quantity;
        r.issuesMonth = r.issuesMonth + quantity;
    }
    r.balance = static_cast<long double>(r.opening) + r.receipts - r.issues;
}

void PostOriginBalance(TOriginBalanceFile& file, std::string_view item, int country, int type,
                       long double quantity) {
    ChangeBalance(file, item, country, type, quantity, false);
}

void ReverseOriginBalance(TOriginBalanceFile& file, std::string_view item, int country, int type,
                          long double quantity) {
    ChangeBalance(file, item, country, type, quantity, true);
}

void PostCurrentOrigin(std::string_view item, int country, int type, long double quantity) {
    if (CurrentOriginFile) PostOriginBalance(*CurrentOriginFile, item, country, type, quantity);
}

namespace {

// Every record of a month's file in key order, its month totals cleared; a
// missing file has none.
template <typename Each>
void ReadCarriedRecords(const std::string& source, Each each) {
    if (!FileFound(source)) return;
    TOriginBalanceFile in;
    in.ResetSE(source, in.Header);
    if (in.OK() && !in.First()) {
        OriginBalanceRecord r;
        while (!in.Eof()) {
            in.ReadSE(&r);
            if (!in.OK()) break;
            // Only the month totals restart. Opening, receipts and issues are carried on, so the
            // balance is unchanged.
            r.receiptsMonth = 0;
            r.issuesMonth = 0;
            each(r);
        }
    }
    in.CloseIS();
}

// A month's file built under a name of this process, so that two stations
// building the same month never write into one work file; "" when it
// cannot be created.
template <typename Load>
std::string BuildWorkFile(std::string_view warehouse, int toYear, Load load) {
    const std::string work =
        KviFileName(warehouse, "$$", TwoDigits(toYear % 100)) + std::to_string(::getpid());
    // A file of this name can only be left over from an earlier run that had the same process
    // number.
    DeleteFile(work);
    TOriginBalanceFile out;
    out.RewriteSE(work, kRecordLength, kBlockFactor, out.Header);
    if (!out.OK()) return {};
    load(out);
    // Closed before the name is returned, so the caller renames a finished file.
    out.CloseIS();
    return work;
}

}  // namespace

namespace {

// The source month's balances as the work file of the target month; "" when
// it cannot be created.
std::string CarriedWorkFile(std::string_view warehouse, int fromMonth, int fromYear, int toYear) {
    return BuildWorkFile(warehouse, toYear, [&](TOriginBalanceFile& out) {
        ReadCarriedRecords(FileOf(warehouse, fromMonth, fromYear),
                           [&](OriginBalanceRecord& r) { out.WriteSE(&r); });
    });
}

// The opening of a month without its file: into place only when no other
// station has made the month's file (and posted into it) meanwhile.
void CarryOverIntoMissingFile(std::string_view warehouse, int fromMonth, int fromYear, int toMonth,
                              int toYear) {
    const std::string work = CarriedWorkFile(warehouse, fromMonth, fromYear, toYear);
    // If the move fails, the other station's file stays and only the work file is dropped.
    if (!work.empty() && MoveFile(work, FileOf(warehouse, toMonth, toYear)) != 0) DeleteFile(work);
}

}  // namespace

void CarryOverOriginFile(std::string_view warehouse, int fromMonth, int fromYear, int toMonth,
                         int toYear) {
    const std::string work = CarriedWorkFile(warehouse, fromMonth, fromYear, toYear);
    // Over the month's file, which a close stopped before the new period was
    // written may have left carried from older balances.
    if (!work.empty() && RenameFileOver(work, FileOf(warehouse, toMonth, toYear)) != 0)
        DeleteFile(work);
}

// Starts from the previous month's balances and posts the given lines again. False means the new
// file could not be built or put in place.
bool RebuildOriginFile(std::string_view warehouse, int fromMonth, int fromYear, int toMonth,
                       int toYear, const std::vector<OriginLine>& lines) {
    // The map hands the records out in key order for writing, whatever the order of the lines.
    std::map<std::string, OriginBalanceRecord> records;
    std::set<std::string> posted;
    ReadCarriedRecords(FileOf(warehouse, fromMonth, fromYear),
                       [&](const OriginBalanceRecord& r) { records.emplace(r.key.Str(), r); });
    for (const OriginLine& line : lines) {
        if (line.country == 0) continue;
        const std::string key = OriginKey(line.item, line.country);
        // Unlike ChangeBalance, an issue without a record creates one here, so its balance can be
        // negative.
        auto [it, fresh] = records.try_emplace(key);
        if (fresh) it->second.key.Assign(key);
        ApplyOriginMovement(it->second, line.movementType, line.quantity);
        posted.insert(key);
    }
    // Records moved this month are written even at zero; those merely carried need a positive
    // balance. Carried 4 with an issue of 4 stays as 0, while a carried 0 without movement
    // disappears.
    const std::string work = BuildWorkFile(warehouse, toYear, [&](TOriginBalanceFile& out) {
        for (auto& [key, r] : records)
            if (posted.count(key) != 0 || static_cast<long double>(r.balance) > 0) out.WriteSE(&r);
    });
    if (work.empty()) return false;
    if (RenameFileOver(work, FileOf(warehouse, toMonth, toYear)) != 0) {
        DeleteFile(work);
        return false;
    }
    return true;
}

void OpenOriginFile(std::string_view warehouse, int month, int year) {
    CloseOriginFile();
    const std::string name = FileOf(warehouse, month, year);
    if (!FileFound(name)) {
        // January continues from December of the year before. Adding 99 modulo 100 steps back
        // across the century: 24 gives 23 and 00 gives 99.
        if (month == 1)
            CarryOverIntoMissingFile(warehouse, 12, (year % 100 + 99) % 100, month, year);
        else
            CarryOverIntoMissingFile(warehouse, month - 1, year, month, year);
    }
    auto file = std::make_unique<TOriginBalanceFile>();
    file->ResetIS(name, file->Header);
    CurrentOriginFile = std::move(file);
}

void CloseOriginFile() {
    // ErrorNotify may have closed the file already while the object still exists.
    if (CurrentOriginFile && CurrentOriginFile->IsOpen()) CurrentOriginFile->CloseIS();
    CurrentOriginFile.reset();
}

// ---------------------------------------------------------------- pick list

TLookupMSSP::TLookupMSSP(std::string_view item, long double quantity) : TLookupColl(37, 1, 3) {
    DescColumn = 5;
    SetText(kLookupCaptionText, "                            zůstatek "_kam);
    SetText(kLookupNotFoundText, "Neznámý kód"_kam);
    // Counts down by each balance listed; what is left goes to the unknown-origin line. For
    // quantity 10 with balances 6 and 3 that line shows 1.00.
    long double remaining = quantity;
    bool added = false;
    if (CurrentOriginFile && CurrentOriginFile->IsOpen()) {
        TOriginBalanceFile& file = *CurrentOriginFile;
        const std::string text = ItemText(item);
        OriginBalanceRecord r;
        // Two blanks in place of the country sort before any letter code, so the search lands just
        // ahead of the item's first record.
        r.key.Assign(text + "  ");
        bool found = false;
        // First() starts the walk's count of chain reads afresh (ReadIS
        // positions without it).
        file.First();
        file.ReadIS(&r, found);
        // A miss leaves the walk at the first record after the key.
        bool have = file.OK() && (found || (!file.Eof() && (file.ReadSE(&r), file.OK())));
        while (have && r.key.View().substr(0, 15) == text) {
            std::string line = CountryLineByCode(r.key.View().substr(15));
            if (line.size() > 40) line.resize(40);
            // Pads or cuts the country text to 25 characters so that the balances line up.
            line.resize(25, ' ');
            line += RealToStr(r.balance, 10, 2);
            Insert(new std::string(line));
            remaining -= r.balance;
            added = true;
            have = !file.Eof() && (file.ReadSE(&r), file.OK());
        }
    }
    // A remainder under 0.009 is treated as rounding. Without any listed record the line is added
    // regardless, so the list is not left empty.
    if (std::fabs(static_cast<double>(remaining)) >= 0.009 || !added) {
        std::string line = UnknownOriginLine();
        line.resize(25, ' ');
        Insert(new std::string(line + RealToStr(remaining, 10, 2)));
    }
}

void CreateOriginBalanceLookup(std::string_view item, long double quantity) {
    OriginBalanceLookup = std::make_unique<TLookupMSSP>(item, quantity);
}

void FreeOriginBalanceLookup() {
    OriginBalanceLookup.reset();
}

void AssignOriginFromBalances(DocumentRecord& line, long double quantity) {
    if (!CurrentOriginFile) return;
    CreateOriginBalanceLookup(line.item.View(), quantity);
    TLookupMSSP& list = *OriginBalanceLookup;
    // Drops the unknown-origin line, so that only real countries are counted below.
    if (list.Count() > 0 && list.LineAt(0).substr(0, 3) == "  0") list.AtFree(0);
    // With several countries, or none, the choice stays open and the document line is not touched.
    if (list.Count() == 1) {
        std::string number = list.LineAt(0).substr(0, 3);
        number.erase(0, number.find_first_not_of(' '));
        const int country = TextToInt(number);
        // The country takes the last three digits and the thousands are kept: 2005 with country 56
        // becomes 2056.
        line.costPlant = static_cast<std::int16_t>(line.costPlant / 1000 * 1000 + country);
    }
    FreeOriginBalanceLookup();
}

// ---------------------------------------------------------------- rebuild

void RebuildOriginFilesCommand() {
    // Other stations share these files and must not be using them while they are rebuilt.
    if (!AloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return;
    }
    // Warehouses are numbered from 1, and only the working month's file of each is rebuilt.
    for (int n = 1; n <= WarehouseCount(); ++n)
        RebuildIndexedFile(FileOf(WarehouseCodeAt(n), WorkingPeriod.Month, WorkingPeriod.Year),
                           kRecordLength, kRecordLength, kBlockFactor);
}

}  // namespace kavlen
