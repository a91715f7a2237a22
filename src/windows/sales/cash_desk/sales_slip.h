#pragma once
// Sales slips: a cash-sale document of a cash-desk movement type shown in
// the slip window TRekapProdejka after it was entered or changed in the
// document list. The slip is handled with the invoice machinery: an invoice
// header built in memory (never stored) over the slip's document, its items
// (TSeznamPOL), totals and VAT recapitulation; the payment marks and the
// discount are written into the document's records.
//
//     RunSalesSlipWindow(number, first, mayEdit, itemsAllowed);   // the document list's hook
//
// Payment marks of a line: 0x0400 paid in EUR (with the rounding adjustment
// x 100 at offset 30), 0x0800 paid by card (with the card number as firm).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QDialog>

#include "base/numbers/date_num.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "sales/prints/delivery_note_print.h"
#include "ui/screen/opener_dialog.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_item_editor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kavlen {

class TSeznamPOL;

inline constexpr int kPaidInCzk = 0;
inline constexpr int kPaidInEur = 1;
inline constexpr int kPaidByCard = 2;

struct SlipPayment {
    int kind = kPaidInCzk;
    double czk = 0, eur = 0;
    std::int32_t card = 0;  // the remembered card number, 0 none
    std::string cardName;
};

// The EUR rate of the cash desk: the exchange-rate sheet's rate per unit when
// the sheet is in EUR, else 0.
double SlipEuroRate();
// An amount typed in the payment dialog: blanks around it, a decimal point
// or comma; the empty text is 0; nothing for a text that is no number.
std::optional<double> ReadSlipAmount(std::string_view typed);
// The sales-price rounding rule: to 0.50 with the half-crown option, else to
// whole crowns.
double RoundSlipAmount(double amount);

// Marks every line with the payment (EUR then CZK clears 0x0400; card sets
// 0x0800 and the card number as firm; site "331" clears the firm) and
// writes the changed lines back.
void ApplySlipPayment(TSeznamPOL& items, const SlipPayment& payment, double total);

// "Placeno zákazníkem".
class TPlacenoEdi : public OpenerDialog {
    Q_OBJECT
public:
    TPlacenoEdi(const SlipPayment& payment, bool kindFixed);
    QRadioButton* Kind[3]{};
    QComboBox* PKarty = nullptr;
    QLineEdit* Koruny = nullptr;
    QLabel* Kurz = nullptr;
    QPushButton* OK = nullptr;
    int ChosenKind() const;
    void ShowKind();

private:
    bool hasCards_ = false;
};

// The dialog over the payment; true (payment updated) on OK. `kind` 65535
// fixes the kind to CZK.
bool SlipPaidByCustomer(SlipPayment& payment, bool kindFixed = false);

// The print object of a sales slip: a delivery note of DocKind 2 with its
// own header block (text block 12), footer and always the recapitulation.
class TSalesSlipPrint : public TDeliveryNotePrint {
public:
    bool AskVatRecap() override;
    void BuildHeader(int vatPeriod, char mode) override;
    void PrintFooter() override;
    DateNum SlipDate = 0;
};

// "Tisk": the slip printed with its EET codes (document kind 7); the lines
// are marked printed.
void PrintSalesSlip(const InvoiceHeaderRecord& header, const DocumentRecord& document,
                    bool pricesWithVat);

// The slip's invoice header built over its document.
InvoiceHeaderRecord SlipInvoiceHeader(const DocumentRecord& document);

// The lines of a slip in its item window ("&Položky"). A line is a record of
// the slip's document: a new one is written without posting (0x0080) and
// chained behind the document's last record, a changed one replaces its
// record, a deleted one is marked cancelled in place; each at once, since
// the slip's header is never stored.
class TSlipItemLines : public TInvoiceItemLines {
public:
    TSlipItemLines(TSeznamPOL& items, const DocumentRecord& document);
    void GetText(std::int32_t index, std::string& line) override;
    void SetNew(void* record) override;
    void TakeOut(std::int32_t index, void* record) override;
    void TakeIn(void* record) override;
    bool ConfirmDelete(void* record) override;
    void DisabledCommands(std::int32_t index, CommandSet& commands) override;

    // Lines written without posting may be deleted even when printed
    // (Shift+F9 on a printed cash sale).
    bool DeletePermitted = false;

private:
    DocumentRecord document_;  // the slip's first record
    std::int32_t recno_ = -1;  // the record of the line taken out
};

class TRekapProdejka : public TPorFakDlg {
    Q_OBJECT
public:
    TRekapProdejka(const DocumentRecord& document, bool mayEdit, bool itemsAllowed);
    QPushButton* BPolozky = nullptr;
    QPushButton* BSleva = nullptr;
    QPushButton* Tisk = nullptr;
    QPushButton* BPlaceno = nullptr;
    QPushButton* Zrusit = nullptr;

    DocumentRecord Document{};
    InvoiceHeaderRecord Header{};
    SlipPayment Payment;
    bool EuroPossible = false;
    bool SlipPricesWithVat = false;

    void SetData();
    void Recompute();
    bool SlipCommand(int command);

private:
    void ShowTotals();
};

// The document list's hook: the slip window of a cash-sale document.
void RunSalesSlipWindow(std::int32_t number, const DocumentRecord& first, bool mayEdit,
                        bool itemsAllowed);

}  // namespace kavlen
