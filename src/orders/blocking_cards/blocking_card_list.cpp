/*
 * Holds the list of blocking cards that the windows show and does the bookings that orders and
 * stock documents make on them. The list stores keys only; quantities are read from the file when
 * needed, since other stations change them. Bookings go through UpdateCard, which reads, changes
 * and stores one card under the file's update lock, while editing by hand holds a separate lock
 * per card from TakeOut to TakeIn. For a document line, NoteDocumentLine first records the old and
 * new quantities, then ApplyLineDelta books their difference. OrderFirm, OrderDeliveryDate and the
 * line sums are shared between calls, so their order matters.
 */
#include "orders/blocking_cards/blocking_card_list.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "core/param_sections.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "stock/cards/card_lookups.h"

namespace kavlen {

TBloKarty* BlockingCards = nullptr;

namespace {

// Characters of a key that name the warehouse and the item.
constexpr std::size_t kItemPartLength = 20;

bool OrderLinesExcluded(std::int32_t warehouse, std::string_view item) {
    const int activities = Ks3ParConfig.activitiesGroup;
    const int sets = Ks3ParConfig.reportsGroup;
    // Group 0 means that the setting is not in use. The tests below check it again for each
    // setting, so an item of group 0 does not match the one left unset.
    if (activities == 0 && sets == 0) return false;
    const int group = CardMaterialGroupOf(item, WarehouseNumberText(warehouse));
    return (activities != 0 && group == activities) || (sets != 0 && group == sets);
}

}  // namespace

// ---------------------------------------------------------------- the list

TBloKarty::TBloKarty() : TAccessCollectionF(nullptr, kAccessNoLoad) {
    // With the cards switched off no file is opened, and the methods below return early or do
    // nothing on a null file_.
    if (!GlobalSettings.blockingCardsNotUsed) {
        file_ = new BlockingCardFile;
        file_->Open();
        File = file_;
        OwnsFile = true;
    }
    CreateCache(50);
}

TBloKarty::~TBloKarty() {
    editLock_.Release();
    FreeCache();
}

bool TBloKarty::CardsUsable() const {
    // Having no file is in order only when the settings switch the cards off.
    return !file_ ? GlobalSettings.blockingCardsNotUsed : file_->OK();
}

void TBloKarty::ReadCardAt(std::int32_t index, BlockingCardRecord& card) {
    std::memset(&card, 0, sizeof card);
    if (!file_ || index < 0 || index >= Count()) return;
    card.key.Assign(KeyAt(index), true);
    bool found = false;
    file_->ReadIS(&card, found);
    // The key may have left the file since the list was loaded. The line then keeps its key and
    // shows a quantity of zero, not what the failed read left behind.
    if (!found) {
        std::memset(&card, 0, sizeof card);
        card.key.Assign(KeyAt(index), true);
    }
}

void TBloKarty::GetText(std::int32_t index, std::string& line) {
    BlockingCardRecord card{};
    ReadCardAt(index, card);
    // Drawing a line overwrites OrderFirm, from which AddOrderLineQuantity and
    // SetOrderCardQuantity build their key. Set it again before a booking that follows any
    // drawing.
    OrderFirm = CardCustomer(card.key.View());
    PartnerNameText = PadRight(20, PartnerName(OrderFirm)).substr(0, 20);
    line =
        ListMode == 1 ? CardLineFull(card, PartnerNameText) : CardLineShort(card, PartnerNameText);
}

void TBloKarty::TakeOut(std::int32_t index, void* record) {
    // The card's lock comes before the read, so the record handed to the user cannot be under edit
    // at another station that locks too.
    if (RecordLocking && file_ && !editLock_.Take(BlockingCardFileName(), KeyAt(index))) {
        LockState = kLockHeldElsewhere;
        ShowErrorBox(ItemNameWord() + " uzamkla jiná stanice"_kam.str());
        NoDialog = true;
        return;
    }
    TAccessCollectionF::TakeOut(index, record);
    // The base class may end without taking the record; keeping our lock would then shut the other
    // stations out for nothing.
    if (LockState != kLockTaken) editLock_.Release();
    std::memcpy(&takenOut_, record, sizeof takenOut_);
}

void TBloKarty::TakeIn(void* record) {
    // Written first, released after: another station must not take the card out before the change
    // is stored.
    TAccessCollectionF::TakeIn(record);
    editLock_.Release();
}

bool TBloKarty::ConfirmDelete(void* record) {
    const bool deleted = TAccessCollectionF::ConfirmDelete(record);
    // When the deletion does not happen the lock stays, as the record is still taken out.
    if (deleted) editLock_.Release();
    return deleted;
}

// Under the update lock of the take-in. A booking of another station may have
// changed the card since the take-out (an order line, a delivery); the user's
// record carries what the card was then, so only the fields the user changed
// go onto the card as it is now. A quantity typed by hand makes it live.
void TBloKarty::BeforeWrite(void* record) {
    if (IsNew || !file_) return;
    auto* edited = static_cast<BlockingCardRecord*>(record);
    BlockingCardRecord stored{};
    stored.key = edited->key;
    bool found = false;
    file_->ReadIS(&stored, found);
    if (!found) return;
    if (std::memcmp(edited->quantity.bytes, takenOut_.quantity.bytes,
                    sizeof edited->quantity.bytes) != 0) {
        stored.quantity = edited->quantity;
        stored.live = 1;
    }
    // Say the card was taken out at 10 and a booking has since made it 7. If the user changed only
    // the date, 7 stays; if the user typed 12, 12 is stored. A changed date alone does not revive
    // a card that died meanwhile.
    if (edited->validUntil != takenOut_.validUntil) stored.validUntil = edited->validUntil;
    std::memset(stored.reserved, 0, sizeof stored.reserved);
    *edited = stored;
}

void TBloKarty::AddLoadedCard(const BlockingCardRecord& card) {
    AddKey(card.key.View());
    RunningSum += card.quantity.ToDouble();
}

void TBloKarty::LoadOrderCards(std::string_view orderReference) {
    // The order reference stands behind warehouse and item in the key, so the whole file is
    // walked. The cards are added to what the list and RunningSum already hold; the reference must
    // be eight digits, as in the key.
    if (!file_ || file_->TotalRecords() == 0) return;
    BlockingCardRecord card{};
    if (file_->First()) return;
    while (!file_->Eof() && file_->OK()) {
        file_->ReadSE(&card);
        if (!file_->OK()) break;
        if (card.live == 1 && CardOrderPart(card.key.View()) == orderReference) AddLoadedCard(card);
    }
}

void TBloKarty::LoadItemCards(std::int32_t warehouse, std::string_view item) {
    if (!file_ || file_->TotalRecords() == 0) return;
    FreeAll();
    ClearCache();
    ListMode = 2;
    ClearLineSums();
    // Order 0 and customer 0 give the lowest key the item can have, so the walk starts at its
    // first card and stops at the first key with another prefix.
    const std::string first = BlockingCardKey(warehouse, item, 0, 0);
    const std::string_view prefix = std::string_view(first).substr(0, kItemPartLength);
    BlockingCardRecord card{};
    card.key.Assign(first, true);
    bool found = false;
    file_->ReadIS(&card, found);
    if (!found) {
        if (file_->Eof() || !file_->OK()) return;
        file_->ReadSE(&card);
    }
    while (file_->OK() && card.key.View().substr(0, kItemPartLength) == prefix) {
        if (card.live == 1) AddLoadedCard(card);
        if (file_->Eof()) break;
        file_->ReadSE(&card);
    }
}

double TBloKarty::ItemBlockedSum(std::int32_t warehouse, std::string_view item) {
    if (!file_ || file_->TotalRecords() == 0) return 0;
    // The key without building a string: warehouse (5), item padded to 15,
    // then the lowest order reference and customer.
    BlockingCardRecord card{};
    char* k = card.key.chars;
    std::int32_t w = warehouse;
    for (int i = 4; i >= 0; --i) {
        // Digits are filled from the right: 1001 gives 1, 0, 0, 1, 0 and so "01001". Adding 10
        // keeps the character a digit even for a negative number.
        k[i] = static_cast<char>('0' + (w % 10 + 10) % 10);
        w /= 10;
    }
    {
        const std::string itemText = ItemKeyText(item);  // at most 15 characters: no allocation
        for (std::size_t i = 0; i < 15; ++i) k[5 + i] = i < itemText.size() ? itemText[i] : ' ';
    }
    for (std::size_t i = kItemPartLength; i < 32; ++i) k[i] = '0';
    card.key.length = 32;
    // The reads below overwrite the card together with its key, so the prefix is compared from a
    // copy.
    char prefix[kItemPartLength];
    std::memcpy(prefix, k, kItemPartLength);
    const std::string_view itemPart(prefix, kItemPartLength);

    double sum = 0;
    bool found = false;
    file_->ReadIS(&card, found);
    if (!found) {
        // A miss leaves the walk at the next key.
        if (file_->Eof() || !file_->OK()) return 0;
        file_->ReadSE(&card);
    }
    while (file_->OK() && card.key.View().substr(0, kItemPartLength) == itemPart) {
        if (card.live == 1) sum += card.quantity.ToDouble();
        // Tested after the card is counted and before the next read, so the last card of the file
        // is included once.
        if (file_->Eof()) break;
        file_->ReadSE(&card);
    }
    return sum;
}

void TBloKarty::DeleteLoadedCards() {
    if (!file_) return;
    file_->LockWhole();
    for (std::int32_t i = 0; i < Count(); ++i) {
        BlockingCardRecord card{};
        card.key.Assign(KeyAt(i), true);
        file_->Delete(&card);
    }
    file_->UnlockWhole();
}

void TBloKarty::ChangeCardsFirm(std::int32_t customer) {
    if (!file_) return;
    const std::string firm = IntToStrZero(customer, 4);
    file_->LockWhole();
    for (std::int32_t i = 0; i < Count(); ++i) {
        const std::string& key = KeyAt(i);
        if (key.size() < 32 || key.substr(28, 4) == firm) continue;
        BlockingCardRecord card{};
        card.key.Assign(key, true);
        bool found = false;
        file_->ReadIS(&card, found);
        if (!found || card.live != 1) continue;
        BlockingCardRecord moved = card;
        // The customer is part of the key, so a card cannot change it in place: it is deleted and
        // stored anew, within one lock so that no other station's booking falls between.
        file_->Delete(&card);
        std::string newKey = key.substr(0, 28) + firm;
        moved.key.Assign(newKey, true);
        moved.live = 1;
        // A card already standing under the new key takes the quantity.
        BlockingCardRecord there = moved;
        file_->ReadIS(&there, found);
        std::memset(moved.reserved, 0, sizeof moved.reserved);
        // Moving 10 onto a live card of 4 gives 14. A dead card under the new key adds nothing and
        // is overwritten.
        if (found && there.live == 1)
            moved.quantity =
                static_cast<long double>(there.quantity.ToDouble() + moved.quantity.ToDouble());
        file_->Store(&moved, found);
    }
    file_->UnlockWhole();
}

// ---------------------------------------------------------------- bookkeeping

void TBloKarty::ClearLineSums() {
    OldLineQuantity = NewLineQuantity = RunningSum = 0;
}

void TBloKarty::AddToRunningSum(double quantity) {
    RunningSum += quantity;
}

// Calls change with the card as it stands now, or with a fresh one and found false, and stores it
// only if change returns true. Callers check file_ first. A fresh card is live with quantity 0, so
// change must set the flag to suit the quantity.
template <typename Change>
void TBloKarty::UpdateCard(std::string_view key, Change change) {
    file_->LockWhole();
    BlockingCardRecord card{};
    card.key.Assign(key, true);
    bool found = false;
    file_->ReadIS(&card, found);
    if (!found) {
        file_->InitRecord(&card);
        card.key.Assign(key, true);
    }
    if (change(card, found)) {
        std::memset(card.reserved, 0, sizeof card.reserved);
        file_->Store(&card, found);
    }
    file_->UnlockWhole();
}

void TBloKarty::AddOrderLineQuantity(std::int32_t warehouse, std::string_view item,
                                     std::int32_t orderReference, double quantity) {
    if (!file_ || OrderLinesExcluded(warehouse, item)) return;
    // The whole running sum is booked, not just this quantity: after AddToRunningSum(-3) for the
    // old line, a new 5 changes the card by 2, from 10 to 12. The sum is not reset here, so call
    // ClearLineSums before the next line or it is booked again.
    RunningSum += quantity;
    const double delta = RunningSum;
    const std::uint16_t delivery = OrderDeliveryDate;
    UpdateCard(BlockingCardKey(warehouse, item, orderReference, OrderFirm),
               [&](BlockingCardRecord& card, bool found) {
                   const double old = card.live == 1 ? card.quantity.ToDouble() : 0.0;
                   double now = old + delta;
                   // Takes in both rounding remnants and overdrawn cards: 5 less 8 becomes 0, and
                   // the card goes dead.
                   if (now < 0.0000001) now = 0;
                   if (!found && now == 0) return false;  // nothing to reserve, nothing to write
                   card.delivery = delivery;
                   card.quantity = static_cast<long double>(now);
                   card.live = now > 0 ? 1 : 0;
                   return true;
               });
}

void TBloKarty::SetOrderCardQuantity(std::int32_t warehouse, std::string_view item,
                                     std::int32_t orderReference, double quantity) {
    if (!file_ || OrderLinesExcluded(warehouse, item)) return;
    const std::uint16_t delivery = OrderDeliveryDate;
    UpdateCard(BlockingCardKey(warehouse, item, orderReference, OrderFirm),
               [&](BlockingCardRecord& card, bool found) {
                   const double now = quantity < 0.0000001 ? 0.0 : quantity;
                   if (!found && now == 0) return false;
                   // Quantity, live flag and delivery date all agree, so the write is spared.
                   if (card.live == (now > 0 ? 1 : 0) && card.quantity.ToDouble() == now &&
                       card.delivery == delivery)
                       return false;  // already so
                   card.delivery = delivery;
                   card.quantity = static_cast<long double>(now);
                   card.live = now > 0 ? 1 : 0;
                   return true;
               });
}

void TBloKarty::NoteDocumentLine(int mode, const DocumentRecord& line) {
    if (!file_) return;
    const std::string key = LineCardKey(line);
    // The line counts only if its card is among the loaded keys, so load the item's cards first.
    // Mode 0 notes the new quantity and the card's present one, mode 1 the old quantity. Without a
    // match the earlier sums stay, but ApplyLineDelta then does nothing.
    OwnCardFound = false;
    std::int32_t at = -1;
    for (std::int32_t i = 0; i < Count(); ++i)
        if (KeyAt(i) == key) {
            at = i;
            break;
        }
    if (at < 0) return;
    OwnCardFound = true;
    const double quantity = static_cast<double>(LineStockQuantity(line));
    if (mode == 0) {
        NewLineQuantity = quantity;
        BlockingCardRecord card{};
        ReadCardAt(at, card);
        OwnCardQuantity = card.quantity.ToDouble();
    } else if (mode == 1) {
        OldLineQuantity = quantity;
    }
}

double TBloKarty::BlockedByOthersFor(std::int32_t warehouse, std::string_view item) {
    // This wipes the noted old and new quantities, so it must not come between NoteDocumentLine
    // and ApplyLineDelta.
    ClearLineSums();
    RunningSum = ItemBlockedSum(warehouse, item);
    return OthersBlocked();
}

void TBloKarty::ApplyLineDelta(const DocumentRecord& line) {
    if (!OwnCardFound || !file_) return;
    // What a document line takes comes off the reservation: a line raised from 4 to 6 gives -2, so
    // a card of 10 drops to 8. Lowering it gives the difference back.
    const double delta = OldLineQuantity - NewLineQuantity;
    UpdateCard(LineCardKey(line), [&](BlockingCardRecord& card, bool found) {
        if (!found || card.live != 1) return false;
        double now = card.quantity.ToDouble() + delta;
        if (now <= 0.0000001) {
            card.quantity = 0.0L;
            card.live = 0;
        } else {
            card.quantity = static_cast<long double>(now);
            card.live = 1;
        }
        return true;
    });
}

void TBloKarty::RestoreDeletedLine(const DocumentRecord& line) {
    // Deletion is booked as a change to zero: a line of 6 returns 6 to the card. The list is not
    // searched; ApplyLineDelta still checks that the card is in the file and live.
    OwnCardFound = true;
    OldLineQuantity = static_cast<double>(LineStockQuantity(line));
    NewLineQuantity = 0;
    ApplyLineDelta(line);
}

void TBloKarty::SetCardQuantity(const DocumentRecord& line, double quantity) {
    if (!file_) return;
    UpdateCard(LineCardKey(line), [&](BlockingCardRecord& card, bool found) {
        if (!found) {
            // The view points into the card, so the key is copied before the record is cleared.
            const std::string key(card.key.View());
            std::memset(&card, 0, sizeof card);
            card.key.Assign(key, true);
            if (quantity <= 0) return false;
        }
        if (quantity > 0) {
            card.quantity = static_cast<long double>(quantity);
            card.live = 1;
        } else {
            card.quantity = 0.0L;
            card.live = 0;
        }
        return true;
    });
}

// ---------------------------------------------------------------- program-wide

void OpenBlockingCards() {
    if (BlockingCards) return;
    // The purge comes before the list, because the list keeps the file open and the purge may
    // rewrite it.
    if (!GlobalSettings.blockingCardsNotUsed && CardFileWrittenBeforeToday())
        PurgeExpiredBlockingCards();
    BlockingCards = new TBloKarty;
}

void CloseBlockingCards() {
    delete BlockingCards;
    BlockingCards = nullptr;
}

std::string LineCardKey(const DocumentRecord& line) {
    // Zero or a negative number means no order and gives "00000000". Numbers from 1,000,000 up are
    // used as they stand. The key must come out as it does for the order booking, or the line
    // misses its card.
    std::int32_t reference = line.inventoryNumber > 0 ? line.inventoryNumber : 0;
    // A number below 1,000,000 is an order of the working year.
    if (reference > 0 && reference < 1000000)
        reference = OrderReference(WorkingPeriod.Year2, reference);
    return BlockingCardKey(line.warehouse, line.item.View(), reference, line.firm);
}

namespace {

std::string OrderColumn(std::string_view key) {
    std::string order(CardOrderPart(key));
    order.resize(8, ' ');
    // Only leading zeros are blanked: "00000057" shows as 57 on the right, "26000057" stays whole,
    // and a card of no order shows eight blanks.
    for (char& c : order) {
        if (c != '0') break;
        c = ' ';
    }
    return order;
}

std::string QuantityColumn(const BlockingCardRecord& card) {
    return RealToStr(card.quantity.ToDouble(), 12, 2);
}

}  // namespace

std::string CardLineFull(const BlockingCardRecord& card, std::string_view partnerName) {
    const std::string_view key = card.key.View();
    const std::int32_t warehouse = TextToLong(key.substr(0, std::min<std::size_t>(5, key.size())));
    std::string item = key.size() > 5 ? std::string(key.substr(5, 15)) : std::string();
    while (!item.empty() && item.back() == ' ') item.pop_back();
    std::string line = PadLeft(5, std::to_string(warehouse)) + " ";
    line += FormatItemCode(TextToItemKey(item, ItemKeyType())) + " ";
    line += CardLineShort(card, partnerName);
    return line;
}

std::string CardLineShort(const BlockingCardRecord& card, std::string_view partnerName) {
    const std::string_view key = card.key.View();
    // The columns are 8 for the order, 5 and a blank for the customer, 20 for the name and 12 for
    // the quantity, 46 in all.
    std::string line = OrderColumn(key);
    line += PadLeft(5, std::to_string(CardCustomer(key))) + " ";
    line += PadRight(20, partnerName).substr(0, 20);
    line += QuantityColumn(card);
    return line;
}

}  // namespace kavlen
