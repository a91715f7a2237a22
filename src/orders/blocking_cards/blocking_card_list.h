#pragma once
// TBloKarty: the listed keys of blocking cards (blocking_card_file.h) and the
// reservation bookkeeping that keeps the cards at what is reserved.
//
//     OpenBlockingCards();                    // once a day purges first
//     BlockingCards->ClearLineSums();
//     BlockingCards->AddOrderLineQuantity(1001, item, 26000012, 10);
//     CloseBlockingCards();
//
// Who calls what:
// - an order line entered, changed or deleted (order_lines.h): the card of the
//   line's warehouse, item, order and customer gains the new ordered quantity
//   less the old one (AddOrderLineQuantity after ClearLineSums and
//   AddToRunningSum(-old)); a deleted line books 0;
// - an order saved or deleted (received_orders.h): its cards are re-keyed to
//   the order's customer, or deleted;
// - a stock-document line of an outgoing movement without an order link
//   (order_stock_hooks.h): its own card (LineCardKey) falls by the line's
//   stock quantity less the old one while it is live; deleting such a line of
//   characteristic 4 or 5 gives the quantity back while the card is live;
// - stock lists: BlockedByOthersFor per shown line, which reads only the
//   item's key range and allocates nothing.
// A dead card is never revived by a document line. Every read-modify-write
// runs under the card file's update lock, so stations lose no booking.
//
// With BLOKACNIKARTY=NE the list has no file and every operation does
// nothing; with BLOKACNIKARTY=0 order lines book nothing (a delete still
// lowers a card).

#include <cstdint>
#include <string>
#include <string_view>

#include "base/storage/access_collection_file.h"
#include "core/program/document_record.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/blocking_cards/card_edit_lock.h"

namespace kavlen {

class TBloKarty : public TAccessCollectionF {
public:
    TBloKarty();
    ~TBloKarty() override;

    // 1 all cards (full line), 2 cards of one item (short line).
    void GetText(std::int32_t index, std::string& line) override;
    // The edit of a card by hand (RecordLocking): the card as taken out is
    // kept, and the take-in writes onto the card as it stands then only the
    // quantity and the validity that the user changed. From the take-out to
    // the take-in (or the delete) the station holds the card's edit lock; a
    // card another station holds is refused with "... uzamkla jiná stanice".
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    void BeforeWrite(void* record) override;

    BlockingCardFile* CardFile() { return file_; }
    // Cards switched off, or the file exists and its last operation succeeded.
    bool CardsUsable() const;

    // --- loading
    // Adds every live card of the eight-character order reference (whole file).
    void LoadOrderCards(std::string_view orderReference);
    // Empties the list, ListMode 2, ClearLineSums, then the item's live cards.
    void LoadItemCards(std::int32_t warehouse, std::string_view item);
    void AddLoadedCard(const BlockingCardRecord& card);
    void ReadCardAt(std::int32_t index, BlockingCardRecord& card);
    // Under the update lock: every listed card is deleted (its quantity kept).
    void DeleteLoadedCards();
    // Under the update lock: every listed card is deleted and inserted again
    // live under the customer's key.
    void ChangeCardsFirm(std::int32_t customer);

    // --- bookkeeping
    void ClearLineSums();
    void AddToRunningSum(double quantity);
    void AddOrderLineQuantity(std::int32_t warehouse, std::string_view item,
                              std::int32_t orderReference, double quantity);
    // The order line card (customer OrderFirm) set to `quantity`, dead at 0.
    void SetOrderCardQuantity(std::int32_t warehouse, std::string_view item,
                              std::int32_t orderReference, double quantity);
    void NoteDocumentLine(int mode, const DocumentRecord& line);
    double OthersBlocked() const { return RunningSum - OwnCardQuantity; }
    double BlockedByOthersFor(std::int32_t warehouse, std::string_view item);
    // The sum of the item's live cards; allocates nothing.
    double ItemBlockedSum(std::int32_t warehouse, std::string_view item);
    void ApplyLineDelta(const DocumentRecord& line);
    void RestoreDeletedLine(const DocumentRecord& line);
    void SetCardQuantity(const DocumentRecord& line, double quantity);

    std::int32_t OrderFirm = 0;
    std::uint16_t OrderDeliveryDate = 0;
    double OldLineQuantity = 0;
    double NewLineQuantity = 0;
    double OwnCardQuantity = 0;
    double RunningSum = 0;
    int ListMode = 1;
    bool OwnCardFound = false;
    std::string PartnerNameText;

private:
    // Under the update lock: the card of `key`, changed by `change` (which
    // answers false to leave it unwritten); a missing card starts from a
    // blank record carrying the key and `found` false.
    template <typename Change>
    void UpdateCard(std::string_view key, Change change);
    BlockingCardFile* file_ = nullptr;
    BlockingCardRecord takenOut_{};
    CardEditLock editLock_;
};

// The program's one card list (none at start-up).
extern TBloKarty* BlockingCards;
// Creates the list when there is none, purging first when the file was last
// written before today; does nothing when it exists.
void OpenBlockingCards();
void CloseBlockingCards();

// Opens the cards for a scope and closes them after, unless they were open.
class BlockingCardsScope {
public:
    BlockingCardsScope() : opened_(!BlockingCards) { OpenBlockingCards(); }
    ~BlockingCardsScope() {
        if (opened_) CloseBlockingCards();
    }
    BlockingCardsScope(const BlockingCardsScope&) = delete;
    BlockingCardsScope& operator=(const BlockingCardsScope&) = delete;

private:
    bool opened_;
};

// The card key of a stock-document line: its warehouse, item, order
// reference (offset 30; 0 for none, a number below 1,000,000 an order of the
// working year) and firm.
std::string LineCardKey(const DocumentRecord& line);

std::string CardLineFull(const BlockingCardRecord& card, std::string_view partnerName);
std::string CardLineShort(const BlockingCardRecord& card, std::string_view partnerName);

}  // namespace kavlen
