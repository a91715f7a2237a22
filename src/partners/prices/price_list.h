#pragma once
// TPriceList: the price list of the working year, one indexed file shared by
// every station (TIndexedFile, record length 177, block factor 20: on disk a
// row of 181-byte slots, slot 0 the engine's header). The file is
// KVCEN.002 in the year data directory, or KVC<ZZ><SSS>.002 per warehouse
// when [KS3PAR] TYPCENIKU is not 0. A missing file is seeded: from last
// year's, then (TYPCENIKU 1) from this year's common KVCEN.002, then from the
// old 47-byte variant KVCEN.001 / KVC<ZZ><SSS>, else created empty.
//
//     OpenPriceList(CurrentWarehouse);
//     PriceListFile->ReadItem(key);                 // zeros when absent
//     PriceListFile->WritePrices({a, b, c, d, e});  // under the update lock
//
// Stations. Reads take no lock. Every write takes the whole-file update lock,
// reads the item again under it, replaces only its own fields and stores, so
// that fields another station wrote meanwhile survive (one station's prices
// and another's markups both land). Any engine error on the file ends the
// program with the engine's message.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/numbers/real48.h"
#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"
#include "partners/prices/supplier_price_lists.h"

namespace kavlen {

#pragma pack(push, 1)
struct PriceListRecord {
    ShortString<10> key;               // 0: item key in the stored form of the period's key type
    Real48 prices[5];                  // 11: sale prices A to E
    Real48 basePrice;                  // 41: purchase price
    Real48 markups[5];                 // 47: markups M1..M5 in percent
    std::uint16_t recipeNumber = 0;    // 77: 0 none
    std::uint16_t recipeYear = 0;      // 79
    std::uint16_t promotionStart = 0;  // 81: day number
    std::uint16_t promotionEnd = 0;    // 83: day number
    std::uint8_t promotion = 0;        // 85: 0 none, 1 to 4
    std::uint8_t reserved[91] = {};    // 86: zeros
};
// The older variant: key, prices and base price.
struct OldPriceListRecord {
    ShortString<10> key;
    Real48 prices[5];
    Real48 basePrice;
};
#pragma pack(pop)
static_assert(sizeof(PriceListRecord) == 177);
static_assert(sizeof(OldPriceListRecord) == 47);

inline constexpr std::int32_t kPriceListRecLen = 177;
inline constexpr std::int32_t kPriceListBlockFactor = 20;

// --- file names (year data directory of the working year unless said)
std::string ActivePriceListName(std::string_view warehouse);
std::string PriceListVariantName(std::string_view warehouse, int variant);
std::string CommonPriceListVariantName(int variant);
std::string CommonPriceListName();
inline constexpr std::string_view kCommonPriceListBareName = "KVCEN.002";
std::string PriceListFileName(std::string_view warehouse);  // the exchange file .555
std::string YearPriceListName(std::string_view yy);
std::string PreviousYearPriceListName(std::string_view warehouse);
// "00" gives "99", otherwise the year before, two digits.
std::string PreviousYearText(std::string_view yy);

class TPriceList : public TIndexedFile {
public:
    TPriceList() = default;
    ~TPriceList() override;

    void Init(std::string_view warehouse);
    void InitMode(char mode, std::string_view fileName);
    void OpenFile(std::string_view name);
    void OpenFileMode(char mode, std::string_view name);

    bool ReadItem(std::string_view keyText);
    void ReadItemPrices(std::string_view keyText, bool showMessages, int& level, bool& settled);
    void ClearPrices();
    void WritePrices(const std::array<double, 5>& prices);
    void WriteBasePrice(double price);
    void WriteMarkups(const std::array<double, 5>& markups);
    void WriteRecipeLink(std::uint16_t number, std::uint16_t year);
    // The item's promotion number (0 none, 1 to 4), with its dates unless keepDates.
    void WritePromotion(std::uint8_t number, bool keepDates, std::uint16_t start = 0,
                        std::uint16_t end = 0);
    void ReadRecipeLink(std::string_view keyText, std::uint16_t& number, std::uint16_t& year);
    bool InPromotion(std::uint16_t day) const;
    bool HasBasePrice() const;
    int LevelOfPrice(double price) const;
    bool RecalculateFromMarkups(double basePrice, double vatRate);
    bool HasSupplierPrice(std::string_view keyText);
    void SupplierPrice(std::string_view keyText, double& price, int& level);

    void Done() override;
    void ErrorNotify(std::int32_t code) override;

    PriceListRecord Record{};
    bool Found = false;
    std::string WarehouseText;  // 6 characters
    std::string YearText;       // 2 characters
    std::string Currency = "EUR";
    std::string SupplierItemName = std::string(30, ' ');
    bool SpecialPrice = false;
    SupplierFiles Suppliers;
    std::unique_ptr<TCenikyDod> Descriptions;

private:
    // The update protocol of every write: lock, re-read, change, store, unlock.
    void UpdateItem(const std::function<void(PriceListRecord&)>& change);
};

// The program-wide price list; null while none is open.
extern TPriceList* PriceListFile;

// With Intrastat evidence on, the warehouse's price-list extension opens and
// closes with the price list.
void OpenPriceList(std::string_view warehouse);
void ClosePriceList();

bool EnsurePriceListFile(std::string_view warehouse);
bool ConvertOldPriceList(std::string_view warehouse);

bool IsPriceInPriceList(double price);
void ConvertPriceLevelVAT(int level, int vatKind, bool wantVat, double& price);
double MarkupPercent(int vatKind, double sale, double cost);
bool IsEmptyPriceRecord(const PriceListRecord& record);
// Two lines of CENIK.LOG (site "206" only): old and new prices of the item.
void LogPriceChange(const PriceListRecord& old, const std::array<double, 5>& prices);

}  // namespace kavlen
