#pragma once
// The print command of the invoice agenda (204, 802) on the open invoice:
// asks the print currency, the packaging return and the foreign-currency
// print, builds and checks the items, registers a cash-like invoice with EET
// once before the first copy, prints the copies through TInvoicePrint
// (invoice_print.h) and marks the invoice printed.
//
//     PrintInvoiceDocument(invoice, false);
//
// Its dialog "Určení měny pro tisk faktrury" (TMenaProTiskEdit) is here too.

#include <cstdint>

#include "base/numbers/date_num.h"
#include "ui/dialogs/edit_dialog.h"

class QLabel;

namespace kavlen {

class TInvoiceDoc;
class TRadioButtons;

// The print command (204, 802) on the open invoice object.
void PrintInvoiceDocument(TInvoiceDoc& invoice, bool accountingRecap);

// "Určení měny pro tisk faktrury": the currency in which an invoice in the
// home currency is printed (TISKFAKTURY EURO or POLEURO), and the way: only
// the total in that currency, or the whole invoice converted.
#pragma pack(push, 1)
struct PrintCurrencyRecord {
    std::uint16_t way = 0;       // 0 the total only, 1 the whole invoice
    std::uint16_t currency = 0;  // code of the currency list; 0 the home currency
};
#pragma pack(pop)
inline constexpr std::uint16_t kPrintTotalInCurrency = 0;
inline constexpr std::uint16_t kPrintWholeInCurrency = 1;

class TMenaProTiskEdit : public TEditDialog {
    Q_OBJECT
public:
    // rateDate: the day of the rate shown under the currency.
    TMenaProTiskEdit(QWidget* owner, DateNum rateDate);
    bool ValidEdit(int fieldNumber) override;
    bool ValidCheck(int fieldNumber) override;

    TRadioButtons* Zpusob = nullptr;
    TInpStr* InpMena = nullptr;
    QLabel* LKurs = nullptr;
    QLabel* Note1 = nullptr;

private:
    DateNum rateDate_;
};

// True on OK, the record then holds the choice.
bool RunPrintCurrencyDialog(PrintCurrencyRecord& record, DateNum rateDate);

}  // namespace kavlen
