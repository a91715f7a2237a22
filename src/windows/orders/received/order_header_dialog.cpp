/*
 * Lays out the header form of one order and carries its values between the order record, a packed
 * byte buffer and the input fields. SetData keeps a copy of the record, loads the fields through
 * the base dialog, then fills the read-only texts for value, stock and note. That copy also
 * supplies what the form does not edit when a record is built from the fields. The key's prefix is
 * kept apart from the typed digits and joined again by TypedKey, so an order must be loaded before
 * a key is built or checked.
 */
#include "windows/orders/received/order_header_dialog.h"

#include <QLabel>
#include <cstring>

#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/currencies.h"
#include "core/formula_settings.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_file.h"
#include "partners/partner_register.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/widget_scale.h"
#include "windows/orders/received/order_dialog_fields.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

namespace {

// Labels reach from 12 to 142, clear of the input fields that start at 150.
QLabel* FieldLabel(QWidget* parent, std::string_view screenText, int top) {
    return OrderFieldLabel(parent, screenText, top, 130);
}

TInpStr* NewField(QWidget* parent, TTypItem type, int chars, int top, QLabel* label) {
    return OrderField(parent, type, chars, 150, top, label);
}

#pragma pack(push, 1)
// The bytes exchanged between Conversion and the input fields. Members follow the order in which
// the fields are created, without padding, each in the form its field edits, so a field added,
// moved or retyped needs the same change here.
struct HeaderBuffer {
    ShortString<6> number;
    std::uint16_t received;
    std::int16_t customer;
    std::uint16_t delivery;
    std::int32_t deliveryNote;
    std::int16_t payment;
    Real48 discount;
};
#pragma pack(pop)

}  // namespace

TObjEdit::TObjEdit(QWidget* owner, OrderFile& orders)
    : TEditDialog(owner, sizeof(HeaderBuffer)), orders_(orders) {
    SetCaption("Objednávka"_kam);
    SetHelpContext(583);
    resize(470, 300);
    CisObj = NewField(this, ioString, 6, 10, FieldLabel(this, "Číslo objednávky"_win, 10));
    LCisloSt = new QLabel(ScreenToQString("00"_win), this);
    LCisloSt->setGeometry(125, 13, 22, 16);
    Datum = NewField(this, ioDate, 10, 38, FieldLabel(this, "Datum přijetí"_win, 38));
    Datum->SetTypDate(daDDMMYYYY);
    CIF = NewField(this, ioWord, 4, 66, FieldLabel(this, "Číslo firmy"_win, 66));
    Note1 = new TNote(this);
    Note1->setGeometry(210, 69, 240, 16);
    DatDod = NewField(this, ioDate, 10, 94, FieldLabel(this, "Datum dodání"_win, 94));
    DatDod->SetTypDate(daDDMMYYYY);
    DodLi = NewField(this, ioLongint, 8, 122, FieldLabel(this, "Dodací list"_win, 122));
    // With the payment shown it takes the discount's row, the discount the
    // row below.
    const bool payment = FormulaSettings.paymentForms;
    // Created whatever the setting, so that the discount stays field 7 and the buffer layout does
    // not vary; HideField(6) below only takes it off the form.
    Platba = new TInpCombo(this);
    Platba->setObjectName(QStringLiteral("Platba"));
    Platba->setGeometry(150, 150, 150, 22);
    Platba->SetItemList("přev. příkazem;hotově"_kam);
    Platba->SetMyLabel(FieldLabel(this, "Způsob platby"_win, 150));
    const int discountTop = payment ? 178 : 150;
    Sleva = NewField(this, ioReal, 6, discountTop, FieldLabel(this, "Sleva [%]"_win, discountTop));
    Sleva->SetRealDP(2);
    // What stands below the discount moves down with it by one row of 28: the value is at 209 with
    // the payment shown, at 181 without.
    const int shift = payment ? 28 : 0;
    auto* value =
        new QLabel(ScreenToQString("Hodnota"_win.str() + (GlobalSettings.ordersValuesWithVat
                                                              ? " vč. DPH:"_win.str()
                                                              : " bez DPH:"_win.str())),
                   this);
    value->setObjectName(QStringLiteral("LabHodnota"));
    value->setGeometry(12, 181 + shift, 130, 16);
    HodnotaObj = new QLabel(this);
    HodnotaObj->setObjectName(QStringLiteral("HodnotaObj"));
    HodnotaObj->setGeometry(150, 181 + shift, 100, 16);
    auto* currency = new QLabel(ScreenToQString(FileToScreen(HomeCurrencyLabel)), this);
    currency->setGeometry(255, 181 + shift, 40, 16);
    JeSkladem = new QLabel(this);
    JeSkladem->setObjectName(QStringLiteral("JeSkladem"));
    JeSkladem->setGeometry(12, 203 + shift, 300, 16);
    Poznamka = new QLabel(this);
    Poznamka->setObjectName(QStringLiteral("Poznamka"));
    Poznamka->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Poznamka->setGeometry(12, 225 + shift, 440, 18);
    Poznamka->hide();
    // Direction 1 fills the buffer from the record; any other direction builds the record from the
    // buffer.
    Conversion = [this](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        auto& r = *static_cast<OrderRecord*>(record);
        HeaderBuffer b{};
        if (direction == 1) {
            // Padding to 8 keeps both substr calls in range for a short key. Key "26000123" gives
            // prefix "26" and number "000123", shown as "123".
            const std::string key = PadRight(8, std::string(r.key.View()));
            prefix_ = key.substr(0, 2);
            std::string number = key.substr(2, 6);
            // The number shows without its leading zeros.
            for (char& c : number) {
                if (c != '0') break;
                c = ' ';
            }
            b.number.Assign(StripChar('L', ' ', number), true);
            b.received = r.received;
            b.customer = r.customer;
            b.delivery = r.delivery;
            b.deliveryNote = r.deliveryNote;
            b.payment = r.payment;
            b.discount = r.discount;
            std::memcpy(buffer, &b, sizeof b);
            return;
        }
        std::memcpy(&b, buffer, sizeof b);
        // Starting from the loaded order keeps members that have no field, such as the note, flags
        // and first line. It must come before the assignments below, which it would otherwise
        // overwrite.
        r = order_;
        r.key.Assign(TypedKey(), true);
        r.received = b.received;
        r.customer = b.customer;
        r.delivery = b.delivery;
        r.deliveryNote = b.deliveryNote;
        r.payment = b.payment;
        r.discount = b.discount;
    };
    EnsureBuilt();
    if (!payment) HideField(6);
    SetFieldLookup(3, std::make_unique<TLookupCIF>());
    AddFieldNote(3, Note1);
    SetFieldNoteProc(3, 0, PartnerNameNote);
    FitWindowToChildren(this);
}

// Reads the field as it stands on screen, so ValidCheck can test a number before any record is
// built. With prefix "26", a typed "123" becomes "26000123" and an empty field "26000000"; a blank
// between digits turns into a zero too.
std::string TObjEdit::TypedKey() const {
    std::string number = PadLeft(6, StripChar('B', ' ', ScreenToFile(CisObj->ScreenText())));
    for (char& c : number)
        if (c == ' ') c = '0';
    std::string key = prefix_ + number;
    if (key.size() > 8) key.resize(8);
    return key;
}

// The record must be a whole OrderRecord, since the copy goes by that type's size and not by the
// argument. The prefix label is set after the base call because loading takes prefix_ from the
// key.
void TObjEdit::SetData(const void* record, std::size_t size) {
    std::memcpy(&order_, record, sizeof order_);
    TEditDialog::SetData(record, size);
    LCisloSt->setText(ScreenToQString(FileToScreen(prefix_)));
    // An existing order keeps its number. The disabled field also makes ValidCheck skip the
    // duplicate search, which would find the order itself.
    if (!NewRecord) CisObj->Disable();
    {
        TPolozkyObj lines(WorkingPeriod.Year2, order_);
        int state = 0;
        const double value = lines.OrderValueAndState(state);
        // An order without lines asks for nothing that is not in stock.
        if (GlobalSettings.ordersTestBalance)
            JeSkladem->setText(ScreenToQString(
                FileToScreen(lines.AllInStock() ? "Žádané zboží je skladem."_kam.str()
                                                : "Žádané zboží není skladem."_kam.str())));
        HodnotaObj->setText(ScreenToQString(RealToStr(value, 10, 2)));
    }
    const std::string note = StripChar('B', ' ', order_.note.View());
    if (!note.empty()) {
        Poznamka->setText(ScreenToQString(FileToScreen(note)));
        Poznamka->show();
    }
}

bool TObjEdit::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    if (n == 1 && CisObj->isEnabled()) {
        const std::string key = TypedKey();
        // An empty field is refused here as well, since TypedKey fills it with zeros.
        if (OrderKeyNumber(key) <= 0) {
            ShowError("Číslo objednávky nesmí být nulové!"_kam);
            return false;
        }
        OrderRecord other{};
        other.key.Assign(key, true);
        bool found = false;
        orders_.ReadIS(&other, found);
        // Only an active order blocks the number; a record found without that flag lets it be used
        // again.
        if (found && (other.flags & kOrderActive)) {
            ShowError("Objednávka tohoto čísla již přijata v měsíci "_kam.str() +
                      IntToStrZero(MonthOfDateNum(other.received), 2));
            return false;
        }
    }
    if (n == 3) {
        auto firm = static_cast<std::int16_t>(TextToLong(ScreenToFile(CIF->ScreenText())));
        // Refused without a message. A positive number of an unknown partner passes only if
        // NewPartnerDialog succeeds.
        if (firm <= 0) return false;
        if (!PartnerExists(firm)) {
            if (!NewPartnerDialog(firm)) return false;
            CIF->ShowText(std::to_string(firm));
            UpdateFieldNotes(3);
        }
    }
    return true;
}

}  // namespace kavlen
