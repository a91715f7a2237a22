/*
 * Loads the warehouses into one global list, serves lookups by position, code and number from it,
 * and writes the list out whole. The entries come from KVC04.DAT, or from the parameter record if
 * that file is missing, and are kept in front of a sentinel that the window shows as a blank last
 * line. For an edit the window takes an entry out into a record buffer with TakeOut and puts the
 * result back with TakeIn, so the entry is absent from the list in between. Lookups by code pass
 * through FindWarehouse and At, which let neither an unknown code nor the sentinel through as a
 * warehouse.
 */
#include "codelists/warehouses.h"

#include <algorithm>
#include <cstring>

#include "app/core/item_keys.h"
#include "app/core/param_files.h"
#include "app/core/period_state.h"
#include "app/core/program_ini.h"
#include "app/core/working_period.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "base/program_values.h"
#include "base/text_routines.h"
#include "codelists/code_list_files.h"

namespace kavlen {

TSeznamSkladu* SeznamSkladu = nullptr;
// Both hooks are empty until assigned, and calling an empty std::function throws, so test them
// before a call.
std::function<bool(std::string_view, std::string_view, std::string_view)> CardFileExists;
std::function<void(std::string_view, std::string_view, std::string_view)> CreateCardFile;

namespace {

constexpr std::string_view kSentinelCode = "$$$$$$";

// Completes the old short form with plant 00: "045" becomes "00/045". Codes of other lengths are
// not touched.
std::string FullCode(std::string_view code) {
    return code.size() == 3 ? "00/" + std::string(code) : std::string(code);
}

// Allocates the entry; the list it is inserted into has to free it.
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
    // The entry's code is already in full form, so a file that held short codes gets full ones
    // when it is next saved.
    record.code.Assign(entry.code, true);
    record.name.Assign(entry.name, true);
    record.plant = entry.plant;
    record.centre = entry.centre;
    record.materialGroup = entry.materialGroup;
    record.notPosted = static_cast<std::uint8_t>(entry.notPosted);
    record.materialGroupStorage = static_cast<std::uint8_t>(entry.materialGroupStorage);
    record.station = entry.station;
    record.establishedFrom = entry.establishedFrom;
    return record;
}

// Position (1-based) of a warehouse, or null.
const TWarehouseEntry* At(int n) {
    // The last item is left out because Warehouses() does not count it: with four items, positions
    // 1 to 3 are valid.
    if (SeznamSkladu == nullptr || n < 1 || n > SeznamSkladu->Warehouses()) return nullptr;
    return SeznamSkladu->Entry(n - 1);
}

const TWarehouseEntry* Find(std::string_view code) { return At(FindWarehouse(code)); }

void BuildFromParamRecord(TSeznamSkladu& list) {
    const TParamRecord& p = ParamRecord();
    // The stored count is held to 0..20, so a damaged value cannot lead the loop beyond 20 slots.
    const int count = std::clamp<int>(p.warehouseCount, 0, 20);
    for (int i = 0; i < count; ++i) {
        WarehouseFileRecord record;
        record.code = p.warehouseCodes[i];
        // The text is copied together with its length byte, which is cut to the capacity before
        // anything reads the text by it.
        if (record.code.length > 6) record.code.length = 6;
        record.name = p.warehouseNames[i];
        if (record.name.length > 30) record.name.length = 30;
        record.plant = p.warehousePlantCentre[i].plant;
        record.centre = p.warehousePlantCentre[i].centre;
        record.materialGroup = p.warehouseMaterialGroup[i];
        // Low byte and high byte are separate settings: 1 means not posted with storage 0, 256
        // means posted with storage 1.
        record.notPosted = static_cast<std::uint8_t>(p.warehousePostingStorage[i] & 0xFF);
        record.materialGroupStorage = static_cast<std::uint8_t>(p.warehousePostingStorage[i] >> 8);
        record.station = p.warehouseStation[i];
        record.establishedFrom = static_cast<std::uint16_t>(p.warehouseSincePeriod[i]);
        list.AddWarehouse(record);
    }
}

}  // namespace

TSeznamSkladu::TSeznamSkladu() : TAccessCollection(kMaxWarehouses + 1, 1) {
    // The sentinel goes in first, and AddWarehouse and TakeIn insert in front of it. Warehouses(),
    // GetText and DisabledCommands rely on it being the last item.
    auto* sentinel = new TWarehouseEntry;
    sentinel->code = kSentinelCode;
    Insert(sentinel);
}

TSeznamSkladu::~TSeznamSkladu() { FreeAll(); }

void TSeznamSkladu::AddWarehouse(const WarehouseFileRecord& record) {
    // Inserting at the sentinel's index moves the sentinel back, so warehouses end up in the order
    // they were added.
    AtInsert(std::max(Count() - 1, 0), EntryFromRecord(record));
}

void TSeznamSkladu::GetText(std::int32_t index, std::string& line) {
    if (index == Count() - 1) {
        line = " ";
        return;
    }
    const TWarehouseEntry& e = *Entry(index);
    // Without the plant the code is three characters, so three blanks in front keep the columns
    // aligned. The size test keeps the subtraction from wrapping on a shorter code.
    std::string code = SinglePlantMode ? "   " + e.code.substr(e.code.size() >= 3 ? e.code.size() - 3 : 0) : e.code;
    line = "Sklad: " + IntToStrWidth(index + 1, 2) + "   " + code + " " + PadRight(30, e.name).substr(0, 30) +
           IntToStrWidth(e.materialGroup, 4) + "    " + (e.notPosted == 0 ? "ANO" : " NE");
}

void TSeznamSkladu::DisabledCommands(std::int32_t index, CommandSet& commands) {
    commands = CommandSet();
    // Edit and delete are barred on the sentinel line.
    if (index >= Count() - 1) {
        commands.Include(kCmEdit);
        commands.Include(kCmDelete);
    }
}

void TSeznamSkladu::SetNew(void* record) {
    auto& r = *static_cast<WarehouseFileRecord*>(record);
    r = WarehouseFileRecord();
    r.code.Assign(SinglePlantMode ? std::string_view("   ") : kBlankWarehouseCode, true);
    // The limit is checked after the record is reset, so the buffer is defined even when the new
    // warehouse is refused.
    if (Warehouses() >= kMaxWarehouses) {
        ShowErrorBox("Více než "_kam.str() + std::to_string(kMaxWarehouses) + " skladů nelze zadat."_kam.str());
        NoDialog = true;
    }
}

void TSeznamSkladu::TakeOut(std::int32_t index, void* record) {
    // On the sentinel line there is nothing to take out; the buffer gets a new blank record and
    // the list stays as it is.
    if (index >= Count() - 1) {
        SetNew(record);
        return;
    }
    WarehouseFileRecord r = RecordFromEntry(*Entry(index));
    if (SinglePlantMode && r.code.length >= 3) r.code.Assign(r.code.Str().substr(r.code.length - 3U), true);
    // The record is a copy by value, so it outlives the entry that AtFree destroys next.
    std::memcpy(record, &r, sizeof r);
    AtFree(index);
}

void TSeznamSkladu::TakeIn(void* record) {
    WarehouseFileRecord r;
    std::memcpy(&r, record, sizeof r);
    // The buffer may have been changed since TakeOut, so both lengths are cut again before the
    // texts are read.
    if (r.code.length > 6) r.code.length = 6;
    if (r.name.length > 30) r.name.length = 30;
    // Puts the entry at the window's current line, at the latest directly before the sentinel.
    AtInsert(std::clamp(Current, 0, std::max(Count() - 1, 0)), EntryFromRecord(r));
}

std::string WarehouseFileName() { return DataDirectory + "\\KVC04.DAT"; }

void CreateWarehouseList() {
    FreeWarehouseList();
    auto* list = new TSeznamSkladu;
    std::string bytes;
    int rc = ReadWholeFile(WarehouseFileName(), bytes);
    // Results 2 and 3 count as a missing file. Another error is reported, and the records that can
    // still be made from the bytes go into the list.
    if (rc == 2 || rc == 3) {
        BuildFromParamRecord(*list);
    } else {
        if (rc != 0) ShowIOError(WarehouseFileName(), rc);
        // Only whole 48-byte records count: 150 bytes give three, and the last 6 bytes are
        // ignored.
        for (std::size_t at = 0; at + sizeof(WarehouseFileRecord) <= bytes.size(); at += sizeof(WarehouseFileRecord)) {
            WarehouseFileRecord record;
            std::memcpy(&record, bytes.data() + at, sizeof record);
            if (record.code.length > 6) record.code.length = 6;
            if (record.name.length > 30) record.name.length = 30;
            list->AddWarehouse(record);
        }
    }
    // The global is set only once the list is filled, so the accessors do not see it half built.
    SeznamSkladu = list;
    // CurrentWarehouse is read at each call, so the text follows a change of warehouse.
    CurrentWarehouseStationText = [] { return WarehouseStationText(CurrentWarehouse); };
}

void FreeWarehouseList() {
    delete SeznamSkladu;
    // The accessors test for null, so after this they give their defaults instead of reading freed
    // memory.
    SeznamSkladu = nullptr;
}

std::string WarehouseFileBytes(const TSeznamSkladu& list) {
    std::string bytes;
    // Stops before the sentinel, which does not belong in the file.
    for (int i = 0; i < list.Warehouses(); ++i) {
        WarehouseFileRecord record = RecordFromEntry(*list.Entry(i));
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return bytes;
}

bool SaveWarehouseList(const TSeznamSkladu& list) {
    // The file receives exactly the list's present content and order; what it held before is not
    // read. On failure the list is unchanged, so the call can be repeated.
    if (int rc = WriteWholeFile(WarehouseFileName(), WarehouseFileBytes(list)); rc != 0) {
        ShowIOError(WarehouseFileName(), rc);
        return false;
    }
    return true;
}

int WarehouseCount() { return SeznamSkladu ? SeznamSkladu->Warehouses() : 0; }

std::string WarehouseCodeAt(int n) {
    const TWarehouseEntry* e = At(n);
    // Callers get the blank code, not an empty string, for a position outside the list.
    return e ? e->code : std::string(kBlankWarehouseCode);
}

std::string WarehouseCodeAtLen(int n, int len) { return WarehouseCodeAt(n).substr(0, static_cast<std::size_t>(std::max(len, 0))); }

int WarehouseNumberAt(int n) {
    const TWarehouseEntry* e = At(n);
    if (!e) return 0;
    std::string digits;
    // "12/345" becomes "12345", the number form that records store.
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

// Returns a 1-based position, with 0 for not found or no list. The code must be in the full ZZ/SSS
// form.
int FindWarehouse(std::string_view code) {
    if (SeznamSkladu == nullptr) return 0;
    for (int i = 0; i < SeznamSkladu->Count(); ++i)
        if (SeznamSkladu->Entry(i)->code == code) return i + 1;
    return 0;
}

int FindWarehouseNo(int number) { return FindWarehouse(WarehouseNumberText(number)); }
bool WarehouseExists(int number) { return FindWarehouseNo(number) > 0; }
bool IsFirstWarehouse(int number) { return FindWarehouseNo(number) == 1; }

int WarehouseMaterialGroup(std::string_view code) {
    const TWarehouseEntry* e = Find(code);
    return e ? e->materialGroup : 0;
}

bool IsWarehouseNotPosted(std::string_view code) {
    const TWarehouseEntry* e = Find(code);
    return e && e->notPosted == 1;
}

DateNum WarehouseEstablishedFrom(std::string_view code) {
    const TWarehouseEntry* e = Find(code);
    return e ? e->establishedFrom : 0;
}

bool IsWarehouseEstablished(std::string_view code) {
    // Without both period texts there is no first day to compare with, so the answer is no, even
    // for a warehouse with no date set.
    if (WorkingPeriod.MonthText.empty() || WorkingPeriod.YearText2.empty()) return false;
    return WorkingPeriodFirstDay >= WarehouseEstablishedFrom(code);
}

int WarehouseStation(std::string_view code) {
    if (SatelliteMode) {
        // One digit is read here, so satellite mode yields stations 0 to 9 only.
        return !UserLetter.empty() && UserLetter[0] >= '0' && UserLetter[0] <= '9' ? UserLetter[0] - '0' : 0;
    }
    const TWarehouseEntry* e = Find(code);
    // The list's station counts only from the establishing month on; until then the warehouse
    // behaves as one without a station.
    return e && IsWarehouseEstablished(code) ? e->station : 0;
}

std::string WarehouseStationText(std::string_view code) { return NumberToCodeChar(WarehouseStation(code)); }

bool IsLocalWarehouse(std::string_view code) {
    // A warehouse is local in satellite mode, when it has no station in force, or at site 201
    // whatever its station.
    return SatelliteMode || WarehouseStation(code) == 0 || SiteCode == "201";
}

bool IsLocalWarehouseNo(int number) { return IsLocalWarehouse(WarehouseNumberText(number)); }

void SelectStationWarehouse(int station) {
    for (int n = 1; n <= WarehouseCount(); ++n) {
        // At(n) is not null here, because n stays within 1..WarehouseCount().
        if (At(n)->station == station) {
            CurrentWarehouse = At(n)->code;
            return;
        }
    }
}

int WarehouseMSStorage(std::string_view code) {
    const TWarehouseEntry* e = Find(code);
    // Shifts the stored 0 or 1 to 1 or 2, the scale on which ItemMaterialGroup tests for 1.
    if (e && e->station != 0) return e->materialGroupStorage + 1;
    return MaterialGroupStorage();
}

int ItemMaterialGroup(std::string_view storedItemKey, std::string_view code, int given) {
    // Storage 1 reads the group from the first two characters of the item key, so "07" at its
    // start gives 7.
    if (WarehouseMSStorage(code) == 1) return TextToLong(ItemKeyText(storedItemKey).substr(0, 2));
    int group = WarehouseMaterialGroup(code);
    // A `given` of 0 or less means that no group was given, and the warehouse's own stays.
    if (given > 0 && GlobalSettings.categoriesPerGroup) group = given;
    return group;
}

int ItemMaterialGroupNo(std::string_view storedItemKey, int number, int given) {
    return ItemMaterialGroup(storedItemKey, WarehouseNumberText(number), given);
}

bool WarehouseCodeTaken(const TSeznamSkladu& list, std::string_view code) {
    // Entries hold full codes, so the short form has to be completed before the comparison.
    std::string full = FullCode(code);
    for (int i = 0; i < list.Warehouses(); ++i)
        if (list.Entry(i)->code == full) return true;
    return false;
}

}  // namespace kavlen
