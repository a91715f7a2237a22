/*
 * Lets the user keep the working month's small-asset movements and has the month's state rebuilt
 * when something changed. The agenda opens the state file and the responsible places and runs the
 * list window, whose factory makes the dialog for one movement. The list holds record numbers
 * only; SetNew or TakeOut hands a record to the dialog and TakeIn writes it back, all three
 * sharing the remembered record number and list position. The dialog opens its fields by the
 * movement type and checks the entries against the state file, which must therefore stay open as
 * long as the dialog.
 */
#include "windows/agendas/small_assets/dkp_movements_agenda.h"

#include <cmath>
#include <cstring>

#include "agendas/small_assets/dkp_change_run.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "base/messages/message_box.h"
#include "base/storage/append_lock.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "core/program/working_period.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/agendas/small_assets/dkp_responsible_places_agenda.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

constexpr int kListHelpContext = 458;
constexpr int kDialogHelpContext = 580;
constexpr std::uint8_t kEnteredTypes[] = {1, 50, 80, 81, 82, 96, 99};

// Month times 100 plus the two-digit year: December with year 3 gives 1203. The largest value,
// 1299, fits the 16 bits.
std::uint16_t WorkingPeriodMMYY() {
    return static_cast<std::uint16_t>(WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
}

bool OneOf(int type, std::initializer_list<int> types) {
    for (int t : types)
        if (t == type) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- TCiselDPDKP

TCiselDPDKP::TCiselDPDKP() : TLookupColl(35, 1, 2) {
    // The type takes two characters and a blank follows, so the name starts in column 4, counted
    // from 1.
    DescColumn = 4;
    SetText(kLookupCaptionText, "Povolený DP"_kam);
    SetText(kLookupNotFoundText, "Neznámý druh pohybu"_kam);
    // Inserting at Count() appends, so the pick list keeps the order of kEnteredTypes.
    for (std::uint8_t type : kEnteredTypes)
        AtInsert(Count(),
                 new std::string(IntToStrWidth(type, 2) + " " + DkpMovementTypeName(type)));
}

// ---------------------------------------------------------------- TSeznamZmen

TSeznamZmen::TSeznamZmen(QWidget* owner) : TAccessCollection(100, 100), owner_(owner) {
    Name = "Pohyby DKP";
    CreateCache(30);
    File.InitEntered();
    // Only the numbers are collected here; GetText reads the record again whenever it makes a
    // line.
    File.ForEachActive(
        [this](std::int32_t n, const DkpMovementRecord&) { InsertNumber(Count(), n); });
}

TSeznamZmen::~TSeznamZmen() {
    DeleteAll();  // the items are record numbers: nothing to free
    File.Done();
}

// Record numbers travel as item values; 1 is added so no item is null.
void TSeznamZmen::InsertNumber(std::int32_t index, std::int32_t record) {
    // Record 0 travels as the value 1, and RecordNumberAt takes the 1 off again; the two must
    // change together.
    AtInsert(index, reinterpret_cast<Item>(static_cast<std::intptr_t>(record) + 1));
}

std::int32_t TSeznamZmen::RecordNumberAt(std::int32_t index) const {
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(At(index)) - 1);
}

void TSeznamZmen::GetText(std::int32_t index, std::string& line) {
    // File.Record is one buffer shared by all lines, so r is good only until the next read.
    File.ReadAt(RecordNumberAt(index));
    const DkpMovementRecord& r = File.Record;
    line = IntToStrZero(r.type, 2) + " ";
    line += SinglePlantMode ? IntToStrWidth(r.centre, 3)
                            : IntToStrZero(r.plant, 2) + "/" + IntToStrZero(r.centre, 3);
    line += IntToStrWidth(r.place, 7) + IntToStrWidth(r.inventory, 7) + " " +
            PadRightCh(r.name.View(), 30, ' ') + RealToStr(r.unitPrice, 9, 2) +
            RealToStr(r.quantity, 9, 2);
}

AccessDialogPtr TSeznamZmen::GetDialog() {
    return nullptr;  // the agenda's factory makes it: it owns the state file
}

bool TSeznamZmen::ConfirmDelete(void* record) {
    // When the base class refuses the deletion, the file is left untouched.
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    auto& movement = *static_cast<DkpMovementRecord*>(record);
    MarkDkpMovementDeleted(movement);
    // The marked record goes back to its own place, the one TakeOut remembered. No record moves,
    // so the numbers held in the list for the others stay valid.
    File.WriteRecAt(editedRecord_, &movement);
    File.Reopen();
    return true;
}

// A new movement starts as a copy of the last listed record, or as a cleared one when the list is
// empty. Nothing is written until TakeIn.
void TSeznamZmen::SetNew(void* record) {
    auto& movement = *static_cast<DkpMovementRecord*>(record);
    if (Count() > 0) {
        File.ReadRecAt(RecordNumberAt(Count() - 1), &movement);
    } else {
        ClearDkpMovement(movement);
        movement.name.Assign("", true);
    }
    // The status belongs to the copied record and must not pass to the new one.
    movement.status = 0;
    if (SinglePlantMode) movement.plant = 0;
    // The number -1 makes TakeIn append to the file, and insertAt_ puts the new line last in the
    // list.
    editedRecord_ = -1;
    insertAt_ = Count();
}

void TSeznamZmen::TakeOut(std::int32_t index, void* record) {
    // The number must be taken before AtDelete, after which this index belongs to the following
    // line. TakeIn later uses both remembered values to put the record and its line back.
    editedRecord_ = RecordNumberAt(index);
    insertAt_ = index;
    File.ReadRecAt(editedRecord_, record);
    AtDelete(index);
}

void TSeznamZmen::TakeIn(void* record) {
    std::int32_t n = editedRecord_;
    if (n < 0) {
        // Another station may be adding too: the record number is taken under the file's append
        // lock.
        File.Reopen();
        AppendLock lock(File);
        // Records count from 0, so the file size is the number of the first free place: with 5
        // records the new one becomes number 5. The size and the write must stay within the life
        // of the lock.
        n = File.FileSize();
        File.WriteRecAt(n, record);
    } else {
        File.WriteRecAt(n, record);
    }
    File.Reopen();
    // The end of the list is a valid position too: taking out the last of 5 lines leaves Count()
    // at 4 and insertAt_ at 4, which appends the line again.
    InsertNumber(std::clamp(insertAt_, 0, Count()), n);
    editedRecord_ = -1;
}

// ---------------------------------------------------------------- TPoriDKPZmeny

TPoriDKPZmeny::TPoriDKPZmeny(QWidget* owner, TDKPStateFile& state)
    : TEditDialog(owner, sizeof(DkpMovementRecord)), state_(state) {
    using namespace codelist_dialog;
    SetCaption("Změna umístění DKP"_kam);
    SetHelpContext(kDialogHelpContext);
    resize(560, 470);
    constexpr int kLeft = 150;
    int top = 10;
    const auto next = [&top](int step = 26) { return top += step; };
    // The order of the Field calls gives the numbers used throughout the dialog: 1 status, 2 type,
    // 3 document, 4 date, 5 to 8 the giving side, 9 name, 10 price, 11 quantity, 12 to 15 the
    // receiving side, 16 date of inclusion. A field added in between shifts every later number in
    // the checks.
    Field(this, ioWord, 5, kLeft, top, nullptr);  // 1: status, never shown
    Field(this, ioByte, 2, kLeft, top, Label(this, "Druh pohybu:"_win, top));
    Field(this, ioLongint, DocumentNumberLength(), kLeft, next(), Label(this, "Doklad:"_win, top));
    Field(this, ioWord, 4, kLeft, next(), Label(this, "Datum [DDMM]:"_win, top));
    Field(this, ioWord, 2, kLeft, next(), Label(this, "Závod:"_win, top));
    Field(this, ioWord, 3, kLeft, next(), Label(this, "Středisko:"_win, top));
    Field(this, ioLongint, 6, kLeft, next(), Label(this, "Odpov. místo:"_win, top));
    Field(this, ioLongint, 6, kLeft, next(), Label(this, "Inventární číslo:"_win, top));
    InUseNote = new TNote(this);
    // At this point top still belongs to the inventory number, so the note stands beside field 8,
    // whose check fills it.
    InUseNote->move(kLeft + 90, top + 3);
    Field(this, ioString, 30, kLeft, next(), Label(this, "Název DKP:"_win, top));
    TInpStr* price = Field(this, ioReal, 10, kLeft, next(), Label(this, "Cena/jednotku:"_win, top));
    price->SetRealDP(2);
    TInpStr* quantity = Field(this, ioReal, 8, kLeft, next(), Label(this, "Množství:"_win, top));
    quantity->SetRealDP(2);
    Label(this, "Přijímající strana:"_win, next(30));
    Field(this, ioWord, 2, kLeft, next(), Label(this, "Závod:"_win, top));
    Field(this, ioWord, 3, kLeft, next(), Label(this, "Středisko:"_win, top));
    Field(this, ioLongint, 6, kLeft, next(), Label(this, "Odpov. místo:"_win, top));
    Field(this, ioLongint, 6, kLeft, next(), Label(this, "Inventární číslo:"_win, top));
    Field(this, ioWord, 4, kLeft, next(30), Label(this, "Datum zařazení:"_win, top));
    EnsureBuilt();
    // Erasing the status field does not renumber the others; the type remains field 2.
    EraseField(1);
    if (SinglePlantMode) {
        // With a single plant both plant fields, giving and receiving, drop out, and the look-ups
        // use plant 0 instead.
        for (int n : {5, 12}) {
            HideField(n);
            DisableField(n);
        }
    }
}

// Returns a numeric field as 32 bits whatever its stored width: field 2 is one byte, fields 3, 7,
// 8, 14 and 15 are four bytes, and any other is read as two. The list must agree with the types
// given in the constructor. Text and real fields must not be read this way.
std::int32_t TPoriDKPZmeny::Number(int field) {
    std::uint8_t buffer[8] = {};
    GetFieldData(field, buffer);
    if (field == 2) return buffer[0];
    if (field == 7 || field == 8 || field == 14 || field == 15 || field == 3) {
        std::int32_t value = 0;
        std::memcpy(&value, buffer, 4);
        return value;
    }
    std::uint16_t value = 0;
    std::memcpy(&value, buffer, 2);
    return value;
}

double TPoriDKPZmeny::RealOf(int field) {
    Real48 value;
    GetFieldData(field, reinterpret_cast<std::uint8_t*>(&value));
    return value.ToDouble();
}

void TPoriDKPZmeny::SetNumber(int field, std::int32_t value) {
    std::uint8_t buffer[4] = {};
    std::memcpy(buffer, &value, 4);  // little-endian: the low bytes serve the narrower fields
    SetFieldData(field, buffer);
}

void TPoriDKPZmeny::SetReal(int field, double value) {
    const Real48 real(value);
    SetFieldData(field, reinterpret_cast<const std::uint8_t*>(&real));
}

// The text passes through a ShortString of 30, the width given to the name, field 9.
void TPoriDKPZmeny::SetText(int field, std::string_view fileText) {
    ShortString<30> text;
    text.Assign(fileText, true);
    SetFieldData(field, reinterpret_cast<const std::uint8_t*>(&text));
}

void TPoriDKPZmeny::ShowInUse() {
    InUseNote->SetNote("V používání:"_kam.str() + RealToStr(InUse, 12, 2));
    InUseNote->adjustSize();
}

void TPoriDKPZmeny::SetCentreList(int centreField, int plantField) {
    // A firm that keeps no cost structure has nothing to pick: the field takes what is typed.
    if (!CostStructure || CostStructure->Combinations.empty()) return;
    // The centres offered depend on the plant the dialog holds at this moment. That is why
    // ValidEdit calls this anew for a centre field before the base class goes on, and not once
    // when the dialog is filled.
    const int plant = SinglePlantMode ? 0 : Number(plantField);
    CostStructure->Select(plant, 0, 0);
    SetFieldLookup(centreField, std::make_unique<TLookupPodStruk>(40, 2, 4));
}

void TPoriDKPZmeny::SetData(const void* record, std::size_t size) {
    // Works on a copy, because the caller's record is const and a new movement gets defaults
    // below. A shorter record leaves the rest zero, a longer one is cut.
    DkpMovementRecord movement{};
    std::memcpy(&movement, record, std::min(size, sizeof movement));
    SetFieldWidth(3, DocumentNumberLength());
    InUse = 0;
    SetFieldLookup(2, std::make_unique<TCiselDPDKP>());
    const bool structure = CostStructure && !CostStructure->Combinations.empty();
    if (structure) {
        SetFieldLookup(5, std::make_unique<TLookupPodStruk>(40, 1, 4));
        SetFieldLookup(12, std::make_unique<TLookupPodStruk>(40, 1, 4));
    }
    SetFieldLookup(7, std::make_unique<TLookupOdpoMi>());
    SetFieldLookup(14, std::make_unique<TLookupOdpoMi>());
    CurrentType = movement.type;
    if (NewRecord && movement.type == 1) movement.included = WorkingPeriodMMYY();
    // A new movement of type 80 starts with the receiving side equal to the giving side, so only
    // the parts that differ have to be changed.
    if (NewRecord && movement.type == 80) {
        movement.toPlant = movement.plant;
        movement.toCentre = movement.centre;
        movement.toPlace = movement.place;
        movement.toInventory = movement.inventory;
    }
    Found = false;
    // The defaults must be in the record before the base class loads the fields from it; the
    // fields are then opened or closed by CurrentType, set above.
    TEditDialog::SetData(&movement, sizeof movement);
    ShowInUse();
    SetDkpMovementFields();
}

// Opens the fields the current type needs. Type 1 leaves 2 to 11 open and closes the receiving
// side. Type 80 closes name and price and opens 12 to 15. Type 82 leaves only 2 to 6, 12 and 13,
// without place or inventory number. Type 99 opens name, price and date of inclusion but closes
// the quantity.
void TPoriDKPZmeny::SetDkpMovementFields() {
    const int t = CurrentType;
    const auto set = [this](int field, bool on) {
        // The plant fields were hidden and disabled in the constructor and must not be opened
        // again by a change of type.
        if (SinglePlantMode && (field == 5 || field == 12)) return;
        if (on)
            EnableField(field);
        else
            DisableField(field);
    };
    for (int n = 2; n <= 6; ++n) set(n, true);
    set(7, t != 82);
    set(8, t != 81 && t != 82);
    set(9, t == 99 || !OneOf(t, {80, 81, 82}));
    set(10, t == 1 || t == 99);
    set(11, !OneOf(t, {81, 82, 99}));
    set(12, OneOf(t, {80, 81, 82}));
    set(13, OneOf(t, {80, 81, 82}));
    set(14, t == 80 || t == 81);
    set(15, t == 80);
    set(16, t == 99);
}

bool TPoriDKPZmeny::ValidEdit(int fieldNumber) {
    if (fieldNumber == 6) SetCentreList(6, 5);
    if (fieldNumber == 13) SetCentreList(13, 12);
    return TEditDialog::ValidEdit(fieldNumber);
}

// Applies a field's own rules once the base class has accepted it. A message from ShowErrorBox
// goes with a refusal; ShowError only warns, and the value may still be accepted.
bool TPoriDKPZmeny::ValidCheck(int fieldNumber) {
    if (!TEditDialog::ValidCheck(fieldNumber)) return false;
    const int type = CurrentType;
    switch (fieldNumber) {
        case 2:
            // Later checks go by CurrentType, so it has to follow the field at once, together with
            // the set of open fields.
            CurrentType = static_cast<std::uint8_t>(Number(2));
            SetDkpMovementFields();
            return true;
        case 4: {
            const int date = Number(4);
            // The date is day times 100 plus month: 2503 is 25 March, while 325 is refused because
            // its month would be 25.
            const int month = date % 100, day = date / 100;
            if (month < 1 || month > 12 || day < 1 || day > 31) {
                ShowErrorBox("Chybné datum"_kam);
                return false;
            }
            return true;
        }
        case 8: {
            const std::int32_t inventory = Number(8);
            if (inventory <= 0) {
                ShowErrorBox("Inventární číslo nutno vyplnit"_kam);
                return false;
            }
            const auto key =
                MakeDkpKey(SinglePlantMode ? 0 : Number(5), Number(6), Number(7), inventory);
            // Without a key the item counts as not found and the file is not searched.
            Found = key && state_.Find(*key);
            // The quantity is kept in InUse and the record in Copy, because the check of field 15
            // searches the same state_ and may move it to another record.
            InUse =
                Found ? static_cast<double>(static_cast<long double>(state_.Record.quantity)) : 0;
            ShowInUse();
            if (Found && type == 1) ShowError("Položka již existuje"_kam);
            // Type 1 may bring in a new item and gets only a warning for an existing one; the
            // other types need an item that is already in the state.
            if (type != 1 && !Found) {
                ShowErrorBox("Položka DKP nenalezena"_kam);
                return false;
            }
            // Under Quiet a type 1 check ends here and leaves price, name and date of inclusion as
            // they stand.
            if (type == 1 && Quiet) return true;
            if (!Found) {
                Copy = DkpStateRecord{};
                Copy.included = WorkingPeriodMMYY();
            } else {
                Copy = state_.Record;
            }
            // The price is taken from the state record, except when a stored type 1 movement is
            // edited: that one keeps its own price.
            if (!(type == 1 && !NewRecord))
                SetReal(10, static_cast<double>(static_cast<long double>(Copy.unitPrice)));
            // A stored type 99 movement keeps its own name and date of inclusion, the values such
            // a movement is entered with.
            if (!(type == 99 && !NewRecord)) {
                SetText(9, Copy.name.View());
                SetNumber(16, Copy.included);
            }
            // An item not found can reach this point only with type 1, as the other types were
            // refused above. So the name is open for type 99 and for an item new to the state.
            if (type == 99 || (!OneOf(type, {80, 82}) && !Found))
                EnableField(9);
            else
                DisableField(9);
            return true;
        }
        case 10: {
            const double price = RealOf(10);
            if (price < 0) {
                ShowErrorBox("Cena musí být kladná"_kam);
                return false;
            }
            // A zero price is left to the user's answer; only a negative one is refused outright.
            return price > 0 || AskYesNo("Nulová cena za jednotku?"_kam);
        }
        case 11: {
            const double quantity = RealOf(11);
            if (quantity == 0) {
                ShowErrorBox("Nulové množství nemá smysl"_kam);
                return false;
            }
            // Type 1 adds to the quantity in use, types 80 and 96 take from it, and the rest are
            // judged by the entered quantity alone. With 5 in use, type 1 with -3 leaves 2 and
            // passes, while type 96 with 6 leaves -1 and is refused. InUse comes from the check of
            // field 8, which must have run before.
            double balance = quantity;
            if (type == 1) balance = InUse + quantity;
            if (type == 80 || type == 96) balance = InUse - quantity;
            // Two decimals on both sides: 2.00 in use less 2.00 is no shortage.
            if (std::round(balance * 100) < 0) {
                ShowErrorBox("Zůstatek nesmí být záporný"_kam);
                return false;
            }
            return true;
        }
        case 15: {
            const std::int32_t inventory = Number(15);
            if (inventory <= 0) {
                ShowErrorBox("Inventární číslo nutno vyplnit"_kam);
                return false;
            }
            const auto key =
                MakeDkpKey(SinglePlantMode ? 0 : Number(12), Number(13), Number(14), inventory);
            // An item that already exists on the receiving side is no obstacle: the user is warned
            // and the number is accepted.
            if (key && state_.Find(*key)) ShowError("Položka již existuje"_kam);
            return true;
        }
        default:
            return true;
    }
}

// ---------------------------------------------------------------- command 700

namespace {

std::string ColumnHeading() {
    return SinglePlantMode
               ? " DP Stř OdpoMi  InvČi n á z e v   D K P               cena/j. množství "_kam.str()
               : " DP ZA/STŘ OdpoMi  InvČi n á z e v   D K P               cena/j. množství "_kam
                     .str();
}

}  // namespace

void DkpMovementsAgenda(QWidget* owner) {
    TDKPStateFile state;
    state.Init(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    // The table of places may already be open for someone else; only a table opened here is closed
    // here.
    const bool placesOpened = !ResponsiblePlaces;
    if (placesOpened) OpenResponsiblePlaces();
    auto list = std::make_unique<TSeznamZmen>(owner);
    auto* window =
        CreateListBoxDialog2(owner, "Pohyby DKP v používání"_kam, list.get(), ColumnHeading());
    window->SetHelpContext(kListHelpContext);
    // The factory holds the state by reference, so state must outlive the window.
    window->DialogFactory = [owner, &state](TAccessCollection&) {
        return WrapDialog(new TPoriDKPZmeny(owner, state));
    };
    // The list stays with this function, which still reads Modified from it and frees it after the
    // window is done.
    window->KeepCollection();
    ExecuteDialog(window);
    if (placesOpened) CloseResponsiblePlaces();
    // The state file is closed before the change run, which rebuilds it.
    state.CloseIS();
    const bool modified = list->Modified;
    list.reset();  // closes the movement file before the run reads it
    if (modified) RunDkpChangeRun();
}

}  // namespace kavlen
