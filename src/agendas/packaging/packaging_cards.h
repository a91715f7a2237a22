#pragma once
// The packaging cards of a month: KVK0.M<mm> in the year data directory, an
// indexed file (TIndexedFile, 96-byte records, block factor 50) with one card
// per partner, warehouse and packaging item. A card holds what the partner
// handed to the firm (received side) and what the firm handed to the partner
// (provided side), each as the opening at the start of the year and the
// movements since.
//
//     PostPackagingLine(before, confirmed, 200);   // what the line code calls
//
//     OpenPackagingCardFile("03", "26");           // readers: windows, reports
//     PackagingCards->First(); ... ReadSE ...
//     ClosePackagingCardFile();
//
// Key: partner (four digits) and warehouse ZZSSS (five digits) packed as BCD,
// two digits a byte, the odd last digit followed by nibble F (five bytes),
// then the stored item key, cut to 15. So the file runs by partner, then
// warehouse, then item.
//
// Stations. A posting reads, changes and stores one card under the file's
// update lock (LockWhole), so two stations never interleave on a card; the
// packaging journal (packaging_journal.h) makes the update whole after a
// crash and ties a posted line's packaging to the line. The
// rebuilds (carry-over, recalculation; packaging_carry_over.h) never write
// into the file: they load a new one beside it and rename it over the name.
// A rebuild holds the month's rebuild guard (an exclusive lock on a reserved
// byte of the file at the name) from its start to the rename; a posting
// holds the guard shared around its open, read and store, and after waiting
// for it checks that its open file is still the one at the name (a file
// renamed over meanwhile is opened afresh). So a posting waits, with the
// lock-wait hint, while a rebuild runs, and never writes into a file that is
// being replaced.
//
// Failures. A missing file is created empty, without a message. An error of
// the indexed-file engine (a damaged file, a full one) shows the engine's
// text and ends the program.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"
#include "core/program/document_record.h"
#include "platform/file_handle.h"

namespace kavlen {

#pragma pack(push, 1)
struct PackagingCardRecord {
    ShortString<15> key;             // 0: PackagingCardKey
    ShortString<30> name;            // 16: name of the packaging item
    std::uint8_t unit;               // 47: unit of measure code
    Real48 receivedOpeningQuantity;  // 48: received side, opening at the start of the year
    Real48 receivedOpeningAmount;    // 54
    Real48 receivedQuantity;         // 60: receipts since the start of the year
    Real48 receivedAmount;           // 66
    Real48 providedOpeningQuantity;  // 72: provided side, opening at the start of the year
    Real48 providedOpeningAmount;    // 78
    Real48 providedQuantity;         // 84: issues since the start of the year
    Real48 providedAmount;           // 90: valued at the sale price
};
#pragma pack(pop)
static_assert(sizeof(PackagingCardRecord) == 96);

inline constexpr std::int32_t kPackagingCardRecLen = 96;
inline constexpr std::int32_t kPackagingCardBlockFactor = 50;

// --- key
std::string PackagingCardKey(int partner, std::int32_t warehouse, std::string_view item);
int PackagingKeyPartner(std::string_view key);
std::int32_t PackagingKeyWarehouse(std::string_view key);
// Characters 6 to 15 of the key: the stored item key.
std::string PackagingKeyItem(std::string_view key);

// --- derived values
double TotalReceived(const PackagingCardRecord& card);
double TotalProvided(const PackagingCardRecord& card);
double TotalReceivedAmount(const PackagingCardRecord& card);
double TotalProvidedAmount(const PackagingCardRecord& card);

// --- the file
class TPackagingCardFile : public TIndexedFile {
public:
    // Opens an existing file of the month for keyed access.
    void Init(std::string_view month, std::string_view year);
    // Closes without writing and ends the program with the engine's text.
    void ErrorNotify(std::int32_t code) override;
    // Opens the file, creating it empty when missing (InitOrCreate: a file
    // another station makes at the same moment is the one opened).
    void OpenOrCreate(const std::string& name);
    // Opens the existing file shared; a station that holds it a moment (one
    // making it) is waited for, as OpenOrCreate waits.
    void OpenWaiting(const std::string& name);

    PackagingCardRecord Header{};
    PackagingCardRecord Record{};

private:
    bool opening_ = false;
};

// The current file: set by OpenPackagingCardFile, none after ClosePackagingCardFile.
extern std::unique_ptr<TPackagingCardFile> PackagingCards;

// Creates the month's file empty when it is missing, then opens it as the
// current file. False (no current file) when it cannot be opened.
bool OpenPackagingCardFile(std::string_view month, std::string_view year);
void ClosePackagingCardFile();
// Creates the file of that name empty when it is missing.
void CreatePackagingCardFileIfMissing(const std::string& name);
// True when another station holds the month's file open; then the box
// "Obalové konto <mm>.<yy>" / "používáno též jinou stanicí" was shown.
bool PackagingCardFileInUse(std::string_view month, std::string_view year);

// --- the rebuild guard (see the header comment)
class PackagingRebuildGuard {
public:
    // Waits, showing the lock-wait hint, until the file at the name (which
    // must exist) is held: shared for a posting, exclusive for a rebuild.
    bool Hold(const std::string& name, bool exclusive);
    void Release();
    ~PackagingRebuildGuard() { Release(); }

private:
    FileHandle handle_;
};

// --- posting
void ClearPackagingValues(PackagingCardRecord& card);
// Adds one document line, times sign (+1, -1), to a card.
void ApplyPackagingLine(PackagingCardRecord& card, const DocumentRecord& line, int sign);
// Posts a change of a document line onto its card in `file`: 201 new, 200
// changed (old reversed, new posted, on the old line's card), 202 deleted;
// one update of the packaging journal (packaging_journal.h) in `slot`
// under `tag` (a posted line's; 0 for none).
void PostPackagingMovement(TPackagingCardFile& file, const DocumentRecord& oldLine,
                           const DocumentRecord& newLine, int command, int slot = 0,
                           std::uint64_t tag = 0);
// The line code's call after a line was posted (201, 200) or deleted (202):
// when the firm keeps packaging groups and the line's item is a packaging
// item of its warehouse, the line reaches the working month's card.
void PostPackagingLine(const DocumentRecord& oldLine, const DocumentRecord& newLine, int command);
// The same into the cards of a month, unchecked, as PostPackagingMovement's
// `slot` and `tag` say.
void PostPackagingLineOfMonth(std::string_view month, std::string_view year,
                              const DocumentRecord& oldLine, const DocumentRecord& newLine,
                              int command, int slot, std::uint64_t tag);
// Whether a line's item is a packaging item of its warehouse.
bool IsPackagingLine(const DocumentRecord& line);

}  // namespace kavlen
