/*
 * Builds the partner form and enforces its rules. TAktPolODB1 lays the inputs out in record order,
 * and that order defines the field numbers by which TAktPolODB checks, locks and reads them.
 * SetData loads a record and settles whether the number can be edited, ValidCheck judges single
 * fields, and CanClose looks at a new partner's number once more. F2 reaches ShowTotals through a
 * virtual call and opens the sums window. NewPartnerDialog lends the register a dialog factory for
 * one edit and stores the accepted record. PartnerNoteFillChar is shared with the note of
 * partner-number fields and is reset here.
 */
#include "windows/partners/partner_edit_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/storage/rda_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "core/param_sections.h"
#include "core/program/working_period.h"
#include "partners/partner_register.h"
#include "platform/file_system.h"
#include "sales/invoice_reports/partner_invoice_totals.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/payment_form_combo.h"

namespace kavlen {

namespace {

constexpr int kPaymentForms = 10;  // one digit of UN5
constexpr int kRowHeight = 24;

// The caption sits 3 pixels below the given top so that its text lines up with the input beside
// it. The parent widget owns the label and deletes it.
QLabel* Label(QWidget* parent, std::string_view screenText, int left, int top) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->move(left, top + 3);
    label->adjustSize();
    return label;
}

// A null label leaves the field without a caption of its own, as for the town, which shares the
// row and caption of the postcode.
TInpStr* Input(QWidget* parent, TTypItem type, int chars, int left, int top, QLabel* label,
               int decimals = 0) {
    auto* field = new TInpStr(parent);
    field->SetTypItem(type);
    if (decimals > 0) field->SetRealDP(decimals);
    field->SetSizeInChars(chars);
    field->move(left, top);
    if (label) field->SetMyLabel(label);
    return field;
}

TInpCombo* Choice(QWidget* parent, int left, int top, int width, QLabel* label) {
    auto* combo = new TInpCombo(parent);
    combo->setGeometry(left, top, width, 22);
    if (label) combo->SetMyLabel(label);
    return combo;
}

// Builds the semicolon-separated list that SetItemList takes: a count of 3 gives "Cena A;Cena
// B;Cena C", a count of 0 an empty text.
std::string LevelItems(int count) {
    std::string items;
    for (int i = 0; i < count; ++i)
        items += std::string(i ? ";" : "") + "Cena " + std::string(1, static_cast<char>('A' + i));
    return items;
}

}  // namespace

// ---------------------------------------------------------------- TAktPolODB1

TAktPolODB1::TAktPolODB1(QWidget* owner) : TEditDialog(owner, sizeof(PartnerRecord)) {
    SetCaption("Adresa obchodního partnera"_kam);
    SetHelpContext(623);
    resize(792, 640);
    int n = 0;
    // The order of these calls fixes the field numbers: the n-th call fills Fields[n - 1], and the
    // header's constants (9 for the first account prefix, 41 for the dealer) rely on it. Inserting
    // or moving an input shifts the numbers after it, so the constants, kPartnerFieldCount and the
    // record layout have to change together.
    auto add = [&](InputControl* control) { Fields[n++] = control; };
    // The right column stands clear of the longest left field (the town).
    const int l = 10, f = 120, r = 440, rf = 550;
    int y = 8;
    add(Input(this, ioInteger, 4, f, y, Label(this, "CIF", l, y)));
    QLabel* name = Label(this, "Název"_win, f + 44, y);
    add(Input(this, ioString, 20, name->x() + name->width() + 6, y, name));
    y += kRowHeight;
    Reporting = Choice(this, f, y, 70, Label(this, "Ohlaš. povinn."_win, l, y));
    Reporting->SetItemList("NE;ANO");
    add(Reporting);
    add(Input(this, ioInteger, 3, f + 130, y, Label(this, "FÚ"_win, f + 100, y)));
    add(Input(this, ioString, 2, f + 230, y, Label(this, "Země"_win, f + 190, y)));
    y += kRowHeight;
    add(Input(this, ioString, 12, f, y, Label(this, "DIČ"_win, l, y)));
    add(Input(this, ioString, 8, f + 200, y, Label(this, "IČO"_win, f + 160, y)));
    y += kRowHeight;
    add(Input(this, ioString, 30, f, y, Label(this, "Typ firmy", l, y)));
    y += kRowHeight;
    Label(this, "Bankovní účty"_win, l, y);
    // Each pass adds prefix, number and bank code, so the accounts take fields 9 to 11, 12 to 14,
    // 15 to 17 and 18 to 20. ValidCheck finds the part again by the remainder modulo 3.
    for (int a = 0; a < 4; ++a) {
        y += kRowHeight;
        add(Input(this, ioLongint, 6, f, y, Label(this, std::to_string(a + 1) + ".", l + 20, y)));
        add(Input(this, ioString, 10, f + 80, y, Label(this, "-", f + 68, y)));
        add(Input(this, ioInteger, 4, f + 200, y, Label(this, "/", f + 188, y)));
    }
    for (int a = 0; a < 4; ++a) {
        // The constant is a field number counted from 1 while Fields counts from 0, so index 9 is
        // field 10: the account number, not the prefix. Further passes reach fields 13, 16 and 19.
        auto* number = static_cast<TInpStr*>(Fields[kPartnerFieldFirstAccount + 3 * a]);
        number->SetNumString(true);
        number->SetLeadingZeroes(true);  // right-aligned, as the accounting system keeps it
    }
    y += kRowHeight + 6;
    Label(this, "Rejstříková adresa"_win, l, y);
    y += kRowHeight;
    add(Input(this, ioString, 30, f, y, Label(this, "Název"_win, l, y)));
    for (int i = 0; i < 2; ++i) {
        y += kRowHeight;
        add(Input(this, ioString, 30, f, y, Label(this, "Další údaj"_win, l, y)));
    }
    y += kRowHeight;
    add(Input(this, ioString, 30, f, y, Label(this, "Ulice", l, y)));
    y += kRowHeight;
    add(Input(this, ioLongint, 5, f, y, Label(this, "Pošta"_win, l, y)));
    add(Input(this, ioString, 30, f + 60, y, nullptr));
    y += kRowHeight;
    add(Input(this, ioString, 30, f, y, Label(this, "Země"_win, l, y)));

    int ry = 8;
    for (int i = 0; i < 4; ++i, ry += kRowHeight)
        add(Input(this, ioString, 26, rf, ry, Label(this, "Kontaktní jméno"_win, r, ry)));
    for (int i = 0; i < 4; ++i, ry += kRowHeight)
        add(Input(this, ioString, 26, rf, ry, Label(this, "Telefon/Mobil", r, ry)));
    ry += 6;
    Label(this, "Pro Kavlen", r, ry);
    ry += kRowHeight;
    add(Input(this, ioReal, 5, rf, ry, Label(this, "Zisk :", r, ry), 2));
    Label(this, "%", rf + 70, ry);
    ry += kRowHeight;
    Level = Choice(this, rf, ry, 100, Label(this, "Kategorie :", r, ry));
    add(Level);
    ry += kRowHeight;
    Payment = Choice(this, rf, ry, 180, Label(this, "Úhrada"_win, r, ry));
    add(Payment);
    ry += kRowHeight;
    add(Input(this, ioWord, 2, rf, ry, Label(this, "Splatnost :", r, ry)));
    Label(this, "dnů"_win, rf + 40, ry);
    ry += kRowHeight;
    add(Input(this, ioReal, 6, rf, ry, Label(this, "Sleva :", r, ry), 2));
    Label(this, "%", rf + 80, ry);
    ry += kRowHeight;
    add(Input(this, ioWord, 4, rf, ry, Label(this, "Obch. zástupce :"_win, r, ry)));
    ry += kRowHeight;
    for (int i = 0; i < 4; ++i, ry += kRowHeight)
        add(Input(this, ioString, 26, rf, ry, Label(this, "E-mail", r, ry)));

    // The choices: price levels A.. of the levels in use, the payment forms
    // one digit can hold.
    const int levels = std::clamp(Ks3ParConfig.salesPriceLevels, 0, 5);
    Level->SetItemList(LevelItems(levels));
    FillPaymentFormCombo(Payment);
    while (Payment->count() > kPaymentForms) Payment->removeItem(Payment->count() - 1);
    DefaultStatusText = "  &F2 úhrady"_win;
    EnsureBuilt();
    // The unused choice is hidden rather than left out, because it must keep its place in Fields;
    // without it the payment form and everything after it would move down by one number.
    if (levels == 0) {
        Level->HideItem();
        Level->SetTabStop(false);
    }
}

// Only a plain F2 is taken; with Shift, Ctrl or Alt the key goes on to the base dialog. ShowTotals
// is virtual, so the derived dialog decides what opens.
bool TAktPolODB1::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        ShowTotals();
        return true;
    }
    return TEditDialog::FormKeyDown(event);
}

// ---------------------------------------------------------------- the totals window

TTrzby::TTrzby(QWidget* owner, double invoiced, double paid) : OpenerDialog(owner) {
    setWindowTitle(ScreenToQString("Tržby"_win));
    setAttribute(Qt::WA_DeleteOnClose);
    const char* labels[3] = {"Celkem   :", "Uhrazeno :", "Zbývá    :"};
    const double values[3] = {invoiced, paid, invoiced - paid};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(
            ScreenToQString(i == 2 ? std::string("Zbývá    :"_win) : std::string(labels[i])), this);
        label->move(12, 12 + 24 * i);
        Values[i] = new QLabel(ScreenToQString(RealToStr(values[i], 12, 2)), this);
        Values[i]->setGeometry(100, 12 + 24 * i, 110, 18);
        Values[i]->setAlignment(Qt::AlignRight);
    }
    auto* ok = new QPushButton(ScreenToQString("&V pořádku"_win), this);
    ok->setGeometry(60, 90, 100, 26);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    resize(230, 126);
}

// ---------------------------------------------------------------- TAktPolODB

TAktPolODB::TAktPolODB(QWidget* owner) : TAktPolODB1(owner) {
    // The pick list is read from the table, so without the file there is nothing to choose from
    // and the field is disabled instead.
    if (FileOrFolderExists(CountryTableName())) {
        Field(kPartnerFieldCountry)->SetLookupColl(std::make_unique<TCisZemi>());
    } else {
        DisableField(kPartnerFieldCountry);
    }
    // In a locked period fields 1 to 41 are disabled once here. SetData tests the lock again,
    // since it would otherwise enable the number of a new partner.
    if (PeriodIsLocked())
        for (int n = 1; n <= kPartnerFieldDealer; ++n) DisableField(n);
}

// The fill character is a global that outlives the dialog, so it goes back to a blank here as well
// as in EndProcs, whichever way the dialog ends.
TAktPolODB::~TAktPolODB() {
    PartnerNoteFillChar = ' ';
}

// Takes a field number counted from 1. The result is null for the three choices, which are combos,
// so use it unchecked only for numbers known to be text inputs.
TInpStr* TAktPolODB::Field(int n) const {
    return dynamic_cast<TInpStr*>(Fields[n - 1]);
}

// The field's value as the record holds it.
std::int32_t TAktPolODB::NumberOf(int n) const {
    // GetData copies the field's raw bytes, so this suits only fields whose data fits into 8
    // bytes: the numeric inputs and the choices, not the texts.
    std::uint8_t bytes[8] = {};
    Fields[n - 1]->GetData(bytes);
    if (Fields[n - 1]->DataSize() == 4) {
        std::int32_t v;
        std::memcpy(&v, bytes, 4);
        return v;
    }
    std::uint16_t v;
    std::memcpy(&v, bytes, 2);
    const TInpStr* field = Field(n);
    // Two-byte values differ only in sign: the bytes FF FF are -1 in an ioInteger field but 65535
    // in an ioWord field or a choice.
    return field && field->TypItem() == ioInteger ? static_cast<std::int16_t>(v) : v;
}

// Returns false in every case, so that a check can show its message and fail in a single return
// statement.
bool TAktPolODB::Refuse(int, std::string_view storedText) {
    ShowErrorBox(storedText);
    return false;
}

bool TAktPolODB::ValidCheck(int n) {
    // An existing partner skips these tests, as its own number would be found in the register and
    // reported as taken.
    if (n == kPartnerFieldNumber && NewRecord) {
        const std::int32_t number = NumberOf(n);
        if (number == 0) return Refuse(n, "Číslo firmy nutno vyplnit!"_kam);
        if (PartnerExists(number)) return Refuse(n, "Toto číslo je již obsazeno!"_kam);
        if (number == 9999) return Refuse(n, "CIF 9999 je rezervován !!!"_kam);
    }
    // The field is rewritten without leading blanks and cut to 12 characters. A missing number,
    // which includes one made up of zeros, brings a message but does not refuse the field.
    if (n == kPartnerFieldVat) {
        std::string vat = StripChar('L', ' ', ScreenToInput(Field(n)->ScreenText())).substr(0, 12);
        Field(n)->ShowText(vat);
        if (StripChar('A', '0', StripChar('R', ' ', vat)).empty())
            ShowError("Není vyplněno DIČ"_kam);
    }
    if (n >= kPartnerFieldFirstAccount && n < kPartnerFieldFirstAccount + 12) {
        // Counted from field 9, remainder 0 is a prefix, 1 a number and 2 a bank code, which gets
        // no test here. Field 13 gives 4 % 3 = 1, the number of the second account.
        const int part = (n - kPartnerFieldFirstAccount) % 3;
        if (part == 0 && !BankAccountCheck(IntToStrZero(NumberOf(n), 6), 6))
            return Refuse(n, "Špatné předčíslí účtu"_kam);
        if (part == 1) {
            // The number is padded to ten digits before the check: "19" becomes "0000000019". Its
            // significant part "19" has fewer than three digits, so it is refused, while an empty
            // number has no significant digits and escapes the length rule.
            std::string digits = JustifyRight(StripChar('B', ' ', Field(n)->ScreenText()), 10);
            std::replace(digits.begin(), digits.end(), ' ', '0');
            const std::string significant = StripChar('L', '0', digits);
            if (!BankAccountCheck(digits, 10) || (!significant.empty() && significant.size() < 3))
                return Refuse(n, "Špatné číslo účtu"_kam);
        }
    }
    if (n == kPartnerFieldDiscount) {
        // The record keeps the discount as a 6-byte Real48, which must be converted before it can
        // be compared. The absolute value is tested, so -100 is refused like 100, and 99.99
        // passes.
        std::uint8_t bytes[6] = {};
        Fields[n - 1]->GetData(bytes);
        Real48 discount;
        std::memcpy(&discount, bytes, 6);
        if (std::fabs(discount.ToDouble()) >= 100) {
            ShowInputError(kInputAboveMax, "99,99");
            return false;
        }
    }
    if (n == kPartnerFieldDealer) {
        // Zero means that no dealer is given and needs no lookup.
        const std::int32_t dealer = NumberOf(n);
        if (dealer != 0 && !PartnerExists(dealer)) return Refuse(n, "Tento dealer neexistuje!"_kam);
    }
    return TEditDialog::ValidCheck(n);
}

bool TAktPolODB::ValidEdit(int n) {
    // Refusing the edit keeps the number of a stored partner fixed, whatever state the input is
    // in.
    if (n == kPartnerFieldNumber && !NewRecord) return false;
    return TEditDialog::ValidEdit(n);
}

void TAktPolODB::SetData(const void* record, std::size_t size) {
    TEditDialog::SetData(record, size);
    // NewRecord has to be set before SetData is called, because the state of the number field is
    // decided here, after the base class has loaded the record.
    if (NewRecord && !PeriodIsLocked()) {
        EnableField(kPartnerFieldNumber);
    } else {
        DisableField(kPartnerFieldNumber);
    }
}

void TAktPolODB::showEvent(QShowEvent* event) {
    TAktPolODB1::showEvent(event);
    // The number typed in the header stands; the name is typed next (the
    // number can still be changed with Up).
    if (NewRecord && NumberGiven && Field(kPartnerFieldNumber)->IsEditable())
        FocusField(kPartnerFieldNumber + 1);
}

bool TAktPolODB::CanClose() {
    // An existing partner must pass at once, since the search below would find the partner itself.
    if (!NewRecord) return true;
    if (PartnerExists(NumberOf(kPartnerFieldNumber))) {
        ShowErrorBox("Partner již založen jinou stanicí!"_kam);
        FocusField(kPartnerFieldNumber);
        return false;
    }
    return true;
}

void TAktPolODB::EndProcs() {
    PartnerNoteFillChar = ' ';
}

void TAktPolODB::ShowTotals() {
    double invoiced = 0, paid = 0;
    // The sums go by the number now standing in the field, which for a new partner may not be
    // stored yet.
    SumPartnerInvoices(NumberOf(kPartnerFieldNumber), invoiced, paid);
    Totals = new TTrzby(this, invoiced, paid);
    // Puts the window's lower right corner on that of the main window, in screen coordinates. With
    // a main window of 1000 by 700 and this one 230 by 126, the offset is (770, 574).
    if (MainWindowWidget)
        Totals->move(
            MainWindowWidget->mapToGlobal(QPoint(MainWindowWidget->width() - Totals->width(),
                                                 MainWindowWidget->height() - Totals->height())));
    Totals->show();
}

// ---------------------------------------------------------------- countries

std::string CountryTableName() {
    return "\\DodiZ98\\SPOL\\NAP15.RDA";
}

TCisZemi::TCisZemi() : TLookupColl(40, 2, 2) {
    SetText(kLookupCaptionText, "Seznam zemí"_kam);
    WinColumn = 34;
    WinRow = 4;
    RdaQuietErrors quiet;
    TRdaFile table;
    table.Init('R', CountryTableName(), CountryTableName());
    // A table that cannot be opened leaves the list empty. A failed read further down ends the
    // loop but keeps the countries already inserted.
    if (!table.OK()) return;
    for (std::int32_t n = 0; n < table.RecordCount(); ++n) {
        table.Seek(n);
        table.Read();
        if (!table.OK()) break;
        if (!table.IsActive()) continue;
        std::string code, name;
        table.GetText("KodZe", code);
        table.GetText("NazZe", name);
        Insert(new std::string(Koi8ToInput(" " + code + " " + name)));
    }
}

// ---------------------------------------------------------------- creation

AccessDialogPtr NewPartnerEditDialog() {
    return WrapDialog(new TAktPolODB(MainWindowWidget));
}

// The number goes in as typed and comes back as stored, because the user may change it in the
// dialog. When the result is false it is left as it was, so callers should read it again only
// after success.
bool NewPartnerDialog(std::int16_t& number) {
    TSeznamODB* reg = PartnerRegister;
    if (!reg) return false;
    PartnerRecord record;
    // SetNew fills the whole record, so the typed number has to be written after it.
    reg->SetNew(&record);
    record.number = number;
    if (ParamValues.partnerRegisterReadOnly) return false;
    // The factory is replaced for this one edit so that the dialog learns the number was given and
    // starts in the name. It is cleared straight afterwards; otherwise later edits through the
    // register would start there too.
    reg->DialogFactory = [](TAccessCollection&) {
        auto* dialog = new TAktPolODB(MainWindowWidget);
        dialog->NumberGiven = true;
        return WrapDialog(dialog);
    };
    reg->Accepted = reg->Edit(&record, kCmNew);
    reg->DialogFactory = nullptr;
    if (reg->Accepted) {
        // IsNew has to be in place before TakeIn adds the record, and the number is handed back
        // only then.
        reg->IsNew = true;
        reg->TakeIn(&record);
        reg->Modified = true;
        number = record.number;
    }
    return reg->Accepted;
}

}  // namespace kavlen
