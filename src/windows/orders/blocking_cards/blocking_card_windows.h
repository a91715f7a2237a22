#pragma once
// The windows of the blocking cards: the list of all cards of the company
// (main menu 148), where cards are entered, changed and deleted in TBloEdit,
// and the read-only list of one item's cards (the stock-card list's 710, the
// order lines window, the goods offer).
//
// A card in a station's edit dialog carries the card file's edit mark from
// the take-out to the take-in: a second station is refused ("Blokační kartu
// uzamkla jiná stanice"). The take-in reads the card again under the file's
// update lock and writes onto it only the quantity and validity the user
// changed, so a booking another station made meanwhile stays.

#include <QLabel>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/numbers/stock_card_record.h"
#include "core/program/document_record.h"
#include "orders/blocking_cards/order_records.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"

namespace kavlen {

class BlockingCardFile;
class TInpSklPol;

// The edit dialog's record: warehouse, item, order number, customer,
// blocked quantity and validity, in tab order.
#pragma pack(push, 1)
struct BlockingCardDialogRecord {
    std::int32_t warehouse;
    ShortString<10> item;
    std::int32_t order;
    std::uint16_t customer;
    Real48 quantity;
    std::uint16_t validUntil;
};
#pragma pack(pop)

class TBloEdit : public TEditDialog {
    Q_OBJECT
public:
    TBloEdit(QWidget* owner, BlockingCardFile& cards);

    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    // The warehouse, item, order and customer of an existing card stay.
    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;

    TInpStr* InpStr1 = nullptr;  // warehouse
    TInpSklPol* InpSklPol1 = nullptr;
    TInpStr* InpStr2 = nullptr;  // order
    TInpStr* InpStr3 = nullptr;  // customer
    TInpStr* InpStr4 = nullptr;  // blocked quantity
    TInpStr* InpStr5 = nullptr;  // valid until
    TNote* NoteNazev = nullptr;
    TNote* NoteCIF = nullptr;

private:
    std::int32_t Warehouse();
    BlockingCardDialogRecord Typed();

    BlockingCardFile& cards_;
    BlockingCardRecord card_{};
};

// Main menu 148: every card of the company; view-only while the working
// period is closed to changes.
void ShowAllBlockingCards();
// The cards listed in BlockingCards with their sum less the caller's own
// card ("Blokováno:"); only the exit button works.
void ShowItemCards();
// The stock check of the document line dialog: the warning of
// BlockedAboveBalance (orders/blocking_cards/order_stock_hooks.h) through
// `say`, then the item's cards in their list window ("Blokováno:" the sum of
// the others), so that the user sees who holds the goods.
void WarnBlockedAboveBalance(const DocumentRecord& line, const DocumentRecord& old, bool isNew,
                             double balance, const std::function<void(std::string_view)>& say);
// The card list's line builder of a warehouse: blocked and free quantities
// while the station shows no names and cards are in use; none otherwise.
// The builder keeps the blocking cards open for as long as it lives.
std::function<std::string(const StockCardRecord& card, int nameWidth)> CardListLinesWithBlockings(
    int warehouse);
// The item's cards in the warehouse (ZZSSS); openFirst opens the cards for
// the window and closes them after.
void ShowBlockingCardsOfItem(std::int32_t warehouse, std::string_view item, bool openFirst);
// The stock-card list's 710: the cards of the current card of its warehouse.
void ShowBlockingCardsOfCurrentCard();

}  // namespace kavlen
