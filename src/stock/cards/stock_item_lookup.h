#pragma once
// TLookupSklPol: the pick list behind a stock-item field (F4): one line per
// card of the current warehouse with its price and balance, read from the
// card file as the window scrolls (or from the name index in name order), or
// one line per entry of the all-warehouse item index for movement types 88
// and 89, or the items a supplier delivers into a warehouse. A filter keeps
// the lines whose name contains a text, ignoring case and accents.
//
//     dialog.SetFieldLookup(8, std::make_unique<TLookupSklPol>(documentDate, type));
//
// A pick from the all-warehouse index leaves its warehouse in
// LookupChosenWarehouse.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/lookup_collection.h"
#include "base/numbers/stock_card_record.h"

namespace kavlen {

class TOrderLineLink;

inline constexpr std::uint16_t kCmLookupCard = 459;
inline constexpr std::uint16_t kCmLookupMonthMoves = 492;

// The warehouse (ZZSSS) of the last pick from the all-warehouse index; 0 none.
extern std::int32_t LookupChosenWarehouse;

// Hooks to the card views that the list's F2 and F4 open (installed by the
// card agenda); nothing while unset.
// UI service: the card agenda's views (windows/stock/cards/) that the look-up's F2 and F4 open.
struct StockItemLookupCallTable {
    std::function<void(std::string_view storedItem)> showItemState;
    std::function<void(std::string_view storedItem)> showMonthMoves;
};
extern StockItemLookupCallTable StockItemLookupCalls;

// The typed text as searched: upper-cased, cut to 20, padded to 15 with '0'
// for numeric item keys (type 1), else with blanks.
std::string StockItemSearchText(std::string_view typed, int keyType);
// The accent-free upper-case form the filter compares.
std::string StockItemFilterText(std::string_view text, bool screenCodePage);

class TLookupSklPol : public TLookupColl {
public:
    // The plain list of the current card file, or of the all-warehouse item
    // index for types 88 and 89 when it is open.
    TLookupSklPol(std::uint16_t promotionDate, int callerType);
    // The items that a supplier delivers into a warehouse (item-partner links).
    TLookupSklPol(std::uint16_t promotionDate, int supplier, int warehouseNumber);
    // The open items of the order a document line delivers, with what is
    // still to deliver and the order's price, in the warehouse of the line
    // (whose card file is the open one).
    TLookupSklPol(TOrderLineLink& order, std::int32_t warehouseNumber, std::uint16_t promotionDate,
                  int callerType);
    ~TLookupSklPol() override;

    void FreeItem(Item item) override;
    void GetText(std::int32_t index, std::string& line) override;
    void GetKeyText(std::int32_t index, std::string& text) override;
    void Locate(std::string_view text) override;
    bool SearchTyped(std::string_view text) override;
    bool CheckKey(std::string_view text) override;
    void KeyCommand(std::uint16_t& command, std::int32_t index) override;
    void AfterSelect(std::int32_t& index) override;
    bool HotKeyPressed() override;
    void BeforeLookup() override;
    std::int32_t AdjustBounds(int which, std::int32_t value) override;
    void FilterButtonState(bool& visible, bool& enabled) override;
    void ApplyFilter(std::string_view text) override;

    // The stored item key of line n ("" for none).
    std::string ItemOfLine(std::int32_t index);

    bool InMemory = false;
    bool ByName = false;
    bool SalePrices = false;
    bool AllWarehouses = false;
    int CodeWidth = 15;
    int UnitWidth = 0;

private:
    struct MemoryLine {
        std::string text;
        std::string item;       // stored key
        std::int32_t position;  // in the all-warehouse index, -1 none
    };
    void Setup(std::uint16_t promotionDate, int callerType);
    void PlainFill();
    void CustomerPriceFill();
    // A sale from any warehouse reads the all-warehouse index, which a switch
    // of the card file since the list was made has closed: opened again, or
    // the list falls back to the card file. True while the index is read.
    bool UseAllWarehouseIndex();
    void SyncCount(std::int32_t count);
    std::string BuildLine(const StockCardRecord& card, bool valid, double salePrice,
                          double quantity, std::string_view warehouseKey);
    bool RecordAt(std::int32_t index, StockCardRecord& card, std::string& warehouseKey,
                  std::int32_t& position);
    void AddItemLine(int warehouseNumber, std::string_view itemText, double quantity,
                     double salePrice);

    std::uint16_t promotionDate_ = 0;
    int callerType_ = 0;
    std::vector<MemoryLine> memory_;
    bool supplierMode_ = false;
    bool orderMode_ = false;
    int supplier_ = 0;
    int supplierWarehouse_ = 0;
};

}  // namespace kavlen
