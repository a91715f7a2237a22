/*
 * Asks in which currency an invoice is printed and in which of two ways, and shows the exchange
 * rate for the chosen currency. RunPrintCurrencyDialog makes the dialog with the date for the
 * rate, which stays fixed while it is open. The constructor lays out the controls and limits the
 * ways by GlobalSettings; ValidCheck refreshes the rate when the currency field is checked.
 */
#include "windows/sales/prints/print_currency_dialog.h"

#include <QLabel>
#include <memory>
#include <utility>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/pick_lists.h"
#include "core/program_ini.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

TMenaProTiskEdit::TMenaProTiskEdit(QWidget* owner, DateNum rateDate)
    : TEditDialog(owner, sizeof(PrintCurrencyRecord)), rateDate_(rateDate) {
    using namespace codelist_dialog;
    setObjectName(QStringLiteral("MenaProTiskEdit"));
    SetCaption("Určení měny pro tisk faktrury"_kam);
    resize(430, 200);
    Zpusob = new TRadioButtons(this);
    Zpusob->setObjectName(QStringLiteral("Zpusob"));
    Zpusob->setTitle(ScreenToQString("Způsob tisku:"_win.str()));
    // The order matters: these two ways answer to bits 0 and 1 of the enable mask set at the end.
    // With just linePricesInForeign on, the mask is 2 and the second way alone is offered.
    Zpusob->SetItemList(
        "celková cena faktury se tiskne ve zvolené měně;"
        "celá faktura je přepočítána a tištěna ve zvolené měně"_win.str());
    Zpusob->setGeometry(12, 10, 400, Zpusob->height());
    // The rows below are placed from the bottom of the radio group, so they move along if its
    // height changes.
    const int top = Zpusob->y() + Zpusob->height() + 10;
    InpMena = Field(this, ioWord, 2, 110, top, Label(this, "Měna:"_win, top));
    InpMena->setObjectName(QStringLiteral("InpMena"));
    // Offered, never enforced: 0 prints in the home currency, and a code the
    // list lacks is printed with no rate rather than refused.
    auto currencies = std::make_unique<TLookupMena>();
    currencies->MustExist = false;
    currencies->ShowNotFound = false;
    SetPickList(*InpMena, std::move(currencies));
    LKurs = new QLabel(ScreenToQString("Kurs:"_win.str()), this);
    LKurs->setObjectName(QStringLiteral("LKurs"));
    LKurs->setGeometry(12, top + 30, 400, 16);
    Note1 = new QLabel(this);
    Note1->setGeometry(12, top + 50, 400, 16);
    EnsureBuilt();
    // The ways the invoice setting offers.
    Zpusob->SetEnableMask((GlobalSettings.totalInForeign ? 1u : 0u) |
                          (GlobalSettings.linePricesInForeign ? 2u : 0u));
}

// Field 1 is the radio group and field 2 the currency, here and in ValidCheck; a control added
// before them would shift these numbers.
bool TMenaProTiskEdit::ValidEdit(int fieldNumber) {
    // The way is chosen by itself, never reached from the currency.
    if (fieldNumber == 1) return false;
    return TEditDialog::ValidEdit(fieldNumber);
}

bool TMenaProTiskEdit::ValidCheck(int fieldNumber) {
    if (fieldNumber == 2) {
        // The rate is looked up by a code of at least two digits, so 7 is sought as "07". This
        // step just informs: the base class decides whether the check passes.
        const std::string code = IntToStrZero(codelist_dialog::NumberValue(InpMena), 2);
        LKurs->setText(
            ScreenToQString("Kurs: " + FileToScreen(ExchangeRateTextFor(code, rateDate_))));
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

// True means the dialog was closed with OK; the caller should go by record in that case alone.
bool RunPrintCurrencyDialog(PrintCurrencyRecord& record, DateNum rateDate) {
    auto* dialog = new TMenaProTiskEdit(nullptr, rateDate);
    return ExecuteDialog(dialog, record) == kModalOk;
}

}  // namespace kavlen
