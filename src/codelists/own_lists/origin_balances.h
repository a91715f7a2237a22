#pragma once
// Balances by country of origin: for every warehouse and month, how much of
// each stock item came from which country (Intrastat evidence).
//
// KVI<ZZ><SSS>.M<mm> in the year's data directory: an indexed file (block
// factor 20) of 160-byte OriginBalanceRecords keyed by the item-key text (15
// characters) and the two-letter country code. Every posting and reversal
// holds the file's update lock from the key search to the store, so the
// stations' postings to one record add up.
//
// A month's file comes into being when the first card file of the warehouse
// and month is opened: the previous month is carried into it, month totals
// set to 0. The carried file is built under a name of this process and moved
// into place only when the month's file is still absent (a rename that never
// replaces); a station that loses that race drops its copy and opens the
// file the winner made, so no posting made meanwhile is written over. The
// month change, which runs alone in the network, carries the closing month
// the same way but renames over the new month's file: a close repeated after
// an interrupted one does not keep what the first attempt carried.
//
// An engine failure closes the file without writing and ends the program
// with the engine's error text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/lookup_collection.h"
#include "base/numbers/real48.h"
#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"

namespace kavlen {

struct DocumentRecord;

#pragma pack(push, 1)
struct OriginBalanceRecord {
    ShortString<17> key;         // 0: item-key text (15) + country code (2)
    Real48 opening;              // 18: raised by type 1
    Real48 openingSecond;        // 24: raised by type 1, not in the balance
    Real48 receipts;             // 30: types 3..49 since the opening
    Real48 receiptsMonth;        // 36: types 3..49 this month
    Real48 issues;               // 42: types 50..89 since the opening
    Real48 issuesMonth;          // 48: types 50..89 this month
    Real48 balance;              // 54: 18 + 30 - 42
    std::uint8_t unused[100]{};  // 60
};
#pragma pack(pop)
static_assert(sizeof(OriginBalanceRecord) == 160);

class TOriginBalanceFile : public TIndexedFile {
public:
    OriginBalanceRecord Record;
    bool Found = false;
    std::uint8_t Header[sizeof(OriginBalanceRecord)]{};

protected:
    void ErrorNotify(std::int32_t code) override;
};

// The origin file of the open card file; null when none is open.
extern std::unique_ptr<TOriginBalanceFile> CurrentOriginFile;

// The key of an item (stored item key) and a country number.
std::string OriginKey(std::string_view item, int country);

void ApplyOriginMovement(OriginBalanceRecord& record, int movementType, long double quantity);
void PostOriginBalance(TOriginBalanceFile& file, std::string_view item, int country,
                       int movementType, long double quantity);
void ReverseOriginBalance(TOriginBalanceFile& file, std::string_view item, int country,
                          int movementType, long double quantity);
// Posts to the current origin file, when there is one.
void PostCurrentOrigin(std::string_view item, int country, int movementType, long double quantity);

// The month change's carry-over: the target month's file made anew from the
// source month's balances (month totals cleared), replacing any file of the
// target month. Warehouse code "ZZ/SSS", month 1..12, two-digit year.
void CarryOverOriginFile(std::string_view warehouse, int fromMonth, int fromYear, int toMonth,
                         int toYear);
// The month recalculation's rebuild of a warehouse's month file: the
// balances carried from the month before (kept only while above 0 when the
// month has no line for them) with the month's live lines posted on. The new
// file replaces the month's file in one rename; false when it could not be
// written (the month's file is then as it was).
struct OriginLine {
    std::string item;  // stored item key
    int country = 0;   // lines of country 0 are passed over
    int movementType = 0;
    long double quantity = 0;  // in stock units
};
bool RebuildOriginFile(std::string_view warehouse, int fromMonth, int fromYear, int toMonth,
                       int toYear, const std::vector<OriginLine>& lines);
void OpenOriginFile(std::string_view warehouse, int month, int year);
void CloseOriginFile();

// TLookupMSSP: the balances of an item by country, keyed by the number.
class TLookupMSSP : public TLookupColl {
public:
    TLookupMSSP(std::string_view item, long double quantity);
};
extern std::unique_ptr<TLookupMSSP> OriginBalanceLookup;
void CreateOriginBalanceLookup(std::string_view item, long double quantity);
void FreeOriginBalanceLookup();

// Sets the line's country (low three digits of offset 34) when its item's
// balances leave exactly one country.
void AssignOriginFromBalances(DocumentRecord& line, long double quantity);

// Command 905: refused unless alone in the network; rebuilds the origin file
// of every warehouse for the working month.
void RebuildOriginFilesCommand();

}  // namespace kavlen
