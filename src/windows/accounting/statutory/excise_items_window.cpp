/*
 * Lets the user keep, for each stock item and warehouse, the excise type, volume and rates from
 * which duty is worked out. TDanovePolozky lists the records by key and borrows names from the
 * stock cards; TEditSpoDan edits one record, its Conversion moving values between record and
 * dialog, and its ValidCheck calling ConfigureType whenever the type is checked. RunExciseItems
 * opens the whole list, EditExciseItemOf a single item. All of them share the global CardFile,
 * which must be open for the right warehouse before a card is read.
 */
#include "windows/accounting/statutory/excise_items_window.h"

#include <QLabel>
#include <cstring>
#include <memory>
#include <vector>

#include "base/files/network_presence.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/document_arithmetic.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

// The fourth field is stored as the volume for every type, but for types 6 and 7 it counts pieces
// in a pack and for type 8 it is a weight.
const char* FieldFourLabel(int type) {
    if (type == 6 || type == 7) return "Kusy v balení   ";
    if (type == 8) return "Hmotnost [kg]   ";
    return "Objem [litr]    ";
}

const char* RateUnit(int type) {
    switch (type) {
        case 1:
            return "Kč/hl etanolu";
        case 2:
            return "Kč/hl piva";
        case 3:
        case 4:
        case 5:
            return "Kč/hl vína";
        case 6:
        case 7:
            return "Kč/kus";
        case 8:
            return "Kč/kg";
        default:
            return "Kč/l";
    }
}

// "Typ polozky": each type in 2 places, a blank and its name.
std::unique_ptr<TLookupColl> NewExciseTypeLookup() {
    auto list = std::make_unique<TLookupColl>(15, 1, 2);
    // Column 4 counts from 1: two places for the number and one blank come before the name.
    list->DescColumn = 4;
    list->MustExist = false;  // the field's own check names the range
    list->SetText(kLookupCaptionText, "Typ polozky");
    for (int type = 1; type <= kExciseTypes; ++type)
        list->Insert(new std::string(IntToStrWidth(type, 2) + " " + ExciseTypeName(type)));
    return list;
}

// "Sazba lihu": the rates of spirits; a chosen line gives its first 8
// characters, any other rate may be typed.
std::unique_ptr<TLookupColl> NewSpiritRateLookup() {
    auto list = std::make_unique<TLookupColl>(60, 1, 8);
    list->MustExist = false;
    list->SetText(kLookupCaptionText, "Sazba lihu");
    for (const char* line :
         {"26500.00 kód nomenklatury 2207", "26500.00 kód nomenklatury 2208 kromě pěst. pálení",
          "13300.00 pěstitelské pálení", "26500.00 ostatní"})
        list->Insert(new std::string(Utf8ToCodePage(0, line)));
    return list;
}

// Sets a field by its number, converting to the 48-bit real the real-number fields hold. Numbers
// run one ahead of the InpStr names from the type on, because the item code is field 2: InpStr2 is
// field 3, InpStr3 field 4, and so on up to InpStr6, field 7.
void Put(TEditDialog& d, int field, double value) {
    Real48 r = value;
    d.SetFieldData(field, reinterpret_cast<const std::uint8_t*>(&r));
}

}  // namespace

// The base receives just the address of Items and is told not to load. The keys are read in the
// body, once Items has been constructed.
TDanovePolozky::TDanovePolozky() : TAccessCollectionF(&Items, kAccessNoLoad) {
    RecordLocking = true;
    ItemName = "Položku;ji"_kam.str();
    LoadKeys(AloneInNetwork());
}

// Makes one list line from the record and its stock card. The first 15 characters of the key are
// the item code. If the record or the card cannot be found, the line says so and the list goes on.
// Reading the card moves the shared CardFile to it.
void TDanovePolozky::GetText(std::int32_t index, std::string& line) {
    ExciseItemRecord r{};
    if (!FindRecord(index, &r)) {
        line = "nelze zobrazit";
        return;
    }
    const std::string item = ItemKeyFromText(r.key.View().substr(0, 15));
    if (!ReadStockCard(r.warehouse, item) || !CardFile || !CardFile->Found) {
        line = "nelze zobrazit";
        return;
    }
    line = FormatItemCode(item) + " " + PadRight(30, CardFile->Card.name.View()) + " " +
           ExciseTypeName(r.type);
}

AccessDialogPtr TDanovePolozky::GetDialog() {
    return WrapDialog(new TEditSpoDan(nullptr, *this));
}

// Creates the fields in the order of their numbers, which Put, ValidCheck and the enabling calls
// rely on. A reference to the list is kept, so the list must outlive the dialog.
TEditSpoDan::TEditSpoDan(QWidget* owner, TDanovePolozky& list)
    : TEditDialog(owner, kDialogBufferSize), list_(list) {
    using namespace codelist_dialog;
    SetCaption("Podklad pro spotř. daň"_kam);
    SetHelpContext(566);
    resize(560, 240);
    InpStr1 = Field(this, ioLongint, 5, 160, 10, Label(this, "Sklad"_win, 10));
    InpStr1->SetAlignment(Qt::AlignRight);
    InpSklPol1 = new TInpSklPol(this);
    InpSklPol1->SetSizeInChars(15);
    InpSklPol1->move(160, 38);
    InpSklPol1->SetMyLabel(Label(this, "Kód položky"_win, 38));
    Note2 = new TNote(this);
    Note2->setObjectName(QStringLiteral("Note2"));
    Note2->setGeometry(300, 38 + 3, 250, 16);
    // Looks the card up anew on each update and clears the note when the typed warehouse and item
    // match no card.
    Note2->UpdateProc = [this](TInpStr&, TNote& note, QWidget*) {
        note.SetNote(ReadTypedCard() ? CardFile->Card.name.Str() : std::string());
    };
    InpSklPol1->AddNote(Note2);
    Label(this, "Měr. jednotka"_win, 66, 300);
    Note3 = new TNote(this);
    Note3->setObjectName(QStringLiteral("Note3"));
    Note3->setGeometry(400, 66 + 3, 150, 16);
    Note3->UpdateProc = [this](TInpStr&, TNote& note, QWidget*) {
        note.SetNote(ReadTypedCard() ? UnitOfMeasureName(CardFile->Card.unit) : std::string());
    };
    InpSklPol1->AddNote(Note3);
    InpStr2 = Field(this, ioWord, 2, 160, 66, Label(this, "Typ položky"_win, 66));
    InpStr2->SetAlignment(Qt::AlignRight);
    Note1 = new TNote(this);
    Note1->setObjectName(QStringLiteral("Note1"));
    Note1->setGeometry(200, 66 + 3, 95, 16);
    InpStr2->SetLookupNote(Note1);
    TxtObjem = Label(this, FieldFourLabel(1), 94);
    InpStr3 = Field(this, ioReal, 7, 160, 94, TxtObjem);
    InpStr3->SetRealDP(3);
    InpStr4 = Field(this, ioReal, 8, 160, 122, Label(this, "Sazba daně pevná"_win, 122));
    InpStr4->SetRealDP(2);
    TxtPevna = Label(this, "", 122, 260);
    TxtProc = Label(this, "", 150);
    InpStr5 = Field(this, ioReal, 7, 160, 150, TxtProc);
    InpStr5->SetRealDP(3);
    InpStr6 = Field(this, ioReal, 6, 160, 178, Label(this, "Koncová cena"_win, 178));
    InpStr6->SetRealDP(2);
    EnsureBuilt();
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 1, true));
    InpStr2->SetLookupColl(NewExciseTypeLookup());
    // Direction 1 fills the dialog from the record; the other direction writes the dialog back
    // into the record.
    Conversion = [this](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        auto& r = *static_cast<ExciseItemRecord*>(record);
        auto& d = *reinterpret_cast<ExciseDialogRecord*>(buffer);
        if (direction == 1) {
            d = ExciseDialogRecord{};
            d.warehouse = r.warehouse;
            d.item.Assign(ItemKeyFromText(r.key.View().substr(0, 15)));
            d.type = static_cast<std::uint16_t>(r.type);
            d.volume = r.volume;
            d.fixedRate = r.fixedRate;
            d.percentage = r.percentage;
            d.retailPrice = r.retailPrice;
            // Warehouse and item form the key, so they are locked for an existing record and when
            // the caller has already fixed the item. Otherwise the item field gets its lookup.
            if (!NewRecord || list_.OneItem) {
                DisableField(1);
                DisableField(2);
            } else {
                InpSklPol1->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
            }
            // The card file is opened for the record's warehouse so that the item's name and unit
            // can be read.
            if (WarehouseExists(r.warehouse)) OpenCardFile(WarehouseNumberText(r.warehouse));
            ConfigureType(r.type, false);
        } else {
            r.warehouse = d.warehouse;
            // The key is rebuilt from the same two values as the warehouse field, so the two
            // cannot disagree.
            r.key.Assign(ExciseItemKey(d.warehouse, d.item.View()));
            r.type = static_cast<std::int16_t>(d.type);
            r.volume = d.volume;
            r.fixedRate = d.fixedRate;
            r.percentage = d.percentage;
            r.retailPrice = d.retailPrice;
        }
    };
}

// Takes the values as they now stand in the fields, without changing the record. The buffer has
// the full dialog size because GetData fills that much, and the typed structure is copied from its
// start.
ExciseDialogRecord TEditSpoDan::Current() {
    std::vector<std::uint8_t> buffer(kDialogBufferSize, 0);
    TDialogSet::GetData(buffer.data(), buffer.size());
    ExciseDialogRecord d;
    std::memcpy(&d, buffer.data(), sizeof d);
    return d;
}

// True when the typed item has a card in the typed warehouse. As a side effect CardFile then
// stands on that card, and the notes read its name and unit right after the call.
bool TEditSpoDan::ReadTypedCard() {
    const ExciseDialogRecord d = Current();
    return !d.item.View().empty() && WarehouseExists(d.warehouse) &&
           ReadStockCard(d.warehouse, d.item.View()) && CardFile && CardFile->Found;
}

// Adapts labels, proposals and available fields to the type. Proposals for a new record come
// first: type 2 gets 0.5 l at 24.00, type 6 a pack of 20. With newRecord false the volume is left
// as it is.
void TEditSpoDan::ConfigureType(int type, bool newRecord) {
    TxtObjem->setText(ScreenToQString(Utf8ToCodePage(ScreenCodePage, FieldFourLabel(type))));
    TxtPevna->setText(ScreenToQString(Utf8ToCodePage(ScreenCodePage, RateUnit(type))));
    TxtProc->setText(ScreenToQString(type == 1   ? "% alkoholu  "_win.str()
                                     : type == 6 ? "Sazba daně %"_win.str()
                                                 : std::string()));
    if (newRecord) {
        if (type == 1) Put(*this, 5, 26500.0);
        if (type == 2) {
            Put(*this, 4, 0.5);
            Put(*this, 5, 24.0);
        }
        if (type == 3 || type == 4 || type == 9 || type == 10) Put(*this, 4, 1.0);
        if (type == 6) Put(*this, 4, 20.0);
    }
    InpStr4->SetLookupColl(type == 1 ? NewSpiritRateLookup() : nullptr);
    // Types 3 to 10 take their rate from the table even for an existing record, and the field is
    // then locked. Types 1 and 2 keep an editable rate.
    if (type >= 3 && type <= 10) Put(*this, 5, DefaultExciseRate(type));
    // The argument 20 is not an item type; the call supplies the percentage shown for type 6,
    // which the user cannot change.
    if (type == 6) Put(*this, 6, DefaultExciseRate(20));
    if (type == 1 || type == 2)
        EnableField(5);
    else
        DisableField(5);
    if (type == 1)
        EnableField(6);
    else if (type == 6)
        DisableField(6);
    else
        EraseField(6);
    // The retail price counts for type 6 alone, so the field is taken away for the others.
    if (type == 6)
        EnableField(7);
    else
        EraseField(7);
    // Types 9 and 10 are taxed by the litre, and their volume is fixed at the proposed 1.0.
    if (type == 9 || type == 10)
        DisableField(4);
    else
        EnableField(4);
}

// n is the field number. The base's own check comes first, and a false result means the value is
// refused.
bool TEditSpoDan::ValidCheck(int n) {
    if (!TEditDialog::ValidCheck(n)) return false;
    const ExciseDialogRecord d = Current();
    switch (n) {
        case 1: {
            if (!WarehouseExists(d.warehouse)) {
                ShowError("Sklad neexistuje!"_kam);
                return false;
            }
            // Opens the cards of the warehouse just entered, ahead of the item check that reads
            // from them.
            OpenCardFile(WarehouseNumberText(d.warehouse));
            return true;
        }
        case 2: {
            if (!ReadTypedCard()) {
                ShowError("Položka není na skladě"_kam);
                return false;
            }
            UpdateFieldNotes(2);
            // Looks for a duplicate just for a new record; an existing one would find itself.
            if (NewRecord && list_.Items.FindExciseItem(d.warehouse, d.item.View())) {
                ShowError("Položka již v seznamu existuje."_kam);
                return false;
            }
            return true;
        }
        case 3:
            // Types without a name and a rate would carry no duty.
            if (d.type < 1 || d.type > kExciseTypes) {
                ShowError("Typ položky musí být 1 až 10."_kam);
                return false;
            }
            ConfigureType(d.type, NewRecord);
            return true;
        default:
            return true;
    }
}

void RunExciseItems() {
    if (!ExciseEvidenceOn()) {
        ShowErrorBox("Evidence spotřební daně není zapnuta."_kam);
        return;
    }
    // Must come before the list is built, because its lines read stock cards.
    OpenCardFile(CurrentWarehouse);
    auto list = std::make_unique<TDanovePolozky>();
    // The widths follow GetText: item code, blank, 30 places of name, blank, type.
    const std::string heading = " " + ScreenToFile(ItemCodeHeading()) + " " +
                                PadRight(30, "n á z e v"_kam) + " typ polozky  ";
    auto* window =
        CreateListBoxDialog(nullptr, "Položky se spotřební daní"_kam, list.get(), heading);
    window->SetHelpContext(463);
    // The unique_ptr here owns the list, so the window is told not to free it.
    window->KeepCollection();
    ExecuteDialog(window);
}

// Opens the editor for one item, whether or not it has a record yet. The key is compared with
// every key of the list: a match is edited through the usual list command, while index -1 leads to
// a new record.
void EditExciseItemOf(std::int32_t warehouse, std::string_view storedItem) {
    if (!ExciseEvidenceOn()) {
        ShowErrorBox("Evidence spotřební daně není zapnuta."_kam);
        return;
    }
    TDanovePolozky list;
    list.OneItem = true;
    const std::string key = ExciseItemKey(warehouse, storedItem);
    std::int32_t index = -1;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (list.KeyAt(i) == key) index = i;
    if (index >= 0) {
        RunListCommand(list, kCmEdit, index,
                       [&list](TAccessCollection&) { return list.GetDialog(); });
        return;
    }
    // A new record of this item and warehouse, kept only on OK.
    ExciseItemRecord r{};
    list.Items.InitRecord(&r);
    // Key and warehouse are filled in before the dialog runs, since Conversion shows them in
    // fields the user cannot change.
    r.key.Assign(key);
    r.warehouse = warehouse;
    auto* dialog = new TEditSpoDan(nullptr, list);
    // Set before the dialog runs, because the proposals and the duplicate check depend on it.
    dialog->NewRecord = true;
    if (ExecuteDialog(dialog, r) == 1) {
        // The whole file stays locked while the record is written.
        list.Items.LockWhole();
        list.Items.InsertOrUpdate(&r);
        list.Items.UnlockWhole();
    }
}

void EditExciseItemOfCurrentCard() {
    if (!CardFile) return;
    const std::string& w = CardWarehouse;
    // Builds the number from the first two characters and the last three: "01001" gives 1 * 1000 +
    // 1 = 1001.
    const int warehouse =
        TextToLong(w.substr(0, 2)) * 1000 + TextToLong(w.size() > 3 ? w.substr(w.size() - 3) : w);
    EditExciseItemOf(warehouse, CardFile->Card.item.View());
}

}  // namespace kavlen
