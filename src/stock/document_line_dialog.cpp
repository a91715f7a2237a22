/*
 * Builds the fields of one document line for its movement type, checks them and posts the line.
 * SetData loads Working and keeps Old as the state before the edit; the checks copy the inputs
 * back into Working through ReadFields, and the quantity check tries the change on card copies. OK
 * goes through CheckWholeRecord, which calls PostDocumentLine last. CardCopy, CardFound and
 * checkedItem_ describe the same item and are set together. Fields a type does not use stay null,
 * so code touching Zavod, Stred, CenaPro or Sleva must allow for that.
 */
#include "stock/document_line_dialog.h"

#include <QLabel>
#include <cstring>

#include "app/core/business_predicates.h"
#include "app/core/item_keys.h"
#include "app/core/working_period.h"
#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "base/real48.h"
#include "codelists/movement_types.h"
#include "codelists/warehouses.h"
#include "stock/document_file.h"
#include "stock/document_line_checks.h"
#include "stock/document_lines.h"
#include "stock/movement_posting.h"
#include "stock/movement_type_link.h"
#include "stock/stock_card_file.h"
#include "stock/stock_item_fields.h"
#include "ui/screen_text.h"

namespace kavlen {

namespace {

QLabel* Label(QWidget* parent, std::string_view screenText, int top) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(12, top + 3, 120, 16);
    return label;
}

template <class F>
F* Field(QWidget* parent, TTypItem type, int chars, int top, QLabel* label, int decimals = 0) {
    auto* field = new F(parent);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    if (type == ioReal) field->SetRealDP(decimals);
    field->move(140, top);
    if (label) field->SetMyLabel(label);
    return field;
}

// An absent field reads as 0, the counterpart of ShowReal ignoring one.
double RealOf(TInpStr* field) {
    if (!field) return 0;
    std::uint8_t bytes[6] = {};
    field->GetData(bytes);
    Real48 r;
    std::memcpy(&r, bytes, sizeof r);
    return r.ToDouble();
}

// A null field is skipped, so SetData can pass CenaPro and Sleva without asking whether this type
// has them.
void ShowReal(TInpStr* field, double value) {
    if (!field) return;
    Real48 r(static_cast<long double>(value));
    std::uint8_t bytes[6];
    std::memcpy(bytes, &r, sizeof bytes);
    field->SetData(bytes);
}

// The two bytes come low byte first: 300 travels as 44 and 1, and 44 + 1 * 256 gives 300 again.
int WordOf(TInpStr* field) {
    std::uint8_t bytes[2] = {};
    field->GetData(bytes);
    return bytes[0] | bytes[1] << 8;
}

void ShowWord(TInpStr* field, int value) {
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8 & 0xFF)};
    field->SetData(bytes);
}

}  // namespace

TPoriVetaB::TPoriVetaB(QWidget* owner, int movementType, int lineIndex, bool isNew, bool editLocked)
    : TEditDialog(owner, sizeof(DocumentRecord)),
      type_(movementType),
      characteristic_(MovementCharacteristic(movementType)),
      isNew_(isNew),
      editLocked_(editLocked) {
    std::string caption = (movementType < 10 ? "0" : "") + std::to_string(movementType) + " ";
    if (SeznamDP) caption += SeznamDP->NameOf(movementType);
    SetCaption(caption);
    SetHelpContext(624);
    NewRecord = isNew;
    int top = 10;
    const auto next = [&top] { return (top += 28) - 28; };
    if (movementType == 80) {
        Zavod = Field<TInpStr>(this, ioWord, 2, next(), Label(this, "závod        :"_win, top - 28));
        Stred = Field<TInpStr>(this, ioWord, 3, next(), Label(this, "středisko    :"_win, top - 28));
    }
    SklPol = Field<TInpSklPol>(this, ioString, 15, next(), Label(this, "skl. položka :"_win, top - 28));
    Nazev = Field<TInpStr>(this, ioString, 30, next(), Label(this, "název"_win, top - 28));
    CenaJe = Field<TInpStr>(this, ioReal, 10, next(), Label(this, "cena/jedn.   :"_win, top - 28), 2);
    if (characteristic_ == 4 || characteristic_ == 5 || characteristic_ == 8)
        CenaPro = Field<TInpStr>(this, ioReal, 11, next(), Label(this, "cena prodej. :"_win, top - 28), 3);
    if (characteristic_ == 4 || characteristic_ == 5)
        Sleva = Field<TInpStr>(this, ioReal, 6, next(), Label(this, "sleva          %"_win, top - 28), 2);
    Mnoz = Field<TInpStr>(this, ioReal, 12, next(), Label(this, "množství     :"_win, top - 28), 2);
    Label(this, "koruny       :"_win, top);
    KC = new QLabel(this);
    KC->setGeometry(140, next() + 3, 120, 16);
    KC->setObjectName(QStringLiteral("dKC"));
    (void)lineIndex;
    resize(460, top + 80);
    EnsureBuilt();
    // Types 43 and 83 move whole cards: their quantity is not entered.
    if (movementType == 43 || movementType == 83) Mnoz->Disable();
}

TPoriVetaB::~TPoriVetaB() = default;

void TPoriVetaB::SetData(const void* record, std::size_t size) {
    std::memcpy(&Working, record, std::min(size, sizeof Working));
    Old = Working;
    // A new line has nothing on the card yet, so its old state counts with quantity zero.
    if (isNew_) Old.quantity = 0.0L;
    if (Zavod) {
        ShowWord(Zavod, Working.costPlant);
        ShowWord(Stred, Working.costCentre);
    }
    std::uint8_t item[11];
    std::memcpy(item, &Working.item, sizeof item);
    SklPol->SetData(item);
    std::uint8_t name[31];
    std::memcpy(name, &Working.name, sizeof name);
    Nazev->SetData(name);
    ShowReal(CenaJe, Working.unitPrice.ToDouble());
    ShowReal(CenaPro, Working.salePrice.ToDouble());
    ShowReal(Sleva, Working.discount / 100.0);
    ShowReal(Mnoz, Working.quantity.ToDouble());
    KC->setText(ScreenToQString(RealToStr(static_cast<long double>(Working.amount), 12, 2)));
    // An existing line starts from its stored card with the line taken off.
    if (!isNew_ && CardFile) {
        CardFile->ReadCard(Working.item.View());
        CardFound = CardFile->Found;
        CardCopy = CardFile->Card;
        checkedItem_ = std::string(Working.item.View());
    }
    // Besides the caller's request, any one of these four flags locks the line. editLocked_ is
    // then set as well, so that GetData returns Working untouched and ValidCheck lets OK through
    // without posting.
    const bool locked = editLocked_ ||
                        (static_cast<std::uint16_t>(Working.flags) &
                         (kDocCancelled | kDocInvoiceBlocked | kDocDependentLine | kDocTransferred)) != 0;
    if (locked) {
        editLocked_ = true;
        for (InputControl* control : Inputs())
            if (auto* f = dynamic_cast<TInpStr*>(control)) f->Disable();
    }
}

void TPoriVetaB::GetData(void* record, std::size_t size) {
    if (!editLocked_) ReadFields();
    std::memcpy(record, &Working, std::min(size, sizeof Working));
}

void TPoriVetaB::ReadFields() {
    std::uint8_t item[11] = {};
    SklPol->GetData(item);
    std::memcpy(&Working.item, item, sizeof item);
    std::uint8_t name[31] = {};
    Nazev->GetData(name);
    std::memcpy(&Working.name, name, sizeof name);
    Working.unitPrice = RealOf(CenaJe);
    if (CenaPro) Working.salePrice = RealOf(CenaPro);
    // The discount is stored in hundredths of a percent: 12.5 typed becomes 1250, and SetData
    // divides by 100 to show it. Rounding before the narrowing keeps a binary fraction just below
    // a whole number from losing a unit.
    if (Sleva) Working.discount = static_cast<std::int16_t>(std::lround(RealOf(Sleva) * 100));
    Working.quantity = RealOf(Mnoz);
}

void TPoriVetaB::Say(std::string_view storedText) {
    Messages.emplace_back(storedText);
    SetStatusInfo(storedText);
}

void TPoriVetaB::ShowAmount() {
    Working.amount = LineAmount(Working);
    KC->setText(ScreenToQString(RealToStr(static_cast<long double>(Working.amount), 12, 2)));
}

// Plant and centre form one number: plant 1 and centre 2 give 1002. Call it only for type 80,
// where both fields exist, since WordOf does not accept null.
int TPoriVetaB::TargetWarehouse() const { return WordOf(Zavod) * 1000 + WordOf(Stred); }

// Accepts a transfer target only after the target rules, the warehouse list and the period's card
// file have all agreed. targetCards_ and the plant and centre in Working are set at the end, so a
// refused target changes none of them.
bool TPoriVetaB::CheckTarget() {
    if (!CheckTransferTarget(Working, TargetWarehouse())) return false;
    const std::string code = WarehouseNumberText(TargetWarehouse());
    if (FindWarehouse(code) < 0) {
        ShowErrorBox("Sklad neexistuje v seznamu skladů!"_kam);
        return false;
    }
    if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) {
        ShowErrorBox("Neexistuje diskový soubor skladu!"_kam);
        return false;
    }
    auto cards = std::make_unique<TStockCardFile>();
    if (!cards->InitKeyed(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return false;
    targetCards_ = std::move(cards);
    Working.costPlant = static_cast<std::int16_t>(WordOf(Zavod));
    Working.costCentre = static_cast<std::int16_t>(WordOf(Stred));
    return true;
}

// Handles the choice of an item once per key: the same key again returns at once, so prices and a
// name typed since are not overwritten from the card. The key is remembered only after the checks
// have passed, so a refused item is checked anew.
bool TPoriVetaB::CheckItem() {
    ReadFields();
    const std::string item(Working.item.View());
    if (item.empty() || !CardFile) return false;
    if (item == checkedItem_) return true;
    CardFile->ReadCard(item);
    const bool found = CardFile->Found;
    if (!found && !CheckRoomForNewCard(CardFile->TotalRecords())) return false;
    if (!CheckOpeningLine(Working, CardFile->Card, found)) return false;
    if (found && !CardFile->CardIsActive()) {
        ShowErrorBox("Položka je již zrušena"_kam);
        return false;
    }
    // An incoming line or type 1 may name an item without a card; an outgoing line needs an
    // existing one.
    if (!(IsIncomingMovementRecord(Working) || type_ == 1 || (IsOutgoingMovementRecord(Working) && found))) {
        ShowErrorBox("Položka není na skladě!"_kam);
        return false;
    }
    CardFound = found;
    CardCopy = CardFile->Card;
    checkedItem_ = item;
    // An existing line of characteristic 4 keeps its own name, unit and VAT code; otherwise a
    // found card supplies them.
    if (found && (isNew_ || characteristic_ != 4)) {
        std::uint8_t name[31];
        std::memcpy(name, &CardCopy.name, sizeof name);
        Nazev->SetData(name);
        Working.name = CardCopy.name.View();
        Working.unit = CardCopy.unit;
        Working.vatRateCode = CardCopy.vatCode;
    }
    if (found && isNew_) {
        ShowReal(CenaJe, CardCopy.averagePrice.ToDouble());
        if (CenaPro) ShowReal(CenaPro, CardCopy.averagePrice.ToDouble());
    }
    return true;
}

bool TPoriVetaB::CheckUnitPrice() {
    ReadFields();
    if (!CheckLineUnitPrice(Working)) return false;
    if (CardFound) WarnPriceDeviation(CardFile ? CardFile->Card.averagePrice.ToDouble() : 0,
                                      CardCopy.averagePrice.ToDouble(), Working.unitPrice.ToDouble());
    ShowAmount();
    return true;
}

bool TPoriVetaB::CheckQuantity() {
    ReadFields();
    if (!CheckLineQuantity(Working, false)) return false;
    // Issues at the average price take the stored card's price.
    if (type_ >= 50 && type_ <= 79 && static_cast<long double>(Working.quantity) >= 0 && CardFile) {
        // The entered price gives way to the card's average, read fresh from the file, and the
        // fixed-price mark goes with it. A negative quantity leaves both as they are.
        ClearDocFlags(Working, kDocFixedPrice);
        CardFile->ReadCard(Working.item.View());
        Working.unitPrice = CardFile->Card.averagePrice;
        ShowReal(CenaJe, Working.unitPrice.ToDouble());
    }
    ShowAmount();
    StockCardRecord copy = CardCopy;
    if (CardFile) {
        CardFile->ReadCard(Working.item.View());
        copy = CardFile->Card;
    }
    const auto say = [this](std::string_view t) { Say(t); };
    if (!TentativeLinePost(*CardFile, copy, Old, Working, isNew_, say)) return false;
    if (type_ == 80 && targetCards_) {
        // transfer_ holds a bare pointer to the file owned by targetCards_, which CheckTarget may
        // replace. It is renewed here, and CheckWholeRecord passes through this method before
        // posting, so the posting gets the current file.
        transfer_ = {MakeTransferReceipt(Working, TargetWarehouse()), targetCards_.get()};
        targetCards_->ReadCard(Working.item.View());
        if (targetCards_->Found && !targetCards_->CardIsActive()) {
            ShowErrorBox("Nelze převádět na zrušenou položku"_kam);
            return false;
        }
        StockCardRecord target = targetCards_->Card;
        // The receiving side of an edited transfer is the record right after the issue. Its old
        // effect comes off the copy before the new one is added: with 10 on the card, 4 received
        // before and 6 now, the balance checked is 12.
        if (!isNew_ && RecordPosition >= 0) {
            DocumentRecord earlier{};
            PostingDocumentFile().ReadRecordInto(RecordPosition + 1, earlier);
            ApplyMovement(*targetCards_, earlier, target, -1);
        }
        ApplyMovement(*targetCards_, transfer_.record, target, +1);
        if (!CheckCardBalance(*targetCards_, target, 40, "Přijímající sklad"_kam, say)) return false;
    }
    return true;
}

// Repeats the checks the cursor may not have triggered: the target if none is open, the item if
// its key is not the checked one, then price and quantity. Types 50 to 79 skip the price checks
// here because CheckQuantity gives them the card's price when the quantity is not negative.
bool TPoriVetaB::CheckWholeRecord() {
    if (editLocked_) return true;  // viewed only: OK never posts
    ReadFields();
    if (type_ == 80 && !targetCards_ && !CheckTarget()) return false;
    if (std::string(Working.item.View()) != checkedItem_ && !CheckItem()) return false;
    if (IsIssueMovement(type_) && static_cast<long double>(Working.unitPrice) <= 0 &&
        !(type_ >= 50 && type_ <= 79)) {
        ShowErrorBox("Zadejte cenu!"_kam);
        return false;
    }
    if (!(type_ >= 50 && type_ <= 79) && !CheckLineUnitPrice(Working)) return false;
    if (!CheckQuantity()) return false;
    // Working on a local position keeps RecordPosition unchanged when the posting is refused and
    // the dialog stays open.
    std::int32_t position = isNew_ ? -1 : RecordPosition;
    if (!PostDocumentLine(*CardFile, Working, Old, position, Predecessor, isNew_,
                          type_ == 80 ? &transfer_ : nullptr))
        return false;
    RecordPosition = position;
    if (isNew_) LastPostedRecordNumber = position;
    Posted = true;
    return true;
}

// A number past the last editable field stands for the whole record. Fields without a rule here,
// such as the name, go straight to the base check, which runs only when the check here has passed.
bool TPoriVetaB::ValidCheck(int n) {
    if (editLocked_) return true;
    bool ok = true;
    if (n > EditableFieldCount()) {
        ok = CheckWholeRecord();
    } else {
        InputControl* control = InputAt(n);
        if (control == Stred) ok = CheckTarget();
        else if (control == SklPol) ok = CheckItem();
        else if (control == CenaJe) ok = CheckUnitPrice();
        else if (control == CenaPro) ok = (ReadFields(), CheckLineSalePrice(Working.salePrice.ToDouble()));
        else if (control == Sleva) ok = CheckLineDiscount(Working, RealOf(Sleva), false);
        else if (control == Mnoz) ok = CheckQuantity();
    }
    return ok && TEditDialog::ValidCheck(n);
}

}  // namespace kavlen
