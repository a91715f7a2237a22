#pragma once
// The editors of the sent orders: the order header (TObjOEditDialog), an
// item line (TObjPolEdit), a note line (TPoznObjEdit) and the columns of
// the printed order form (TObjTiskUdaje).

#include <QLabel>
#include <QPushButton>
#include <cstdint>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"
#include "orders/sent/sent_order_records.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/input_field.h"

namespace kavlen {

class TObjednavkyO;
class TInpSklPol;

// The line editor's record: the line up to its covering document, with the
// unit code in place of the second-unit flag.
#pragma pack(push, 1)
struct SentLineEditorRecord {
    std::int32_t warehouse;
    ShortString<10> item;
    Real48 price;
    std::uint8_t unit;
    Real48 quantity;
    Real48 baseQuantity;
    Real48 covered;
    std::uint16_t coverDate;
    std::int32_t coverDocument;
};
#pragma pack(pop)
static_assert(sizeof(SentLineEditorRecord) == 46);

class TObjOEditDialog : public TEditDialog {
    Q_OBJECT
public:
    // `orders`: the list whose file is asked for a number in use, and whose
    // value and boxes the labels show.
    TObjOEditDialog(QWidget* owner, TObjednavkyO& orders, bool isNew);

    bool ValidCheck(int fieldNumber) override;
    void GetData(void* record, std::size_t size) override;

    TInpStr* InpStr1 = nullptr;  // number
    TInpStr* InpStr2 = nullptr;  // issue date
    TInpStr* InpStr3 = nullptr;  // partner
    TInpStr* InpStr4 = nullptr;  // delivery date
    TInpStr* InpStr5 = nullptr;  // bank account
    TInpStr* InpStr6 = nullptr;  // place of delivery
    TInpStr* InpStr7 = nullptr;  // transport
    TInpStr* InpStr8 = nullptr;  // handled by
    QLabel* Hodnota = nullptr;
    QLabel* PocetKrabic = nullptr;

private:
    TObjednavkyO& orders_;
    bool isNew_;
};

// The sent orders' line editor; the received orders have their own of this name.
// Settles a line by hand (the "&Uhrazeno" button's command).
inline constexpr int kCmSettleLine = 171;

namespace sent {
class TObjPolEdit : public TEditDialog {
    Q_OBJECT
public:
    explicit TObjPolEdit(QWidget* owner);
    ~TObjPolEdit() override;

    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;
    bool ValidCheck(int fieldNumber) override;
    // "&Uhrazeno" and command 171: the covered quantity, its date and
    // document become editable.
    void UhrazenoClick();
    bool HandleCommand(int command, std::intptr_t argument) override;

    TInpStr* InpStr1 = nullptr;  // warehouse
    TInpSklPol* InpSklPol1 = nullptr;
    TInpStr* InpStr2 = nullptr;  // unit price
    TInpStr* InpStr3 = nullptr;  // unit code
    TInpStr* InpStr4 = nullptr;  // quantity
    TInpStr* InpStr5 = nullptr;  // quantity in base units (hidden)
    TInpStr* InpStr6 = nullptr;  // covered
    TInpStr* InpStr7 = nullptr;  // coverage date
    TInpStr* InpStr8 = nullptr;  // covering document
    QPushButton* Uhrazeno = nullptr;
    QLabel* Zustatek = nullptr;
    QLabel* Nazev = nullptr;
    QLabel* MJ2 = nullptr;
    QLabel* MJ = nullptr;
    QLabel* ProcVykryti = nullptr;
    QLabel* Zbyva = nullptr;
    QLabel* MnozMJ2 = nullptr;

private:
    std::int32_t Warehouse();
    std::string Item();
    double RealOf(TInpStr* field);
    void SetReal(TInpStr* field, double value);
    bool ReadCard();
    void UpdateNotes();

    SentOrderLineRecord line_{};
    bool isNew_ = false;
};
}  // namespace sent

// While a line editor exists the stock-card pick list serves it.
extern bool SentOrderLineEditorOpen;

class TPoznObjEdit : public TEditDialog {
    Q_OBJECT
public:
    explicit TPoznObjEdit(QWidget* owner);
    void SetData(const void* record, std::size_t size) override;
    void GetData(void* record, std::size_t size) override;

    TInpStr* Poznamka = nullptr;

private:
    SentOrderLineRecord line_{};
};

class TObjTiskUdaje : public TDialogSet {
    Q_OBJECT
public:
    explicit TObjTiskUdaje(QWidget* owner);
    TCheckBoxes* Udaje = nullptr;
};

// Command 306: the columns dialog, stored in the parameter file on OK.
void EditOrderFormColumns();

}  // namespace kavlen
