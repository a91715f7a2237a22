/*
 * Edits one line of a received order in a form whose ten fields are checked against the stock card
 * of the typed item. SetData keeps the incoming line, lets the base dialog fill the fields through
 * Conversion, then reads the card from what the screen shows. ReadCard leaves its result in the
 * card members and in the shared CardFile->Card, which the notes, unit list, price list and checks
 * use afterwards. On the way back, Conversion starts from the kept line and overwrites what the
 * fields cover, turning the quantity into card units where needed.
 */
#include "windows/orders/received/order_line_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/exchange_rate.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/received/order_lines.h"
#include "partners/prices/customer_prices.h"
#include "partners/prices/price_list.h"
#include "stock/cards/card_lookups.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/input_field.h"
#include "ui/foreign_price.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"
#include "windows/orders/received/order_dialog_fields.h"
#include "windows/partners/line_prices.h"

namespace kavlen {

namespace {

QLabel* FieldLabel(QWidget* parent, std::string_view screenText, int top) {
    return OrderFieldLabel(parent, screenText, top, 120);
}

TInpStr* NewField(QWidget* parent, TTypItem type, int chars, int top, QLabel* label) {
    return OrderField(parent, type, chars, 140, top, label);
}

#pragma pack(push, 1)
// Image of the ten fields as the base dialog holds them, in the order the constructor creates
// them. It is packed because Conversion copies it to and from a plain byte buffer whose length is
// the sizeof given to the base class, so a new field needs a member here, a line in both
// directions of Conversion and a widget in the same place.
struct LineBuffer {
    std::int32_t warehouse;
    ShortString<15> item;
    Real48 price;
    Real48 discount;
    std::uint8_t unit;
    Real48 quantity;
    Real48 covered;
    std::uint16_t coverDate;
    std::int32_t coverDocument;
    ShortString<60> note;
};
#pragma pack(pop)

constexpr int kCmCoverage = 307;

TNote* NewNote(QWidget* parent, int left, int top, int width) {
    auto* note = new TNote(parent);
    // Callers pass the top of the field row. The 3 pixels bring the note level with the text of
    // that row, as with the F5 label, set at 91 for the row at 88.
    note->setGeometry(left, top + 3, width, 16);
    return note;
}

double R(const Real48& r) {
    return r.ToDouble();
}

// The card's shelf word holds the item's weight in tenths of a kilogram.
bool WeightOnCard() {
    return ParamValues.shelfMode == 2;
}

}  // namespace

// Creation order gives the fields their numbers 1 to 10, which the lookups, the disabling below,
// ValidEdit, ValidCheck and FieldEntered all rely on. Inserting a field in the middle means
// renumbering every one of them.
TObjPolEdit::TObjPolEdit(QWidget* owner, const OrderRecord& order)
    : TEditDialog(owner, sizeof(LineBuffer)), order_(order) {
    SetCaption("Objednávaná položka"_kam);
    SetHelpContext(584);
    resize(520, 360);
    CisObjTxt = new QLabel(this);
    CisObjTxt->setObjectName(QStringLiteral("CisObjTxt"));
    CisObjTxt->setGeometry(300, 10, 200, 16);
    InpStr1 = NewField(this, ioLongint, 5, 10, FieldLabel(this, "Sklad"_win, 10));
    InpSklPol1 = NewField(this, ioString, 15, 38, FieldLabel(this, "Skl. položka"_win, 38));
    NazevPol = NewNote(this, 140, 60, 360);
    ZustNote = NewNote(this, 300, 38, 200);
    InpStr2 = NewField(this, ioReal, 11, 88, FieldLabel(this, "Prodejní cena"_win, 88));
    InpStr2->SetRealDP(3);
    auto* f5 = new QLabel(ScreenToQString("<F5>"_win), this);
    f5->setObjectName(QStringLiteral("F5Label"));
    f5->setGeometry(250, 91, 40, 16);
    Hmotn = NewNote(this, 300, 88, 50);
    KgLabel = new QLabel(QStringLiteral("kg/"), this);
    KgLabel->setObjectName(QStringLiteral("KgLabel"));
    KgLabel->setGeometry(352, 91, 24, 16);
    MJ2 = NewNote(this, 378, 88, 100);
    Sleva = NewField(this, ioReal, 6, 116, FieldLabel(this, "Sleva"_win, 116));
    Sleva->SetRealDP(2);
    MJ = NewField(this, ioByte, 2, 144, FieldLabel(this, "Měrná jednotka"_win, 144));
    InpStr4 = NewField(this, ioReal, 12, 172, FieldLabel(this, "Obj. množství"_win, 172));
    InpStr4->SetRealDP(2);
    MnozVykr = NewNote(this, 300, 172, 200);
    Mnoz2MJ = NewNote(this, 140, 194, 360);
    InpStr11 = NewField(this, ioReal, 12, 216, FieldLabel(this, "Vykryto"_win, 216));
    InpStr11->SetRealDP(2);
    InpStr12 = NewField(this, ioDate, 10, 244, FieldLabel(this, "dne"_win, 244));
    InpStr12->SetTypDate(daDDMMYYYY);
    InpStr13 = NewField(this, ioLongint, 6, 272, FieldLabel(this, "dokladem"_win, 272));
    Poznamka = NewField(this, ioString, 60, 300, FieldLabel(this, "Poznámka:"_win, 300));
    Uhrazeno = new QPushButton(ScreenToQString("&Uhrazeno"_win), this);
    Uhrazeno->setObjectName(QStringLiteral("Uhrazeno"));
    // Without focus of its own, the button leaves the cursor in the field being edited when it is
    // clicked.
    Uhrazeno->setFocusPolicy(Qt::NoFocus);
    Uhrazeno->setGeometry(300, 244, 100, 25);
    connect(Uhrazeno, &QPushButton::clicked, this, [this] { HandleCommand(kCmCoverage, 0); });
    // Direction 1 fills the buffer from the record; any other value writes the buffer back into
    // the record. The lambda works on the dialog's own line_, cardFound_, cardUnit_ and
    // coefficient_, so the result depends on the card read last.
    Conversion = [this](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        auto& r = *static_cast<OrderLineBuffer*>(record);
        LineBuffer b{};
        if (direction == 1) {
            b.warehouse = r.line.warehouse;
            // The stored key is turned into its readable text and loses its trailing blanks;
            // ItemKeyFromText makes the key again on the way back.
            b.item.Assign(StripChar('R', ' ', ItemKeyText(r.line.item.View())), true);
            b.price = r.line.price;
            b.discount = r.line.discount;
            b.unit = r.line.unit;
            // In the line's own unit when it has one, else in card units.
            b.quantity = R(r.line.unitQuantity) > 0 ? r.line.unitQuantity : r.line.quantity;
            b.covered = r.line.covered;
            b.coverDate = r.line.coverDate;
            b.coverDocument = r.line.coverDocument;
            b.note = r.note;
            std::memcpy(buffer, &b, sizeof b);
            return;
        }
        std::memcpy(&b, buffer, sizeof b);
        // Starting from the line as loaded keeps the values that have no field here, such as the
        // flags and the surcharge.
        r.line = line_;
        r.line.warehouse = b.warehouse;
        r.line.item.Assign(ItemKeyFromText(b.item.View()), true);
        r.line.price = b.price;
        r.line.discount = b.discount;
        r.line.unit = b.unit;
        // Cleared first, so a line switched back to the card's unit doesn't keep an old quantity
        // in the other unit. With a coefficient of 12, entering 3 in the second unit stores
        // unitQuantity 3 and quantity 36; entering 36 in the card's unit stores 0 and 36.
        r.line.unitQuantity = 0.0L;
        if (cardFound_ && b.unit != 0 && b.unit != cardUnit_) {
            r.line.unitQuantity = b.quantity;
            r.line.quantity = static_cast<long double>(CardQuantity(R(b.quantity)));
        } else {
            r.line.quantity = b.quantity;
        }
        r.line.covered = b.covered;
        r.line.coverDate = b.coverDate;
        r.line.coverDocument = b.coverDocument;
        // The net price is worked out again from the entered price and discount together with the
        // surcharge carried over from line_, so it follows each change of either field.
        r.line.netPrice =
            static_cast<long double>(NetPrice(R(b.price), R(b.discount), R(r.line.surcharge)));
        r.note = b.note;
    };
    EnsureBuilt();
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 1, true));
    if (!ProgramOptionOn(kOptLineDiscounts)) HideField(4);
    // Covered quantity, date and document start closed; command 307, sent by the button above,
    // opens them through ShowCoverageFields.
    for (int n : {7, 8, 9}) DisableField(n);
    if (!WeightOnCard()) {
        Hmotn->hide();
        KgLabel->hide();
        MJ2->hide();
    }
    if (!GlobalSettings.ordersAlwaysUpdate) {
        for (int n : {1, 2, 3, 4, 6, 10}) DisableField(n);
        Uhrazeno->hide();
    }
    FitWindowToChildren(this);
}

// Converts from the line's unit to the card's. Conversion, ShowQuantityNotes and the balance check
// share it, so the stored, shown and tested quantities are rounded alike. Callers must first make
// sure that the unit differs from cardUnit_.
double TObjPolEdit::CardQuantity(double quantity) const {
    return RoundMoney(static_cast<long double>(quantity) * coefficient_);
}

// Looks the card up by the warehouse and item on the screen, not by line_, so it follows what the
// user has just typed. When no card is found, cardUnit_, coefficient_ and balance_ keep the values
// of the previous card, so test cardFound_ before using them.
bool TObjPolEdit::ReadCard() {
    const auto warehouse =
        static_cast<std::int32_t>(TextToLong(ScreenToFile(InpStr1->ScreenText())));
    const std::string item = ItemKeyFromText(ScreenToInput(InpSklPol1->ScreenText()));
    cardFound_ = ReadLineCard(warehouse, item);
    if (cardFound_) {
        const StockCardRecord& card = CardFile->Card;
        cardUnit_ = card.unit;
        // Falls back to 1 when the card has a single unit or no positive coefficient, so a
        // quantity is never multiplied by zero or a negative number.
        coefficient_ =
            card.unit != card.secondUnit && R(card.coefficient) > 0 ? R(card.coefficient) : 1;
        balance_ = R(card.balanceQuantity);
    }
    ShowCardNotes();
    return cardFound_;
}

void TObjPolEdit::ShowCardNotes() {
    // Blanking all four notes keeps the name and balance of the previous item from standing beside
    // an item that was not found.
    if (!cardFound_) {
        for (TNote* note : {NazevPol, ZustNote, Hmotn, MJ2}) note->SetNote("");
        return;
    }
    const StockCardRecord& card = CardFile->Card;
    NazevPol->SetNote(StripChar('R', ' ', card.name.View()) + "  " + UnitOfMeasureName(card.unit));
    ZustNote->SetNote(RealToStr(R(card.averagePrice), 13, 2) + RealToStr(balance_, 13, 2));
    if (WeightOnCard()) {
        // The weight with the decimals its word keeps.
        const auto weight = static_cast<std::uint16_t>(card.weight);
        // The word divided by 16384 gives 0 to 3, so 1 to 4 decimals are shown: a word of 20000
        // gives 1 and therefore 2 decimals.
        Hmotn->SetNote(RealToStr(DecodeScaledWord(weight), 5, weight / 16384 + 1));
        MJ2->SetNote(UnitOfMeasureName(card.unit));
    }
}

// Compares in card units, because the covered amount is set against the converted quantity. With 3
// entered, a coefficient of 12 and 9 covered, it shows 25 % and 27 remaining, and the second note
// spells out 3 of one unit = 36 of the other.
void TObjPolEdit::ShowQuantityNotes() {
    const double quantity = StrToReal(ScreenToFile(InpStr4->ScreenText()));
    const int unit = static_cast<int>(TextToLong(ScreenToFile(MJ->ScreenText())));
    const double inCard =
        cardFound_ && unit != 0 && unit != cardUnit_ ? CardQuantity(quantity) : quantity;
    const double covered = R(line_.covered);
    // An empty or zero quantity shows 0 % instead of dividing by zero.
    const double percent = inCard == 0 ? 0 : covered / inCard * 100;
    MnozVykr->SetNote(RealToStr(percent, 6, 2) + " %" + RealToStr(inCard - covered, 12, 2));
    if (cardFound_ && unit != 0 && unit != cardUnit_)
        Mnoz2MJ->SetNote(RealToStrDec(quantity, 2) + " " + UnitOfMeasureName(unit) + " = " +
                         RealToStrDec(inCard, 2) + " " + UnitOfMeasureName(cardUnit_));
    else
        Mnoz2MJ->SetNote("");
}

// The order of calls matters: line_ must be set before the later steps use it, the base call must
// fill the fields before ReadCard reads them, and ShowQuantityNotes needs the unit and coefficient
// ReadCard finds. A new line with an item of the sets group stays open for entry; a set component
// is closed even when new.
void TObjPolEdit::SetData(const void* record, std::size_t size) {
    const auto& r = *static_cast<const OrderLineBuffer*>(record);
    line_ = r.line;
    TEditDialog::SetData(record, size);
    CisObjTxt->setText(ScreenToQString(FileToScreen(
        "Objednávka: "_kam.str() + std::to_string(OrderKeyNumber(order_.key.View())))));
    ReadCard();
    ShowQuantityNotes();
    CollectCustomerPrices(order_.customer, line_.warehouse);
    // A set stays as it was entered: its own line once stored, and each of
    // its components.
    if ((line_.flags & kLineSetComponent) ||
        (!NewRecord && IsSetsGroupItem(line_.item.View(), line_.warehouse)))
        for (int n = 1; n <= 6; ++n) DisableField(n);
}

bool TObjPolEdit::ValidEdit(int n) {
    // A line delivered in part keeps its warehouse and item.
    if ((n == 1 || n == 2) && R(line_.covered) != 0 && !NewRecord) return false;
    return TEditDialog::ValidEdit(n);
}

// Runs the base check first, then the rules for the single field. Fields 4 and 7 to 10 have no
// rule beyond the base check. Returning false rejects the entry, while a message followed by true
// is only a warning.
bool TObjPolEdit::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    switch (n) {
        case 1: {
            const auto warehouse =
                static_cast<int>(TextToLong(ScreenToFile(InpStr1->ScreenText())));
            if (FindWarehouseNo(warehouse) <= 0) {
                ShowError("Sklad neexistuje!"_kam);
                return false;
            }
            return true;
        }
        case 2:
            // The card is read again here, since everything after it takes units, price levels and
            // cost from CardFile->Card.
            if (!ReadCard()) {
                ShowError("Položka není na skladě"_kam);
                return false;
            }
            // The card's unit is proposed only while the unit is still 0, so one already typed
            // survives a second pass through the item field.
            if (NewRecord && TextToLong(ScreenToFile(MJ->ScreenText())) == 0)
                MJ->ShowText(std::to_string(cardUnit_));
            // Both pick lists belong to the item, so they are rebuilt whenever the item is
            // accepted.
            SetFieldLookup(5, UnitPickList(CardFile->Card.unit, CardFile->Card.secondUnit));
            OfferPriceLevels();
            return true;
        case 3: {
            const double price = StrToReal(ScreenToFile(InpStr2->ScreenText()));
            if (price <= 0) {
                ShowError("Zadejte cenu !!!"_kam);
                return false;
            }
            if (!CheckPickedLevel()) return false;
            if (cardFound_) {
                const std::string item = std::string(CardFile->Card.item.View());
                // A price below cost is only reported; the field is accepted all the same.
                BelowCostWarning(
                    item, [this](std::string_view text) { ShowError(text); }, price,
                    R(CardFile->Card.averagePrice));
            }
            return true;
        }
        case 5:
        case 6:
            // A change of unit alters the converted quantity just as a new amount does, so both
            // fields refresh the notes.
            ShowQuantityNotes();
            if (n == 6 && GlobalSettings.ordersTestBalance && cardFound_) {
                const int unit = static_cast<int>(TextToLong(ScreenToFile(MJ->ScreenText())));
                const double quantity = StrToReal(ScreenToFile(InpStr4->ScreenText()));
                const double inCard =
                    unit != 0 && unit != cardUnit_ ? CardQuantity(quantity) : quantity;
                // Warns without refusing. With a coefficient of 12 and a balance of 30, an entry
                // of 3 counts as 36 and brings up the message.
                if (inCard > balance_) ShowError("Na skladě je nedostatek zboží !!!"_kam);
            }
            return true;
        default:
            return true;
    }
}

void TObjPolEdit::OfferPriceLevels() {
    const int levels = std::clamp(Ks3ParConfig.salesPriceLevels, 0, 5);
    const std::string item(CardFile->Card.item.View());
    if (levels <= 0 || !PriceListFile || !PriceListFile->ReadItem(ItemKeyText(item))) {
        // Removing the lookup keeps the price levels of an earlier item from being offered for
        // this one.
        SetFieldLookup(3, nullptr);
        return;
    }
    const auto warehouse =
        static_cast<std::int32_t>(TextToLong(ScreenToFile(InpStr1->ScreenText())));
    // Month and two-digit year in one number: March of year 24 gives 324. The VAT rate is taken
    // for this period.
    const int period = WorkingPeriod.Month * 100 + WorkingPeriod.Year2;
    auto list = NewPriceLevelLookup(0, CardMaterialGroupOf(item, WarehouseNumberText(warehouse)),
                                    40, 10, VatRateForPeriod(CardFile->Card.vatCode, period));
    list->MustExist = false;  // any price may still be typed
    SetFieldLookup(3, std::move(list));
}

bool TObjPolEdit::CheckPickedLevel() {
    // A typed price, or a level not kept in foreign currency, passes untouched. The list index
    // starts at 0 and level numbers at 1, hence the added 1.
    if (!FieldLookupChosen(3) || !SalesPriceInForeignCurrency(FieldLookupIndex(3) + 1)) return true;
    if (ExchangeRateSheet.rate.ToDouble() <= 0) {
        ShowError("Není zadán kurs!!!"_kam);
        return false;
    }
    InpStr2->ShowText(RealToStr(RoundMoney(StrToReal(ScreenToFile(InpStr2->ScreenText()))), 11, 3));
    return true;
}

void TObjPolEdit::FieldEntered(int n) {
    TEditDialog::FieldEntered(n);
    if (n == 2 && CustomerPriceList && !CustomerPriceList->empty())
        ShowFieldHint(
            " Použijte &F4 pro nápovědu všech položek; &Ctrl-F4 pro dodavatelský ceník"_win);
    // A new line's price starts at the customer's price or level.
    if (n != 3 || !NewRecord || !cardFound_ || StrToReal(ScreenToFile(InpStr2->ScreenText())) != 0)
        return;
    const auto warehouse =
        static_cast<std::int32_t>(TextToLong(ScreenToFile(InpStr1->ScreenText())));
    int level = -1;
    // Reached only for a new line with a known card and a price still at 0, so returning to the
    // field doesn't overwrite a price already there.
    FillLinePrice(*this, 3, order_.customer, ItemKeyText(CardFile->Card.item.View()), level,
                  warehouse);
}

void TObjPolEdit::ShowCoverageFields() {
    for (int n : {7, 8, 9}) EnableField(n);
}

bool TObjPolEdit::FormKeyDown(QKeyEvent* event) {
    // F5 in the price: the price typed in the foreign currency.
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier &&
        focusWidget() == InpStr2 && InpStr2->isEnabled()) {
        // The foreign price starts at 0, not at the crowns the field holds.
        Real48 price;
        // If the entry is not confirmed, the price field keeps its content. The key counts as
        // handled either way.
        if (EnterForeignPrice(price)) InpStr2->ShowText(RealToStrDec(price.ToDouble(), 3));
        return true;
    }
    return TEditDialog::FormKeyDown(event);
}

bool TObjPolEdit::HandleCommand(int command, std::intptr_t argument) {
    if (command == kCmCoverage) {
        ShowCoverageFields();
        return true;
    }
    return TEditDialog::HandleCommand(command, argument);
}

}  // namespace kavlen
