/*
 * Builds a warehouse's card file for a month out of the cards of the month before. Init comes
 * first and settles both periods, the key types and the source file, going through the item bridge
 * in January where one exists. CarryCards then selects and converts the old cards, applies limits
 * and replaces the new month's file. It tries a single pass from file to file, and only when the
 * new keys are not strictly ascending reads everything again to sort and merge. Ok carries a
 * failure from one step to the next.
 */
#include "period/closing/warehouse_carry_over.h"

#include <algorithm>

#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/month_run_marker.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"
#include "period/closing/passing_card_file.h"
#include "period/closing/transfer_bridge.h"
#include "platform/file_system.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {

namespace {

// The card's own group counts only where the site rule or the warehouse allows it; a card group of
// 0 leaves the looked-up one.
int GroupOfCard(const StockCardRecord& card, std::string_view warehouse) {
    int group = ItemMaterialGroup(card.item.View(), warehouse, 0);
    if ((CarryOverKeepsCardGroup() || WarehouseMSStorage(warehouse) == 2) &&
        card.materialGroup != 0)
        group = card.materialGroup;
    return group;
}

bool AnySpecialGroup() {
    return Ks3ParConfig.activitiesGroup != 0 || Ks3ParConfig.discountsGroup != 0 ||
           Ks3ParConfig.reportsGroup != 0;
}

bool InSpecialGroup(int group) {
    // A setting of 0 means the group is not set up; without the test a card of group 0 would match
    // it.
    for (int special :
         {Ks3ParConfig.activitiesGroup, Ks3ParConfig.discountsGroup, Ks3ParConfig.reportsGroup})
        if (special != 0 && group == special) return true;
    return false;
}

}  // namespace

// The rules run in a fixed order and the later one wins: the zero-card drop may unmark, a special
// group marks again, and CarryOverUnmarksAll at a new year overrules both. The mark is written
// back even to a card that is refused.
bool SelectCardForNewPeriod(const TReorgSkladu& carry, StockCardRecord& card) {
    bool marked = (card.flags & 1) != 0;
    // Both amounts must be zero; a card with no quantity but a remaining value stays marked here.
    if (carry.YearChange && marked && carry.Choice == kDropZeroCards &&
        IsZeroAmount(card.balanceQuantity) && IsZeroAmount(card.balanceValue))
        marked = false;
    // The card's group (a key-text look-up per card) matters only where
    // special groups are set up.
    if (AnySpecialGroup() && InSpecialGroup(GroupOfCard(card, carry.Warehouse))) marked = true;
    if (carry.YearChange && CarryOverUnmarksAll(carry.OldYear)) marked = false;
    card.flags = static_cast<std::uint8_t>(marked ? (card.flags | 1) : (card.flags & ~1));
    if (!marked) return false;
    CarryCardIntoMonth(card, carry.NewMonth, carry.OldKeyType, carry.NewKeyType, carry.YearChange);
    return true;
}

// Adds c into a: quantities and values are summed, while the descriptive fields, the chain links
// and the last issue and receipt are taken from c, so the later card wins.
void MergeDuplicateCard(StockCardRecord& a, const StockCardRecord& c) {
    auto add = [](Real48& into, const Real48& from) {
        into = static_cast<long double>(into) + static_cast<long double>(from);
    };
    add(a.balanceQuantity, c.balanceQuantity);
    add(a.balanceValue, c.balanceValue);
    add(a.yearOpeningQuantity, c.yearOpeningQuantity);
    add(a.yearOpeningValue, c.yearOpeningValue);
    add(a.monthOpeningQuantity, c.monthOpeningQuantity);
    add(a.monthOpeningValue, c.monthOpeningValue);
    add(a.receiptsQuantity, c.receiptsQuantity);
    add(a.receiptsValue, c.receiptsValue);
    add(a.purchasesQuantity, c.purchasesQuantity);
    add(a.purchasesValue, c.purchasesValue);
    add(a.issuesQuantity, c.issuesQuantity);
    add(a.settledIssueValue, c.settledIssueValue);
    add(a.salesQuantity, c.salesQuantity);
    add(a.salesValue, c.salesValue);
    add(a.averageIssueQuantity, c.averageIssueQuantity);
    add(a.averageIssueValue, c.averageIssueValue);
    a.weight = c.weight;
    a.unit = c.unit;
    a.lastIssue = c.lastIssue;
    a.name = c.name;
    a.vatCode = c.vatCode;
    for (int k = 0; k < 12; ++k) a.monthLinks[k] = c.monthLinks[k];
    a.tail = c.tail;
    a.minimumStock = c.minimumStock;
    a.maximumStock = c.maximumStock;
    a.secondUnit = c.secondUnit;
    a.coefficient = c.coefficient;
    a.materialGroup = c.materialGroup;
    a.lastReceipt = c.lastReceipt;
    a.averagePrice = c.averagePrice;
    // The price is worked out from the sums, so it comes after them. Opening value 100, receipts
    // 50 and settled issues 30 over a balance of 10 and an averageIssueQuantity of 2 give 120 / 12
    // = 10. With a base of zero the price of c stays.
    const long double base = static_cast<long double>(a.balanceQuantity) + a.averageIssueQuantity;
    if (!IsZeroAmount(base))
        a.averagePrice =
            RoundMoney((static_cast<long double>(a.yearOpeningValue) + a.receiptsValue -
                        static_cast<long double>(a.settledIssueValue)) /
                       base);
}

bool HasNegativeBalance(const StockCardRecord& card, std::string_view warehouse) {
    // Tiny remnants are let through: -0.005 is no negative balance, -0.01 is. The group is looked
    // up only for cards below this limit, and the discounts group may stand below zero.
    if (static_cast<long double>(card.balanceQuantity) >= -0.009L) return false;
    const int group = GroupOfCard(card, warehouse);
    return !(Ks3ParConfig.discountsGroup != 0 && group == Ks3ParConfig.discountsGroup);
}

std::vector<StockCardRecord> MergeCarriedCards(std::vector<StockCardRecord> cards, int keyType) {
    SortCardsByKey(cards, keyType);
    // In place: cards meeting under one key are added into the first of them.
    std::size_t kept = 0;
    // kept counts the finished cards at the front. For keys A, A, B the second A is added into the
    // first, then B moves from index 2 to 1 and kept ends at 2.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (kept > 0 && SameCardKey(cards[kept - 1], cards[i]))
            MergeDuplicateCard(cards[kept - 1], cards[i]);
        else if (kept++ != i)
            cards[kept - 1] = cards[i];
    }
    cards.resize(kept);
    return cards;
}

bool TReorgSkladu::Init(int choice, std::string_view warehouse, int newMonth, int newYear2) {
    Choice = choice;
    Warehouse = std::string(warehouse);
    NewMonth = newMonth;
    NewYear = newYear2;
    OldMonth = newMonth;
    OldYear = newYear2;
    ShiftPeriod(-1, OldMonth, OldYear);
    // Settled here, while OldMonth is still the calendar month: the bridge below may set it to 13,
    // which must not hide the new year.
    YearChange = OldMonth == 12;
    OldKeyType = ItemKeyTypeForPeriod(ExpandYear(static_cast<std::uint16_t>(OldYear)), OldMonth);
    NewKeyType = ItemKeyTypeForPeriod(ExpandYear(static_cast<std::uint16_t>(NewYear)), NewMonth);
    CloseCardFile();
    Ok = true;
    const std::string oldMonthText = IntToStrZero(OldMonth, 2),
                      oldYearText = IntToStrZero(OldYear, 2);
    // Never built from a month that a dead station's run left half done and
    // that is put back afterwards.
    RestoreUnfinishedMonthRuns(OldMonth, oldYearText);
    // A missing old month is created first, so that the read finds a file to open.
    if (!StockCardFileExists(Warehouse, oldMonthText, oldYearText))
        CreateStockCardFile(Warehouse, oldMonthText, oldYearText);
    if (NewMonth == 1 && BridgeExists(OldYear)) {
        if (!RecodeWarehouse(Warehouse, BridgeTextName(OldYear), OldYear)) {
            Ok = false;
            return false;
        }
        // From here the re-coded copy is read in place of December; OldKeyType stays that of
        // December.
        OldMonth = 13;
    }
    if (!FileOrFolderExists(StockLimitsFileName(Warehouse))) RebuildLimitsFile(Warehouse);
    return Ok;
}

// Hands the carried cards to take in runs. inKeyOrder belongs to the caller and is brought up to
// date before each call of take, so take can see that its run broke the order; a false answer from
// take ends the reading without an error.
void TReorgSkladu::ReadOldCards(bool& inKeyOrder, const TakeCarried& take) {
    inKeyOrder = true;
    TStockCardFile old;
    if (!old.Init(Warehouse, IntToStrZero(OldMonth, 2), IntToStrZero(OldYear, 2))) {
        Ok = false;
        return;
    }
    const std::string title =
        SinglePlantMode && Warehouse.size() >= 6 ? Warehouse.substr(3) : Warehouse;
    OpenProgressWindow(title, 0, old.TotalRecords());
    if (!old.First()) {
        // The cards are read in runs into a buffer that stays in the cache;
        // each card of a run is selected and carried there, and the carried
        // ones are handed on together.
        constexpr std::int32_t kRun = 256;
        std::vector<StockCardRecord> run(kRun);
        std::string lastKey;  // of the card carried last, in the new file's order
        bool first = true;
        std::int32_t n = 0;
        while (!old.Eof() && old.OK()) {
            const std::int32_t got = old.ReadSERun(run.data(), kRun, sizeof(StockCardRecord));
            n += got;
            SetProgressWindowPos(n);
            std::size_t kept = 0;
            for (std::int32_t i = 0; i < got; ++i) {
                StockCardRecord& card = run[static_cast<std::size_t>(i)];
                if (!SelectCardForNewPeriod(*this, card)) continue;
                // Tested on the key after selection, since the conversion gets both key types and
                // the new order is what counts. Once broken, inKeyOrder stays false.
                if (first)
                    lastKey = CardOrderKey(card, NewKeyType);
                else if (inKeyOrder)
                    inKeyOrder = CardKeyFollows(lastKey, card, NewKeyType);
                first = false;
                if (kept != static_cast<std::size_t>(i)) run[kept] = card;
                ++kept;
            }
            if (!take(std::span(run.data(), kept), old.TotalRecords())) break;
            // A short run before the end of the file means the read stopped; leaving here keeps
            // the loop from spinning.
            if (got < kRun && !old.Eof()) break;
        }
    }
    CloseProgressWindow();
    Ok = Ok && old.OK();
    old.Done();
}

std::vector<StockCardRecord> TReorgSkladu::CarriedCards() {
    bool inKeyOrder = true;
    std::vector<StockCardRecord> cards;
    ReadOldCards(inKeyOrder,
                 [&cards](std::span<const StockCardRecord> carried, std::int32_t total) {
                     if (cards.empty())
                         cards.reserve(static_cast<std::size_t>(std::max<std::int32_t>(total, 0)));
                     cards.insert(cards.end(), carried.begin(), carried.end());
                     return true;
                 });
    // Cards that came each under a key above the one before need neither the
    // sort nor the merge of equal keys.
    if (inKeyOrder) return cards;
    return MergeCarriedCards(std::move(cards), NewKeyType);
}

namespace {

// The carried cards given their limits and written, a run at a time.
void WriteCarriedCards(TPassingCardFile& out, std::span<StockCardRecord> cards,
                       const TCardLimitsTable& limits, std::string_view warehouse,
                       bool& negativeFound) {
    for (StockCardRecord& card : cards) {
        if (HasNegativeBalance(card, warehouse)) negativeFound = true;
        limits.Apply(card);
    }
    out.Append(cards.data(), cards.size());
}

}  // namespace

bool TReorgSkladu::CarryCards(bool& negativeFound) {
    if (!Ok) return false;
    TCardLimitsTable limits;
    limits.Load(Warehouse);
    // The cards go from the old file to the new one a run at a time, while
    // they come in key order; the new file is renamed over the month's only
    // when it is complete.
    {
        // The block ends the life of this passing file before the second attempt begins one for
        // the same target.
        TPassingCardFile out;
        if (!out.Begin(Warehouse, NewMonth, NewYear)) {
            Ok = false;
            return false;
        }
        // Kept apart from negativeFound because this pass may be given up: -2 and 5 under one key
        // look negative here but merge to 3.
        bool inKeyOrder = true, negative = false;
        ReadOldCards(inKeyOrder, [&](std::span<StockCardRecord> carried, std::int32_t) {
            // The run that broke the order is not written; reading stops and the sorted way below
            // starts over.
            if (!inKeyOrder) return false;
            WriteCarriedCards(out, carried, limits, Warehouse, negative);
            // A failed write stops the reading but leaves Ok alone; Commit then turns it false.
            return out.Ok();
        });
        if (!Ok) return false;  // the passing file is dropped
        if (inKeyOrder) {
            if (negative) negativeFound = true;
            Ok = out.Commit();
            return Ok;
        }
    }
    // Cards out of key order or under one key twice: all of them are sorted
    // and merged before the new file is written.
    std::vector<StockCardRecord> cards = CarriedCards();
    if (!Ok) return false;
    TPassingCardFile out;
    if (!out.Begin(Warehouse, NewMonth, NewYear)) {
        Ok = false;
        return false;
    }
    constexpr std::size_t kRun = 256;
    for (std::size_t at = 0; at < cards.size(); at += kRun)
        WriteCarriedCards(out, std::span(cards).subspan(at, std::min(kRun, cards.size() - at)),
                          limits, Warehouse, negativeFound);
    Ok = out.Commit();
    return Ok;
}

void TReorgSkladu::Done() {
    CloseCardFile();
}

}  // namespace kavlen
