#pragma once
// TReorgSkladu: one warehouse's cards carried from a month into the next
// (the new month, and the rebuild of a month from the month before it).
//
//     TReorgSkladu carry;
//     if (carry.Init(choice, "01/001", newMonth, newYear2)) carry.CarryCards(negative);
//     ok = carry.Ok; carry.Done();
//
// The old card file is read whole; every card the new period keeps is
// carried (CarryCardIntoMonth), cards whose keys meet under the new key type
// are merged, the limits applied, and the new month's card file is written
// through a passing name and renamed over its target (passing_card_file.h):
// a run that fails or dies leaves the new month's card file as it was.
// January is built from month 13 when the transfer bridge re-coded December.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/stock_card_record.h"

namespace kavlen {

// The answer of "Zahájení nového roku": 0 drop cards without stock, 1 keep all.
inline constexpr int kDropZeroCards = 0;
inline constexpr int kKeepAllCards = 1;

class TReorgSkladu {
public:
    // False (Ok false) when the old card file cannot be read or the bridge
    // refuses the warehouse.
    bool Init(int choice, std::string_view warehouse, int newMonth, int newYear2);
    // The new month's card file written; negativeFound set when a carried
    // card's balance is negative. A year change tests the old year's cards
    // before (TestWarehouseYear, the new month's window runs it).
    bool CarryCards(bool& negativeFound);
    // The carried cards, in key order, for a caller that posts onto them
    // before writing (the month recalculation) instead of CarryCards.
    std::vector<StockCardRecord> CarriedCards();
    void Done();

    int Choice = kDropZeroCards;
    int NewMonth = 0, NewYear = 0;
    int OldMonth = 0, OldYear = 0;
    bool YearChange = false;
    bool Ok = false;
    std::string Warehouse;
    int OldKeyType = 1, NewKeyType = 1;

private:
    // Takes a run of carried cards and the old file's count of records;
    // false stops the reading.
    using TakeCarried = std::function<bool(std::span<StockCardRecord>, std::int32_t)>;
    // The old month's cards selected and carried (SelectCardForNewPeriod), in
    // the old file's order, handed to `take` a run at a time; inKeyOrder tells
    // whether each came under a key above the one before in the new file's
    // order.
    void ReadOldCards(bool& inKeyOrder, const TakeCarried& take);
};

// Decides whether the card is kept for the new period and prepares it
// (CarryCardIntoMonth); false for a card that is dropped.
bool SelectCardForNewPeriod(const TReorgSkladu& carry, StockCardRecord& card);
// Adds the card's quantities and values into the accumulator, takes its
// descriptive fields, and recomputes the average price.
void MergeDuplicateCard(StockCardRecord& accumulator, const StockCardRecord& card);
bool HasNegativeBalance(const StockCardRecord& card, std::string_view warehouse);
// The carried cards of one old file merged by key: cards that the key
// conversion made equal become one.
std::vector<StockCardRecord> MergeCarriedCards(std::vector<StockCardRecord> cards, int keyType);

}  // namespace kavlen
