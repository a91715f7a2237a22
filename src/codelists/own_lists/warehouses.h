#pragma once
// The warehouses: the program-wide list `SeznamSkladu` over KVC04.DAT (or,
// while that file does not exist, the warehouses of the parameter record),
// the accessors every agenda reads, the rules that say whether a warehouse's
// documents are entered at this station, and the installation agenda
// (command 160) with its edit dialog.
//
// A warehouse is coded ZZ/SSS (plant, centre), stored as ZZ × 1000 + SSS in
// records. Positions are 1-based; the list's last item is a sentinel that is
// no warehouse.
//
// The main window gives each warehouse a command (300 + n, 500 + n,
// 600 + n), so the list holds at most kMaxWarehouses; a code may stand in it
// only once, because per-warehouse files are named after it.
//
// Stations. KVC04.DAT is read whole when the list is made and written whole
// when the installation agenda closes, so two stations may edit it at once.
// The list remembers the file as it read it; saving re-reads the file under
// its update lock (codelists/own_lists/code_list_files.h) and puts onto it only this
// station's own changes: warehouses added, changed (field by field) and
// deleted here. Different warehouses edited at two stations both survive;
// a field that both changed keeps the value saved last.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/access_collection.h"
#include "base/base_object.h"
#include "base/numbers/date_num.h"
#include "base/text/short_string.h"

class QWidget;

namespace kavlen {

inline constexpr int kMaxWarehouses = 40;

#pragma pack(push, 1)
// One record of KVC04.DAT; also the record buffer of the list window.
struct WarehouseFileRecord {
    ShortString<6> code;  // "ZZ/SSS"; "SSS" in older files
    ShortString<30> name;
    std::int16_t plant = 0;
    std::int16_t centre = 0;
    std::uint8_t materialGroup = 0;
    std::uint8_t notPosted = 0;             // 0 "ANO", 1 "NE"
    std::uint8_t materialGroupStorage = 0;  // 0 in the item number, 1 coupled with the warehouse
    std::uint8_t station = 0;               // 0 none, 1..11
    std::uint16_t establishedFrom = 0;      // first day of a month; 0 not set
};
#pragma pack(pop)
static_assert(sizeof(WarehouseFileRecord) == 48);

class TWarehouseEntry : public TBaseObject {
public:
    std::string code;  // always ZZ/SSS
    std::string name;
    std::int16_t plant = 0;
    std::int16_t centre = 0;
    std::uint8_t materialGroup = 0;
    std::uint16_t notPosted = 0;
    std::uint8_t station = 0;
    std::uint16_t establishedFrom = 0;
    std::uint16_t materialGroupStorage = 0;
    // The entry's place in the list as read (AsRead), -1 for a warehouse
    // added at this station.
    std::int32_t origin = -1;
};

class TSeznamSkladu : public TAccessCollection {
public:
    TSeznamSkladu();
    ~TSeznamSkladu() override;

    TWarehouseEntry* Entry(std::int32_t i) const { return ItemAt<TWarehouseEntry>(i); }
    // Warehouses in the list (the sentinel not counted).
    int Warehouses() const { return Count() > 0 ? Count() - 1 : 0; }
    // Appends a warehouse before the sentinel (one added at this station
    // until KeepAsRead).
    void AddWarehouse(const WarehouseFileRecord& record);
    // The warehouses now in the list are the file as read: what changes from
    // here on is this station's own.
    void KeepAsRead();
    // The file's warehouses as read, with full codes.
    const std::vector<WarehouseFileRecord>& AsRead() const { return asRead_; }

    // --- the list window
    void GetText(std::int32_t index, std::string& line) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;
    // Refuses (with a message, no dialog) a new warehouse when the list holds
    // kMaxWarehouses already.
    void SetNew(void* record) override;
    void TakeIn(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    std::int32_t RecordSize() override { return sizeof(WarehouseFileRecord); }

private:
    std::vector<WarehouseFileRecord> asRead_;
    std::int32_t takenOrigin_ = -1;  // of the line TakeOut took out
};

// The program-wide list; null when none.
extern TSeznamSkladu* SeznamSkladu;

// The blank code: two blanks, a slash, three blanks.
inline constexpr std::string_view kBlankWarehouseCode = "  /   ";

// --- lifetime and file
// Company data directory + "\KVC04.DAT".
std::string WarehouseFileName();
// Reads KVC04.DAT, or builds the list from the parameter record when the file
// does not exist; appends the sentinel. Installs the current warehouse's
// station for the period state.
void CreateWarehouseList();
void FreeWarehouseList();
// Writes this station's changes of the list into KVC04.DAT as it is now
// (made from the list as read when missing), every entry but the sentinel;
// the list then holds the file as written. False after an input/output error
// (reported); the list and the file stay as they were.
bool SaveWarehouseList(TSeznamSkladu& list);
// The bytes SaveWarehouseList writes for the list.
std::string WarehouseFileBytes(const TSeznamSkladu& list);

// --- accessors over the global list
int WarehouseCount();
std::string WarehouseCodeAt(int n);
std::string WarehouseCodeAtLen(int n, int len);
int WarehouseNumberAt(int n);
std::string WarehouseNameAt(int n);
int WarehousePlantAt(int n);
int WarehouseCentreAt(int n);
int FindWarehouse(std::string_view code);
int FindWarehouseNo(int number);
bool WarehouseExists(int number);
bool IsFirstWarehouse(int number);
int WarehouseMaterialGroup(std::string_view code);
bool IsWarehouseNotPosted(std::string_view code);
DateNum WarehouseEstablishedFrom(std::string_view code);
bool IsWarehouseEstablished(std::string_view code);
int WarehouseStation(std::string_view code);
std::string WarehouseStationText(std::string_view code);
bool IsLocalWarehouse(std::string_view code);
bool IsLocalWarehouseNo(int number);
void SelectStationWarehouse(int station);
int WarehouseMSStorage(std::string_view code);
int ItemMaterialGroup(std::string_view storedItemKey, std::string_view code, int given);
int ItemMaterialGroupNo(std::string_view storedItemKey, int number, int given);

// True when another warehouse of the list has the code (ZZ/SSS).
bool WarehouseCodeTaken(const TSeznamSkladu& list, std::string_view code);

// Command 160: the list window "Seznam skladů" over a fresh list, KVC04.DAT
// written when it closes with changes (or when there was none yet), the
// first warehouse made current, missing card
// files created. The main window rebuilds its warehouse menus afterwards.
void InstallWarehouses(QWidget* owner);

}  // namespace kavlen
