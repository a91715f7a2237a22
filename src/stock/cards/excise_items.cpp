/*
 * Finds the excise record of a stock item and computes the duty of document lines from it. A line
 * passes from AddExciseLine through FindExciseItem, which fills Record, to ExciseLineDuty, and the
 * result is added to Amounts under the item's type. Rates come from the record, from the INI
 * settings or from a table chosen by the working month, so the period must be set before duties
 * are computed. Amounts keep growing for the life of the file object, so each document needs a new
 * one.
 */
#include "stock/cards/excise_items.h"

#include <cmath>
#include <cstring>

#include "base/files/network_presence.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/storage/record_field.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/document_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/file_system.h"

namespace kavlen {

namespace {

constexpr std::int32_t kBlockFactor = 20;
constexpr std::uint8_t kActive = 0x01;
constexpr std::uint8_t kEditMark = 0x02;
using ExciseFlags = RecordField<&ExciseItemRecord::flags>;

const char* const kTypeNames[] = {"lihoviny    ", "pivo        ", "šumivá vína ", "tichá vína  ",
                                  "meziprodukty", "cigarety    ", "doutníky    ", "tabák       ",
                                  "nafta       ", "olej        "};

// The first entry of that kind decides. A kind missing from the settings gives 0, and so a duty of
// 0.
double ProofRate(std::string_view kind) {
    for (const ExciseProofEntry& e : GlobalSettings.exciseProof)
        if (e.kind == kind) return e.rate;
    return 0;
}

}  // namespace

std::string ExciseItemKey(std::int32_t warehouse, std::string_view storedItem) {
    // Fifteen characters of item text and five digits fill the 20-character key; warehouse 1001
    // ends it with 01001.
    std::string key = PadRight(15, ItemKeyText(storedItem)) + IntToStrZero(warehouse, 5);
    if (key.size() > 20) key.resize(20);
    return key;
}

std::string ExciseTypeName(int type) {
    if (type < 1 || type > kExciseTypes) return Spaces(12);
    // The names are 12 characters wide only after conversion, since an accented letter takes two
    // bytes in UTF-8.
    return Utf8ToCodePage(0, kTypeNames[type - 1]);
}

// Compares the first day of the working month with two limits, the first inclusive and the second
// exclusive: April 2006 is still period 1, May 2006 is 2, and January 2010 is 3.
int ExcisePeriod() {
    const DateNum first = EncodeDateNum(1, static_cast<std::uint16_t>(WorkingPeriod.Month),
                                        static_cast<std::uint16_t>(WorkingPeriod.Year));
    if (first <= EncodeDateNum(1, 4, 2006)) return 1;
    if (first < EncodeDateNum(1, 1, 2010)) return 2;
    return 3;
}

// Types 1 and 2 fall to the default because their rate stands in the item's record. 20 and 21 are
// not item types but further rates for type 6.
double DefaultExciseRate(int type) {
    const int p = ExcisePeriod() - 1;
    switch (type) {
        case 3:
        case 5:
            return 2340;
        case 6:
            return std::array<double, 3>{0.60, 0.73, 1.03}[p];
        case 7:
            return std::array<double, 3>{0.79, 0.79, 1.15}[p];
        case 8:
            return std::array<double, 3>{720, 810, 1280}[p];
        case 9:
            return ProofRate("NAFTA");
        case 10:
            return ProofRate("OLEJ");
        case 20:
            return std::array<double, 3>{24, 25, 28}[p];
        case 21:
            return std::array<double, 3>{1.13, 1.36, 1.92}[p];
        default:
            return 0;
    }
}

bool ExciseEvidenceOn() {
    return GlobalSettings.exciseProofOn;
}

std::string ExciseItemFileName() {
    return DataDirectory + "\\KVC11.DAT";
}

TExciseItemFile::TExciseItemFile() {
    Shared = true;
    InitOrCreate(ExciseItemFileName(), sizeof(ExciseItemRecord), kBlockFactor, Header);
}

TExciseItemFile::~TExciseItemFile() {
    // The file may be closed already, by a caller's CloseIS or by ErrorNotify, and is then left
    // alone.
    if (IsOpen()) CloseIS();
}

void TExciseItemFile::SetLocked(void* record, bool locked) {
    ExciseFlags::Put(record, kEditMark, locked);
}

bool TExciseItemFile::IsLocked(const void* record) {
    return ExciseFlags::Has(record, kEditMark);
}

bool TExciseItemFile::IsActive(const void* record) {
    return ExciseFlags::Has(record, kActive);
}

void TExciseItemFile::SetActive(void* record, bool active) {
    ExciseFlags::Put(record, kActive, active);
}

void TExciseItemFile::InitRecord(void* record) {
    std::memset(record, 0, sizeof(ExciseItemRecord));
    // Set after the clearing, which wipes the flags too. The type stays 0, which AddExciseLine
    // skips until a real one is entered.
    SetActive(record, true);
}

void TExciseItemFile::ErrorNotify(std::int32_t) {
    // The text is copied before the close, so the message shown is that of the original failure.
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

// Overwrites Record on every call, also when the answer is false, so a caller must not rely on an
// earlier record after another search.
bool TExciseItemFile::FindExciseItem(std::int32_t warehouse, std::string_view storedItem) {
    std::memset(&Record, 0, sizeof Record);
    Record.key.Assign(ExciseItemKey(warehouse, storedItem));
    bool found = false;
    ReadIS(&Record, found);
    return found && IsActive(&Record);
}

// Spirits, 10 bottles of 0.7 l at 40 %: 7 l, then 2.8 l of alcohol, then 0.028 hl, times 26500
// gives 742.
double ExciseLineDuty(const ExciseItemRecord& r, long double quantity) {
    const int t = r.type;
    long double base = quantity * static_cast<long double>(r.volume);
    const long double n = std::nearbyint(base);  // halves to the even neighbour
    if (t == 1) base = base * static_cast<long double>(r.percentage) / 100;
    // Litres become hectolitres for types 1 to 5; the other types are charged by their own unit.
    if (t >= 1 && t <= 5) base /= 100;
    long double amount = t == 1 || t == 2 ? base * static_cast<long double>(r.fixedRate)
                                          : DefaultExciseRate(t) * base;
    if (t == 6) {
        // A line of no piece carries no duty (and divides by nothing).
        if (n == 0) return 0;
        amount += DefaultExciseRate(20) * static_cast<long double>(r.retailPrice) / 100;
        long double perPiece = amount / n;
        // The minimum is compared per piece: with 200 pieces and a minimum of 1.92, the line
        // carries at least 384.
        if (DefaultExciseRate(21) > perPiece) perPiece = DefaultExciseRate(21);
        amount = perPiece * n;
    }
    return static_cast<double>(amount);
}

void TExciseItemFile::AddExciseLine(const DocumentRecord& line) {
    if (!FindExciseItem(line.warehouse, line.item.View())) return;
    const int t = Record.type;
    // The check also keeps the index within Amounts, whose element 0 is unused.
    if (t < 1 || t > kExciseTypes) return;
    Amounts[static_cast<std::size_t>(t)] += ExciseLineDuty(Record, LineStockQuantity(line));
}

// Type 6 stays readable in Amounts but is left out here. The sum is rounded once at the end, not
// type by type.
double TExciseItemFile::ExciseTotal() const {
    long double sum = 0;
    for (int t = 1; t <= kExciseTypes; ++t)
        if (t != 6) sum += Amounts[static_cast<std::size_t>(t)];
    return RoundMoney(sum);
}

void ReorganizeExciseItems() {
    // The rebuilt file replaces the old one under the same name, so no other station may be using
    // it.
    if (!AloneInNetwork()) {
        ShowErrorBox("Nemohu provést,\rnejsem v síti sám!"_kam);
        return;
    }
    const auto live = [](const void* r) {
        return (static_cast<const ExciseItemRecord*>(r)->flags & kActive) != 0;
    };
    RebuildIndexedFile(ExciseItemFileName(), sizeof(ExciseItemRecord), sizeof(ExciseItemRecord),
                       kBlockFactor, live, live);
}

std::array<double, kExciseTypes + 1> ExciseDutiesOfItems(const std::vector<DocumentRecord>& items) {
    std::array<double, kExciseTypes + 1> duties{};
    // Checked before the file object is made, because its constructor would create an empty file
    // for a firm that has none.
    if (!FileOrFolderExists(ExciseItemFileName())) return duties;
    TExciseItemFile file;
    for (const DocumentRecord& line : items) file.AddExciseLine(line);
    for (int t = 1; t <= kExciseTypes; ++t)
        duties[static_cast<std::size_t>(t)] = file.Amounts[static_cast<std::size_t>(t)];
    return duties;
}

}  // namespace kavlen
