#pragma once
// KVCEN.ODB: the customers' own prices and annual contracts of one year.
//
// On disk a TIndexedFile (block factor 20) of 96-byte CustomerPriceRecords in
// the year data directory (year as two digits). The key is the record's
// leading String[24]: partner (4 digits) + warehouse ZZSSS (5 digits) + the
// item part (the item key as text, 15 characters, whose last character is
// the kind: "0" a customer price, "1" or "2" an annual contract). A deleted
// record keeps its place with active mark 0 until the file is reorganised.
//
//     OpenCustomerPriceList();                     // year change, then open
//     double price = 0;
//     if (CustomerPriceLookup(*CustomerPriceFile, 12, 1001, item, price)) ...
//     CloseCustomerPriceList();
//
// Stations. Every write (take-in, delete, the line-entry prompt) runs under
// the file's whole-file lock. The first opening in a new year builds that
// year's file from last year's under a name of this station's own and links
// it into place only when no file is there yet: of two stations opening the
// new year at once one wins, the other drops its copy and opens the winner's.
//
// Failures. An input/output or index error closes the file without writing
// its header and ends the program with the file's error text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/real48.h"
#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct CustomerPriceRecord {
    ShortString<24> key;      // 0: partner + warehouse + item part
    Real48 price;             // 25: customer sale price
    std::uint8_t unused[54];  // 31: zeros
    std::uint8_t active;      // 85: 1 live, 0 deleted
    Real48 contracted;        // 86: contracted quantity, 0 in a price
    std::uint16_t start;      // 92: contract start, day number
    std::uint16_t end;        // 94: contract end, day number
};
#pragma pack(pop)
static_assert(sizeof(CustomerPriceRecord) == 96);

inline constexpr std::int32_t kCustomerPriceBlockFactor = 20;
inline constexpr char kCustomerPriceKind = '0';

class TCustomerPriceFile : public TIndexedFile {
public:
    ~TCustomerPriceFile() override;
    // Opens the working year's file, creating it when missing; reorganises it
    // when this station is alone and it needs it.
    void Init();
    // The working year's file for reading in key order.
    void InitSequential();

    bool IsActive(const void* record) override;
    void SetActive(void* record, bool active) override;
    void ErrorNotify(std::int32_t code) override;
};

// The program-wide file; null while none is open.
extern TCustomerPriceFile* CustomerPriceFile;

std::string CustomerPriceFileName(int year2);
// The year change (see the header), then Init into CustomerPriceFile.
void OpenCustomerPriceList();
void CloseCustomerPriceList();

// partner (4) + warehouse (5) + ItemKeyText of the item; callers keep 24.
std::string CustomerPriceKey(std::int32_t partner, std::int32_t warehouse,
                             std::string_view itemKey);
// The 24-character key with the item part's last character set to `kind`.
std::string CustomerPriceRecordKey(std::int32_t partner, std::int32_t warehouse,
                                   std::string_view itemKey, char kind);
std::int32_t CustomerPricePartner(std::string_view key);
// The key's parts: partner, warehouse ZZSSS and item part (15).
inline std::int32_t CustomerPriceKeyPartner(std::string_view key) {
    return CustomerPricePartner(key);
}
std::int32_t CustomerPriceKeyWarehouse(std::string_view key);
std::string CustomerPriceKeyItem(std::string_view key);
// The item key of a record's item part (its kind character set to "0").
std::string CustomerPriceItemKey(std::string_view key);
char CustomerPriceKind(std::string_view key);

// Under the one-warehouse switch every price lives under the first warehouse.
std::int32_t CustomerPriceWarehouse(std::int32_t warehouse);

// The partner's live price of the item in the warehouse (under the
// one-warehouse switch: in the first warehouse, where it is stored).
bool CustomerPriceLookup(TCustomerPriceFile& file, std::int32_t partner, std::int32_t warehouse,
                         std::string_view itemKey, double& price);

// One line per live price of the partner (24-character key + the price with
// the stock-price decimals in 11); null when the partner has none.
extern std::unique_ptr<std::vector<std::string>> CustomerPriceList;
void CollectCustomerPrices(std::int32_t partner, std::int32_t warehouse);

// The prompt of line entry after a typed price.
void OfferCustomerPriceUpdate(std::int32_t partner, std::int32_t warehouse,
                              std::string_view itemKey, double price);

// Positions the file for reading in key order (ReadSE) from the first key at
// or after `prefix`; false when there is nothing to read.
bool PositionAtKey(TCustomerPriceFile& file, std::string_view prefix);

// Inserts or overwrites the record by key under the whole-file lock.
void StoreCustomerPrice(TCustomerPriceFile& file, CustomerPriceRecord record);
// Clears the active mark of the record of that key under the whole-file lock.
void DeleteCustomerPrice(TCustomerPriceFile& file, std::string_view key);

// Whether last year's record goes into the new year's file.
bool CarriedIntoNewYear(const CustomerPriceRecord& record, int workingYear);

}  // namespace kavlen
