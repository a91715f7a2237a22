/*
 * Turns a price or total typed by the user into the price of one unit without VAT.
 * ComputeLinePrice refuses a total with no quantity, runs the TEdiCenaComp dialog on a small
 * record and hands what the user entered to ComputeLinePriceValue, which does the arithmetic
 * without any window. The output price is set to 0 first in both functions, so a refusal or a
 * cancelled dialog leaves 0 behind.
 */
#include "windows/stock/documents/line_price_computation.h"

#include <QLabel>
#include <cstring>
#include <string>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

#pragma pack(push, 1)
struct PriceComputationRecord {
    Real48 price;
    std::uint16_t priceType;
};
#pragma pack(pop)

}  // namespace

bool ComputeLinePriceValue(int mode, double entered, bool withVat, double vatPercent,
                           double quantity, double& price) {
    price = 0;
    double value = entered;
    if (mode == 2) {
        if (IsZeroAmount(quantity)) {
            ShowErrorBox("Množství je nulové, cenu nelze spočítat!"_kam);
            return false;
        }
        // The unit price is rounded before VAT is taken off, so 1000 for 3 units gives 333.33 here
        // and 275.48 after 21 % VAT is removed.
        value = RoundMoney(static_cast<long double>(value) / quantity);
    }
    // Mode 1 takes VAT off whatever withVat says: 121.00 at 21 % becomes 121 / 121 * 100 = 100.00.
    if (mode == 1 || withVat)
        value = RoundMoney(static_cast<long double>(value) / (vatPercent + 100) * 100);
    price = value;
    return true;
}

TEdiCenaComp::TEdiCenaComp(QWidget* owner, int mode)
    : TEditDialog(owner, sizeof(PriceComputationRecord)) {
    SetCaption("Výpočet ceny "_kam);
    auto* label = new QLabel(ScreenToQString(mode == 2 ? std::string("Celková hodnota"_win)
                                                       : std::string("Cena za MJ"_win)),
                             this);
    label->setObjectName(QStringLiteral("LCena"));
    label->setGeometry(12, 13, 110, 16);
    Cena = new TInpStr(this);
    Cena->SetTypItem(ioReal);
    Cena->SetSizeInChars(12);
    Cena->SetRealDP(2);
    Cena->move(130, 10);
    Cena->SetMyLabel(label);
    TypCeny = new TRadioButtons(this);
    TypCeny->setTitle(ScreenToQString("Typ ceny"_win));
    TypCeny->SetItemList("bez DPH;včetně DPH"_win.str());
    TypCeny->move(12, 40);
    resize(320, 170);
    EnsureBuilt();
    // Mode 1 takes the price as including VAT.
    if (mode == 1) TypCeny->Disable();
}

bool ComputeLinePrice(int mode, double& price, int vatClass, double quantity) {
    price = 0;
    // A total cannot be divided by no quantity: the dialog does not open.
    if (mode == 2 && IsZeroAmount(quantity)) {
        ShowErrorBox("Množství je nulové, cenu nelze spočítat!"_kam);
        return false;
    }
    PriceComputationRecord record{};
    record.price = 0.0L;
    // Preset to the second choice in mode 1. The radio buttons are disabled there, so the record
    // still says "with VAT" when the rate is looked up.
    record.priceType = mode == 1 ? 1 : 0;
    auto* dialog = new TEdiCenaComp(nullptr, mode);
    if (ExecuteDialog(dialog, record) != kModalOk) return false;
    // Month and two-digit year in one number: March 2026 gives 3 * 100 + 26 = 326.
    const int period = WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
    const bool withVat = record.priceType == 1;
    return ComputeLinePriceValue(mode, record.price.ToDouble(), withVat,
                                 withVat ? VatRateForPeriod(vatClass, period) : 0, quantity, price);
}

}  // namespace kavlen
