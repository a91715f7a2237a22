/*
 * Keeps partners' own item prices and contracts in one indexed file per year, found by a
 * 24-character key of partner, warehouse and item part. Opening first makes sure that the working
 * year's file exists, building it from last year's records that still count, and then opens it
 * into the shared CustomerPriceFile. Look-ups and prefix reads go through the key, while a write
 * holds the whole-file lock from its search to its store. Close the file before the working period
 * changes, because an open file is not swapped for the new year's.
 */
#include "partners/prices/customer_prices.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <random>

#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/storage/record_field.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace kavlen {

// Owned here: OpenCustomerPriceList creates the object and CloseCustomerPriceList deletes it, so
// callers must not keep the pointer past a close.
TCustomerPriceFile* CustomerPriceFile = nullptr;
// Replaced as a whole by CollectCustomerPrices. Closing the file leaves it alone, so it can
// outlive the file it was read from.
std::unique_ptr<std::vector<std::string>> CustomerPriceList;

namespace {

constexpr std::int32_t kRecLen = static_cast<std::int32_t>(sizeof(CustomerPriceRecord));
// 4 digits of partner, 5 of warehouse and the 15 characters of the item part; the kind is the last
// of them, at index 23.
constexpr std::size_t kKeyLength = 24;
constexpr std::size_t kItemPartLength = 15;

std::string Digits(std::string_view text) {
    std::string d;
    for (char c : text)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

// Wraps at the century: 8 gives "07" and 0 gives "99".
std::string PreviousYear2(int year2) {
    return IntToStrZero(year2 == 0 ? 99 : year2 - 1, 2);
}

// A name no other station will take while this one builds the file.
std::string StationTempName(std::string_view finalName) {
    std::random_device random;
    // Cuts the three letters of the extension and keeps the dot, so "KVCEN.ODB" becomes for
    // example "KVCEN.N42". The folder stays the same, which the hard link needs, as it cannot
    // cross file systems.
    return std::string(finalName.substr(0, finalName.size() - 3)) + "N" +
           IntToStrZero(static_cast<std::int32_t>(random() % 100), 2);
}

// Builds the working year's file from last year's (see the header). Two
// stations may do this at once: each writes its own copy, and only the
// first hard link to the final name succeeds.
void CreateFromPreviousYear(const std::string& name) {
    const std::string old = CustomerPriceFileName(TextToLong(PreviousYear2(WorkingPeriod.Year2)));
    const std::string folder = HostPath(name.substr(0, name.find_last_of('\\') + 1));
    std::string temp;
    // Process number 12345 adds "345" to the random part. A name already taken is drawn again, up
    // to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = StationTempName(name) + IntToStrZero(getpid() % 1000, 3);
        if (!FileOrFolderExists(temp)) break;
    }
    {
        // This block closes both files before the link is made, so the final name never shows a
        // half-written file. Without a file from last year the new one holds no records.
        TCustomerPriceFile target;
        CustomerPriceRecord header{};
        target.RewriteSE(temp, kRecLen, kCustomerPriceBlockFactor, &header);
        if (FileOrFolderExists(old)) {
            TCustomerPriceFile source;
            CustomerPriceRecord oldHeader{};
            source.ResetSE(old, &oldHeader);
            if (!source.First()) {
                while (!source.Eof()) {
                    CustomerPriceRecord record{};
                    source.ReadSE(&record);
                    if (!source.OK()) break;
                    // Deleted records are left behind here, so the new year starts without their
                    // dead slots.
                    if (record.active == 1 && CarriedIntoNewYear(record, WorkingPeriod.Year))
                        target.WriteSE(&record);
                }
            }
            source.CloseIS();
        }
        target.CloseIS();
    }
    (void)folder;
    // A hard link fails with EEXIST when the name is taken, where a rename would replace the other
    // station's file and the prices already stored in it. Removing the temporary name afterwards
    // leaves the data reachable under the final one.
    const std::string from = HostPath(temp);
    const std::string to = HostPath(name);
    // The loser of a race finds the winner's file and keeps it.
    if (::link(from.c_str(), to.c_str()) != 0 && errno != EEXIST)
        FatalError(std::string("Nelze vytvořit soubor "_kam) + name);
    ::unlink(from.c_str());
}

}  // namespace

// ---------------------------------------------------------------- the file

TCustomerPriceFile::~TCustomerPriceFile() {
    if (IsOpen()) Done();
}

void TCustomerPriceFile::Init() {
    CustomerPriceRecord header{};
    InitOrCreate(CustomerPriceFileName(WorkingPeriod.Year2), kRecLen, kCustomerPriceBlockFactor,
                 &header);
    if (!OK()) return;
    // Rebuilding needs the file to itself, so with other stations present it waits for a later
    // opening. Ten unsorted records are still tolerated; the eleventh triggers it.
    if (AloneInNetwork() && (RecLen() != kRecLen || UnsortedCount() > 10)) Reorganize(kRecLen);
}

void TCustomerPriceFile::InitSequential() {
    CustomerPriceRecord header{};
    ResetSE(CustomerPriceFileName(WorkingPeriod.Year2), &header);
}

bool TCustomerPriceFile::IsActive(const void* record) {
    return RecordField<&CustomerPriceRecord::active>::Get(record) == 1;
}

void TCustomerPriceFile::SetActive(void* record, bool active) {
    RecordField<&CustomerPriceRecord::active>::Set(record, active ? 1 : 0);
}

void TCustomerPriceFile::ErrorNotify(std::int32_t) {
    // The text is copied before closing, so nothing the close does can change what the user is
    // shown.
    const std::string message = ErrorMessage;
    CloseNoUpdate();
    FatalError(message);
}

std::string CustomerPriceFileName(int year2) {
    return YearDataDir(IntToStrZero(year2, 2)) + "KVCEN.ODB";
}

void OpenCustomerPriceList() {
    const std::string name = CustomerPriceFileName(WorkingPeriod.Year2);
    // Must come before Init, which would otherwise create an empty file and last year's prices
    // would not be carried over. Each step here is skipped when already done, so repeated calls
    // are cheap.
    if (!FileOrFolderExists(name)) CreateFromPreviousYear(name);
    if (!CustomerPriceFile) CustomerPriceFile = new TCustomerPriceFile;
    if (!CustomerPriceFile->IsOpen()) CustomerPriceFile->Init();
}

void CloseCustomerPriceList() {
    // The destructor closes an open file, and deleting null does nothing, so closing twice is
    // harmless.
    delete CustomerPriceFile;
    CustomerPriceFile = nullptr;
}

// ---------------------------------------------------------------- keys

std::string CustomerPriceKey(std::int32_t partner, std::int32_t warehouse,
                             std::string_view itemKey) {
    // Leading zeros make text order equal number order: partner 12 in warehouse 1001 begins
    // "001201001".
    return IntToStrZero(partner, 4) + IntToStrZero(warehouse, 5) + ItemKeyText(itemKey);
}

std::string CustomerPriceRecordKey(std::int32_t partner, std::int32_t warehouse,
                                   std::string_view itemKey, char kind) {
    std::string key = CustomerPriceKey(partner, warehouse, itemKey);
    // Pads or cuts to exactly 24 characters, so that the kind lands on the last one whatever the
    // length of the item text.
    key.resize(kKeyLength, ' ');
    key[kKeyLength - 1] = kind;
    return key;
}

std::int32_t CustomerPricePartner(std::string_view key) {
    return TextToLong(Digits(key.substr(0, 4)));
}

std::int32_t CustomerPriceKeyWarehouse(std::string_view key) {
    // The length test keeps substr from throwing on a key shorter than the partner part.
    return key.size() > 4 ? TextToLong(Digits(key.substr(4, 5))) : 0;
}

std::string CustomerPriceKeyItem(std::string_view key) {
    return key.size() > 9 ? std::string(key.substr(9, kItemPartLength)) : std::string();
}

std::string CustomerPriceItemKey(std::string_view key) {
    std::string part = CustomerPriceKeyItem(key);
    // Setting the kind back to '0' gives a price and both contracts of one item the same item key.
    part.resize(kItemPartLength, ' ');
    part[kItemPartLength - 1] = kCustomerPriceKind;
    return ItemKeyFromText(part);
}

char CustomerPriceKind(std::string_view key) {
    return key.size() >= kKeyLength ? key[kKeyLength - 1] : '\0';
}

std::int32_t CustomerPriceWarehouse(std::int32_t warehouse) {
    // Falls back to the given number while no warehouse is listed. Mapping a number twice gives
    // the same result as mapping it once.
    return SiteSwitches.recipeProduction && WarehouseCount() > 0 ? WarehouseNumberAt(1) : warehouse;
}

// ---------------------------------------------------------------- reading and writing

bool CustomerPriceLookup(TCustomerPriceFile& file, std::int32_t partner, std::int32_t warehouse,
                         std::string_view itemKey, double& price) {
    warehouse = CustomerPriceWarehouse(warehouse);
    CustomerPriceRecord record{};
    record.key.Assign(CustomerPriceRecordKey(partner, warehouse, itemKey, kCustomerPriceKind),
                      true);
    bool found = false;
    file.ReadIS(&record, found);
    // A deleted record can still be found by its key, so the active mark decides. On false, price
    // keeps the caller's value.
    if (!found || record.active != 1) return false;
    price = record.price.ToDouble();
    return true;
}

void CollectCustomerPrices(std::int32_t partner, std::int32_t warehouse) {
    OpenCustomerPriceList();
    warehouse = CustomerPriceWarehouse(warehouse);
    CustomerPriceList = std::make_unique<std::vector<std::string>>();
    TCustomerPriceFile& file = *CustomerPriceFile;
    const std::string prefix = IntToStrZero(partner, 4) + IntToStrZero(warehouse, 5);
    // Keys sort by partner and then warehouse, so the scan can start at the first key of this
    // warehouse.
    bool more = PositionAtKey(file, prefix);
    while (more && file.OK() && !file.Eof()) {
        CustomerPriceRecord record{};
        file.ReadSE(&record);
        if (!file.OK()) break;
        const std::string_view key = record.key.View();
        // Only a change of partner ends the scan; the partner's later warehouses are read and
        // skipped by the next test, which also leaves out contracts.
        if (key.substr(0, 4) != prefix.substr(0, 4)) break;
        if (key.substr(0, 9) == prefix && record.active == 1 &&
            CustomerPriceKind(key) == kCustomerPriceKind)
            CustomerPriceList->push_back(PadRight(24, key) +
                                         RealToStr(record.price, 11, StockPriceDecimals()));
    }
    if (CustomerPriceList->empty()) CustomerPriceList.reset();
}

bool PositionAtKey(TCustomerPriceFile& file, std::string_view prefix) {
    CustomerPriceRecord probe{};
    probe.key.Assign(prefix, true);
    bool found = false;
    file.ReadIS(&probe, found);
    // The result ignores found: a nine-character prefix seldom equals a whole key, and only the
    // position reached matters.
    return file.OK() && !file.Eof();
}

void StoreCustomerPrice(TCustomerPriceFile& file, CustomerPriceRecord record) {
    record.active = 1;
    file.LockWhole();
    // The search reads into a copy, so the stored values found under the key do not overwrite the
    // new ones.
    CustomerPriceRecord probe = record;
    bool found = false;
    file.ReadIS(&probe, found);
    // A found key is overwritten, even a deleted one, which becomes live again; otherwise the
    // record is inserted. Searching under the lock keeps two stations from both inserting the same
    // key.
    file.Store(&record, found);
    file.UnlockWhole();
}

void DeleteCustomerPrice(TCustomerPriceFile& file, std::string_view key) {
    file.LockWhole();
    CustomerPriceRecord record{};
    record.key.Assign(key, true);
    bool found = false;
    file.ReadIS(&record, found);
    // A missing key is no error. The record just read is written back with only its mark changed.
    if (found) {
        record.active = 0;
        file.Store(&record, true);
    }
    file.UnlockWhole();
}

void OfferCustomerPriceUpdate(std::int32_t partner, std::int32_t warehouse,
                              std::string_view itemKey, double price) {
    OpenCustomerPriceList();
    warehouse = CustomerPriceWarehouse(warehouse);
    CustomerPriceRecord record{};
    record.key.Assign(CustomerPriceRecordKey(partner, warehouse, itemKey, kCustomerPriceKind),
                      true);
    bool found = false;
    CustomerPriceFile->ReadIS(&record, found);
    found = found && record.active == 1;
    if (!found) {
        if (!AskYesNo("Mám vložit položku do ceníku?"_kam)) return;
        const std::string key(record.key.View());
        // Starts from zeros, so nothing is left of a deleted record that was found under this key.
        record = CustomerPriceRecord{};
        record.key.Assign(key, true);
    } else {
        // Differences below 0.009 count as the same price: 99.505 against 99.5 asks nothing, while
        // 80 does.
        if (std::fabs(record.price.ToDouble() - price) < 0.009) return;
        if (!AskYesNo("Mám změnit cenu v ceníku?"_kam)) return;
    }
    record.price = price;
    StoreCustomerPrice(*CustomerPriceFile, record);
}

bool CarriedIntoNewYear(const CustomerPriceRecord& record, int workingYear) {
    const char kind = CustomerPriceKind(record.key.View());
    if (kind == kCustomerPriceKind) return true;
    // A contract with quantity 0 is dropped even when its dates run on. Otherwise the end year
    // decides: for 2000, an end on 30 September 2000 stays and one on 31 December 1999 goes.
    if (record.contracted.ToDouble() == 0) return false;
    return YearOfDateNum(record.end) >= workingYear;
}

}  // namespace kavlen
