#pragma once
// TObjPolEdit: the dialog "Objednávaná položka" of one line of a received
// order, over the 210-byte line buffer (OrderLineBuffer: line and note). It
// works on the stock card of the line's item: the card's name, unit, price
// and balance stand beside the item, the covered share beside the quantity.
//
// Fields in tab order: 1 warehouse, 2 stock item, 3 unit sale price,
// 4 discount per cent (program option 128), 5 unit, 6 ordered quantity in
// the line's unit, 7 covered, 8 its date, 9 its document (7 to 9 read-only
// until "&Uhrazeno"), 10 note. A quantity in a unit other than the card's is
// kept at offset 104 and stored as card units (× the card's coefficient).
// A covered line keeps its warehouse and item; with NEEDI only the unit
// stays editable; a line of a set (an existing line of an item of the sets
// group, or a component of a set) keeps fields 1 to 6. The price field
// offers the item's price levels (POCCEN), takes a price typed in the foreign
// currency (F5), and a new line's price starts at the customer's own price or
// level; a level kept in a foreign currency needs the exchange-rate sheet's
// rate. Where the card's shelf word holds the item's weight, the weight per
// unit stands beside the item ("kg/" and the card's unit).

#include <cstdint>
#include <string>

#include "orders/blocking_cards/order_records.h"
#include "ui/dialogs/edit_dialog.h"

class QLabel;
class QPushButton;

namespace kavlen {

class TInpStr;
class TNote;

class TObjPolEdit : public TEditDialog {
    Q_OBJECT
public:
    TObjPolEdit(QWidget* owner, const OrderRecord& order);

    TInpStr* InpStr1 = nullptr;     // warehouse
    TInpStr* InpSklPol1 = nullptr;  // item
    TInpStr* InpStr2 = nullptr;     // price
    TInpStr* Sleva = nullptr;
    TInpStr* MJ = nullptr;
    TInpStr* InpStr4 = nullptr;   // quantity
    TInpStr* InpStr11 = nullptr;  // covered
    TInpStr* InpStr12 = nullptr;  // its date
    TInpStr* InpStr13 = nullptr;  // its document
    TInpStr* Poznamka = nullptr;
    QPushButton* Uhrazeno = nullptr;
    QLabel* CisObjTxt = nullptr;
    TNote* NazevPol = nullptr;
    TNote* ZustNote = nullptr;
    TNote* MnozVykr = nullptr;
    TNote* Mnoz2MJ = nullptr;
    TNote* Hmotn = nullptr;  // the weight per unit, shelf mode "hmotnost"
    QLabel* KgLabel = nullptr;
    TNote* MJ2 = nullptr;

    void SetData(const void* record, std::size_t size) override;
    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;
    void FieldEntered(int fieldNumber) override;
    bool HandleCommand(int command, std::intptr_t argument) override;
    bool FormKeyDown(QKeyEvent* event) override;
    // Fields 7 to 9 become editable (command 307).
    void ShowCoverageFields();

private:
    bool ReadCard();
    void ShowCardNotes();
    void ShowQuantityNotes();
    double CardQuantity(double quantity) const;
    // The price field's pick list of the item's price levels, when the price
    // list holds the item and levels are configured.
    void OfferPriceLevels();
    // A price picked from a level kept in a foreign currency needs a rate.
    bool CheckPickedLevel();
    OrderRecord order_{};
    OrderLineRecord line_{};
    bool cardFound_ = false;
    int cardUnit_ = 0;
    double coefficient_ = 1;
    double balance_ = 0;
};

}  // namespace kavlen
