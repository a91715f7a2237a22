#pragma once
// TObjEdit: the dialog "Objednávka" in which the received-orders window
// (received_orders_window.h) makes or corrects the header of one order
// (OrderRecord). Besides its fields it shows the order's value, whether the
// ordered goods are in stock and the order's note.
//
// Fields in tab order: 1 the number (six digits behind the key's two-character
// prefix), 2 date received, 3 customer (partner pick list, the name beside),
// 4 date of delivery, 5 delivery note, 6 payment ("přev. příkazem",
// "hotově"; shown only with [Formula] ZPPLATBY=ANO, in the discount's place,
// the discount below it), 7 discount per cent. The texts at 19 and 50 and the
// dealer are carried as they stand.

#include <cstdint>
#include <string>

#include "orders/blocking_cards/order_records.h"
#include "ui/dialogs/edit_dialog.h"

class QLabel;

namespace kavlen {

class OrderFile;
class TInpCombo;
class TInpStr;
class TNote;

class TObjEdit : public TEditDialog {
    Q_OBJECT
public:
    // `orders`: the order file in which a new number must be free.
    TObjEdit(QWidget* owner, OrderFile& orders);

    TInpStr* CisObj = nullptr;
    TInpStr* Datum = nullptr;
    TInpStr* CIF = nullptr;
    TInpStr* DatDod = nullptr;
    TInpStr* DodLi = nullptr;
    TInpStr* Sleva = nullptr;
    TInpCombo* Platba = nullptr;
    TNote* Note1 = nullptr;
    QLabel* HodnotaObj = nullptr;
    QLabel* JeSkladem = nullptr;
    QLabel* LCisloSt = nullptr;
    QLabel* Poznamka = nullptr;

    void SetData(const void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;

private:
    std::string TypedKey() const;
    OrderFile& orders_;
    OrderRecord order_{};
    std::string prefix_ = "00";
};

}  // namespace kavlen
