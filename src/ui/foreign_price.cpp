/*
 * Turns a price typed in the selected foreign currency into crowns, and builds the texts around
 * that entry. The dialog edits one Real48 record; its labels are filled from the shared
 * CurrentExchangeRate just before it runs, so the rate must be set before the call. The list of
 * price levels is separate and depends on the shared SalesPriceLevelCount.
 */
#include "ui/foreign_price.h"

#include "base/exchange_rate.h"
#include "base/files/program_values.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen {

namespace {

std::string TrimRightBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string Cut(std::string text, std::size_t n) {
    if (text.size() > n) text.resize(n);
    return text;
}

}  // namespace

TKursKoruny::TKursKoruny(QWidget* owner) : TEditDialog(owner, sizeof(Real48)) {
    SetCaption("Cena v cizí měně"_kam);
    resize(377, 120);
    T = new TNewLabel(this);
    T->setObjectName(QStringLiteral("T"));
    T->setGeometry(16, 12, 340, 18);
    InpStr1 = new TInpStr(this);
    InpStr1->setObjectName(QStringLiteral("InpStr1"));
    InpStr1->SetTypItem(ioReal);
    InpStr1->SetSizeInChars(12);
    InpStr1->SetMaxLength(12);
    InpStr1->SetRealDP(3);
    InpStr1->SetAlignment(Qt::AlignRight);
    InpStr1->move(16, 40);
    M = new TNewLabel(this);
    M->setObjectName(QStringLiteral("M"));
    M->setGeometry(InpStr1->x() + InpStr1->width() + 8, 44, 150, 18);
    EnsureBuilt();
}

std::string ExchangeRateLine() {
    std::string rate = Cut(RealToStrDec(CurrentExchangeRate.rate, 4), 20);
    // Zeros are dropped only behind a decimal point: "25.5000" becomes "25.5" and "25.0000"
    // becomes "25", while a text without a point, such as "100", must keep its zeros.
    if (rate.find('.') != std::string::npos) {
        while (!rate.empty() && rate.back() == '0') rate.pop_back();
        if (!rate.empty() && rate.back() == '.') rate.pop_back();
    }
    std::string line = Cut("Kurs: " + rate, 26);
    // The unit count and the currency are added after this last cut, so they are not shortened.
    line = Cut(line + std::string(" Kč / "_kam), 32);
    line += IntToStrPlain(CurrentExchangeRate.unitCount);
    line += ' ';
    line += TrimRightBlanks(CurrentExchangeRate.currency.Str());
    return line;
}

bool EnterForeignPrice(Real48& price) {
    auto* dialog = new TKursKoruny(MainWindowWidget);
    TDialogSet::SetControlText(dialog->T, ExchangeRateLine());
    TDialogSet::SetControlText(dialog->M, TrimRightBlanks(CurrentExchangeRate.currency.Str()));
    // The dialog works on a copy, so leaving it without OK cannot change the caller's price.
    Real48 typed = price;
    if (ExecuteDialog(dialog, typed) != kModalOk) return false;
    ForeignPriceToCrowns(typed);
    price = typed;
    return true;
}

void PriceKindItems(std::uint16_t& mask, bool withCalculated, std::string& list) {
    mask = 0;
    list = withCalculated ? GetProgTextCap(8, 18, "kalkulační"_kam) : std::string();
    // Counts down because each name goes in front of the list. With three levels the mask grows 1,
    // 3, 7 and the list starts with C, then B, then A. The calculated item gets no mask bit;
    // without it the list ends in ";".
    for (std::int32_t n = SalesPriceLevelCount; n >= 1; --n) {
        mask = static_cast<std::uint16_t>(mask * 2 + 1);
        list = GetProgText(8, 17, "Cena") + " " + std::string(1, static_cast<char>('A' + n - 1)) +
               ";" + list;
    }
}

}  // namespace kavlen
