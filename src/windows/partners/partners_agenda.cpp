/*
 * Runs the modal list of business partners and, from it, the list of one partner's prices or
 * yearly contracts. The command of a pressed button or menu entry travels as a tag through
 * MenuItemClick to the window's OnCommand handler, which searches, sorts, exports or opens the
 * second window for the current row. That second window shows a TPolozky loaded from
 * CustomerPriceFile, and TCeniOdbEdi edits its entries through a packed byte buffer. The file has
 * to be open before the list is loaded and stays open until the dialog ends, because TakeIn and
 * ConfirmDelete write to it.
 */
#include "windows/partners/partners_agenda.h"

#include <QPushButton>
#include <cstring>
#include <vector>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/formula_settings.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/partner_register.h"
#include "partners/prices/annual_contracts.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_translation.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/partners/partner_picker.h"
#include "windows/partners/stock_item_field.h"
#include "windows/stock/cards/contract_movements.h"

namespace kavlen {

namespace {

// Command number, button tag, member of the disabled set and modal result at once, so it must
// differ from the other results ExecuteDialog can return.
constexpr int kCmSort = 203;
constexpr int kCmSearchName = 1000;
constexpr int kCmSearchCondition = 1001;
constexpr int kCmFormula = 1002;

// What the windows show of an item's card in a warehouse.
struct CustomerPriceCard {
    bool exists = false;
    std::string name;  // file code page
    double stockPrice = 0;
    double balance = 0;
};

// The unit is fetched because the lookup has a parameter for it, and is then dropped.
CustomerPriceCard CustomerPriceCardOf(std::int32_t warehouse, std::string_view itemKey) {
    CustomerPriceCard card;
    int unit = 0;
    card.exists =
        LookupStockItem(itemKey, warehouse, 30, card.name, unit, card.stockPrice, card.balance);
    return card;
}

// The result has exactly 15 characters, and the last one is the price kind whatever kind the
// record has. A contract's own kind therefore stays out of the item field; the dialog keeps it in
// Kind instead.
std::string ItemPartShown(std::string_view key) {
    std::string part = CustomerPriceKeyItem(key);
    part.resize(15, ' ');
    part[14] = kCustomerPriceKind;
    return part;
}

// Either the setting or the site switch is enough to bring up the price list button.
bool PriceListsOn() {
    return GlobalSettings.customerPriceList || SiteSwitches.recipeProduction;
}
bool ContractsOn() {
    return GlobalSettings.annualContract;
}

}  // namespace

// ---------------------------------------------------------------- TPolozky

TPolozky::TPolozky(std::int32_t partner, int mode)
    : TAccessCollection(20, 10), Partner(partner), Mode(mode) {}

// The items are freed here and not left to the base destructor, since by then virtual calls no
// longer reach this class's FreeItem.
TPolozky::~TPolozky() {
    FreeAll();
}

// Both keys point to whole records, but just their key text decides the order. Two records with
// equal keys count as the same entry, which TakeIn relies on to find the one it replaces.
int TPolozky::Compare(Key key1, Key key2) {
    const auto* a = static_cast<const CustomerPriceRecord*>(key1);
    const auto* b = static_cast<const CustomerPriceRecord*>(key2);
    const int c = a->key.View().compare(b->key.View());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The key is the address of the record inside the item, so Compare can take a listed entry and a
// loose record alike.
TPolozky::Key TPolozky::KeyOf(Item item) {
    return &static_cast<PolozkaItem*>(item)->record;
}

void TPolozky::FreeItem(Item item) {
    delete static_cast<PolozkaItem*>(item);
}

// Builds one row with a fresh lookup of the stock card, so name and balance are those of the
// moment. The column widths have to agree with the heading put together in RunCustomerPriceWindow:
// warehouse 5, item code, name padded or cut to 30, then the figures of the mode.
void TPolozky::GetText(std::int32_t index, std::string& line) {
    const PolozkaItem& item = ItemOf(index);
    const std::string_view key = item.record.key.View();
    const std::int32_t warehouse = CustomerPriceKeyWarehouse(key);
    const std::string itemKey = CustomerPriceItemKey(key);
    const CustomerPriceCard card = CustomerPriceCardOf(warehouse, itemKey);
    line = PadLeft(5, std::to_string(warehouse)) + " " + FormatItemCode(itemKey) + " " +
           PadRight(30, card.name).substr(0, 30);
    if (Mode == kModePrices) {
        line += RealToStr(item.record.price, 10, 2) + RealToStr(card.balance, 10, 2);
    } else {
        line += " " + DateNumToText(item.record.start, kDateShort) + "-" +
                DateNumToText(item.record.end, kDateShort) +
                RealToStr(item.record.contracted, 11, 2) + RealToStr(item.remaining, 11, 2);
    }
}

// Rebuilds the list in two passes: the first collects the matching records from the file, the
// second adds the remaining quantities and inserts the items. Entries from an earlier load are
// freed first, so it can be called again.
void TPolozky::Load() {
    FreeAll();
    TCustomerPriceFile& file = *CustomerPriceFile;
    const std::string prefix = IntToStrZero(Partner, 4);
    std::vector<CustomerPriceRecord> records;
    // Keys begin with the partner number in four digits. Partner 57 gives the prefix 0057, the
    // walk starts at 005700000 and ends at the first key that does not begin with 0057.
    bool more = PositionAtKey(file, prefix + "00000");
    while (more && file.OK() && !file.Eof()) {
        CustomerPriceRecord record{};
        file.ReadSE(&record);
        if (!file.OK() || record.key.View().substr(0, 4) != prefix) break;
        // Records not marked active stay in the file but are passed over; the walk goes on behind
        // them.
        if (record.active != 1) continue;
        // A price is recognised by the kind in its key. A contract is recognised by a contracted
        // quantity other than zero, so a contract saved with zero does not appear after the next
        // load.
        const bool price = CustomerPriceKind(record.key.View()) == kCustomerPriceKind;
        if (Mode == kModePrices ? !price : record.contracted.ToDouble() == 0) continue;
        records.push_back(record);
    }
    // The remaining quantities read the cards once the file's walk is done.
    std::vector<double> remaining(records.size(), 0);
    // One quantity is expected for each record and in the same order, as the loop below pairs them
    // by index. In price mode the zeros set above stay.
    if (Mode == kModeContracts) remaining = StockContractRemainings(Partner, records);
    for (std::size_t i = 0; i < records.size(); ++i)
        Insert(new PolozkaItem{records[i], remaining[i]});
    // The contents have changed, so whatever the collection has cached about its rows must go.
    ClearCache();
}

// Starts a new entry in the first warehouse, or in warehouse 0 when there are none, with an empty
// item. The price kind is provisional for a contract: ValidCheck picks a free kind and the dialog
// then builds the key again.
void TPolozky::SetNew(void* record) {
    auto& r = *static_cast<CustomerPriceRecord*>(record);
    r = CustomerPriceRecord{};
    const std::int32_t warehouse = WarehouseCount() > 0 ? WarehouseNumberAt(1) : 0;
    r.key.Assign(CustomerPriceRecordKey(Partner, warehouse, EmptyItemKey(), kCustomerPriceKind),
                 true);
}

// Copies out the bare record; the remaining quantity belongs to the list and does not travel with
// it.
void TPolozky::GetRecord(std::int32_t index, void* record) {
    std::memcpy(record, &ItemOf(index).record, sizeof(CustomerPriceRecord));
}

// The record is copied first, while the index still refers to this entry.
void TPolozky::TakeOut(std::int32_t index, void* record) {
    GetRecord(index, record);
    TAccessCollection::TakeOut(index, record);
}

// Writes the record to the file and then brings the list into line with it. The active mark is set
// before the write, as Load would otherwise skip the record next time.
void TPolozky::TakeIn(void* record) {
    auto& r = *static_cast<CustomerPriceRecord*>(record);
    r.active = 1;
    StoreCustomerPrice(*CustomerPriceFile, r);
    std::int32_t at = 0;
    // An entry with the same key is freed before the new one goes in, so saving an edited record
    // replaces its row and does not double it.
    if (Search(&r, at)) AtFree(at);
    auto* item = new PolozkaItem{r, 0};
    // The remaining quantity is worked out again for this single record, because the contracted
    // amount may have changed. The list passed has one element, and so front is its answer.
    if (Mode == kModeContracts) item->remaining = StockContractRemainings(Partner, {r}).front();
    Insert(item);
    ClearCache();
}

// The base class has the first say, and its refusal leaves the file untouched. After its consent
// the record is deleted from the file by key before true is returned.
bool TPolozky::ConfirmDelete(void* record) {
    if (!TAccessCollection::ConfirmDelete(record)) return false;
    DeleteCustomerPrice(*CustomerPriceFile, static_cast<CustomerPriceRecord*>(record)->key.View());
    return true;
}

// ---------------------------------------------------------------- TCeniOdbEdi

namespace {

#pragma pack(push, 1)
// The byte layout shared with the input fields. The members stand in the order of the fields,
// item, amount, start and end, and packing keeps padding from shifting the later ones; a change to
// either side has to be made in both.
struct PriceDialogBuffer {
    ShortString<10> item;  // the stored item key
    Real48 value;
    std::uint16_t start;
    std::uint16_t end;
};
#pragma pack(pop)

// The label is set 3 pixels lower than the top it is given, so that callers can pass the same top
// for a label and its field.
QLabel* FieldLabel(QWidget* parent, std::string_view screenText, int top) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(12, top + 3, 130, 16);
    return label;
}

// Ties the label to the field, which lets the constructor reach it later through MyLabel to hide
// it.
TInpStr* NewField(QWidget* parent, TTypItem type, int chars, int top, QLabel* label) {
    auto* field = new TInpStr(parent);
    field->SetTypItem(type);
    field->SetSizeInChars(chars);
    field->move(150, top);
    field->SetMyLabel(label);
    return field;
}

}  // namespace

// Creates the fields in the order that gives them their numbers: 1 item, 2 price or contracted
// quantity, 3 start, 4 end. HideField, ValidEdit and ValidCheck all depend on these numbers.
TCeniOdbEdi::TCeniOdbEdi(QWidget* owner, std::int32_t partner, int mode)
    : TEditDialog(owner, kDialogBufferSize), Partner(partner), Mode(mode) {
    SetCaption(mode == kModePrices ? "Položka do ceníku"_kam : "Položka kontraktu"_kam);
    resize(460, 200);
    // The item input of every item field: the working period's key form,
    // upper-cased and padded as the cards are keyed.
    Polozka = new TInpSklPol(this);
    Polozka->SetTypItem(ioString);
    Polozka->SetSizeInChars(15);
    Polozka->move(150, 10);
    Polozka->SetMyLabel(FieldLabel(this, "Skladová položka:"_win, 10));
    Cena = NewField(this, ioReal, 10, 38,
                    FieldLabel(this,
                               mode == kModePrices ? std::string("Prodejní cena:"_win)
                                                   : std::string("Kontrakt:"_win),
                               38));
    Cena->SetRealDP(2);
    Zacina = NewField(this, ioDate, 10, 66, FieldLabel(this, "Začíná:"_win, 66));
    Konci = NewField(this, ioDate, 10, 94, FieldLabel(this, "Končí:"_win, 94));
    Zacina->SetTypDate(daDDMMYYYY);
    Konci->SetTypDate(daDDMMYYYY);
    NazevNote = new TNote(this);
    NazevNote->setGeometry(150, 122, 290, 16);
    FieldLabel(this, "Skladová cena:"_win, 144);
    CenaNote = new TNote(this);
    CenaNote->setGeometry(150, 147, 120, 16);
    // Prices have no dates, so the labels go here; the two fields themselves are hidden after
    // EnsureBuilt.
    if (mode == kModePrices) {
        Zacina->MyLabel()->hide();
        Konci->MyLabel()->hide();
    }
    // Direction 1 turns the record into field bytes, the other direction turns them back.
    // Warehouse and kind have no field of their own, so they are kept in members in between and
    // return to the key from there.
    Conversion = [this](int direction, void* record, std::uint8_t* buffer, TEditDialog&) {
        auto& r = *static_cast<CustomerPriceRecord*>(record);
        auto& b = *reinterpret_cast<PriceDialogBuffer*>(buffer);
        if (direction == 1) {
            const std::string_view key = r.key.View();
            Warehouse = CustomerPriceKeyWarehouse(key);
            Kind = CustomerPriceKind(key);
            b = PriceDialogBuffer{};
            b.item.Assign(ItemKeyFromText(ItemPartShown(key)), true);
            // The one amount field holds the price or the contracted quantity, depending on the
            // mode.
            b.value = Mode == kModePrices ? r.price : r.contracted;
            b.start = r.start;
            b.end = r.end;
            ShowCard();
            // The pick list depends on the warehouse, which is known only once the record's key
            // has been taken apart.
            AttachStockItemPickList(*Polozka, Warehouse);
        } else {
            // The key is put together anew from partner, warehouse, typed item and kind. For a new
            // contract the kind comes from ValidCheck, which therefore has to run before this
            // conversion.
            const std::string key =
                CustomerPriceRecordKey(Partner, Warehouse, ItemKeyTyped(), Kind);
            r.key.Assign(key, true);
            // Just the amount of the current mode is written, and the other one keeps the value it
            // had in the record.
            if (Mode == kModePrices) {
                r.price = b.value;
            } else {
                r.contracted = b.value;
            }
            r.start = b.start;
            r.end = b.end;
        }
    };
    EnsureBuilt();
    if (mode == kModePrices) {
        HideField(3);
        HideField(4);
    }
}

// The field hands over its raw bytes, a length-prefixed string of up to 10 characters in the
// stored key form, not the text seen on screen.
std::string TCeniOdbEdi::ItemKeyTyped() const {
    ShortString<10> stored;
    Polozka->GetData(reinterpret_cast<std::uint8_t*>(&stored));
    return std::string(stored.View());
}

// Joins the two bytes of a date field with the low byte first: bytes 2 and 1 give 1 * 256 + 2 =
// 258. A field that writes nothing gives 0.
DateNum TCeniOdbEdi::DateOf(TInpStr* field) const {
    std::uint8_t bytes[2] = {};
    field->GetData(bytes);
    return static_cast<DateNum>(bytes[0] | bytes[1] << 8);
}

void TCeniOdbEdi::ShowCard() {
    const CustomerPriceCard card = CustomerPriceCardOf(Warehouse, ItemKeyTyped());
    NazevNote->SetNote(card.name);
    CenaNote->SetNote(RealToStr(card.stockPrice, 10, 2));
}

// The item is part of the key, so it can be entered only for a new record. A stored one keeps its
// key, and TakeIn then finds the row to replace.
bool TCeniOdbEdi::ValidEdit(int fieldNumber) {
    if (fieldNumber == 1) return NewRecord;
    if (Mode == kModePrices && fieldNumber > 2) return false;
    return TEditDialog::ValidEdit(fieldNumber);
}

// Checks one field when it is left, or everything when the number lies above the last field. The
// first failure shows its message and stops the check.
bool TCeniOdbEdi::ValidCheck(int fieldNumber) {
    const bool all = fieldNumber > 4;
    if ((fieldNumber == 1 || all) && NewRecord) {
        const std::string item = ItemKeyTyped();
        if (Mode == kModePrices) {
            // A partner can have one active price per warehouse and item.
            if (CustomerPriceFile->KeyActive(
                    CustomerPriceRecordKey(Partner, Warehouse, item, kCustomerPriceKind))) {
                ShowErrorBox("Položka již existuje"_kam);
                return false;
            }
        } else {
            // An item can have several contracts, told apart by the kind in the key. Zero means
            // that no kind is free, and any other value is kept for building the key.
            Kind = FreeContractKind(*CustomerPriceFile, Partner, Warehouse, item);
            if (Kind == 0) {
                ShowErrorBox("Položka již existuje"_kam);
                return false;
            }
        }
        if (!CustomerPriceCardOf(Warehouse, item).exists) {
            ShowErrorBox("Položka není na skladě"_kam);
            return false;
        }
        ShowCard();
    }
    if (Mode == kModeContracts) {
        // Both dates are passed each time, and the field number tells which is being judged.
        // Number 3 checks the start alone; number 5 checks 3 and then 4.
        for (int field : {3, 4}) {
            if (fieldNumber != field && !all) continue;
            const std::string error =
                ContractDateError(field, DateOf(Zacina), DateOf(Konci), WorkingPeriod.Year);
            if (!error.empty()) {
                ShowErrorBox(error);
                return false;
            }
        }
    }
    return TEditDialog::ValidCheck(fieldNumber);
}

// ---------------------------------------------------------------- the price window

void RunCustomerPriceWindow(std::int32_t partner, std::string_view partnerName, int mode) {
    // Any mode other than prices is treated as contracts from here on.
    const bool prices = mode == kModePrices;
    const std::string caption = (prices ? std::string("Ceník pro odběratele: "_kam)
                                        : std::string("Roční kontrakt pro odběratele: "_kam)) +
                                std::string(partnerName);
    const std::string heading =
        std::string(" sklad "_kam) + ScreenToFile(ItemCodeHeading()) + " " +
        PadRight(30, ScreenToFile(ItemNameHeading())).substr(0, 30) +
        (prices ? std::string("prod. cena   zůstatek"_kam)
                : std::string("       od-do         kontrakt      zbývá"_kam));
    OpenCustomerPriceList();
    auto* list = new TPolozky(partner, mode);
    list->Load();
    auto* window = CreateListBoxDialog(MainWindowWidget, caption, list, heading);
    // Each call creates a new dialog. Partner and mode are captured by value, so the factory does
    // not depend on this function's parameters.
    window->DialogFactory = [partner, mode](TAccessCollection&) {
        return WrapDialog(new TCeniOdbEdi(MainWindowWidget, partner, mode));
    };
    // Contracts have an items button on the spot of the hidden Nabidka, leading to the stock
    // movements of the current contract.
    if (!prices) {
        window->SetHelpContext(10114);
        window->Nabidka->hide();
        QPushButton* items =
            window->AddButton("Po&ložky"_kam, window->Nabidka->x(), window->Nabidka->y());
        items->setObjectName(QStringLiteral("Polozky"));
        window->SetStatusInfo(" &F2 Položky"_kam);
        // Shared by the button, the list menu command and F2. With an empty list there is no valid
        // index and nothing happens.
        auto showItems = [window, list, partner] {
            const std::int32_t i = window->CurrentIndex();
            if (i < 0 || i >= list->Count()) return;
            ShowContractMovements(partner, list->ItemOf(i).record);
        };
        QObject::connect(items, &QPushButton::clicked, window, showItems);
        window->OnCommand = [showItems](int command, TListBoxDialog&) {
            if (command != kCmListMenu) return false;
            showItems();
            return true;
        };
        // The shortcut works only for an action that belongs to a widget, hence addAction below.
        auto* f2 = new QAction(window);
        f2->setShortcut(Qt::Key_F2);
        QObject::connect(f2, &QAction::triggered, window, showItems);
        window->addAction(f2);
    }
    ExecuteDialog(window);
    // Closed only after the dialog has ended, since entries are saved and deleted while it runs.
    CloseCustomerPriceList();
}

// ---------------------------------------------------------------- the partners list

TListBoxDialogODB::TListBoxDialogODB(QWidget* owner) : TListBoxDialog(owner) {}

// Places the added buttons relative to Nabidka and Konec, one button height plus 6 pixels apart.
// The tags set here are the command numbers that MenuItemClick reads.
void TListBoxDialogODB::SetupControls() {
    const QRect place = Nabidka->geometry();
    const int step = place.height() + 6;
    Trideni = AddButton("&Třídění"_kam, place.x(), Konec->y() - 2 * step);
    Trideni->setObjectName(QStringLiteral("Trideni"));
    Trideni->setProperty("tag", kCmSort);
    // Has no tag of its own: MenuItemClick knows this button by its address and opens the search
    // menu.
    Hledani = AddButton("&Hledání"_kam, place.x(), Konec->y() - step);
    Hledani->setObjectName(QStringLiteral("Hledani"));
    SearchMenu = new QMenu(this);
    SearchMenu->addAction(QStringLiteral("dle názvu"))->setProperty("tag", kCmSearchName);
    SearchMenu->addAction(QStringLiteral("dle podmínky"))->setProperty("tag", kCmSearchCondition);
    for (QAction* action : SearchMenu->actions())
        connect(action, &QAction::triggered, this, [this, action] { MenuItemClick(action); });
    if (PriceListsOn()) {
        Nabidka->hide();
        Cenik = AddButton("&Ceník"_kam, place.x(), place.y());
        Cenik->setObjectName(QStringLiteral("Cenik"));
        Cenik->setProperty("tag", kModePrices);
    }
    // The contract button also takes the place of Nabidka, which is already hidden if the price
    // list button exists. With both present, the price list button moves up a step.
    if (ContractsOn()) {
        if (!Cenik) Nabidka->hide();
        Kontrakt = AddButton("Kontr&akt"_kam, place.x(), place.y());
        Kontrakt->setObjectName(QStringLiteral("Kontrakt"));
        Kontrakt->setProperty("tag", kModeContracts);
        if (Cenik) {
            Cenik->move(place.x(), place.y() - step);
            for (QPushButton* b : {Oprava, Nova, Ruseni, Trideni, Hledani})
                b->move(b->x(), b->y() + step);
        }
    }
    // English interface: the two buttons from group 19, the search items and
    // the price-list buttons from group 20 by their tags.
    if (!IsCzechUI()) {
        // Buttons that the settings left out are null and are skipped.
        const auto translate = [](QPushButton* button, int group, int number) {
            if (button)
                button->setText(
                    ScreenToQString(GetProgText(group, number, QStringToScreen(button->text()))));
        };
        translate(Trideni, 19, 3);
        translate(Hledani, 19, 4);
        translate(Cenik, 20, kModePrices);
        translate(Kontrakt, 20, kModeContracts);
        TranslatePopupMenu(20, SearchMenu, 2);
    }
}

// Turns a click into a command by the sender's tag. A null sender or one without a tag gives 0,
// which is ignored.
void TListBoxDialogODB::MenuItemClick(QObject* sender) {
    if (sender == Hledani) {
        PopupMenuAt(Hledani->mapToGlobal(QPoint(0, Hledani->height())).x(),
                    Hledani->mapToGlobal(QPoint(0, Hledani->height())).y(), SearchMenu);
        return;
    }
    // The sort command is checked against the disabled set here too, besides the button being
    // greyed out.
    if (sender == Trideni && DisabledSet.Contains(kCmSort)) return;
    const int command = sender ? sender->property("tag").toInt() : 0;
    if (command != 0) HandleCommand(command);
}

// Works on the partner register that is already open and returns silently if there is none or its
// file is not usable.
void RunPartnersAgenda() {
    TSeznamODB* reg = PartnerRegister;
    if (!reg || !reg->FileOK()) return;
    reg->SetSearchPrompt({});
    auto* window = new TListBoxDialogODB(MainWindowWidget);
    window->setWindowTitle(
        ScreenToQString(GetProgText(19, 1, FileToScreen("Seznam obchodních partnerů"_kam))));
    window->SetCollection(reg);
    // The register is shared by the whole program and is still needed after the window, so the
    // window must not dispose of it.
    window->KeepCollection();
    // As wide as a partner's line, its discount at the end included: the
    // window is fitted to its heading.
    window->SetHeading(PadRight(
        kPartnerLineWidth,
        GetProgText(
            19, 2,
            FileToScreen(" čís. f. název firmy           místo                            "_kam))));
    window->SetResizeForm(true);
    window->SetHelpContext(452);
    window->DialogFactory = [](TAccessCollection&) { return NewPartnerEditDialog(); };
    window->Commands.Include(kCmSort);
    const bool locked = PeriodIsLocked();
    // Held by shared pointer so that the handler can change it and the next search in this window
    // starts with the last text.
    auto searchText = std::make_shared<std::string>();
    if (FormulaSettings.partners) {
        auto* popup = new QMenu(window);
        popup->addAction(QStringLiteral("Pro Formula"))->setProperty("tag", kCmFormula);
        TranslatePopupMenu(20, popup, 1);
        window->SetPopupMenu(popup);
    }
    window->OnCommand = [searchText](int command, TListBoxDialog& w) {
        switch (command) {
            case kCmSort: {
                std::uint16_t order = PartnerSortOrder;
                // Ending the dialog with this result tells the code after ExecuteDialog to open
                // the register again.
                if (AskPartnerSortOrder(order) && order != PartnerSortOrder)
                    w.SetModalResult(kCmSort);
                return true;
            }
            case kCmSearchName: {
                int mode = 0;
                if (AskPartnerSearchText(*searchText, 30, mode) == kModalOk) {
                    // Goes in as the current row and comes back as the row found; without a match
                    // the selection stays.
                    std::int32_t position = w.CurrentIndex();
                    if (PartnerRegister->FindText(*searchText, 0, position)) w.SelectItem(position);
                }
                return true;
            }
            case kCmSearchCondition: {
                std::int32_t index = 0;
                if (SearchPartnerByConditions(index)) w.SelectItem(index);
                return true;
            }
            case kCmFormula:
                ExportPartnersText();
                return true;
            // These two commands have the same numbers as the window modes, so the command is
            // passed on as the mode.
            case kModePrices:
            case kModeContracts: {
                const std::int32_t i = w.CurrentIndex();
                if (i < 0 || i >= PartnerRegister->Count()) return true;
                PartnerRecord record{};
                PartnerRegister->ReadAt(i, record);
                RunCustomerPriceWindow(record.number, record.name.View(), command);
                return true;
            }
            default:
                return false;
        }
    };
    window->FinishCreation();
    // Trideni stays null until SetupControls has run, so this comes after FinishCreation. In a
    // locked period creating, deleting and sorting are switched off.
    if (locked) {
        CommandSet off;
        off.Include(kCmNew);
        off.Include(kCmDelete);
        off.Include(kCmSort);
        window->SetDisabledCommands(off);
        if (window->Trideni) window->Trideni->setEnabled(false);
    }
    const int result = ExecuteDialog(window);
    // The register is reopened only now, when the window showing it has finished.
    if (result == kCmSort) {
        ClosePartnerRegister();
        OpenPartnerRegister();
    }
}

}  // namespace kavlen
