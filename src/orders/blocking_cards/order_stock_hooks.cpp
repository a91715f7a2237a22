/*
 * Carries the lines of stock documents over to the blocking cards, in two ways. The direct way
 * loads the item's cards and changes them at once; the planned way works out the quantity each
 * card should end with, packs it into a byte string and leaves the writing to
 * ApplyBlockingCardBooking. Both find a line's own card by LineCardKey and open a
 * BlockingCardsScope before they touch the shared BlockingCards. The stock check uses the same
 * loaded cards but only compares what others hold with the balance.
 */
#include "orders/blocking_cards/order_stock_hooks.h"

#include <cstring>
#include <utility>
#include <vector>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "stock/documents/movement_type_link.h"

namespace kavlen {

void BookDocumentLine(const DocumentRecord& line, const DocumentRecord& old, bool isNew) {
    if (GlobalSettings.blockingCardsNotUsed) return;
    BlockingCardsScope scope;
    TBloKarty& cards = *BlockingCards;
    // A new line has no earlier state, so `old` counts only for an edit. It is noted beside the
    // new line only when both share a card, since only then do the two quantities offset each
    // other.
    const bool sameCard = !isNew && LineCardKey(old) == LineCardKey(line);
    cards.FreeAll();
    cards.LoadItemCards(line.warehouse, line.item.View());
    if (sameCard) cards.NoteDocumentLine(1, old);
    cards.NoteDocumentLine(0, line);
    cards.ApplyLineDelta(line);
    // The edit moved the line to another card, so the quantity the old line took goes back there,
    // provided the old line was an outgoing one and had taken it.
    if (!isNew && !sameCard && IsOutgoingMovementRecord(old)) cards.RestoreDeletedLine(old);
    cards.FreeAll();
}

namespace {

constexpr char kBookingMagic[4] = {'K', 'V', 'O', 'B'};

#pragma pack(push, 1)
// The follow-up of a posted outgoing line that delivers no order.
struct BookingHead {
    // Marks the bytes as a plan of this kind; both readers compare it before they trust the count.
    // The structs are packed because they are copied to and from the byte string whole.
    char magic[4] = {};
    std::uint16_t count = 0;  // BookingCards that follow
};
// The card of the line's key (LineCardKey) set to `quantity`.
struct BookingCard {
    // The whole line is kept, as SetCardQuantity takes the line rather than a ready key.
    DocumentRecord line{};
    double quantity = 0;
};
#pragma pack(pop)

// The quantity of the live card of the line's key; false when there is none.
bool LiveCardQuantity(BlockingCardFile& file, const DocumentRecord& line, double& quantity) {
    BlockingCardRecord card{};
    card.key.Assign(LineCardKey(line), true);
    bool found = false;
    // The lock covers this one read only, so the quantity is a snapshot that may change once the
    // file is unlocked.
    file.LockWhole();
    file.ReadIS(&card, found);
    file.UnlockWhole();
    // Assigned even when the result is false, so a caller must test the result before using it.
    quantity = card.quantity.ToDouble();
    return found && card.live == 1;
}

}  // namespace

bool LoweredOwnCard(const DocumentRecord& line, double& quantity) {
    if (GlobalSettings.blockingCardsNotUsed) return false;
    BlockingCardsScope scope;
    BlockingCardFile* file = BlockingCards ? BlockingCards->CardFile() : nullptr;
    if (!file || !LiveCardQuantity(*file, line, quantity)) return false;
    quantity -= static_cast<double>(LineStockQuantity(line));
    // A tiny rest left by floating-point subtraction counts as nothing. A card of 10 less a line
    // of 4 leaves 6; less a line of 12 it gives -2, which becomes 0.
    if (quantity <= 0.0000001) quantity = 0;
    return true;
}

namespace {

// The plan of cards that change by the given amounts: each live card of a
// line's key at its quantity plus the amount (dead at 0 or less); a missing
// or dead card stays as it is. Empty with blocking cards switched off.
std::string PlanCardChanges(const std::vector<std::pair<DocumentRecord, double>>& changes) {
    if (GlobalSettings.blockingCardsNotUsed) return {};
    BlockingCardsScope scope;
    BlockingCardFile* file = BlockingCards ? BlockingCards->CardFile() : nullptr;
    if (!file) return {};
    std::vector<BookingCard> cards;
    for (const auto& [line, delta] : changes) {
        double quantity = 0;
        // Each change starts from the stored card, not from an earlier change in the list, so two
        // changes of one card would not add up. PlanBookDocumentLine adds its second change only
        // when the keys differ.
        if (!LiveCardQuantity(*file, line, quantity)) continue;
        quantity += delta;
        cards.push_back(BookingCard{line, quantity <= 0.0000001 ? 0.0 : quantity});
    }
    BookingHead head;
    std::memcpy(head.magic, kBookingMagic, sizeof head.magic);
    head.count = static_cast<std::uint16_t>(cards.size());
    std::string bytes(reinterpret_cast<const char*>(&head), sizeof head);
    if (!cards.empty())
        bytes.append(reinterpret_cast<const char*>(cards.data()), cards.size() * sizeof cards[0]);
    return bytes;
}

}  // namespace

std::string PlanBookDocumentLine(const DocumentRecord& line, const DocumentRecord& old,
                                 bool isNew) {
    const bool sameCard = !isNew && LineCardKey(old) == LineCardKey(line);
    // With 20 on the card, an edit from 5 to 8 on the same card gives 5 - 8 = -3 and plans 17. A
    // new line of 8 starts from 0 and plans 12.
    const double before = sameCard ? static_cast<double>(LineStockQuantity(old)) : 0.0;
    std::vector<std::pair<DocumentRecord, double>> changes{
        {line, before - static_cast<double>(LineStockQuantity(line))}};
    // Moved to another card: the old one gets the old quantity back.
    if (!isNew && !sameCard && IsOutgoingMovementRecord(old))
        changes.emplace_back(old, static_cast<double>(LineStockQuantity(old)));
    return PlanCardChanges(changes);
}

std::string PlanReleaseDeletedLine(const DocumentRecord& line) {
    const int characteristic = MovementCharacteristic(line.movementType);
    if (characteristic != 4 && characteristic != 5) return {};
    return PlanCardChanges({{line, static_cast<double>(LineStockQuantity(line))}});
}

bool BookingSetsCards(std::string_view bytes) {
    BookingHead head;
    if (bytes.size() < sizeof head) return false;
    std::memcpy(&head, bytes.data(), sizeof head);
    return std::memcmp(head.magic, kBookingMagic, sizeof head.magic) == 0 && head.count > 0;
}

bool ApplyBlockingCardBooking(std::string_view bytes) {
    BookingHead head;
    if (bytes.size() < sizeof head) return false;
    std::memcpy(&head, bytes.data(), sizeof head);
    if (std::memcmp(head.magic, kBookingMagic, sizeof head.magic) != 0) return false;
    // The result says whether the bytes are a plan of this kind, not whether a card was written:
    // no cards, a length that does not fit the count, or blocking cards switched off also give
    // true.
    if (bytes.size() != sizeof head + head.count * sizeof(BookingCard) || head.count == 0 ||
        GlobalSettings.blockingCardsNotUsed)
        return true;
    BlockingCardsScope scope;
    for (std::uint16_t i = 0; i < head.count; ++i) {
        BookingCard card;
        std::memcpy(&card, bytes.data() + sizeof head + i * sizeof card, sizeof card);
        // The plan holds final quantities, not differences, so the order of the cards and a
        // repeated run make no difference to the outcome.
        if (BlockingCards) BlockingCards->SetCardQuantity(card.line, card.quantity);
    }
    return true;
}

std::string LoadAndCheckBlocked(TBloKarty& cards, const DocumentRecord& line,
                                const DocumentRecord& old, bool isNew, double balance) {
    cards.FreeAll();
    cards.LoadItemCards(line.warehouse, line.item.View());
    cards.OwnCardQuantity = 0;  // none of an earlier line
    if (!isNew && LineCardKey(old) == LineCardKey(line)) cards.NoteDocumentLine(1, old);
    cards.NoteDocumentLine(0, line);
    const double others = cards.Count() > 0 ? cards.OthersBlocked() : 0;
    // The comparison is strict: 10 blocked by others against a balance of 10 passes, against 8 it
    // warns. With nothing blocked by others even a negative balance gives no warning.
    if (!(others > 0 && others > balance)) return {};
    return "Blokováno "_kam.str() + StripChar('L', ' ', RealToStr(others, 0, 2)) +
           ", zůstatek "_kam.str() + StripChar('L', ' ', RealToStr(balance, 0, 2)) +
           " je však menší"_kam.str();
}

std::string BlockedAboveBalance(const DocumentRecord& line, const DocumentRecord& old, bool isNew,
                                double balance) {
    if (GlobalSettings.blockingCardsNotUsed) return {};
    BlockingCardsScope scope;
    const std::string warning = LoadAndCheckBlocked(*BlockingCards, line, old, isNew, balance);
    // The warning is already a string of its own, so the loaded cards can go before it is
    // returned.
    BlockingCards->FreeAll();
    return warning;
}

void ReleaseDeletedLine(const DocumentRecord& line) {
    if (GlobalSettings.blockingCardsNotUsed) return;
    const int characteristic = MovementCharacteristic(line.movementType);
    if (characteristic != 4 && characteristic != 5) return;
    BlockingCardsScope scope;
    BlockingCards->RestoreDeletedLine(line);
}

}  // namespace kavlen
