/*
 * Edits the program-wide cashier list through a private copy. For each edit SetNew or TakeOut
 * prepares the record buffer and notes the position and the old password hash, and TakeIn makes a
 * new entry from the buffer using both. WriteBack replaces the shared list and saves it once the
 * window has closed.
 */
#include "windows/sales/cash_desk/cashier_list.h"

#include <QLineEdit>
#include <cstring>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/cashiers.h"
#include "core/program/password_hash.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {
constexpr int kCashierListHelpContext = 469;
}  // namespace

// Entries are duplicated, so edits do not reach the shared list before WriteBack. Without a shared
// list the copy stays empty.
TSeznamPokl::TSeznamPokl() : TAccessCollection(10, 5) {
    if (!Pokladnici) return;
    for (std::int32_t i = 0; i < Pokladnici->Count(); ++i) {
        auto* copy = new TCashierEntry;
        copy->record = Pokladnici->Entry(i)->record;
        copy->password = Pokladnici->Entry(i)->password;
        Insert(copy);
    }
}

TSeznamPokl::~TSeznamPokl() = default;

void TSeznamPokl::GetText(std::int32_t index, std::string& line) {
    const auto* entry = ItemAt<TCashierEntry>(index);
    line = PadRight(20, entry->record.name.Str()) + IntToStrWidth(entry->record.number, 5);
}

void TSeznamPokl::SetNew(void* record) {
    *static_cast<CashierEditRecord*>(record) = CashierEditRecord{};
    // Otherwise a new cashier with a blank password would receive the hash of the one edited
    // before.
    editedHash_.clear();
    Current = Count();
}

void TSeznamPokl::TakeOut(std::int32_t index, void* record) {
    const auto* entry = ItemAt<TCashierEntry>(index);
    CashierEditRecord r{};
    r.name = entry->record.name;
    // The buffer holds the number signed and the entry unsigned. The casts undo each other: 40000
    // travels as -25536 and comes back as 40000.
    r.number = static_cast<std::int16_t>(entry->record.number);
    editedHash_ = entry->password;  // the field stays blank
    std::memcpy(record, &r, sizeof r);
    Current = index;
    // Comes last, because the entry may not be used once it is freed.
    AtFree(index);
}

void TSeznamPokl::TakeIn(void* record) {
    CashierEditRecord r;
    std::memcpy(&r, record, sizeof r);
    auto* entry = new TCashierEntry;
    entry->record.name = r.name;
    entry->record.number = static_cast<std::uint16_t>(r.number);
    const std::string typed = StripChar('B', ' ', r.password.Str());
    // With nothing typed the hash kept by TakeOut returns; for a new cashier that is an empty one.
    entry->password = typed.empty() ? editedHash_ : MakePasswordHash(typed);
    editedHash_.clear();
    // An edited entry goes back to the place it was taken from. The clamp keeps the position valid
    // if the list is now shorter: 5 becomes 3 in a list of 3.
    AtInsert(std::clamp<std::int32_t>(Current, 0, Count()), entry);
    Modified = true;
}

void TSeznamPokl::WriteBack() {
    // Without a change the file is not written.
    if (!Modified || !Pokladnici) return;
    while (Pokladnici->Count() > 0) Pokladnici->Remove(Pokladnici->Count() - 1);
    for (std::int32_t i = 0; i < Count(); ++i) {
        const auto* entry = ItemAt<TCashierEntry>(i);
        // Fresh copies again, so that the shared list does not depend on entries of the local one,
        // which ends with the agenda.
        auto* copy = new TCashierEntry;
        copy->record = entry->record;
        copy->password = entry->password;
        Pokladnici->AtInsert(i, copy);
    }
    Pokladnici->Changed = true;
    Pokladnici->Save();
    Modified = false;
}

TPoklEdi::TPoklEdi(QWidget* owner) : TEditDialog(owner, sizeof(CashierEditRecord)) {
    using namespace codelist_dialog;
    SetCaption("Definice pokladníka"_kam);
    resize(360, 140);
    // The three fields follow the members of CashierEditRecord in order, type and length; change
    // them together.
    Jmeno = Field(this, ioString, 20, 150, 10, Label(this, "Jméno pokladníka:"_win, 10));
    Cislo = Field(this, ioWord, 1, 150, 38, Label(this, "Číslo pokladníka:"_win, 38));
    Heslo = Field(this, ioString, 10, 150, 66, Label(this, "Heslo:"_win, 66));
    Heslo->setEchoMode(QLineEdit::Password);
    Heslo->setToolTip(QString::fromUtf8("Prázdné pole heslo ponechá"));
    EnsureBuilt();
}

void EditCashierListAgenda(QWidget* owner) {
    if (!Pokladnici) CreateCashierList();
    TSeznamPokl list;
    auto* window = CreateListBoxDialog(owner, "Seznam pokladníků"_kam, &list,
                                       " Jméno pokladníka      číslo  "_kam);
    window->SetHelpContext(kCashierListHelpContext);
    window->DialogFactory = [owner](TAccessCollection&) { return WrapDialog(new TPoklEdi(owner)); };
    // The list is a local variable, so the window must not free it, and WriteBack still needs it
    // after the dialog.
    window->KeepCollection();
    ExecuteDialog(window);
    list.WriteBack();
}

}  // namespace kavlen
