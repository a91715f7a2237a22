#pragma once
// TEditFAK: "Záhlaví faktury", the edit dialog of the invoice list. Command
// 201 opens it on a new header prepared by the list, 200 on a stored one
// (the list holds the invoice's in-use mark meanwhile). Eighteen typed
// fields, each checked when it is left; the state of the invoice decides
// which stay open. A new invoice's number is reserved in the yearly index
// when OK is pressed: a number another station took meanwhile keeps the
// dialog open with "Faktura s tímto číslem již existuje!".
//
// The list's record is the 277-byte InvoiceHeaderRecord; the dialog moves
// the fields below to and from it.

#include <cstdint>

#include "base/lookup_collection.h"
#include "base/numbers/date_num.h"
#include "base/text/short_string.h"
#include "core/program/invoice_header_record.h"
#include "partners/partner_record.h"
#include "ui/dialogs/edit_dialog.h"

namespace kavlen {

class TInpCombo;
class TInpComboS;
class TNote;
class TSeznamFAK;

// The look-up of invoicing clerks: one line per cashier, the number in two
// places, a blank and the name.
class TFakturanti : public TLookupColl {
public:
    TFakturanti();
};

#pragma pack(push, 1)
// The fields of the dialog in tab order.
struct InvoiceHeaderFields {
    std::uint16_t kind;            // 1 combo: index = kind
    std::int32_t number;           // 2
    std::uint16_t customer;        // 3
    std::int32_t account;          // 4 "Účet MD"
    ShortString<30> recipient;     // 5
    ShortString<15> transport;     // 6
    ShortString<10> deliveryNote;  // 7
    ShortString<20> contract;      // 8
    std::uint16_t paymentForm;     // 9 combo
    std::uint16_t supplyDate;      // 10
    std::uint16_t vatPeriod;       // 11 first day of the month
    std::uint16_t issueDate;       // 12
    std::uint8_t clerk;            // 13
    std::uint8_t bankAccount;      // 14
    std::int16_t constantSymbol;   // 15
    std::uint16_t dueDate;         // 16
    std::int16_t dealer;           // 17
    std::uint8_t deskOrCurrency;   // 18
};
#pragma pack(pop)

class TEditFAK : public TEditDialog {
    Q_OBJECT
public:
    // newInvoice: command 201; duringDocumentEntry: opened from the stock
    // document header (no advance or pro-forma kinds).
    TEditFAK(QWidget* owner, TSeznamFAK* list, bool newInvoice, bool duringDocumentEntry = false);

    TInpCombo* dTypFaktury = nullptr;
    TInpStr* CisFak = nullptr;
    TInpStr* Odberatel = nullptr;
    TInpStr* UcetMD = nullptr;
    TInpStr* InpStr1 = nullptr;
    TInpComboS* ZpusDo = nullptr;
    TInpStr* InpStr3 = nullptr;
    TInpStr* InpStr4 = nullptr;
    TInpCombo* FormaUh = nullptr;
    TInpStr* InpStr5 = nullptr;
    TInpStr* InpObdDPH = nullptr;
    TInpStr* InpStr7 = nullptr;
    TInpStr* InpStr8 = nullptr;
    TInpStr* InpStr9 = nullptr;
    TInpStr* InpStr10 = nullptr;
    TInpStr* InpStr11 = nullptr;
    TInpStr* InpStr12 = nullptr;
    TInpStr* InpStr13 = nullptr;
    QLabel* LabelPokladna = nullptr;
    QLabel* LabelFakturant = nullptr;
    QLabel* PredCisli = nullptr;
    QLabel* Dodavatel = nullptr;
    QLabel* KursLabel = nullptr;
    TNote* IcoDic = nullptr;
    TNote* AdresaODB = nullptr;
    TNote* NoteBanka = nullptr;
    TNote* NoteUcet = nullptr;
    TNote* DealerNote = nullptr;
    TNote* FakturantNote = nullptr;
    TNote* PokladnaNote = nullptr;

    bool ValidCheck(int fieldNumber) override;
    bool ValidEdit(int fieldNumber) override;
    // Number reservation of a new invoice (after the closing checks).
    bool ReserveInvoiceNumber();

    const InvoiceHeaderRecord& Header() const { return header_; }
    int DueDays = 14;

protected:
    bool FormCloseQuery(int& result) override;

private:
    void ToFields(const InvoiceHeaderRecord& header, InvoiceHeaderFields& f);
    void FromFields(const InvoiceHeaderFields& f, InvoiceHeaderRecord& header);
    void ApplyStates();
    void SetUpField18(bool formChanged, int form);
    void UpdateCustomerNotes();
    void UpdateBankNotes();
    void UpdateDealerNote();
    void UpdateRateLabel();
    void UpdateSupplier(DateNum vatDate);
    std::int32_t IntField(int n);
    void SetIntField(int n, std::int32_t value);

    TSeznamFAK* list_;
    bool new_;
    bool duringDocumentEntry_;
    InvoiceHeaderRecord header_{};
    PartnerRecord customer_{};
    PartnerRecord dealer_{};
    std::uint16_t flagsRead_ = 0;
    int field18Form_ = -1;
    bool cashEntry_ = false;
};

// The invoice list's edit dialog.
TEditFAK* NewInvoiceHeaderEditor(QWidget* owner, TSeznamFAK* list, bool newInvoice);

}  // namespace kavlen
