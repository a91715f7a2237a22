#pragma once
// The windows over a partner of the register: the edit dialog
// "Adresa obchodního partnera" (TAktPolODB), whose data area is the
// PartnerRecord field for field; the creation of a partner for a number typed
// in another dialog (NewPartnerDialog); the invoiced and paid totals window
// of F2 ("Tržby"); and the country pick list of field 5 over the accounting
// system's NAP15 table.
//
// Field checks (on leaving a field forward and again at OK): the number of a
// new partner must be given, free and not 9999; account prefixes and numbers
// pass the weighted modulo-11 check; a dealer must exist; a discount stays
// below 100 %, payment forms 0..9, due days 0..99 and dealers up to 9999,
// which is all the accounting system's spare fields can hold. At OK a new
// partner's number is checked again, since another station may have taken it
// while the dialog was open.

#include <QDialog>
#include <cstdint>
#include <functional>

#include "base/access_collection.h"
#include "base/lookup_collection.h"
#include "ui/dialogs/edit_dialog.h"
#include "ui/screen/opener_dialog.h"

class QLabel;

namespace kavlen {

class TInpCombo;
class TInpStr;

// Field numbers of the dialog.
inline constexpr int kPartnerFieldNumber = 1;
inline constexpr int kPartnerFieldCountry = 5;
inline constexpr int kPartnerFieldVat = 6;
inline constexpr int kPartnerFieldFirstAccount =
    9;  // prefix; number and bank code follow, four times
inline constexpr int kPartnerFieldLevel = 37;
inline constexpr int kPartnerFieldPayment = 38;
inline constexpr int kPartnerFieldDiscount = 40;
inline constexpr int kPartnerFieldDealer = 41;
inline constexpr int kPartnerFieldCount = 45;

class TAktPolODB1 : public TEditDialog {
    Q_OBJECT
public:
    explicit TAktPolODB1(QWidget* owner);

    // In record order; Fields[n - 1] is field n (null for the choices).
    InputControl* Fields[kPartnerFieldCount] = {};
    TInpCombo* Reporting = nullptr;
    TInpCombo* Level = nullptr;
    TInpCombo* Payment = nullptr;

    // F2; nothing here.
    virtual void ShowTotals() {}

protected:
    bool FormKeyDown(QKeyEvent* event) override;
};

class TTrzby : public OpenerDialog {
    Q_OBJECT
public:
    TTrzby(QWidget* owner, double invoiced, double paid);
    QLabel* Values[3] = {};
};

class TAktPolODB : public TAktPolODB1 {
    Q_OBJECT
public:
    explicit TAktPolODB(QWidget* owner);
    ~TAktPolODB() override;

    bool ValidCheck(int fieldNumber) override;
    bool ValidEdit(int fieldNumber) override;
    void SetData(const void* record, std::size_t size) override;
    bool CanClose() override;
    void EndProcs() override;
    void ShowTotals() override;

    TTrzby* Totals = nullptr;
    // A new partner whose number the caller gave starts in its name.
    bool NumberGiven = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TInpStr* Field(int n) const;
    std::int32_t NumberOf(int n) const;
    bool Refuse(int n, std::string_view storedText);
};

// The country pick list: " " + KodZe + " " + NazZe of \DodiZ98\SPOL\NAP15.RDA.
class TCisZemi : public TLookupColl {
public:
    TCisZemi();
};
// The country table's name on the current drive.
std::string CountryTableName();

// The dialog factory of the register and the agendas.
AccessDialogPtr NewPartnerEditDialog();
// Creates a partner for a number typed in another dialog; true when stored.
bool NewPartnerDialog(std::int16_t& number);

}  // namespace kavlen
