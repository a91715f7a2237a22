#pragma once
// TSeznamODB: the partner register. The firm's partners live in the
// accounting system's table NAZVY11 (<VJ data>NAZVY11.RDA, definition
// <product folder>NAZVY11, opened in mode U); the register keeps, per live
// partner, only an index entry (number, sort key, record number) in the order
// of PartnerSortOrder, and reads the full record on demand. NAZVY11 texts are
// KOI8-CS; PartnerRecord holds them in the input code page; sort keys are in
// the screen code page, upper-cased with the Czech letters.
//
//     OpenPartnerRegister();
//     PartnerRecord r;
//     ReadPartner(12, r);            // the first live entry of number 12
//     std::string name = PartnerName(12);
//
// Stations. The register holds no lock while it reads. Records other
// stations append are loaded by Refresh (run before every search by number;
// it is one size query when nothing was appended). An entry whose record
// another station deleted is dropped when a search meets it. An edit keeps
// the record's checksum word as its change stamp: the rewrite takes the
// table's update lock, reads the record again, compares the stamp and writes
// only when nobody changed it meanwhile ("Položka odmítnuta," / "již opravena
// jinou stanicí!" otherwise), so of two stations confirming the same partner
// at once exactly one edit lands. A new partner is appended at the end.
//
// SortPartnerFile rewrites NAZVY11 in partner-number order without deleted
// records, but only when no other station has the file open: it would shift
// the record numbers the other registers hold.

#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/access_collection.h"
#include "partners/partner_record.h"

namespace kavlen {

class TRdaFile;
struct RdaFieldDef;

inline constexpr std::uint16_t kPartnerOrderNumber = 0;  // "číslo firmy"
inline constexpr std::uint16_t kPartnerOrderName = 1;    // "název"
inline constexpr std::uint16_t kPartnerOrderPlace = 2;   // "místo"

// Modes of TSeznamODB::FindText.
inline constexpr int kFindContains = 0;     // anywhere, plain ASCII, wrapping round
inline constexpr int kFindIncremental = 1;  // first key not below the text

struct PartnerIndexEntry {
    std::string key;  // screen code page, upper-cased; empty in order 0
    std::int32_t number = 0;
    std::uint16_t recNo = 0;  // record number in NAZVY11
};

class TSeznamODB : public TAccessCollection {
public:
    explicit TSeznamODB(std::uint16_t sortOrder);
    ~TSeznamODB() override;

    // --- the collection
    int Compare(Key key1, Key key2) override;
    Key KeyOf(Item item) override;
    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    AccessDialogPtr GetDialog() override;
    bool Edit(void* record, int command) override;
    bool ConfirmDelete(void* record) override;
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    bool Refresh() override;
    bool SearchText(std::string_view text) override;
    void SetSearchPrompt(std::string_view text) override;
    std::int32_t RecordSize() override { return static_cast<std::int32_t>(sizeof(PartnerRecord)); }

    // --- the file
    void OpenFile();
    void CloseFile();
    bool FileOK() const;
    TRdaFile* File() { return file_.get(); }

    // The entry's record; the answer is its record number.
    std::int32_t ReadAt(std::int32_t index, PartnerRecord& record);
    std::int32_t NewPartnerNumber();
    // See the .cpp; true when found (position then holds it).
    bool FindText(std::string_view text, int mode, std::int32_t& position);
    std::string LineText(std::int32_t index);
    // After an accepted dialog: whether the record is still as TakeOut read it.
    bool IsUnchanged();
    // The search by number behind PartnerExists and ReadPartner: refreshes,
    // drops entries of records deleted elsewhere; found reads the record.
    bool PartnerSearch(std::int32_t number, PartnerRecord* record);

    const PartnerIndexEntry& Entry(std::int32_t index) const {
        return *ItemAt<PartnerIndexEntry>(index);
    }
    std::uint16_t SortOrder() const { return sortOrder_; }
    std::int32_t ScannedCount() const { return scanned_; }
    std::int32_t CurrentRecord() const { return currentRecNo_; }

    bool LastFound = false;       // of the last ReadPartner
    std::string DiscountChoices;  // at most 255 characters, lines ending CR LF
    // The raw NAZVY11 record the last ReadPartner found (delivery address, REZER).
    std::vector<std::uint8_t> LastRaw;

private:
    friend struct PartnerFileAccess;
    void LoadIndex();
    void LoadNew();
    bool ReadRaw(std::int32_t recNo);
    void ConvertRaw(PartnerRecord& record);
    void StoreFields(const PartnerRecord& record);
    bool AppendPartnerRecord(const PartnerRecord& record, std::int32_t& recNo);
    // Under the update lock: read again, compare the stamp, rewrite.
    bool RewritePartnerAt(std::int32_t recNo, const PartnerRecord& record);
    PartnerIndexEntry* MakeEntry(std::int32_t number, std::string_view inputName,
                                 std::string_view inputPlace, std::int32_t recNo) const;
    std::string EntryText(std::int32_t index);
    // The name of the record in the buffer as a search compares it.
    std::string BufferName();
    bool DataFileClosedMode() const;
    // Fields of the table by identifier, looked up once per layout.
    const RdaFieldDef* FieldDef(const char* id);
    std::string FieldText(const char* id);
    std::int32_t FieldNumber(const char* id);
    bool IsLive();
    // The same of a record given by its bytes (a run read in place).
    std::string FieldText(std::span<const std::uint8_t> record, const char* id);
    std::int32_t FieldNumber(std::span<const std::uint8_t> record, const char* id);
    bool IsLive(std::span<const std::uint8_t> record);

    std::unique_ptr<TRdaFile> file_;
    std::uint16_t sortOrder_ = 0;
    std::int32_t scanned_ = 0;
    std::uint16_t stamp_ = 0;
    std::int32_t currentRecNo_ = 0;
    std::int64_t knownSize_ = -1;
    std::set<std::int32_t> ownAppends_;  // appended here beyond the scanned count
    std::unordered_map<const char*, const RdaFieldDef*> fields_;
};

// The program-wide register; null while it is closed.
extern TSeznamODB* PartnerRegister;
// The fill character of partner-name notes: a line (196) while the register's
// dialog runs, a blank otherwise.
extern std::uint8_t PartnerNoteFillChar;

// NAZVY11's names: data file (with the index of the sort order in the
// accounting-tree mode) and definition.
std::string PartnerDataFileName(std::uint16_t sortOrder);
std::string PartnerDefinitionName();
// Data file reset before and closed after every access.
bool PartnerClosedFileMode();

void OpenPartnerRegister();
void ClosePartnerRegister();
bool PartnerExists(std::int32_t number);
void ReadPartner(std::int32_t number, PartnerRecord& record);
std::string PartnerName(std::int32_t number);
double PartnerMarkup(std::int32_t number);
std::uint16_t PartnerPriceLevel(std::int32_t number);
std::string PartnerType(std::int32_t number);
bool IsPartnerTypeZ20(std::int32_t number);
// The name of the record the last ReadPartner found as the accounting table
// holds it, up to 30 characters (the record keeps 20); empty when none was
// found.
std::string LastPartnerFullName();
// The partner last read keeps a delivery address of its own (DJINA).
bool LastPartnerDeliversElsewhere();
// The width of a line of the partner list (TSeznamODB::LineText).
inline constexpr int kPartnerLineWidth = 75;
// Four lines of 35 characters for the record the last ReadPartner found.
void PartnerDeliveryAddress(std::string (&lines)[4]);
// The lines of DeliveryAddressLines from the name and the delivery fields
// (input code page), before padding.
std::vector<std::string> DeliveryAddressLines(std::string_view name,
                                              const std::vector<std::string>& fields);
std::int32_t PartnerDiscountChoices(std::int32_t number);
// The partner's discount for a document line of the movement type, in
// hundredths of a percent: only with program option 128 and [KS3PAR]
// SLEVAODB 1, for issued invoices (SLEVAPARTNER bit 1) and cash sales (bit 2).
void LineDiscountForPartner(std::int32_t number, int movementType, std::uint16_t& discount);
void ExportPartnersText();
void SortPartnerFile();

}  // namespace kavlen
