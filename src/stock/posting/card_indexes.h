#pragma once
// The three small files beside the card files.
//
// Name index KVM<ZZ><SSS>.J<mm> (year data directory): an indexed file of
// 48-byte CardNameIndexRecords in Czech order of the card's upper-cased name
// (30) and item-key text (15), each with the card's physical position. A
// posting that changes a card's name replaces its entry: the old entry is
// marked dead (position 65535), so a renamed card is listed once. Once
// opened, the name index stays open with its card file.
//
// Item index KVM-IND.M<mm>: 64-byte ItemIndexRecords of every warehouse's
// cards (item text + warehouse number, name, average price, balance), and
// its by-name file KVM-IND_.M<mm> of 35-byte records in byte order of the
// accent-free upper-case name, rebuilt whenever its size does not fit.
//
// Limits KVM<ZZ><SSS>.LIM (data directory): 44-byte LimitsRecords per item,
// for every month; records of a KVM<ZZ><SSS>.LUP win at the next rebuild.
//
// Stations. Each file is updated under its own update lock, taken after the
// card file's lock has been released. Deleting an index leaves a file alone
// that another station holds. An engine error ends the program with the
// engine's message.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/numbers/stock_card_record.h"
#include "base/storage/indexed_file.h"
#include "base/storage/std_file.h"

namespace kavlen {

inline constexpr std::uint16_t kDeadNameEntry = 65535;

class TCardNameIndex : public TIndexedFile {
public:
    ~TCardNameIndex() override;
    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    void ErrorNotify(std::int32_t code) override;
    CardNameIndexRecord Record{};
};

class TItemIndexFile : public TIndexedFile {
public:
    ~TItemIndexFile() override;
    // Keyed open of the month's item index; with byName also its by-name file.
    bool Open(bool byName);
    bool Create();
    void OpenNameFile();
    void BuildNameFile();
    std::int32_t FindItem(std::string_view key);
    std::int32_t FindItemRecord(std::string_view key, ItemIndexRecord& record);
    void ReadAt(std::int32_t position, ItemIndexRecord& record);
    int WarehouseAt(std::int32_t position);
    std::int32_t FindNamePosition(std::string_view text);
    void Done() override;
    void ErrorNotify(std::int32_t code) override;

    ItemIndexRecord Record{};
    ItemIndexNameRecord NameRecord{};
    bool ByName = false;
    std::unique_ptr<TStdFile> NameFile;
    std::uint8_t Header[64] = {};
};

class TLimitsFile : public TIndexedFile {
public:
    ~TLimitsFile() override;
    bool OpenKeyed(std::string_view warehouse);
    bool OpenSequential(std::string_view warehouse);
    bool Create(std::string_view warehouse);
    bool CreateNamed(std::string_view name);
    void ErrorNotify(std::int32_t code) override;
    LimitsRecord Record{};
    std::uint8_t Header[44] = {};
};

std::string NameIndexFileName(std::string_view warehouse);
std::string ItemIndexKey(std::string_view storedItem, int warehouseNumber);
std::string ItemIndexKeyOfCode(std::string_view storedItem, std::string_view warehouseCode);

// --- item index, program-wide
extern std::unique_ptr<TItemIndexFile> ItemIndex;
void MakeItemIndexRecord(const StockCardRecord& card, ItemIndexRecord& record);
void OpenItemIndexForUpdate();
void UpdateItemIndexEntry(TItemIndexFile& index, const StockCardRecord& card, std::string_view name,
                          int warehouseNumber, double averagePrice, double balance);
void CloseItemIndex();
// False when the item index is open here or held by another station.
bool DeleteItemIndexFiles();
void DeleteNameIndexFiles(bool report);

// --- limits, program-wide
extern std::unique_ptr<TLimitsFile> LimitsFile;
bool OpenLimitsFile(std::string_view warehouse);
void CloseLimitsFile();
void WriteCardLimits(const StockCardRecord& card);
void ReadCardLimits(TLimitsFile& file, StockCardRecord& card);

// A warehouse's limits held in memory, for runs that give every card of the
// warehouse its limits (the new month, the month's recalculation): one
// reading of the file in key order instead of a keyed search per card.
class TCardLimitsTable {
public:
    // Reads the limits file of the warehouse when there is one; an empty
    // table otherwise. An engine error ends the program, as every limits
    // file access does.
    void Load(std::string_view warehouse);
    // The card's limits, markup and flags from its record, as ReadCardLimits.
    void Apply(StockCardRecord& card) const;

private:
    std::string KeyOf(std::string_view storedItem) const;
    std::unordered_map<std::string, LimitsRecord> records_;
    bool radix40_ = false;
};
void CreateLimitsFromCards(std::string_view warehouse);
void RebuildLimits(std::string_view warehouse);
void RebuildLimitsFile(std::string_view warehouse);

}  // namespace kavlen
