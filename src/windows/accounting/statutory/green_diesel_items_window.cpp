/*
 * Edits the green-diesel items, with one station at a time holding the list. RunGreenDieselItems
 * takes the lock, loads the list, shows it in a window whose factory makes a TZelNaEdi for an
 * item, and saves the list once the window is closed. The editor checks warehouse and item against
 * the code lists and against the list itself. Card names come through the shared CardFile, so
 * showing a name also moves that file to another card.
 */
#include "windows/accounting/statutory/green_diesel_items_window.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/codelists/dialog_fields.h"
#include "windows/partners/stock_item_field.h"

namespace kavlen {

namespace {

// The card's name of an item of a warehouse; empty without a card.
std::string CardNameOf(std::int32_t warehouse, std::string_view item) {
    // The warehouse is tested before the card is read, and the result is taken from
    // CardFile->Card, so a caller must not expect an earlier card to be still there afterwards.
    if (item.empty() || !WarehouseExists(warehouse)) return {};
    if (!ReadStockCard(warehouse, item) || !CardFile || !CardFile->Found) return {};
    return CardFile->Card.name.Str();
}

}  // namespace

// The order of creation numbers the fields: 1 warehouse, 2 item, 3 rate. ValidCheck, FocusField,
// SetFieldLookup and ShowFieldAsText use these numbers, so a field put in between shifts them.
TZelNaEdi::TZelNaEdi(QWidget* owner, TPolozkyZN& list)
    : TEditDialog(owner, sizeof(GreenDieselItemRecord)), list_(list) {
    using namespace codelist_dialog;
    SetCaption("Zelená nafta"_kam);
    SetHelpContext(599);
    resize(520, 140);
    Sklad = Field(this, ioLongint, 5, 120, 10, Label(this, "Sklad"_win, 10));
    Sklad->SetAlignment(Qt::AlignRight);
    // The item in its stored form: packed digits or radix words by key type.
    Polozka = new TInpSklPol(this);
    Polozka->SetSizeInChars(15);
    Polozka->move(120, 38);
    Polozka->SetMyLabel(Label(this, "Položka"_win, 38));
    NoteNazev = new TNote(this);
    NoteNazev->setObjectName(QStringLiteral("NoteNazev"));
    NoteNazev->setGeometry(270, 38 + 3, 240, 16);
    // The name depends on two fields, so the note reads the whole typed record and not just the
    // item field it belongs to.
    NoteNazev->UpdateProc = [this](TInpStr&, TNote& note, QWidget*) {
        const GreenDieselItemRecord r = Typed();
        note.SetNote(CardNameOf(r.warehouse, r.item.View()));
    };
    Polozka->AddNote(NoteNazev);
    Sazba = Field(this, ioReal, 4, 120, 66, Label(this, "Sazba daně"_win, 66));
    Sazba->SetRealDP(0);
    Label(this, "Kč/100 l"_win, 66, 200);
    EnsureBuilt();
    ShowFieldAsText(3);
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 5, true));
}

GreenDieselItemRecord TZelNaEdi::Typed() {
    GreenDieselItemRecord r{};
    TEditDialog::GetData(&r, sizeof r);
    return r;
}

// The incoming record is copied first, at most its own size, and the rest stays zero. The
// warehouse is taken from that copy, as the fields do not hold it yet; the note is refreshed last
// because its callback reads the fields.
void TZelNaEdi::SetData(const void* record, std::size_t size) {
    GreenDieselItemRecord r{};
    std::memcpy(&r, record, std::min(size, sizeof r));
    if (WarehouseExists(r.warehouse)) AttachStockItemPickList(*Polozka, r.warehouse);
    TEditDialog::SetData(&r, sizeof r);
    UpdateFieldNotes(2);
}

bool TZelNaEdi::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    const GreenDieselItemRecord r = Typed();
    // A number above the last editable field means the whole dialog, so both the warehouse and the
    // duplicate check run again.
    const bool all = n > EditableFieldCount();
    if (n == 1 || all) {
        if (!WarehouseExists(r.warehouse)) {
            ShowError("Sklad neexistuje!"_kam);
            FocusField(1);
            return false;
        }
        // The item's pick list offers the cards of the warehouse chosen.
        AttachStockItemPickList(*Polozka, r.warehouse);
    }
    if ((n == 2 || all) && list_.Holds(r)) {
        ShowError("Duplicitní položka"_kam);
        FocusField(2);
        return false;
    }
    UpdateFieldNotes(2);
    return true;
}

void RunGreenDieselItems() {
    // The lock lives to the end of the function and so covers loading, editing and saving;
    // released earlier, another station could load the list before these changes are written.
    GreenDieselEditLock lock;
    if (!lock.Acquire()) {
        ShowErrorBox("Zelenou naftu právě upravuje jiná stanice."_kam);
        return;
    }
    std::unique_ptr<TPolozkyZN> list = OpenGreenDieselItems();
    const std::string heading = "  sklad "_kam.str() + ScreenToFile(ItemCodeHeading()) + " " +
                                PadRight(30, "n á z e v"_kam) + " sazba ";
    auto* window = CreateListBoxDialog(nullptr, "Zelená nafta"_kam, list.get(), heading);
    window->SetHelpContext(476);
    TPolozkyZN* items = list.get();
    window->DialogFactory = [items](TAccessCollection&) {
        return WrapDialog(new TZelNaEdi(nullptr, *items));
    };
    // The list belongs to the unique_ptr above and is still needed for the save after the window
    // has gone.
    window->KeepCollection();
    ExecuteDialog(window);
    // The result of the window is not asked for: the list is written however the window was
    // closed.
    SaveGreenDieselItems(*list);
}

}  // namespace kavlen
