/*
 * Provides the dialogs for an item's sale prices, the price calculator, the markups and the
 * calculation price. EditItemSalePrices stores the VAT rate and material group in the shared
 * PriceEdit and then opens either the five-level editor or, for a single price, the calculator at
 * once. The editor's button also opens the calculator, which keeps margin, price without VAT and
 * price with VAT in step through a PriceCalculation. PriceEdit also carries the editor's position,
 * so that the calculator can be placed above it. The Run and Edit functions change the caller's
 * values only when the dialog is confirmed.
 */
#include "windows/partners/price_dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <cmath>

#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_sections.h"
#include "core/program/site_switches.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/partners/line_prices.h"

namespace kavlen {

// State shared by the dialogs: the VAT rate has to be set before the calculator or the editor
// opens, and the position counts only while placed is true.
PriceEditMemory PriceEdit;

namespace {

constexpr int kRowHeight = 24;
constexpr int kCmCalculate = 150;

// Keeps the configured number within the five rows that the dialogs have: a setting of 0 gives 1
// and 7 gives 5.
int Levels() {
    return std::clamp(Ks3ParConfig.salesPriceLevels, 1, 5);
}

QLabel* MakeLabel(QWidget* parent, std::string_view screenText, int left, int top,
                  int width = 150) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(left, top + 3, width, 16);
    return label;
}

// The label is optional; when given, it is tied to the field so that it can be hidden together
// with it.
TInpStr* RealField(QWidget* parent, int chars, int decimals, int left, int top, QLabel* label) {
    auto* field = new TInpStr(parent);
    field->SetTypItem(ioReal);
    field->SetSizeInChars(chars);
    field->SetRealDP(decimals);
    field->move(left, top);
    if (label) field->SetMyLabel(label);
    return field;
}

// The fields exchange numbers as raw Real48 bytes, so reading and showing a value both go through
// that type.
double FieldValue(TInpStr* field) {
    Real48 value;
    field->GetData(reinterpret_cast<std::uint8_t*>(&value));
    return value.ToDouble();
}

void ShowValue(TInpStr* field, double value) {
    const Real48 stored(static_cast<long double>(value));
    field->SetData(reinterpret_cast<const std::uint8_t*>(&stored));
}

const char* const kLevelLabels[5] = {"Cena A:", "Cena B:", "Cena C:", "Cena D:", "Cena E:"};

}  // namespace

// ---------------------------------------------------------------- the calculator

PriceCalculation::PriceCalculation(bool withVat, double stockPrice, double price, double vatRate)
    : withVat_(withVat), rate_(vatRate) {
    Data.stockPrice = stockPrice;
    // The incoming price is taken as with or without VAT according to the flag, and the other one
    // is derived from it.
    if (withVat) {
        Data.withVat = price;
        Data.withoutVat = RemoveVat(price, rate_);
    } else {
        Data.withoutVat = price;
        Data.withVat = RoundReal(1, AddVat(price, rate_));
    }
    // The margin is measured on the same side as the incoming price, the side that Result hands
    // back.
    Data.margin = MarginFrom(withVat ? Data.withVat.ToDouble() : Data.withoutVat.ToDouble());
}

// The margin is a percentage of the stock price: a price of 125 over a stock price of 100 gives
// 25. A zero price or stock price gives 0, which also avoids dividing by zero.
double PriceCalculation::MarginFrom(double price) const {
    const double stock = Data.stockPrice.ToDouble();
    if (IsZeroAmount(price) || IsZeroAmount(stock)) return 0;
    return (price - stock) * 100 / stock;
}

// The reverse of MarginFrom: a stock price of 200 and a margin of 15 give 200 * 1.15 = 230. That
// amount becomes the price on the side being calculated, and the other price follows from the
// rounded value.
void PriceCalculation::MarginEntered() {
    const double base = Data.stockPrice.ToDouble() * (Data.margin.ToDouble() / 100 + 1);
    if (withVat_) {
        Data.withVat = RoundReal(1, base);
        Data.withoutVat = RemoveVat(Data.withVat.ToDouble(), rate_);
    } else {
        Data.withoutVat = RoundReal(3, base);
        Data.withVat = RoundReal(3, AddVat(Data.withoutVat.ToDouble(), rate_));
    }
}

// Takes the entered price as it is and recomputes the other two values. The dialog leaves this
// field open only when the calculation runs without VAT, so the margin is taken from the right
// side.
void PriceCalculation::WithoutVatEntered() {
    Data.margin = MarginFrom(Data.withoutVat.ToDouble());
    Data.withVat = RoundReal(1, AddVat(Data.withoutVat.ToDouble(), rate_));
}

// The counterpart for calculation with VAT; here the margin is measured on the price including it.
void PriceCalculation::WithVatEntered() {
    Data.margin = MarginFrom(Data.withVat.ToDouble());
    Data.withoutVat = RemoveVat(Data.withVat.ToDouble(), rate_);
}

double PriceCalculation::Result() const {
    return withVat_ ? Data.withVat.ToDouble() : Data.withoutVat.ToDouble();
}

// The fields are numbered in the order of creation: 1 stock price, 2 margin, 3 price without VAT,
// 4 price with VAT. ValidCheck and DisableField use these numbers.
TVypocetEdi::TVypocetEdi(QWidget* owner, bool withVat, double vatRate)
    : TEditDialog(owner, sizeof(PriceCalcData)) {
    SetCaption("Výpočet prodejní ceny"_kam);
    resize(360, 150);
    // Any setting other than 3 decimals is shown with 2, in a field one character narrower.
    const int stockDecimals = StockPriceDecimals() == 3 ? 3 : 2;
    Fields4[0] = RealField(this, stockDecimals == 3 ? 13 : 12, stockDecimals, 200, 10,
                           MakeLabel(this, "Skladová cena bez DPH"_win, 12, 10, 180));
    Fields4[1] = RealField(this, 10, 2, 200, 38, MakeLabel(this, "M a r ž e"_win, 12, 38, 180));
    Fields4[2] =
        RealField(this, 13, 3, 200, 66, MakeLabel(this, "Prodejní cena bez DPH"_win, 12, 66, 180));
    const std::string label4 =
        "Prodejní cena s"_win.str() + " " + RealToStr(vatRate, 2, 0) + "% DPH";
    Fields4[3] = RealField(this, 13, 3, 200, 94, MakeLabel(this, label4, 12, 94, 180));
    EnsureBuilt();
    // The stock price is there to be seen only. Of the two prices, the one that follows from the
    // other is locked, so margin and one price can be typed.
    DisableField(1);
    DisableField(withVat ? 3 : 4);
}

// Reads the three editable values into the calculation first, lets the one just left determine the
// others, and writes all three back. Numbers outside 2 to 4 recompute nothing.
bool TVypocetEdi::ValidCheck(int fieldNumber) {
    if (Calculation && fieldNumber >= 2 && fieldNumber <= 4) {
        PriceCalcData& d = Calculation->Data;
        d.margin = FieldValue(Fields4[1]);
        d.withoutVat = FieldValue(Fields4[2]);
        d.withVat = FieldValue(Fields4[3]);
        if (fieldNumber == 2) Calculation->MarginEntered();
        if (fieldNumber == 3) Calculation->WithoutVatEntered();
        if (fieldNumber == 4) Calculation->WithVatEntered();
        ShowValue(Fields4[1], d.margin.ToDouble());
        ShowValue(Fields4[2], d.withoutVat.ToDouble());
        ShowValue(Fields4[3], d.withVat.ToDouble());
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

// The calculation lives on this function's stack and the dialog only points to it, so the pointer
// is good just while ExecuteDialog runs.
bool RunPriceCalculator(bool withVat, double stockPrice, double& price) {
    PriceCalculation calculation(withVat, stockPrice, price, PriceEdit.vatRate);
    auto* dialog = new TVypocetEdi(MainWindowWidget, withVat, PriceEdit.vatRate);
    dialog->Calculation = &calculation;
    // Puts the calculator's lower edge at the stored top: with top 500 and a height of 150 it goes
    // to 350, and with too little room above to 0. Without a stored position it is centred on the
    // screen.
    if (PriceEdit.placed) {
        dialog->move(PriceEdit.left, std::max(0, PriceEdit.top - dialog->height()));
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    PriceCalcData data = calculation.Data;
    if (ExecuteDialog(dialog, data) != kModalOk) return false;
    // The result is read from the calculation, which ValidCheck has kept up to date, and not from
    // the dialog's data copy.
    price = calculation.Result();
    return true;
}

// ---------------------------------------------------------------- the sale-price editor

TProCenyEdi::TProCenyEdi(QWidget* owner, int left, int top, double stockPrice)
    : TEditDialog(owner, sizeof(Real48) * 5), stockPrice_(stockPrice) {
    SetCaption("Prodejní ceny"_kam);
    SetHelpContext(578);
    BaseHeight = 200;
    resize(470, BaseHeight);
    MakeLabel(this, "% marže"_win, 400, 6, 60);
    // Five rows are always made, so field numbers and the buffer of five values stay the same
    // however many levels are in use. Surplus rows are removed afterwards.
    for (int i = 0; i < 5; ++i) {
        const int y = 26 + i * kRowHeight;
        Ceny[i] = RealField(this, 13, 2, 80, y, MakeLabel(this, kLevelLabels[i], 12, y, 60));
        Poznamky[i] = new TNote(this);
        Poznamky[i]->setGeometry(220, y + 3, 170, 16);
        Marze[i] = MakeLabel(this, "0.00", 400, y, 60);
    }
    Vypocet = new QPushButton(ScreenToQString("Vý&počet"_win), this);
    Vypocet->setObjectName(QStringLiteral("Vypocet"));
    // Keeps Enter in a price field from pressing this button.
    Vypocet->setAutoDefault(false);
    QObject::connect(Vypocet, &QPushButton::clicked, this, [this] { Calculate(); });
    EnsureBuilt();
    int erased = 0;
    for (int i = Levels(); i < 5; ++i) {
        EraseField(i + 1);
        if (Ceny[i]->MyLabel()) Ceny[i]->MyLabel()->hide();
        Poznamky[i]->hide();
        Marze[i]->hide();
        ++erased;
    }
    // BaseHeight is meant for five rows. With three levels two rows are erased and the height
    // becomes 200 - 2 * 24 = 152.
    resize(width(), BaseHeight - kRowHeight * erased);
    if (OKButton) Vypocet->setGeometry(OKButton->x() - 90, OKButton->y(), 80, OKButton->height());
    // Without a stock price there is nothing to calculate a margin from.
    Vypocet->setVisible(stockPrice != 0);
    move(left, top);
}

// The fields must be filled first, because ShowMarkups reads the prices back from them.
void TProCenyEdi::SetData(const void* record, std::size_t size) {
    TEditDialog::SetData(record, size);
    ShowMarkups();
}

std::array<double, 5> TProCenyEdi::Prices() {
    std::array<double, 5> p{};
    for (int i = 0; i < 5; ++i) p[static_cast<std::size_t>(i)] = FieldValue(Ceny[i]);
    return p;
}

// Shows each price's markup over the stock price: 65 over 50 gives 30. If either is not above
// zero, 0 is shown. Notes are set just for the levels in use.
void TProCenyEdi::ShowMarkups() {
    const std::array<double, 5> prices = Prices();
    for (int i = 0; i < 5; ++i) {
        const double price = prices[static_cast<std::size_t>(i)];
        const double m =
            price > 0 && stockPrice_ > 0 ? (price - stockPrice_) * 100 / stockPrice_ : 0;
        Marze[i]->setText(ScreenToQString(RealToStr(m, 5, 2)));
        if (i < Levels())
            Poznamky[i]->SetNote(ScreenToFile(LevelPriceNote(i + 1, price, PriceEdit.vatRate)));
    }
}

// Field numbers equal level numbers here. The level is remembered because Calculate needs to know
// which price was being edited when the button was pressed.
bool TProCenyEdi::ValidEdit(int fieldNumber) {
    activeLevel_ = fieldNumber;
    Vypocet->setEnabled(fieldNumber >= 1 && fieldNumber <= 5 &&
                        LevelPriceKind(fieldNumber) != kLevelPricesForeign);
    return TEditDialog::ValidEdit(fieldNumber);
}

// Refreshed before the base check, so the markups follow the typed prices even if that check
// fails.
bool TProCenyEdi::ValidCheck(int fieldNumber) {
    ShowMarkups();
    return TEditDialog::ValidCheck(fieldNumber);
}

void TProCenyEdi::Calculate() {
    if (activeLevel_ < 1 || activeLevel_ > 5) return;
    // The position is stored at each press, as the dialog may have been moved since it opened.
    // Levels count from 1 and the field array from 0.
    PriceEdit.top = y();
    PriceEdit.left = x();
    PriceEdit.placed = true;
    double price = FieldValue(Ceny[activeLevel_ - 1]);
    if (RunPriceCalculator(LevelPriceKind(activeLevel_) == kLevelPricesWithVat, stockPrice_,
                           price)) {
        ShowValue(Ceny[activeLevel_ - 1], price);
        ShowMarkups();
    }
}

bool RunPriceEditor(int left, int top, int command, double stockPrice,
                    std::array<double, 5>& prices) {
    auto* dialog = new TProCenyEdi(MainWindowWidget, left, top, stockPrice);
    // Command 201 stands for a new record; any other command edits an existing one.
    dialog->NewRecord = command == 201;
    if (MainWindowWidget) {
        // At the main window's bottom-right corner when no place is given;
        // a dialog reaching beyond its right or bottom edge is moved back in.
        const QRect main = MainWindowWidget->geometry();
        const int right = main.x() + main.width() - dialog->width();
        const int bottom = main.y() + main.height() - dialog->height();
        if (top == 0) dialog->move(right, bottom);
        dialog->move(std::min(dialog->x(), right), std::min(dialog->y(), bottom));
    }
    // Taken after the corrections above, so the place stored is the one the dialog really has.
    PriceEdit.top = dialog->y();
    PriceEdit.left = dialog->x();
    PriceEdit.placed = true;
    // The dialog works on a Real48 copy, and cancelling leaves the caller's prices as they were.
    std::array<Real48, 5> stored{};
    for (std::size_t i = 0; i < 5; ++i) stored[i] = prices[i];
    if (ExecuteDialog(dialog, stored) != kModalOk) return false;
    for (std::size_t i = 0; i < 5; ++i) prices[i] = stored[i].ToDouble();
    return true;
}

bool EditItemSalePrices(int left, int top, int command, double stockPrice, int materialGroup,
                        double vatRate, std::array<double, 5>& prices) {
    PriceEdit.vatRate = vatRate;
    PriceEdit.materialGroup = materialGroup;
    // Counts the configured levels plus an extra one for certain material groups. One level plus
    // an extra makes 2, and the editor opens even with direct calculation switched on.
    int n = Ks3ParConfig.salesPriceLevels + (SiteExtraPriceLevel(materialGroup) ? 1 : 0);
    if (n == 1 && SiteSwitches.directPriceCalculation) {
        // No editor is on screen here, so a position left from an earlier one must not be used.
        PriceEdit.placed = false;
        return RunPriceCalculator(LevelPriceKind(1) == kLevelPricesWithVat, stockPrice, prices[0]);
    }
    return RunPriceEditor(left, top, command, stockPrice, prices);
}

// ---------------------------------------------------------------- markups and the calculation
// price

TEdiMarze::TEdiMarze(QWidget* owner) : TEditDialog(owner, sizeof(Real48) * 5) {
    SetCaption("Prodejní marže"_kam);
    SetHelpContext(579);
    BaseHeight = 190;
    resize(240, BaseHeight);
    // Kept until the rows are trimmed, since the percent signs are separate from the field labels
    // and have to be hidden on their own.
    QLabel* percent[5] = {};
    for (int i = 0; i < 5; ++i) {
        const int y = 10 + i * kRowHeight;
        Marze[i] = RealField(this, 6, 2, 90, y, MakeLabel(this, kLevelLabels[i], 12, y, 70));
        percent[i] = MakeLabel(this, "%", 160, y, 20);
    }
    EnsureBuilt();
    int erased = 0;
    for (int i = Levels(); i < 5; ++i, ++erased) {
        EraseField(i + 1);
        if (Marze[i]->MyLabel()) Marze[i]->MyLabel()->hide();
        percent[i]->hide();
    }
    // One row's height less for each erased level: with two levels 190 - 3 * 24 = 118.
    resize(width(), BaseHeight - kRowHeight * erased);
}

// Passes the five markups through the dialog's Real48 form and copies them back together after
// confirmation.
bool EditMarkups(std::array<double, 5>& markups) {
    auto* dialog = new TEdiMarze(MainWindowWidget);
    std::array<Real48, 5> stored{};
    for (std::size_t i = 0; i < 5; ++i) stored[i] = markups[i];
    if (ExecuteDialog(dialog, stored) != kModalOk) return false;
    for (std::size_t i = 0; i < 5; ++i) markups[i] = stored[i].ToDouble();
    return true;
}

// The buffer is a single Real48 and matches the one field.
TKalkCenaEdi::TKalkCenaEdi(QWidget* owner) : TEditDialog(owner, sizeof(Real48)) {
    SetCaption("Kalkulační cena"_kam);
    resize(280, 80);
    Cena = RealField(this, 12, 2, 140, 10, MakeLabel(this, "Kalkulační cena :"_win, 12, 10, 120));
    EnsureBuilt();
}

// Always runs as an edit of an existing value. Returns false and leaves the price alone when the
// dialog is not confirmed.
bool EditCalculationPrice(double& price) {
    auto* dialog = new TKalkCenaEdi(MainWindowWidget);
    dialog->NewRecord = false;
    Real48 stored(static_cast<long double>(price));
    if (ExecuteDialog(dialog, stored) != kModalOk) return false;
    price = stored.ToDouble();
    return true;
}

}  // namespace kavlen
