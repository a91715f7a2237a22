/*
 * Keeps the warehouses in one global list, loads it from KVC04.DAT or the parameter record,
 * answers lookups on it and merges local edits back into the file. CreateWarehouseList has to run
 * first; while the list is null, lookups by code or position give neutral values. Records become
 * entries in EntryFromRecord and return through RecordFromEntry, which gives them one form that
 * can be compared byte by byte. KeepAsRead takes a snapshot and numbers the entries, the list
 * window edits them through TakeOut and TakeIn, and SaveWarehouseList works out from the snapshot
 * what this station changed.
 */
#include "codelists/own_lists/warehouses.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/item_keys.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"

namespace kavlen {

TSeznamSkladu* SeznamSkladu = nullptr;

namespace {

constexpr std::string_view kSentinelCode = "$$$$$$";

// A three-character code gets plant 00, so "123" becomes "00/123"; a code of any other length
// passes unchanged.
std::string FullCode(std::string_view code) {
    return code.size() == 3 ? "00/" + std::string(code) : std::string(code);
}

// The caller owns the new entry until a list takes it over. Its origin stays -1, so it counts as
// added here until KeepAsRead or TakeIn sets another value.
TWarehouseEntry* EntryFromRecord(const WarehouseFileRecord& record) {
    auto* entry = new TWarehouseEntry;
    entry->code = FullCode(record.code.View());
    entry->name = record.name.Str();
    entry->plant = record.plant;
    entry->centre = record.centre;
    entry->materialGroup = record.materialGroup;
    entry->notPosted = record.notPosted;
    entry->materialGroupStorage = record.materialGroupStorage;
    entry->station = record.station;
    entry->establishedFrom = record.establishedFrom;
    return entry;
}

WarehouseFileRecord RecordFromEntry(const TWarehouseEntry& entry) {
    WarehouseFileRecord record;
    // Equal entries must give equal bytes, text tails included, because SameRecord compares the
    // records raw.
    record.code.Assign(entry.code, true);
    record.name.Assign(entry.name, true);
    record.plant = entry.plant;
    record.centre = entry.centre;
    record.materialGroup = entry.materialGroup;
    // A value loaded by EntryFromRecord came from a single byte, so narrowing it back loses
    // nothing.
    record.notPosted = static_cast<std::uint8_t>(entry.notPosted);
    record.materialGroupStorage = static_cast<std::uint8_t>(entry.materialGroupStorage);
    record.station = entry.station;
    record.establishedFrom = entry.establishedFrom;
    return record;
}

// The records of KVC04.DAT's bytes in file order (a part record at the end
// is not one), with their texts cut to their sizes.
std::vector<WarehouseFileRecord> ParseWarehouseFile(const std::string& bytes) {
    std::vector<WarehouseFileRecord> records;
    // With 100 bytes, records are read at 0 and 48; at 96 a whole record no longer fits and the
    // last 4 bytes are left out.
    for (std::size_t at = 0; at + sizeof(WarehouseFileRecord) <= bytes.size();
         at += sizeof(WarehouseFileRecord)) {
        WarehouseFileRecord record;
        std::memcpy(&record, bytes.data() + at, sizeof record);
        // The length byte comes straight from the file; one above the capacity would make the text
        // run into the fields behind it.
        if (record.code.length > 6) record.code.length = 6;
        if (record.name.length > 30) record.name.length = 30;
        records.push_back(record);
    }
    return records;
}

// A record as the list writes it: the full code, nothing behind the texts.
WarehouseFileRecord Normalised(const WarehouseFileRecord& record) {
    const std::unique_ptr<TWarehouseEntry> entry(EntryFromRecord(record));
    return RecordFromEntry(*entry);
}

std::string RecordBytes(const std::vector<WarehouseFileRecord>& records) {
    std::string bytes;
    for (const WarehouseFileRecord& record : records)
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    return bytes;
}

// Works only for records that both came out of RecordFromEntry: raw file records may hold a short
// code or leftovers behind the texts. The struct is packed, so no padding bytes disturb the
// comparison.
bool SameRecord(const WarehouseFileRecord& a, const WarehouseFileRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// `now` with every field that this station changed from `read` to `mine`.
WarehouseFileRecord MergeFields(const WarehouseFileRecord& read, const WarehouseFileRecord& mine,
                                WarehouseFileRecord now) {
    // A three-way merge of one field: read 1, mine 1, now 2 stays 2, the other station's edit;
    // read 1, mine 3, now 2 becomes 3.
    auto take = [](const auto& was, const auto& is, auto& into) {
        if (!(was == is)) into = is;
    };
    // The edit dialog pads the name with blanks: padding is no change.
    auto unpadded = [](std::string_view text) {
        // For a text of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // result is empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    };
    if (read.code.View() != mine.code.View()) now.code = mine.code;
    if (unpadded(read.name.View()) != unpadded(mine.name.View())) now.name = mine.name;
    take(read.plant, mine.plant, now.plant);
    take(read.centre, mine.centre, now.centre);
    take(read.materialGroup, mine.materialGroup, now.materialGroup);
    take(read.notPosted, mine.notPosted, now.notPosted);
    take(read.materialGroupStorage, mine.materialGroupStorage, now.materialGroupStorage);
    take(read.station, mine.station, now.station);
    take(read.establishedFrom, mine.establishedFrom, now.establishedFrom);
    return Normalised(now);
}

// This station's changes of `list` since it was read, put onto the file's
// warehouses as they are now. A warehouse is known by its code in the file;
// one that this station changed and another deleted or recoded meanwhile
// comes back as changed here, and a code that this station gives a
// warehouse replaces another warehouse of that code (the later edit wins).
std::vector<WarehouseFileRecord> MergeIntoFile(const TSeznamSkladu& list,
                                               std::vector<WarehouseFileRecord> file) {
    // The snapshot holds full codes, so an old "123" in the file has to become "00/123" before the
    // lookups by code can match it.
    for (WarehouseFileRecord& record : file) record = Normalised(record);
    const std::vector<WarehouseFileRecord>& asRead = list.AsRead();
    // SIZE_MAX means not found; as the default for skip it equals no real index, so nothing is
    // skipped.
    auto find = [&file](std::string_view code, std::size_t skip = SIZE_MAX) -> std::size_t {
        for (std::size_t i = 0; i < file.size(); ++i)
            if (i != skip && file[i].code.View() == code) return i;
        return SIZE_MAX;
    };
    // Writes the record at i, removing any other warehouse of its code.
    auto put = [&](std::size_t i, const WarehouseFileRecord& record) {
        // The record is written before the erase, while i is still right. Removing a twin in front
        // of i shifts the positions, so callers look a code up again instead of keeping an index.
        file[i] = record;
        if (const std::size_t twin = find(record.code.View(), i); twin != SIZE_MAX) {
            file.erase(file.begin() + static_cast<std::ptrdiff_t>(twin));
        }
    };

    // An origin outside the snapshot is treated like -1, which makes the entry an added one and
    // keeps the indexing below within range.
    auto origin = [&](std::int32_t i) -> std::int32_t {
        const std::int32_t o = list.Entry(i)->origin;
        return o >= 0 && static_cast<std::size_t>(o) < asRead.size() ? o : -1;
    };
    // Deleted here: gone from the file too.
    std::vector<bool> kept(asRead.size(), false);
    // A snapshot position that no entry names as its origin belongs to a warehouse deleted here.
    for (std::int32_t i = 0; i < list.Warehouses(); ++i) {
        if (origin(i) >= 0) kept[static_cast<std::size_t>(origin(i))] = true;
    }
    // Deletions come before changes. If A was deleted here and B recoded to A, a later deletion by
    // code would hit the recoded B.
    for (std::size_t k = 0; k < asRead.size(); ++k) {
        if (kept[k]) continue;
        if (const std::size_t at = find(asRead[k].code.View()); at != SIZE_MAX) {
            file.erase(file.begin() + static_cast<std::ptrdiff_t>(at));
        }
    }
    // Changed here: the changed fields put onto the file's warehouse.
    std::vector<std::int32_t> toPlace;  // positions in the list, in list order
    for (std::int32_t i = 0; i < list.Warehouses(); ++i) {
        if (origin(i) < 0) {
            toPlace.push_back(i);
            continue;
        }
        const WarehouseFileRecord& read = asRead[static_cast<std::size_t>(origin(i))];
        const WarehouseFileRecord mine = RecordFromEntry(*list.Entry(i));
        // Untouched entries are left alone, so another station's edit of such a warehouse stays,
        // and one it deleted does not come back.
        if (SameRecord(read, mine)) continue;
        // The lookup uses the code as read, because the entry's present code may be the very thing
        // that changed.
        if (const std::size_t at = find(read.code.View()); at != SIZE_MAX) {
            put(at, MergeFields(read, mine, file[at]));
        } else {
            toPlace.push_back(i);
        }
    }
    // Added warehouses (and changed ones the file lost) go after the warehouse
    // they follow in this station's list, or first.
    for (std::int32_t i : toPlace) {
        const WarehouseFileRecord mine = RecordFromEntry(*list.Entry(i));
        // The code is already in the file, for instance added by another station as well: this
        // station's record replaces it whole, without a field merge.
        if (const std::size_t at = find(mine.code.View()); at != SIZE_MAX) {
            put(at, mine);
            continue;
        }
        std::size_t at = 0;
        // Walks back to the nearest predecessor the file still has. With the list A, N1, N2, B and
        // the file A, B, N1 goes in at 1 behind A; N2 then finds N1 and goes in at 2, so added
        // neighbours keep their order.
        for (std::int32_t before = i - 1; before >= 0; --before) {
            if (const std::size_t anchor = find(list.Entry(before)->code); anchor != SIZE_MAX) {
                at = anchor + 1;
                break;
            }
        }
        file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), mine);
    }
    return file;
}

// Position (1-based) of a warehouse, or null.
const TWarehouseEntry* At(int n) {
    if (SeznamSkladu == nullptr || n < 1 || n > SeznamSkladu->Warehouses()) return nullptr;
    return SeznamSkladu->Entry(n - 1);
}

// FindWarehouse gives 0 for an unknown code, which At turns into null. It also turns away the
// sentinel's position, so no caller gets the sentinel as a warehouse.
const TWarehouseEntry* Find(std::string_view code) {
    return At(FindWarehouse(code));
}

void BuildFromParamRecord(TSeznamSkladu& list) {
    const TParamRecord& p = ParamRecord();
    // Whatever count is stored, at most 20 slots are read, and none for a negative count.
    const int count = std::clamp<int>(p.warehouseCount, 0, 20);
    for (int i = 0; i < count; ++i) {
        WarehouseFileRecord record;
        record.code = p.warehouseCodes[i];
        if (record.code.length > 6) record.code.length = 6;
        record.name = p.warehouseNames[i];
        if (record.name.length > 30) record.name.length = 30;
        record.plant = p.warehousePlantCentre[i].plant;
        record.centre = p.warehousePlantCentre[i].centre;
        record.materialGroup = p.warehouseMaterialGroup[i];
        // One number carries two settings: the low byte is notPosted, the high byte the storage.
        // 257 gives 1 and 1, 256 gives 0 and 1.
        record.notPosted = static_cast<std::uint8_t>(p.warehousePostingStorage[i] & 0xFF);
        record.materialGroupStorage = static_cast<std::uint8_t>(p.warehousePostingStorage[i] >> 8);
        record.station = p.warehouseStation[i];
        record.establishedFrom = static_cast<std::uint16_t>(p.warehouseSincePeriod[i]);
        list.AddWarehouse(record);
    }
}

}  // namespace

// Room for one item more than the warehouse limit, since the sentinel takes a place too.
TSeznamSkladu::TSeznamSkladu() : TAccessCollection(kMaxWarehouses + 1, 1) {
    auto* sentinel = new TWarehouseEntry;
    sentinel->code = kSentinelCode;
    Insert(sentinel);
}

TSeznamSkladu::~TSeznamSkladu() {
    FreeAll();
}

void TSeznamSkladu::AddWarehouse(const WarehouseFileRecord& record) {
    // Count() - 1 is the sentinel's own position; inserting there pushes it back by one and keeps
    // it last. The max covers a list without any item.
    AtInsert(std::max(Count() - 1, 0), EntryFromRecord(record));
}

// Afterwards each origin is an index into asRead_, which MergeIntoFile depends on. Call it only
// when the list mirrors the file: edits made before the call would no longer be seen as changes.
void TSeznamSkladu::KeepAsRead() {
    asRead_.clear();
    for (std::int32_t i = 0; i < Warehouses(); ++i) {
        Entry(i)->origin = i;
        asRead_.push_back(RecordFromEntry(*Entry(i)));
    }
}

void TSeznamSkladu::GetText(std::int32_t index, std::string& line) {
    if (index == Count() - 1) {
        line = " ";
        return;
    }
    const TWarehouseEntry& e = *Entry(index);
    // Single-plant mode hides the plant but keeps the column width: "00/123" is shown as three
    // blanks and "123".
    std::string code = SinglePlantMode
                           ? "   " + e.code.substr(e.code.size() >= 3 ? e.code.size() - 3 : 0)
                           : e.code;
    line = "Sklad: " + IntToStrWidth(index + 1, 2) + "   " + code + " " +
           PadRight(30, e.name).substr(0, 30) + IntToStrWidth(e.materialGroup, 4) + "    " +
           (e.notPosted == 0 ? "ANO" : " NE");
}

void TSeznamSkladu::DisabledCommands(std::int32_t index, CommandSet& commands) {
    commands = CommandSet();
    // The last line is the sentinel, which must be neither edited nor deleted.
    if (index >= Count() - 1) {
        commands.Include(kCmEdit);
        commands.Include(kCmDelete);
    }
}

void TSeznamSkladu::SetNew(void* record) {
    auto& r = *static_cast<WarehouseFileRecord*>(record);
    r = WarehouseFileRecord();
    // In single-plant mode the code is just three characters; FullCode puts the plant in front
    // when TakeIn stores the entry.
    r.code.Assign(SinglePlantMode ? std::string_view("   ") : kBlankWarehouseCode, true);
    if (Warehouses() >= kMaxWarehouses) {
        ShowErrorBox("Více než "_kam.str() + std::to_string(kMaxWarehouses) +
                     " skladů nelze zadat."_kam.str());
        // The record is already blank at this point; the flag only keeps the dialog from opening.
        NoDialog = true;
    }
}

void TSeznamSkladu::TakeOut(std::int32_t index, void* record) {
    // Cleared first, so that the sentinel line, which leads to a new record, does not inherit the
    // origin of an earlier line.
    takenOrigin_ = -1;
    if (index >= Count() - 1) {
        SetNew(record);
        return;
    }
    // The origin has no place in the record buffer and AtFree destroys the entry, so it is set
    // aside here for TakeIn.
    takenOrigin_ = Entry(index)->origin;
    WarehouseFileRecord r = RecordFromEntry(*Entry(index));
    if (SinglePlantMode && r.code.length >= 3)
        r.code.Assign(r.code.Str().substr(r.code.length - 3U), true);
    std::memcpy(record, &r, sizeof r);
    AtFree(index);
}

void TSeznamSkladu::TakeIn(void* record) {
    WarehouseFileRecord r;
    std::memcpy(&r, record, sizeof r);
    if (r.code.length > 6) r.code.length = 6;
    if (r.name.length > 30) r.name.length = 30;
    TWarehouseEntry* entry = EntryFromRecord(r);
    // An edited warehouse, or one whose deletion was not confirmed, is still
    // the one read from the file.
    entry->origin = IsNew ? -1 : std::exchange(takenOrigin_, -1);
    // The upper bound is the sentinel's position: with three warehouses Current is held to 0..3,
    // and 3 still inserts in front of the sentinel.
    AtInsert(std::clamp(Current, 0, std::max(Count() - 1, 0)), entry);
}

std::string WarehouseFileName() {
    return DataDirectory + "\\KVC04.DAT";
}

void CreateWarehouseList() {
    // Entry pointers obtained from the old list are invalid from here on.
    FreeWarehouseList();
    auto* list = new TSeznamSkladu;
    std::string bytes;
    int rc = ReadWholeFile(WarehouseFileName(), bytes);
    // These two results are handled as a missing file. After any other error the message is shown
    // and whatever bytes arrived are still parsed.
    if (rc == 2 || rc == 3) {
        BuildFromParamRecord(*list);
    } else {
        if (rc != 0) ShowIOError(WarehouseFileName(), rc);
        for (const WarehouseFileRecord& record : ParseWarehouseFile(bytes))
            list->AddWarehouse(record);
    }
    // Needed on both paths: without it every entry would have origin -1 and the next save would
    // treat them all as added.
    list->KeepAsRead();
    SeznamSkladu = list;
    // The function captures nothing and reads the globals when called, so it stays usable after
    // the list is replaced or freed.
    PeriodStateCalls.currentWarehouseStationText = [] {
        return WarehouseStationText(CurrentWarehouse);
    };
}

void FreeWarehouseList() {
    delete SeznamSkladu;
    SeznamSkladu = nullptr;
}

std::string WarehouseFileBytes(const TSeznamSkladu& list) {
    std::vector<WarehouseFileRecord> records;
    for (int i = 0; i < list.Warehouses(); ++i) records.push_back(RecordFromEntry(*list.Entry(i)));
    return RecordBytes(records);
}

bool SaveWarehouseList(TSeznamSkladu& list) {
    std::vector<WarehouseFileRecord> written;
    // The merge runs inside the update, on the bytes the file holds at that moment. The merged
    // records are also kept in `written`, because the list is refilled from them below.
    const int rc = UpdateWholeFile(WarehouseFileName(), RecordBytes(list.AsRead()),
                                   [&](const std::string& current) {
                                       written = MergeIntoFile(list, ParseWarehouseFile(current));
                                       return RecordBytes(written);
                                   });
    if (rc != 0) {
        ShowIOError(WarehouseFileName(), rc);
        return false;
    }
    // The list now shows the file as written, other stations' changes included.
    while (list.Warehouses() > 0) list.AtFree(0);
    for (const WarehouseFileRecord& record : written) list.AddWarehouse(record);
    // The next save has to compare with the file as just written; with the old snapshot it would
    // apply the same changes again.
    list.KeepAsRead();
    return true;
}

int WarehouseCount() {
    return SeznamSkladu ? SeznamSkladu->Warehouses() : 0;
}

std::string WarehouseCodeAt(int n) {
    const TWarehouseEntry* e = At(n);
    return e ? e->code : std::string(kBlankWarehouseCode);
}

std::string WarehouseCodeAtLen(int n, int len) {
    // A negative length counts as 0; cast directly it would become a huge size and return the
    // whole code.
    return WarehouseCodeAt(n).substr(0, static_cast<std::size_t>(std::max(len, 0)));
}

int WarehouseNumberAt(int n) {
    const TWarehouseEntry* e = At(n);
    if (!e) return 0;
    std::string digits;
    // Dropping the slash gives plant × 1000 + centre: "05/123" becomes "05123", that is 5123.
    for (char c : e->code)
        if (c != '/') digits += c;
    return TextToLong(digits);
}

std::string WarehouseNameAt(int n) {
    const TWarehouseEntry* e = At(n);
    return e ? e->name : std::string();
}

int WarehousePlantAt(int n) {
    const TWarehouseEntry* e = At(n);
    return e ? e->plant : 0;
}

int WarehouseCentreAt(int n) {
    const TWarehouseEntry* e = At(n);
    return e ? e->centre : 0;
}

// Compares the text exactly, so "123" does not find "00/123". The scan includes the sentinel; Find
// filters its position out again through At.
int FindWarehouse(std::string_view code) {
    if (SeznamSkladu == nullptr) return 0;
    for (int i = 0; i < SeznamSkladu->Count(); ++i)
        if (SeznamSkladu->Entry(i)->code == code) return i + 1;
    return 0;
}

int FindWarehouseNo(int number) {
    return FindWarehouse(WarehouseNumberText(number));
}
bool WarehouseExists(int number) {
    return FindWarehouseNo(number) > 0;
}
bool IsFirstWarehouse(int number) {
    return FindWarehouseNo(number) == 1;
}

int WarehouseMaterialGroup(std::string_view code) {
    const TWarehouseEntry* e = Find(code);
    return e ? e->materialGroup : 0;
}

bool IsWarehouseNotPosted(std::string_view code) {
    const TWarehouseEntry* e = Find(code);
    // An unknown warehouse gives false, the same answer as for one that is posted.
    return e && e->notPosted == 1;
}

DateNum WarehouseEstablishedFrom(std::string_view code) {
    const TWarehouseEntry* e = Find(code);
    return e ? e->establishedFrom : 0;
}

bool IsWarehouseEstablished(std::string_view code) {
    // Without a chosen period nothing counts as established. With one, a date of 0, unset or from
    // an unknown code, passes the comparison.
    if (WorkingPeriod.MonthText.empty() || WorkingPeriod.YearText2.empty()) return false;
    return WorkingPeriodFirstDay >= WarehouseEstablishedFrom(code);
}

int WarehouseStation(std::string_view code) {
    // In satellite mode the code is ignored: the station is the first character of UserLetter if
    // that is a digit, so "3" gives 3, and otherwise 0.
    if (SatelliteMode) {
        return !UserLetter.empty() && UserLetter[0] >= '0' && UserLetter[0] <= '9'
                   ? UserLetter[0] - '0'
                   : 0;
    }
    const TWarehouseEntry* e = Find(code);
    // Before the warehouse's first month its station does not apply yet and 0 is returned.
    return e && IsWarehouseEstablished(code) ? e->station : 0;
}

std::string WarehouseStationText(std::string_view code) {
    return NumberToCodeChar(WarehouseStation(code));
}

bool IsLocalWarehouse(std::string_view code) {
    // Station 0 also comes back for unknown and not yet established warehouses, so those count as
    // local.
    return SatelliteMode || WarehouseStation(code) == 0 || AllWarehousesLocal();
}

bool IsLocalWarehouseNo(int number) {
    return IsLocalWarehouse(WarehouseNumberText(number));
}

void SelectStationWarehouse(int station) {
    for (int n = 1; n <= WarehouseCount(); ++n) {
        // The first match in list order wins, judged by the stored station without regard to the
        // establishing date. Without a match CurrentWarehouse keeps its value.
        if (At(n)->station == station) {
            CurrentWarehouse = At(n)->code;
            return;
        }
    }
}

int WarehouseMSStorage(std::string_view code) {
    const TWarehouseEntry* e = Find(code);
    // The stored 0 or 1 is returned as 1 or 2, where 1 means that the group is in the item number.
    // A warehouse without a station follows the program-wide setting.
    if (e && e->station != 0) return e->materialGroupStorage + 1;
    return MaterialGroupStorage();
}

int ItemMaterialGroup(std::string_view storedItemKey, std::string_view code, int given) {
    // With storage 1 the group is the first two characters of the item key, "12" giving 12; the
    // warehouse and `given` play no part.
    if (WarehouseMSStorage(code) == 1) return TextToLong(ItemKeyText(storedItemKey).substr(0, 2));
    int group = WarehouseMaterialGroup(code);
    // The given group replaces the warehouse's only when it is positive and categories are kept
    // per group.
    if (given > 0 && GlobalSettings.categoriesPerGroup) group = given;
    return group;
}

int ItemMaterialGroupNo(std::string_view storedItemKey, int number, int given) {
    return ItemMaterialGroup(storedItemKey, WarehouseNumberText(number), given);
}

bool WarehouseCodeTaken(const TSeznamSkladu& list, std::string_view code) {
    // The short form is completed first, so "123" collides with "00/123". An entry that TakeOut
    // removed for editing is not in the list and does not collide with itself.
    std::string full = FullCode(code);
    for (int i = 0; i < list.Warehouses(); ++i)
        if (list.Entry(i)->code == full) return true;
    return false;
}

}  // namespace kavlen
