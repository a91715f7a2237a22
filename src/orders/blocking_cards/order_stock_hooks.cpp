#include "orders/blocking_cards/order_stock_hooks.h"

#include <memory>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/blocking_cards/blocking_card_windows.h"
#include "orders/blocking_cards/stock_list_line.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

void BookDocumentLine(const DocumentRecord& line, const DocumentRecord& old, bool isNew) {
    if (GlobalSettings.blockingCardsNotUsed) return;
    BlockingCardsScope scope;
    TBloKarty& cards = *BlockingCards;
    const bool sameCard = !isNew && LineCardKey(old) == LineCardKey(line);
    cards.FreeAll();
    cards.LoadItemCards(line.warehouse, line.item.View());
    if (sameCard) cards.NoteDocumentLine(1, old);
    cards.NoteDocumentLine(0, line);
    cards.ApplyLineDelta(line);
    if (!isNew && !sameCard && IsOutgoingMovementRecord(old)) cards.RestoreDeletedLine(old);
    cards.FreeAll();
}

namespace {

// Loads the item's cards with the line noted as its own; the warning when the
// others hold more than the balance, empty otherwise. The cards stay loaded.
std::string LoadAndCheckBlocked(TBloKarty& cards, const DocumentRecord& line,
                                const DocumentRecord& old, bool isNew, double balance) {
    cards.FreeAll();
    cards.LoadItemCards(line.warehouse, line.item.View());
    cards.OwnCardQuantity = 0;  // none of an earlier line
    if (!isNew && LineCardKey(old) == LineCardKey(line)) cards.NoteDocumentLine(1, old);
    cards.NoteDocumentLine(0, line);
    const double others = cards.Count() > 0 ? cards.OthersBlocked() : 0;
    if (!(others > 0 && others > balance)) return {};
    return "Blokováno "_kam.str() + StripChar('L', ' ', RealToStr(others, 0, 2)) +
           ", zůstatek "_kam.str() + StripChar('L', ' ', RealToStr(balance, 0, 2)) +
           " je však menší"_kam.str();
}

}  // namespace

std::string BlockedAboveBalance(const DocumentRecord& line, const DocumentRecord& old, bool isNew,
                                double balance) {
    if (GlobalSettings.blockingCardsNotUsed) return {};
    BlockingCardsScope scope;
    const std::string warning = LoadAndCheckBlocked(*BlockingCards, line, old, isNew, balance);
    BlockingCards->FreeAll();
    return warning;
}

void WarnBlockedAboveBalance(const DocumentRecord& line, const DocumentRecord& old, bool isNew,
                             double balance, const std::function<void(std::string_view)>& say) {
    if (GlobalSettings.blockingCardsNotUsed) return;
    BlockingCardsScope scope;
    TBloKarty& cards = *BlockingCards;
    const std::string warning = LoadAndCheckBlocked(cards, line, old, isNew, balance);
    if (!warning.empty()) {
        if (say) say(warning);
        ShowItemCards();
    }
    cards.FreeAll();
    cards.ClearCache();
}

void ReleaseDeletedLine(const DocumentRecord& line) {
    if (GlobalSettings.blockingCardsNotUsed) return;
    const int characteristic = MovementCharacteristic(line.movementType);
    if (characteristic != 4 && characteristic != 5) return;
    BlockingCardsScope scope;
    BlockingCards->RestoreDeletedLine(line);
}

std::function<std::string(const StockCardRecord& card, int nameWidth)> CardListLinesWithBlockings(
    int warehouse) {
    if (ItemKeyConfig.stationItemNames || GlobalSettings.blockingCardsNotUsed) return {};
    auto scope = std::make_shared<BlockingCardsScope>();
    return [scope, warehouse](const StockCardRecord& card, int nameWidth) {
        return StockListLine(card, nameWidth, false, ' ', warehouse, BlockingCards);
    };
}

}  // namespace kavlen
