#pragma once
// The suppliers agenda (command 150, "Dodavatelé"): the suppliers that have
// goods in KS3M03.DAT, the goods of one of them in their own window
// ("&Zboží", F2), the search by company number ("&Hledání IČO") and the goods
// turnover report ("&Obraty zboží"). Data and rules: partners/supplier_goods.h.

#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/partners/supplier_goods.h"

class QPushButton;

namespace kavlen {

class TInpStr;
class TNote;

inline constexpr int kCmSupplierGoods = 203;
inline constexpr int kCmSupplierByIco = 17;
inline constexpr int kCmSupplierTurnover = 204;

class TDodavDialog : public TListBoxDialog {
    Q_OBJECT
public:
    explicit TDodavDialog(QWidget* owner);
    void SetupControls() override;

    QPushButton* ObratyZbo = nullptr;
    QPushButton* HledejICO = nullptr;
    QPushButton* Zbozi = nullptr;
};

class TDodavatelEdit : public TEditDialog {
    Q_OBJECT
public:
    explicit TDodavatelEdit(QWidget* owner);
    bool ValidCheck(int fieldNumber) override;

    TInpStr* Cif = nullptr;
    TNote* NazevCIF = nullptr;
};

class TZboziDodEdit : public TEditDialog {
    Q_OBJECT
public:
    explicit TZboziDodEdit(QWidget* owner);
    bool ValidCheck(int fieldNumber) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TInpStr* Sklad = nullptr;
    TInpStr* Polozka = nullptr;
    TInpStr* Objem = nullptr;
    TInpStr* Procento = nullptr;
    TInpStr* EANInp = nullptr;
    TNote* Jmenovka = nullptr;

private:
    int WarehouseTyped();
    void UpdateName();
};

// The entry of command 150.
void RunSuppliersAgenda();

}  // namespace kavlen
