/*
 * Dialogs for sent orders: one edits the header, one an item line, one a note line, and one
 * chooses the printed columns. The two line dialogs keep the stored line they receive in SetData,
 * pass an extract of it to their fields, and merge the edits back in GetData, so the rest of the
 * line survives. The header and item dialogs test single fields, or all of them together, in
 * ValidCheck. The item dialog leans on the shared CardFile, which ReadCard points at the entered
 * warehouse before units, prices and balances are taken from it.
 */
#include "windows/orders/sent/sent_order_editors.h"

#include <cstring>

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/sent/sent_order_form.h"
#include "orders/sent/sent_order_lines.h"
#include "orders/sent/sent_orders.h"
#include "partners/partner_register.h"
#include "print/channel/print_channel.h"
#include "stock/cards/card_lookups.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"

namespace kavlen {

bool SentOrderLineEditorOpen = false;

namespace {

using codelist_dialog::NumberValue;

// Expects text already in the screen code page, hence the _win literals; stored text goes through
// SetNoteText. The label sits three pixels below top, so a label and its field can be given the
// same row coordinate.
QLabel* LabelAt(QWidget* parent, std::string_view screenText, int left, int top, int width = 120) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(left, top + 3, width, 16);
    return label;
}

TInpStr* NewField(QWidget* parent, TTypItem type, int chars, int left, int top, QLabel* label) {
    return codelist_dialog::Field(parent, type, chars, left, top, label);
}

// Expects the file code page, as in _kam literals and names from the stock card. A _win literal
// passed here would be converted once too often and show wrong accented letters.
void SetNoteText(QLabel* label, std::string_view storedText) {
    label->setText(ScreenToQString(FileToScreen(storedText)));
}

DateNum DateValue(TInpStr* field) {
    std::uint16_t date = 0;
    field->GetData(reinterpret_cast<std::uint8_t*>(&date));
    return date;
}

}  // namespace

// ---------------------------------------------------------------- header

TObjOEditDialog::TObjOEditDialog(QWidget* owner, TObjednavkyO& orders, bool isNew)
    : TEditDialog(owner, sizeof(SentOrderRecord)), orders_(orders), isNew_(isNew) {
    setObjectName(QStringLiteral("TObjOEditDialog"));
    SetCaption("O b j e d n á v k a"_kam);
    SetHelpContext(585);
    resize(560, 330);
    // Rows lie 28 pixels apart from 10, so row 2, the partner, is at 66. Rows count from 0, while
    // ValidCheck, DisableField and SetFieldLookup count fields from 1.
    const auto row = [this](int n, TTypItem type, int chars, std::string_view label) {
        const int top = 10 + 28 * n;
        return NewField(this, type, chars, 150, top, LabelAt(this, label, 12, top));
    };
    InpStr1 = row(0, ioString, 6, "Číslo objednávky"_win);
    InpStr1->SetAlignment(Qt::AlignRight);
    InpStr2 = row(1, ioDate, 10, "Datum vystavení"_win);
    InpStr2->SetTypDate(daDDMMYYYY);
    InpStr3 = row(2, ioWord, 4, "Číslo firmy"_win);
    auto* note1 = new TNote(this);
    note1->setObjectName(QStringLiteral("Note1"));
    note1->setGeometry(210, 10 + 28 * 2 + 3, 330, 16);
    note1->UpdateProc = PartnerNameNote;
    InpStr3->AddNote(note1);
    // The label as the program has always spelt it.
    InpStr4 = row(3, ioDate, 10, "Datun dodání"_win);
    InpStr4->SetTypDate(daDDMMYYYY);
    InpStr5 = row(4, ioInteger, 2, "Bankovní účet"_win);
    auto* note2 = new TNote(this);
    note2->setObjectName(QStringLiteral("Note2"));
    note2->setGeometry(210, 10 + 28 * 4 + 3, 330, 16);
    note2->UpdateProc = [](TInpStr& field, TNote& note, QWidget*) {
        note.SetNote(BankAccountName(NumberValue(&field)));
    };
    InpStr5->AddNote(note2);
    InpStr6 = row(5, ioString, 50, "Místo určení"_win);
    InpStr7 = row(6, ioString, 50, "Doprava"_win);
    InpStr8 = row(7, ioString, 40, "Vyřizuje"_win);
    for (TInpStr* text : {InpStr6, InpStr7, InpStr8}) text->StripRight = true;
    Hodnota = LabelAt(this, "", 12, 10 + 28 * 8, 300);
    Hodnota->setObjectName(QStringLiteral("Hodnota"));
    PocetKrabic = LabelAt(this, "", 12, 10 + 28 * 9, 300);
    PocetKrabic->setObjectName(QStringLiteral("PocetKrabic"));
    EnsureBuilt();
    InpStr3->SetLookupColl(std::make_unique<TLookupCIF>());
    // An order may name no account (0) or one the list lacks: only a
    // blocked account is refused (ValidCheck), so the pick list offers and
    // never refuses.
    auto accounts = std::make_unique<TLookupUctyD>();
    accounts->MustExist = false;
    accounts->ShowNotFound = false;
    SetFieldLookup(5, std::move(accounts));
    if (!IsZeroAmount(orders_.Value))
        SetNoteText(Hodnota, "Hodnota objednávky:"_kam.str() + RealToStr(orders_.Value, 10, 2) +
                                 " Kč"_kam.str());
    if (orders_.Boxes > 0)
        SetNoteText(PocetKrabic, "Počet krabic: "_kam.str() + RealToStr(orders_.Boxes, 3, 0));
    if (!isNew_) {
        // The number is the key; the date places the order's lines in the
        // file of its month, so neither changes once the order exists.
        DisableField(1);
        DisableField(2);
    }
}

void TObjOEditDialog::GetData(void* record, std::size_t size) {
    TEditDialog::GetData(record, size);
    // The key is the number right-aligned, however it was typed.
    auto* order = static_cast<SentOrderRecord*>(record);
    // Typing "12" or " 12" gives number 12 and so the same key that ValidCheck looked up. The size
    // test keeps the key from being written into a buffer shorter than the record.
    if (size >= sizeof *order)
        order->key.Assign(
            SentOrderKey(SentOrderKeyNumber(PadLeft(6, StripChar('B', ' ', order->key.View())))),
            true);
}

// A number past the last editable field runs all the checks; otherwise only the block of field n
// runs. A refusal focuses the field concerned and returns false, silently if the text is empty.
// TEditDialog::ValidCheck decides last, once the checks here have passed.
bool TObjOEditDialog::ValidCheck(int n) {
    const bool all = n > EditableFieldCount();
    const auto refuse = [this](int field, std::string_view text) {
        if (!text.empty()) ShowErrorBox(text);
        FocusField(field);
        return false;
    };
    // An existing order skips the number and date checks: both fields are disabled for it, and its
    // own record would be found as a duplicate.
    if (isNew_ && (n == 1 || all)) {
        const std::string key = ScreenToFile(InpStr1->ScreenText());
        const std::int32_t number = SentOrderKeyNumber(PadLeft(6, StripChar('B', ' ', key)));
        if (number <= 0) return refuse(1, "Číslo objednávky nesmí být nulové!"_kam);
        SentOrderRecord existing{};
        existing.key.Assign(SentOrderKey(number), true);
        bool found = false;
        orders_.Orders().ReadIS(&existing, found);
        // A record found under this number blocks it only while kSentOrderActive is set. The
        // message takes the month from that order's issue date, with March shown as 03.
        if (found && (existing.flags & kSentOrderActive))
            return refuse(1, "Objednávka tohoto čísla již existuje v měsíci "_kam.str() +
                                 IntToStrZero(MonthOfDateNum(existing.issued), 2));
    }
    if (isNew_ && (n == 2 || all)) {
        const DateParts date = DecodeDateNum(DateValue(InpStr2));
        // Month and two-digit year must both match: in working period 3 of year 24, 31 March 2024
        // passes and 1 April 2024 is refused.
        if (date.month != WorkingPeriod.Month || date.year % 100 != WorkingPeriod.Year2)
            return refuse(2, "Datum vystavení musí odpovídat evidenčnímu období"_kam);
    }
    if (n == 3 || all) {
        std::int16_t partner = static_cast<std::int16_t>(NumberValue(InpStr3));
        if (partner <= 0) return refuse(3, {});
        // An unknown positive number leads to NewPartnerDialog, and failure there refuses the
        // field. On success the number is put back into the field and the notes are refreshed, so
        // that the name note can show the new partner.
        if (!PartnerExists(partner)) {
            if (!NewPartnerDialog(partner)) return refuse(3, {});
            InpStr3->SetData(reinterpret_cast<const std::uint8_t*>(&partner));
            InpStr3->UpdateNotes();
        }
    }
    if (n == 5 || all) {
        const int account = NumberValue(InpStr5);
        // IsBlocked takes no account number, so it is asked only after BankAccountExists has
        // succeeded for this account. Account 0 and unlisted ones pass.
        if (account != 0 && BankAccountExists(account) && BankAccounts->IsBlocked())
            return refuse(5, "Tento účet je blokován!!!"_kam);
    }
    return TEditDialog::ValidCheck(n);
}

// ---------------------------------------------------------------- item line

sent::TObjPolEdit::TObjPolEdit(QWidget* owner) : TEditDialog(owner, sizeof(SentLineEditorRecord)) {
    setObjectName(QStringLiteral("TObjPolEdit"));
    SetCaption("Objednávaná položka"_kam);
    SetHelpContext(586);
    resize(600, 300);
    SentOrderLineEditorOpen = true;
    // The fields are created in the order of the members of SentLineEditorRecord; keep the two in
    // step. The item field is number 2, so from there on a field's number is one above its name:
    // InpStr2 is field 3 and InpStr6 is field 7.
    InpStr1 = NewField(this, ioLongint, 5, 130, 10, LabelAt(this, "Sklad"_win, 12, 10));
    InpStr1->setObjectName(QStringLiteral("InpStr1"));
    InpSklPol1 = new TInpSklPol(this);
    InpSklPol1->setObjectName(QStringLiteral("InpSklPol1"));
    InpSklPol1->SetTypItem(ioString);
    InpSklPol1->SetSizeInChars(15);
    InpSklPol1->move(130, 38);
    InpSklPol1->SetMyLabel(LabelAt(this, "Skl. položka"_win, 12, 38));
    Nazev = LabelAt(this, "", 280, 38, 300);
    Nazev->setObjectName(QStringLiteral("Nazev"));
    LabelAt(this, "Zůstatek"_win, 280, 10, 70);
    Zustatek = LabelAt(this, "", 350, 10, 120);
    Zustatek->setObjectName(QStringLiteral("Zustatek"));
    MJ2 = LabelAt(this, "", 280, 58, 300);
    MJ2->setObjectName(QStringLiteral("MJ2"));
    InpStr2 = NewField(this, ioReal, 11, 130, 80, LabelAt(this, "Cena/jedn."_win, 12, 80));
    InpStr2->SetRealDP(2);
    InpStr2->setObjectName(QStringLiteral("InpStr2"));
    LabelAt(this, "Kč /"_win, 250, 80, 40);
    InpStr3 = NewField(this, ioByte, 2, 130, 108, LabelAt(this, "Měrná jedn."_win, 12, 108));
    InpStr3->setObjectName(QStringLiteral("InpStr3"));
    MJ = LabelAt(this, "", 180, 108, 150);
    MJ->setObjectName(QStringLiteral("MJ"));
    InpStr4 = NewField(this, ioReal, 12, 130, 136, LabelAt(this, "Množství"_win, 12, 136));
    InpStr4->SetRealDP(2);
    InpStr4->setObjectName(QStringLiteral("InpStr4"));
    MnozMJ2 = LabelAt(this, "", 280, 136, 300);
    MnozMJ2->setObjectName(QStringLiteral("MnozMJ2"));
    // Carries the quantity in base units and is erased from view below. It still occupies field
    // number 6 and holds the value that ValidCheck computes and GetData stores as baseQuantity.
    InpStr5 = NewField(this, ioReal, 4, 130, 164, nullptr);
    InpStr5->SetRealDP(0);
    InpStr6 = NewField(this, ioReal, 12, 130, 192, LabelAt(this, "Vykryto"_win, 12, 192));
    InpStr6->SetRealDP(2);
    InpStr6->setObjectName(QStringLiteral("InpStr6"));
    LabelAt(this, "na 100.00 %"_win, 280, 192, 80);
    ProcVykryti = LabelAt(this, "", 360, 192, 80);
    ProcVykryti->setObjectName(QStringLiteral("ProcVykryti"));
    InpStr7 = NewField(this, ioDate, 10, 130, 220, LabelAt(this, "dne"_win, 12, 220));
    InpStr7->SetTypDate(daDDMMYYYY);
    InpStr8 = NewField(this, ioLongint, 6, 130, 248, LabelAt(this, "dokladem"_win, 12, 248));
    LabelAt(this, "Zbývá"_win, 280, 220, 60);
    Zbyva = LabelAt(this, "", 340, 220, 120);
    Zbyva->setObjectName(QStringLiteral("Zbyva"));
    Uhrazeno = new QPushButton(ScreenToQString("&Uhrazeno"_win), this);
    Uhrazeno->setObjectName(QStringLiteral("Uhrazeno"));
    Uhrazeno->setGeometry(480, 248, 100, 26);
    connect(Uhrazeno, &QPushButton::clicked, this, [this] { HandleCommand(kCmSettleLine, 0); });
    InpStr5->EraseItem();
    // Coverage starts read-only; UhrazenoClick enables these three, as fields 7 to 9, without
    // changing their values.
    for (TInpStr* field : {InpStr6, InpStr7, InpStr8}) field->DisableAsText();
    EnsureBuilt();
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 5, true));
    InpSklPol1->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
}

sent::TObjPolEdit::~TObjPolEdit() {
    SentOrderLineEditorOpen = false;
}

std::int32_t sent::TObjPolEdit::Warehouse() {
    return NumberValue(InpStr1);
}

std::string sent::TObjPolEdit::Item() {
    ShortString<10> stored;
    InpSklPol1->GetData(reinterpret_cast<std::uint8_t*>(&stored));
    return stored.Str();
}

double sent::TObjPolEdit::RealOf(TInpStr* field) {
    Real48 value;
    field->GetData(value.bytes);
    return value.ToDouble();
}

void sent::TObjPolEdit::SetReal(TInpStr* field, double value) {
    const Real48 real = static_cast<long double>(value);
    field->SetData(real.bytes);
}

// Opens the card file of the entered warehouse before looking for the item, and succeeds only if a
// card was found. The card is left in the shared CardFile->Card, which a later read can replace,
// so callers use it at once or copy it.
bool sent::TObjPolEdit::ReadCard() {
    const std::int32_t warehouse = Warehouse();
    if (!WarehouseExists(warehouse) || !OpenCardFile(WarehouseNumberText(warehouse))) return false;
    return ReadStockCard(warehouse, Item()) && CardFile && CardFile->Found;
}

void sent::TObjPolEdit::SetData(const void* record, std::size_t size) {
    std::memcpy(&line_, record, std::min(size, sizeof line_));
    isNew_ = NewRecord;
    // For a new line no card is read, so card stays zeroed and price and unit begin at 0.
    // ValidCheck fills them in once the item is confirmed.
    StockCardRecord card{};
    if (WarehouseExists(line_.warehouse) && OpenCardFile(WarehouseNumberText(line_.warehouse)) &&
        !isNew_ && ReadStockCard(line_.warehouse, line_.item.View()) && CardFile->Found)
        card = CardFile->Card;
    SentLineEditorRecord r{};
    r.warehouse = line_.warehouse;
    r.item = line_.item;
    r.price = isNew_ ? card.averagePrice : line_.price;
    // The stored line holds its unit as a flag, the editor as a unit code from the card. With base
    // unit 3 and second unit 7, flag 1 shows 7 and flag 0 shows 3; without a card the code is 0.
    r.unit = line_.secondUnit == 1 ? card.secondUnit : card.unit;
    r.quantity = line_.quantity;
    r.baseQuantity = line_.baseQuantity;
    r.covered = line_.covered;
    r.coverDate = line_.coverDate;
    r.coverDocument = line_.coverDocument;
    TEditDialog::SetData(&r, sizeof r);
    if (!isNew_ && CardFile && CardFile->Found)
        InpStr3->SetLookupColl(UnitPickList(card.unit, card.secondUnit));
    UpdateNotes();
}

void sent::TObjPolEdit::GetData(void* record, std::size_t size) {
    SentLineEditorRecord r{};
    TEditDialog::GetData(&r, sizeof r);
    StockCardRecord card{};
    if (ReadStockCard(r.warehouse, r.item.View()) && CardFile && CardFile->Found)
        card = CardFile->Card;
    line_.warehouse = r.warehouse;
    line_.item = r.item;
    line_.price = r.price;
    // Turns the unit code back into the flag: with units 3 and 7, choosing 7 gives 1 and choosing
    // 3 gives 0. If the second unit is 0 or equals the base unit there is nothing to tell apart
    // and the flag is 0, as it is without a card.
    line_.secondUnit =
        card.secondUnit != 0 && card.secondUnit != card.unit && r.unit == card.secondUnit ? 1 : 0;
    line_.quantity = r.quantity;
    line_.baseQuantity = r.baseQuantity;
    line_.covered = r.covered;
    line_.coverDate = r.coverDate;
    line_.coverDocument = r.coverDocument;
    std::memcpy(record, &line_, std::min(size, sizeof line_));
}

// Field numbers work as in the header's check. The blocks go from warehouse to item to quantity,
// because a card can be found only in a known warehouse and the quantity is converted with that
// card's coefficient.
bool sent::TObjPolEdit::ValidCheck(int n) {
    const bool all = n > EditableFieldCount();
    const auto refuse = [this](int field, std::string_view text) {
        if (!text.empty()) ShowErrorBox(text);
        FocusField(field);
        return false;
    };
    if (n == 1 || all) {
        if (FindWarehouse(WarehouseNumberText(Warehouse())) <= 0)
            return refuse(1, "Sklad neexistuje!"_kam);
        OpenCardFile(WarehouseNumberText(Warehouse()));
    }
    if (n == 2 || all) {
        if (!ReadCard()) {
            // A set without a card only when an installed extension takes
            // it, and only while the order still fits on the form's page.
            if (!IsSetsGroupItem(Item(), Warehouse()))
                return refuse(2, "Položka není na skladě"_kam);
            LineEntryExtension extension{};
            if (!HookLineEntry(0, Warehouse(), extension, 0)) return refuse(2, {});
            // The line being entered counts as one more entry, so an order of 12 lines is tested
            // as 13; with no SentOrderLines the count is 1.
            const std::int32_t entries = SentOrderLines ? SentOrderLines->LineCount() + 1 : 1;
            if (OrderWouldOverflowPage(entries, extension.extra, IsGraphicPrinter()))
                return refuse(2, "Došlo by k přeplnění objednávky!"_kam);
        } else {
            const StockCardRecord& card = CardFile->Card;
            // Price and unit come from the card only when the item field itself is checked on a
            // new line. Repeating this in the full check would overwrite a price or unit the user
            // has changed since.
            if (isNew_ && n == 2) {
                SetReal(InpStr2, card.averagePrice.ToDouble());
                const std::uint8_t unit = card.unit;
                InpStr3->SetData(&unit);
            }
            InpStr3->SetLookupColl(UnitPickList(card.unit, card.secondUnit));
        }
    }
    if (n == 5 || all) {
        const double quantity = RealOf(InpStr4);
        if (quantity == 0) return refuse(5, {});
        // Converts to base units: 3 of a second unit with coefficient 12 become 36, while the base
        // unit or a missing card keeps factor 1. Changing the unit alone does not run this block,
        // but the full check does, so the base quantity then follows the last unit chosen.
        double factor = 1;
        std::uint8_t unit = 0;
        InpStr3->GetData(&unit);
        if (ReadCard() && unit != CardFile->Card.unit)
            factor = CardFile->Card.coefficient.ToDouble();
        SetReal(InpStr5, quantity * factor);
    }
    // Comes after the base quantity is set, because the covered percentage and the remainder are
    // worked out from it.
    UpdateNotes();
    return TEditDialog::ValidCheck(n);
}

void sent::TObjPolEdit::UhrazenoClick() {
    for (int n : {7, 8, 9}) EnableField(n);
    FocusField(7);
}

bool sent::TObjPolEdit::HandleCommand(int command, std::intptr_t argument) {
    if (command != kCmSettleLine) return TEditDialog::HandleCommand(command, argument);
    UhrazenoClick();
    return true;
}

// Works from the current field contents, not from line_, so the labels follow unsaved edits.
// Without a card the stock and unit labels go blank, while the coverage figures are still
// computed.
void sent::TObjPolEdit::UpdateNotes() {
    StockCardRecord card{};
    const bool hasCard = ReadCard();
    if (hasCard) card = CardFile->Card;
    SetNoteText(Zustatek,
                hasCard ? RealToStr(card.balanceQuantity.ToDouble(), 13, 2) : std::string());
    SetNoteText(Nazev, card.name.Str());
    std::string units = hasCard ? UnitOfMeasureName(card.unit) : std::string();
    if (hasCard && card.secondUnit != 0 && card.secondUnit != card.unit)
        units += " (" + UnitOfMeasureName(card.secondUnit) + " = " +
                 RealToStr(card.coefficient.ToDouble(), 0, 2) + " " + UnitOfMeasureName(card.unit) +
                 ")";
    SetNoteText(MJ2, units);
    std::uint8_t unit = 0;
    InpStr3->GetData(&unit);
    SetNoteText(MJ, hasCard ? UnitOfMeasureName(unit) : std::string());
    const double base = RealOf(InpStr5), covered = RealOf(InpStr6), quantity = RealOf(InpStr4);
    // With 9 covered out of 36 base units this shows 25.00 and the next label 27.00. A base
    // quantity of 0 shows 0.00 instead of dividing by zero.
    SetNoteText(ProcVykryti, RealToStr(base == 0 ? 0.0 : covered / base * 100, 6, 2));
    SetNoteText(Zbyva, RealToStr(base - covered, 12, 2));
    // Blanks remain when the base unit is in use. Otherwise 3 boxes at coefficient 12 read "box =
    // 36.00 pc", cut to 30 characters. The figure comes from the quantity field directly, so it
    // can run ahead of InpStr5 until the quantity is checked.
    std::string inBase(30, ' ');
    if (hasCard && unit != card.unit) {
        inBase = UnitOfMeasureName(unit) + " = " +
                 RealToStr(quantity * card.coefficient.ToDouble(), 0, 2) + " " +
                 UnitOfMeasureName(card.unit);
        if (inBase.size() > 30) inBase.resize(30);
    }
    SetNoteText(MnozMJ2, inBase);
}

// ---------------------------------------------------------------- note line

TPoznObjEdit::TPoznObjEdit(QWidget* owner) : TEditDialog(owner, sizeof(ShortString<32>)) {
    setObjectName(QStringLiteral("TPoznObjEdit"));
    SetCaption("Poznámka"_kam);
    resize(420, 80);
    Poznamka = NewField(this, ioString, 32, 100, 10, LabelAt(this, "Poznámka"_win, 12, 10, 80));
    Poznamka->setObjectName(QStringLiteral("Poznamka"));
    Poznamka->StripRight = true;
    EnsureBuilt();
}

// A note is stored within an ordinary order line record. Only its text, at most 32 characters,
// goes to the field; line_ keeps the record so that GetData can put the text back into it.
void TPoznObjEdit::SetData(const void* record, std::size_t size) {
    std::memcpy(&line_, record, std::min(size, sizeof line_));
    ShortString<32> note;
    note.Assign(SentNoteText(line_), true);
    TEditDialog::SetData(&note, sizeof note);
}

void TPoznObjEdit::GetData(void* record, std::size_t size) {
    ShortString<32> note;
    TEditDialog::GetData(&note, sizeof note);
    SetSentNoteText(line_, note.View());
    std::memcpy(record, &line_, std::min(size, sizeof line_));
}

// ---------------------------------------------------------------- form columns

TObjTiskUdaje::TObjTiskUdaje(QWidget* owner) : TDialogSet(owner, sizeof(std::uint16_t)) {
    setObjectName(QStringLiteral("TObjTiskUdaje"));
    SetCaption("Tisknout na objednávce:"_kam);
    resize(300, 160);
    Udaje = new TCheckBoxes(this);
    Udaje->setObjectName(QStringLiteral("Udaje"));
    Udaje->setTitle(QString::fromUtf8("Tisknout na objednávce:"));
    // The ticks travel as one 16-bit word that is saved as it stands, so reordering these items
    // would change the meaning of values already stored.
    Udaje->SetItemList("skladová položka;měrná jednotka;sazba DPH;cena/jedn."_win.str());
    Udaje->setGeometry(12, 10, 270, Udaje->height());
    EnsureBuilt();
}

// The parameter file is released before the dialog, so it is not held while the user decides, and
// is locked only after OK. Cancelling or failing to get the lock leaves the stored columns
// unchanged.
void EditOrderFormColumns() {
    ReleaseParamFile();
    std::uint16_t columns = OrderFormColumns();
    auto* dialog = new TObjTiskUdaje(nullptr);
    if (ExecuteDialog(dialog, columns) != kModalOk) return;
    if (!LockParamFile()) return;
    ParamRecord().switches5566[kSwitch5580] = static_cast<std::int16_t>(columns);
    WriteParamFile();
}

}  // namespace kavlen
