/*
 * Maintains the files that stand beside the stock cards: a name index per warehouse and month, a
 * monthly item index across warehouses with an optional name-ordered companion, and the stock
 * limits of each warehouse. Index entries are searched and stored under a whole-file lock, and the
 * name index and name-ordered companion are rebuilt from their source when missing. Name entries
 * hold physical card positions, while companion entries hold logical positions in the item index.
 * Limits are read singly, through a table loaded in memory, or rebuilt through a work file.
 */
#include "stock/posting/card_indexes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/storage/record_field.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

std::unique_ptr<TItemIndexFile> ItemIndex;
std::unique_ptr<TLimitsFile> LimitsFile;

namespace {

constexpr std::int32_t kNameIndexRecLen = 48;
constexpr std::int32_t kItemIndexRecLen = 64;
constexpr std::int32_t kLimitsRecLen = 44;
constexpr std::int32_t kLimitsBlockFactor = 20;
constexpr int kAsciiPage = 4;

// First two characters plus last three, which drops whatever lies between: 01-005 and 01005 both
// give 01005. A code shorter than three characters gives just its first two.
std::string CodePart(std::string_view warehouse) {
    const std::string zz(warehouse.substr(0, std::min<std::size_t>(2, warehouse.size())));
    const std::string sss(warehouse.size() >= 3 ? warehouse.substr(warehouse.size() - 3)
                                                : std::string_view());
    return zz + sss;
}

// Cuts or pads with blanks to exactly n characters, so keys can be compared and joined by column.
std::string Fixed(std::string_view text, std::size_t n) {
    std::string s(text.substr(0, std::min(n, text.size())));
    s.resize(n, ' ');
    return s;
}

// At most 45 characters; ItemKeyAtNamePosition relies on the item key text starting after the
// first 30.
std::string NameKey(const StockCardRecord& card) {
    std::string key = CardNameAndKeyText(card);
    if (key.size() > 45) key.resize(45);
    return key;
}

// The accent-free upper-case form of a name, 30 characters.
std::string FoldedName(std::string_view name) {
    // Padding to 30 gives the sort in BuildNameFile and the search in FindNamePosition the same
    // width to compare.
    return Fixed(UpperStr(ConvertCP(name, InputCodePage, kAsciiPage)), 30);
}

void FatalWithEngineMessage(TIndexedFile& file) {
    // Copied before the file is closed, so closing cannot alter the text that is reported.
    const std::string message = file.ErrorMessage;
    file.CloseNoUpdate();
    FatalError(message);
}

}  // namespace

std::string NameIndexFileName(std::string_view warehouse) {
    // Warehouse 01005 with month text 03 gives KVM01005.J03 in the year's directory.
    return YearDataDir(WorkingPeriod.YearText2) + "KVM" + CodePart(warehouse) + ".J" +
           WorkingPeriod.MonthText;
}

std::string ItemIndexKey(std::string_view storedItem, int warehouseNumber) {
    // Must agree with ItemIndexKeyOfCode, or one card would get two entries: number 1005 is padded
    // to 01005, the same tail that code 01005 gives there.
    return Fixed(ItemKeyText(storedItem), 15) + PadLeftCh(std::to_string(warehouseNumber), 5, '0');
}

std::string ItemIndexKeyOfCode(std::string_view storedItem, std::string_view warehouseCode) {
    return Fixed(ItemKeyText(storedItem), 15) + CodePart(warehouseCode);
}

// ------------------------------------------------------------ name index

TCardNameIndex::~TCardNameIndex() {
    if (IsOpen()) Done();
}

bool TCardNameIndex::IsActive(const void* record) {
    // A deleted entry is marked by a reserved value in its position field, so no card may be
    // stored under that position.
    return RecordField<&CardNameIndexRecord::position>::Get(record) != kDeadNameEntry;
}

void TCardNameIndex::SetActive(void* record, bool active) {
    // Reactivating writes nothing here; the caller has to set a real position itself, as
    // UpdateNameIndex does before Store.
    if (!active) RecordField<&CardNameIndexRecord::position>::Set(record, kDeadNameEntry);
}

void TCardNameIndex::ErrorNotify(std::int32_t) {
    FatalWithEngineMessage(*this);
}

// Works in two steps: builds the month's index from all cards when the file is missing, then opens
// it unless it is already open. Callers must still test NameIndex, which stays null when either
// step fails. Building scans the card file and so moves its current position.
void TStockCardFile::EnsureNameIndex() {
    const std::string name = NameIndexFileName(Warehouse);
    if (!FileOrFolderExists(name)) {
        std::vector<CardNameIndexRecord> items;
        items.reserve(static_cast<std::size_t>(TotalRecords()));
        StockCardRecord card{};
        OpenProgressWindow(
            std::string("Třídění MS dle názvů - měsíc "_kam) + WorkingPeriod.MonthText, 0,
            TotalRecords());
        if (!First()) {
            while (!Eof() && OK()) {
                ReadSE(&card);
                if (!OK()) break;
                SetProgressWindowPos(LastPos());
                CardNameIndexRecord item{};
                item.key.Assign(NameKey(card));
                // The physical record number of the card, which ReadCardByPosition later passes to
                // ReadPhys.
                item.position = static_cast<std::uint16_t>(LastPos());
                items.push_back(item);
            }
        }
        CloseProgressWindow();
        auto built = std::make_unique<TCardNameIndex>();
        std::uint8_t header[kNameIndexRecLen] = {};
        built->InitRewrite(name, kNameIndexRecLen, kCardBlockFactor, header);
        if (!built->OK()) return;
        // Set before the sort, which compares through this object; the entries must be written in
        // the same Czech order that later searches assume.
        built->CompareMode = kCompareCzech;
        // A stable sort keeps cards with equal keys in reading order, so the first one read is the
        // one kept below.
        std::stable_sort(items.begin(), items.end(),
                         [&](const CardNameIndexRecord& a, const CardNameIndexRecord& b) {
                             return built->CompareKeys(a.key.View(), b.key.View(), kKeyLess);
                         });
        std::string previous;
        for (const CardNameIndexRecord& item : items) {
            if (!previous.empty() && item.key.View() == previous)
                continue;  // two cards of one name and key
            built->WriteSE(&item);
            previous = item.key.Str();
        }
        built->Done();
        First();
    }
    if (!NameIndex) {
        auto index = std::make_unique<TCardNameIndex>();
        // Static so that the buffer outlives this call, as the index stays open in NameIndex.
        static std::uint8_t header[kNameIndexRecLen];
        index->InitResetIS(name, header);
        index->CompareMode = kCompareCzech;
        if (index->OK() && index->IsOpen()) NameIndex = std::move(index);
    }
}

void TStockCardFile::CloseNameIndex() {
    NameIndex.reset();
}

std::int32_t TStockCardFile::NameIndexCount() {
    return NameIndex ? NameIndex->TotalRecords() : 0;
}

// By name it takes two steps: n selects an index entry, and the entry's physical position selects
// the card. Found tells the caller whether the buffer holds a card; it stays false for a deleted
// entry, a missing index or a read error.
void TStockCardFile::ReadCardByPosition(std::int32_t n, StockCardRecord& buffer, bool byName) {
    Found = false;
    if (!byName) {
        ReadInd(n, &buffer);
        Found = OK();
        return;
    }
    if (!NameIndex) return;
    NameIndex->ReadInd(n, &NameIndex->Record);
    if (!NameIndex->OK() || NameIndex->Record.position == kDeadNameEntry) return;
    ReadPhys(NameIndex->Record.position, &buffer);
    Found = OK();
}

std::string TStockCardFile::ItemKeyAtNamePosition(std::int32_t n) {
    if (!NameIndex) return {};
    NameIndex->ReadInd(n, &NameIndex->Record);
    const std::string_view key = NameIndex->Record.key.View();
    // Characters 31 to 45 of the key; a key of 30 or fewer has no item part and gives an empty
    // text.
    return key.size() > 30 ? std::string(key.substr(30, 15)) : std::string();
}

std::int32_t TStockCardFile::CardListPosition(const StockCardRecord& card, bool byName) {
    // In item order the card argument is not used: the answer is the place of the card file's last
    // keyed search, so the caller must have just looked the card up.
    if (!byName) return FoundLogicalNo();
    if (!NameIndex) return 0;
    CardNameIndexRecord probe{};
    probe.key.Assign(NameKey(card));
    bool found = false;
    NameIndex->ReadIS(&probe, found);
    return NameIndex->FoundLogicalNo();
}

std::int32_t TStockCardFile::FindByName(std::string_view text) {
    if (!NameIndex) return 0;
    std::string key(text.substr(0, std::min<std::size_t>(45, text.size())));
    UpperCaseCz(key, InputCodePage);
    CardNameIndexRecord probe{};
    probe.key.Assign(key);
    bool found = false;
    // The found flag is ignored on purpose of the return value: an incomplete name still yields
    // the position where the search ended.
    NameIndex->ReadIS(&probe, found);
    return NameIndex->FoundLogicalNo();
}

// Brings the name index in line with a card just stored. The card file must still be positioned on
// that card. A changed name or key means deleting the old entry and storing a new one; an
// unchanged entry causes no write.
void TStockCardFile::UpdateNameIndex(const StockCardRecord& oldCard, const StockCardRecord& newCard,
                                     bool existed) {
    // Taken first, because EnsureNameIndex may scan all cards to build the index and would leave
    // another position behind.
    const std::int32_t position = LastPos();
    // The index stays open with its card file: opened afresh for every
    // posting it would read all its appended entries again each time.
    EnsureNameIndex();
    if (!NameIndex) return;
    TCardNameIndex& index = *NameIndex;
    // One lock spans the search, the delete and the store, so another station cannot change the
    // index between them.
    index.LockWhole();
    const std::string newKey = NameKey(newCard);
    CardNameIndexRecord entry{};
    bool oldFound = false;
    if (existed) {
        entry.key.Assign(NameKey(oldCard));
        index.ReadIS(&entry, oldFound);
        if (oldFound && entry.key.View() != newKey)
            index.Delete(&entry);  // the card's name changed
    }
    // Writes unless the old entry was found with both the same key and the same card position.
    if (!(oldFound && entry.key.View() == newKey && entry.position == position)) {
        CardNameIndexRecord fresh{};
        fresh.key.Assign(newKey);
        bool found = false;
        index.ReadIS(&fresh, found);
        // The search uses the same buffer, so key and position are set again before storing; found
        // tells Store which case it has.
        fresh.key.Assign(newKey);
        fresh.position = static_cast<std::uint16_t>(position);
        index.Store(&fresh, found);
    }
    index.UnlockWhole();
}

// Removes the current month's name index of each warehouse. A file in use is passed over and the
// rest are still handled; EnsureNameIndex builds a deleted one again when it is next needed.
void DeleteNameIndexFiles(bool report) {
    for (int i = 1; i <= WarehouseCount(); ++i) {
        const std::string name = NameIndexFileName(WarehouseCodeAt(i));
        if (!FileOrFolderExists(name)) continue;
        if (FileInUse(name)) {
            if (report) ShowErrorBox("Index sdílen, nelze zrušit"_kam);
            continue;
        }
        DeleteFile(name);
    }
}

// ------------------------------------------------------------ item index

TItemIndexFile::~TItemIndexFile() {
    if (IsOpen()) Done();
}

// Closes the name-ordered companion before the index itself; the destructor comes through here as
// well.
void TItemIndexFile::Done() {
    if (NameFile) {
        NameFile->Done();
        NameFile.reset();
    }
    TIndexedFile::Done();
}

void TItemIndexFile::ErrorNotify(std::int32_t) {
    FatalWithEngineMessage(*this);
}

bool TItemIndexFile::Open(bool byName) {
    InitResetIS(CardIndexFileName(WorkingPeriod.MonthText, 1), Header);
    // Reset before the checks, so a failed open does not leave the object in name order.
    ByName = false;
    if (!OK() || !IsOpen()) return false;
    if (byName) {
        ByName = true;
        // Needs the index already open, since it counts its records and may read them all.
        OpenNameFile();
    }
    return true;
}

bool TItemIndexFile::Create() {
    const std::string name = CardIndexFileName(WorkingPeriod.MonthText, 1);
    ForceFileDir(name);
    InitRewrite(name, kItemIndexRecLen, kCardBlockFactor, Header);
    ByName = false;
    return OK();
}

void TItemIndexFile::OpenNameFile() {
    const std::string name = CardIndexFileName(WorkingPeriod.MonthText, 2);
    FileInfo info;
    // The companion must hold exactly one entry per index record. A file of 200 entries beside an
    // index of 201 records is rebuilt, as is a missing one.
    if (GetFileInfo(name, &info) != 0 ||
        info.size != static_cast<std::int64_t>(sizeof(ItemIndexNameRecord)) * TotalRecords())
        BuildNameFile();
    NameFile = std::make_unique<TStdFile>();
    NameFile->Init(name, &NameRecord, sizeof NameRecord);
}

void TItemIndexFile::BuildNameFile() {
    std::vector<ItemIndexNameRecord> names;
    ItemIndexRecord record{};
    std::int32_t logical = 0;
    if (!First()) {
        while (!Eof() && OK()) {
            ReadSE(&record);
            if (!OK()) break;
            ItemIndexNameRecord item{};
            item.name.Assign(FoldedName(record.name.View()));
            // Counts from 0 in index order, the number ReadAt later gives to ReadInd. Changing the
            // order or skipping a record here would make names point to wrong items.
            item.logical = logical++;
            names.push_back(item);
        }
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const ItemIndexNameRecord& a, const ItemIndexNameRecord& b) {
                         // Compares all 30 bytes as unsigned values, the order FindNamePosition
                         // searches by; equal names keep item order.
                         return std::memcmp(a.name.chars, b.name.chars, 30) < 0;
                     });
    std::string bytes(names.size() * sizeof(ItemIndexNameRecord), '\0');
    // The test avoids handing memcpy the null pointer an empty vector may return.
    if (!names.empty()) std::memcpy(bytes.data(), names.data(), bytes.size());
    ReplaceFileContents(CardIndexFileName(WorkingPeriod.MonthText, 2), bytes);
}

// Looks for an item key of up to 20 characters and leaves the record it stopped on in Record. The
// returned position is in the current order: logical in item order, or a place in the companion
// file when ByName is set.
std::int32_t TItemIndexFile::FindItem(std::string_view key) {
    Record = ItemIndexRecord{};
    Record.key.Assign(key.substr(0, std::min<std::size_t>(20, key.size())));
    bool found = false;
    ReadIS(&Record, found);
    std::int32_t logical = FoundLogicalNo();
    if (!found && logical < TotalRecords()) {
        ReadInd(logical, &Record);
        // Only the 15 item characters count here, so a key without a warehouse part stops at the
        // item's first record, whatever its warehouse.
        const std::string wanted = Fixed(key, 15);
        // Steps forward over smaller items. When none is left, logical equals TotalRecords while
        // Record still holds the last record read.
        while (OK() && Fixed(Record.key.View(), 15) < wanted && ++logical < TotalRecords())
            ReadInd(logical, &Record);
    }
    return ByName ? FindNamePosition(Record.name.View()) : logical;
}

std::int32_t TItemIndexFile::FindItemRecord(std::string_view key, ItemIndexRecord& record) {
    const std::int32_t position = FindItem(key);
    // FindItem leaves its record in the member buffer; its name search uses NameRecord, so Record
    // is still the item's.
    record = Record;
    return position;
}

void TItemIndexFile::ReadAt(std::int32_t position, ItemIndexRecord& record) {
    std::int32_t logical = position;
    // In name order the position is first translated through the companion file into a logical
    // index position.
    if (ByName && NameFile) {
        NameFile->ReadAt(position);
        logical = NameRecord.logical;
    }
    ReadInd(logical, &Record);
    record = Record;
}

int TItemIndexFile::WarehouseAt(std::int32_t position) {
    ItemIndexRecord record{};
    ReadAt(position, record);
    const std::string_view key = record.key.View();
    // The last five characters are the warehouse, so a key ending in 01005 gives 1005.
    return static_cast<int>(TextToLong(key.size() >= 5 ? key.substr(key.size() - 5) : key));
}

// Binary search for the place of a name in the companion file. With ALFA, BETA and GAMA, the text
// B moves hi to 1, sorts after ALFA and returns 1; Z moves lo to 1 and returns 2, the last entry.
// With no entries or no companion it returns 0.
std::int32_t TItemIndexFile::FindNamePosition(std::string_view text) {
    if (!NameFile) return 0;
    const std::int32_t count = NameFile->FileSize();
    if (count <= 0) return 0;
    const std::string key =
        Fixed(UpperStr(ConvertCP(text, InputCodePage, kAsciiPage)), 30).substr(0, 30);
    auto nameAt = [&](std::int32_t n) {
        NameFile->ReadAt(n);
        return Fixed(NameRecord.name.View(), 30);
    };
    std::int32_t lo = 0, hi = count - 1;
    // Stops when lo and hi are neighbours, leaving the final choice to one more comparison; a
    // single entry skips the loop.
    while (lo + 1 < hi) {
        const std::int32_t mid = (lo + hi) / 2;
        if (key < nameAt(mid))
            hi = mid;
        else
            lo = mid;
    }
    return key > nameAt(lo) ? hi : lo;
}

void MakeItemIndexRecord(const StockCardRecord& card, ItemIndexRecord& record) {
    record = ItemIndexRecord{};
    // The warehouse comes from the global CardWarehouse, not from the card, so it must name the
    // warehouse the card belongs to.
    record.key.Assign(ItemIndexKeyOfCode(card.item.View(), CardWarehouse));
    record.name = card.name.View();
    record.averagePrice = card.averagePrice;
    record.balanceQuantity = card.balanceQuantity;
}

// Opens the month's item index in item order if it is enabled, present and not yet open. Otherwise
// it returns quietly, so callers must test ItemIndex before using it.
void OpenItemIndexForUpdate() {
    if (NoItemIndex() || ItemIndex) return;
    const std::string name = CardIndexFileName(WorkingPeriod.MonthText, 1);
    // The program makes the index under its own spelling of the name: beside
    // the month's document file so spelled one look tells that it is missing,
    // for every posting while it is.
    if (DocumentFile && !DocumentFile->ProgramFileMayExist(name)) return;
    if (!FileOrFolderExists(name)) return;
    auto index = std::make_unique<TItemIndexFile>();
    if (index->Open(false) && index->OK()) ItemIndex = std::move(index);
}

void UpdateItemIndexEntry(TItemIndexFile& index, const StockCardRecord& card, std::string_view name,
                          int warehouseNumber, double averagePrice, double balance) {
    index.LockWhole();
    ItemIndexRecord record{};
    record.key.Assign(ItemIndexKey(card.item.View(), warehouseNumber));
    bool found = false;
    index.ReadIS(&record, found);
    // The search shares this buffer, so the key is written again before the entry is stored.
    record.key.Assign(ItemIndexKey(card.item.View(), warehouseNumber));
    record.name = name;
    record.averagePrice = averagePrice;
    record.balanceQuantity = balance;
    index.Store(&record, found);
    index.UnlockWhole();
}

void CloseItemIndex() {
    ItemIndex.reset();
}

bool DeleteItemIndexFiles() {
    const std::string name = CardIndexFileName(WorkingPeriod.MonthText, 1);
    // Refuses while this program holds the index open or the file is in use elsewhere.
    if (ItemIndex || FileInUse(name)) return false;
    DeleteFile(name);
    // The companion goes too, as its logical numbers refer to the deleted index.
    DeleteFile(CardIndexFileName(WorkingPeriod.MonthText, 2));
    return true;
}

// ------------------------------------------------------------ limits

TLimitsFile::~TLimitsFile() {
    if (IsOpen()) Done();
}

void TLimitsFile::ErrorNotify(std::int32_t) {
    FatalWithEngineMessage(*this);
}

bool TLimitsFile::OpenKeyed(std::string_view warehouse) {
    InitResetIS(StockLimitsFileName(warehouse), Header);
    // Must match the mode set in CreateNamed, or keyed searches would assume another order than
    // the file was written in.
    CompareMode = ItemKeyType() == 3 ? kCompareRadix40 : kCompareOrdinal;
    return OK() && IsOpen();
}

bool TLimitsFile::OpenSequential(std::string_view warehouse) {
    ResetSE(StockLimitsFileName(warehouse), Header);
    return OK() && IsOpen();
}

bool TLimitsFile::Create(std::string_view warehouse) {
    return CreateNamed(StockLimitsFileName(warehouse));
}

bool TLimitsFile::CreateNamed(std::string_view name) {
    ForceFileDir(name);
    InitRewrite(name, kLimitsRecLen, kLimitsBlockFactor, Header);
    CompareMode = ItemKeyType() == 3 ? kCompareRadix40 : kCompareOrdinal;
    return OK() && IsOpen();
}

bool OpenLimitsFile(std::string_view warehouse) {
    // The former file is closed first, so after a false return LimitsFile is null and not left on
    // another warehouse.
    CloseLimitsFile();
    if (!FileOrFolderExists(StockLimitsFileName(warehouse))) return false;
    auto file = std::make_unique<TLimitsFile>();
    if (!file->OpenKeyed(warehouse)) return false;
    LimitsFile = std::move(file);
    return true;
}

void CloseLimitsFile() {
    LimitsFile.reset();
}

// Stores one card's limits in the file of the current CardWarehouse, opening and closing it for
// the call. Without a limits file nothing is written.
void WriteCardLimits(const StockCardRecord& card) {
    if (!OpenLimitsFile(CardWarehouse)) return;
    TLimitsFile& file = *LimitsFile;
    LimitsRecord record{};
    record.item = card.item.View();
    file.LockWhole();
    bool found = false;
    file.ReadIS(&record, found);
    record.minimumStock = card.minimumStock;
    record.maximumStock = card.maximumStock;
    // Bit 0 is left out, as it belongs to the card and not to its limits: flags 5 are stored as 4.
    record.flags = static_cast<std::int16_t>(card.flags & ~1);
    record.markup = card.markup;
    file.Store(&record, found);
    file.UnlockWhole();
    CloseLimitsFile();
}

namespace {

void ApplyLimitsRecord(const LimitsRecord& record, StockCardRecord& card) {
    card.minimumStock = record.minimumStock;
    card.maximumStock = record.maximumStock;
    card.markup = record.markup;
    // Keeps the card's own bit 0 and takes bits 1 to 7 from the limits: card flags 3 with record
    // flags 4 give 5.
    card.flags = static_cast<std::uint8_t>((card.flags & 1) | (record.flags & 0xFF & ~1));
}

}  // namespace

void ReadCardLimits(TLimitsFile& file, StockCardRecord& card) {
    if (!file.OK() || !file.IsOpen()) return;
    LimitsRecord record{};
    record.item = card.item.View();
    bool found = false;
    file.ReadIS(&record, found);
    // A card without a limits record keeps the values it already has.
    if (found) ApplyLimitsRecord(record, card);
}

// Keys meet as a keyed search of the file finds them: radix-40 keys by their
// unpacked text, others byte for byte.
std::string TCardLimitsTable::KeyOf(std::string_view storedItem) const {
    // The item goes through a record so that RecordKey takes the key just as it lies in the file.
    LimitsRecord probe{};
    probe.item = storedItem;
    const std::string_view key = RecordKey(&probe, sizeof probe);
    return radix40_ ? UnpackRadix40(key) : std::string(key);
}

void TCardLimitsTable::Load(std::string_view warehouse) {
    // Cleared before any return, so a missing or unreadable file leaves an empty table and Apply
    // changes nothing.
    records_.clear();
    if (!FileOrFolderExists(StockLimitsFileName(warehouse))) return;
    TLimitsFile file;
    if (!file.OpenKeyed(warehouse)) return;
    // Has to be set before the loop, because KeyOf depends on it; the table must be built and
    // searched with the same key form.
    radix40_ = file.CompareMode == kCompareRadix40;
    records_.reserve(static_cast<std::size_t>(std::max<std::int32_t>(file.TotalRecords(), 0)));
    LimitsRecord record{};
    if (!file.First()) {
        while (!file.Eof() && file.OK()) {
            file.ReadSE(&record);
            if (!file.OK()) break;
            // The first of two records of one key is the one a search finds.
            records_.try_emplace(KeyOf(record.item.View()), record);
        }
    }
    file.Done();
}

void TCardLimitsTable::Apply(StockCardRecord& card) const {
    if (records_.empty()) return;
    if (const auto at = records_.find(KeyOf(card.item.View())); at != records_.end())
        ApplyLimitsRecord(at->second, card);
}

void CreateLimitsFromCards(std::string_view warehouse) {
    TLimitsFile file;
    if (!file.Create(warehouse)) return;
    if (CardFile && !CardFile->First()) {
        StockCardRecord card{};
        while (!CardFile->Eof() && CardFile->OK()) {
            CardFile->ReadSE(&card);
            if (!CardFile->OK()) break;
            // A card with both limits at 0 gets no record; a minimum of 0 with a maximum of 5
            // does.
            if (static_cast<long double>(card.minimumStock) == 0 &&
                static_cast<long double>(card.maximumStock) == 0)
                continue;
            LimitsRecord record{};
            record.item = card.item.View();
            record.minimumStock = card.minimumStock;
            record.maximumStock = card.maximumStock;
            file.WriteSE(&record);
        }
    }
    file.Done();
}

void RebuildLimits(std::string_view warehouse) {
    if (FileInUse(StockLimitsFileName(warehouse))) return;
    OpenProgressWindow(std::string("Rekonstrukce limitů sklad "_kam) + std::string(warehouse), 0,
                       0);
    RebuildLimitsFile(warehouse);
    CloseProgressWindow();
}

// Collects the limits file and the extra records beside it, sorts them, drops duplicate items and
// writes a work file that is then copied over the original. The caller checks beforehand that the
// file is not in use, as RebuildLimits does.
void RebuildLimitsFile(std::string_view warehouse) {
    const std::string name = StockLimitsFileName(warehouse);
    const std::string lup = StockLimitsLupFileName(warehouse);
    const std::string work = ProgramDirectory + "LIMITY.$$$";
    std::vector<LimitsRecord> records;
    if (FileOrFolderExists(name)) {
        TLimitsFile old;
        const int mode = FileMode;
        FileMode = 18;
        const bool opened = old.OpenSequential(warehouse);
        // FileMode is shared by the whole program, so it is put back right after the open, whether
        // that succeeded or not.
        FileMode = mode;
        if (opened) {
            // Reads by physical number from 1, so the result does not depend on the order of the
            // old file.
            for (std::int32_t n = 1; n <= old.TotalRecords() && old.OK(); ++n) {
                LimitsRecord r{};
                old.ReadPhys(n, &r);
                if (old.OK()) records.push_back(r);
            }
            old.Done();
        }
        if (FileOrFolderExists(lup)) {
            TStdFile extra;
            LimitsRecord r{};
            extra.Init(lup, &r, sizeof r);
            if (extra.OK()) {
                const std::int32_t count = extra.FileSize();
                for (std::int32_t n = 0; n < count && extra.OK(); ++n) {
                    extra.ReadAt(n);
                    // Marks an extra record. The negative maximum sorts it ahead of a file record
                    // of the same item, so it is the one kept: -1 comes before 50, and the maximum
                    // is then written as 0.
                    r.maximumStock = -1.0L;
                    records.push_back(r);
                }
                extra.Done();
            }
            DeleteFile(lup);
        }
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const LimitsRecord& a, const LimitsRecord& b) {
                         const std::string ka = Fixed(ItemKeyText(a.item.View()), 15),
                                           kb = Fixed(ItemKeyText(b.item.View()), 15);
                         if (ka != kb) return ka < kb;
                         return static_cast<long double>(a.maximumStock) <
                                static_cast<long double>(b.maximumStock);
                     });
    // This program's own handle must be gone before the file is replaced.
    CloseLimitsFile();
    {
        TLimitsFile fresh;
        if (!fresh.CreateNamed(work)) return;
        std::string previous;
        bool any = false;
        // Taken by value, so setting the marker back to 0 changes just the copy that is written.
        for (LimitsRecord r : records) {
            if (static_cast<long double>(r.maximumStock) < 0) r.maximumStock = 0.0L;
            const std::string key = r.item.Str();
            // After the sort equal items are neighbours, so remembering one key is enough; any
            // keeps the first record from being mistaken for a repeat.
            if (any && key == previous) continue;
            fresh.WriteSE(&r);
            previous = key;
            any = true;
        }
        // Closed before the copy, so that the complete work file is what replaces the old one.
        fresh.Done();
    }
    CopyFile(work, name, false);
    DeleteFile(work);
}

}  // namespace kavlen
