#pragma once
// The commands of an invoice that change its content and then recalculate
// and save it: the two total discounts (153, 154), the VAT rate of the whole
// invoice (162) with "Přepiš &sazby", the revenue account (166), the
// message (151), the items (203) and the plain recalculation (173).
//
// The change lock: an invoice paid through the cash book, posted or marked
// for reversal, of an old period, printed while printed invoices are locked,
// issued by another cashier, or locked by the window where the lock holds,
// opens these dialogs with their inputs disabled: the values can be seen,
// not changed.

#include <cstdint>

#include "base/numbers/real48.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/edit_dialog.h"

class QCheckBox;

namespace kavlen {

class TInvoiceDoc;
class TRadioButtons;
class TOneCheckBox;

// flag 0x2000 and the window lock in force ([Global] FAKTURY ZAMYKAT, a
// satellite's remote transfer, or any site but 172 and 102 elsewhere).
bool LockedInvoiceRefusesChange(const TInvoiceDoc& invoice);
// The common lock of 153, 154, 162 and 168 (cashierTest: not for 168).
bool InvoiceChangeLocked(const TInvoiceDoc& invoice, bool cashierTest);

#pragma pack(push, 1)
struct InvoiceDiscountRecord {
    Real48 percent;
    std::uint16_t nameIndex;
};
struct InvoiceVatRateRecord {
    std::uint16_t radio;
    std::uint16_t foreignCurrency;
};
#pragma pack(pop)

// "Sleva": percent and the name among the five configured discount texts.
class TEditSlevaFAK : public TDialogSet {
    Q_OBJECT
public:
    TEditSlevaFAK(bool locked);
    TInpStr* Sleva = nullptr;
    TRadioButtons* Nazev = nullptr;
};

// "Sazba DPH pro celou fakturu".
class TEdiSazbaFAK : public TDialogSet {
    Q_OBJECT
public:
    TEdiSazbaFAK(TInvoiceDoc& invoice, bool locked);
    TRadioButtons* Radio = nullptr;
    TOneCheckBox* CiziM = nullptr;
    QPushButton* Prepis = nullptr;

protected:
    bool FormKeyDown(QKeyEvent* event) override;

private:
    TInvoiceDoc& invoice_;
};

// Runs "Sleva" on the record (read only: the percent cannot change); true
// when it was closed with OK.
bool EditDiscountDialog(InvoiceDiscountRecord& record, bool readOnly);

// "Tržbový účet - faktura".
class TEditUcetDAL : public TEditDialog {
    Q_OBJECT
public:
    TEditUcetDAL(std::int32_t invoice, std::int32_t receivables);
    TInpStr* InpStr1 = nullptr;
    bool ValidCheck(int fieldNumber) override;
};

// 153 (which 1) and 154 (which 2).
void EditInvoiceDiscount(TInvoiceDoc& invoice, int which);
// 162; "Přepiš &sazby" with radio index k above 0 sets every item's VAT
// code to k - 1 and recalculates.
void EditInvoiceVatRate(TInvoiceDoc& invoice);
void OverwriteItemRates(TInvoiceDoc& invoice, int radioIndex);
// 166.
void EditRevenueAccount(TInvoiceDoc& invoice);
// 173.
void RecalculateInvoiceTotals(TInvoiceDoc& invoice);
// 151.
void EditInvoiceMessageCommand(TInvoiceDoc& invoice);
// 203.
void EditInvoiceItems(TInvoiceDoc& invoice);

}  // namespace kavlen
