/*
 * Runs the recipe agenda: a list of own products, a dialog for one recipe and a nested window for
 * its raw materials. RunRecipes opens the shared RecipeList and closes it last, because the
 * dialogs search it for duplicate keys while they check input. The switch recipeProduction decides
 * whether a recipe is keyed by a stock item (TReceptEdit) or by a number (TReceptEdit3). Raw
 * materials are edited in a TSeznamSur built from the recipe record, put back into that record
 * when their window ends, and only then written to the list. CardFile is shared too, and the
 * dialogs switch it between warehouses.
 */
#include "windows/agendas/recipes/recipe_windows.h"

#include <QAction>
#include <QListView>
#include <QMenu>
#include <algorithm>
#include <cstring>

#include "agendas/recipes/recipe_job_codes.h"
#include "agendas/recipes/recipe_list.h"
#include "agendas/recipes/recipe_raw_materials.h"
#include "agendas/recipes/recipe_reports.h"
#include "base/messages/message_box.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/pick_lists.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "stock/cards/stock_item_fields.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {

namespace {

constexpr int kListHelpContext = 460;
constexpr int kRawMaterialListHelpContext = 465;
constexpr int kRecipeHelpContext = 581;
constexpr int kRawMaterialHelpContext = 582;
constexpr std::size_t kMaxHeading = 74;

// Hands the field the raw bytes of value with no size, so T must be the type the field expects:
// std::uint16_t for ioWord, Real48 for ioReal, a ShortString for ioString.
template <class T>
void Put(TInpStr* field, const T& value) {
    field->SetData(reinterpret_cast<const std::uint8_t*>(&value));
}
// The reverse of Put. GetData gets only a pointer, so a T smaller than the field's data would be
// written past its end.
template <class T>
void Take(TInpStr* field, T& value) {
    field->GetData(reinterpret_cast<std::uint8_t*>(&value));
}

// decimals counts for ioReal fields only; callers pass 0 for the whole-number types. A null label
// is allowed and is used for fields without a caption of their own.
TInpStr* Number(QWidget* parent, TTypItem type, int chars, int decimals, int top, QLabel* label) {
    TInpStr* field = codelist_dialog::Field(parent, type, chars, 150, top, label);
    if (type == ioReal) field->SetRealDP(decimals);
    field->SetAlignment(Qt::AlignRight);
    return field;
}

TInpSklPol* ItemField(QWidget* parent, int top, QLabel* label) {
    auto* field = new TInpSklPol(parent);
    field->SetTypItem(ioString);
    field->SetSizeInChars(15);
    field->move(150, top);
    field->SetMyLabel(label);
    field->SetLookupColl(std::make_unique<TLookupSklPol>(0, 0));
    return field;
}

void UnitPickList(TInpStr& field) {
    codelist_dialog::AttachPickList(field, std::make_unique<TLookupMJ>(false));
}

// The key text of a product recipe's item field.
std::string KeyTextOf(TInpSklPol* field) {
    // The field holds the stored form of the key, while RecipeList is searched by key text, hence
    // the conversion.
    ShortString<10> stored;
    Take(field, stored);
    return ItemKeyText(stored.View());
}

// Without an open list the answer is false, so no key counts as a duplicate then.
bool InRecipeList(const std::string& keyText) {
    if (!RecipeList) return false;
    std::int32_t index = 0;
    return RecipeList->Search(&keyText, index);
}

// Only edit, new and delete are switched off, so a locked period can still be viewed and printed.
void DisableEditingWhenLocked(TListBoxDialog& window) {
    if (!PeriodIsLocked()) return;
    CommandSet off;
    for (int c : {kCmEdit, kCmNew, kCmDelete}) off.Include(c);
    window.DisableCommands(off);
}

}  // namespace

// Builds the heading in the file code page, where a character is one byte and size() counts
// columns. The name column starts at 30 and gives up its last characters until the line fits
// kMaxHeading. With stock prices shown and a code heading of 10 characters the line is 1 + 10 + 1
// + 30 + 38 = 80, so six go and nameWidth is 24. With recipeProduction it is 1 + 3 + 1 + 30 + 24 =
// 59 and the name keeps all 30.
std::string RecipeListHeading(int& nameWidth) {
    std::string name = ScreenToFile(ItemNameHeading());
    name.resize(30, ' ');
    const std::string code = SiteSwitches.recipeProduction
                                 ? std::string("kod")
                                 : ScreenToFile(ItemCodeHeading()).substr(0, 30);
    const std::string tail =
        std::string(" měrná jedn.  kalk.cena "_kam) +
        (SiteSwitches.recipeProduction ? std::string() : std::string("  sklad. cena "_kam));
    std::string heading = " " + code + " " + name + tail;
    // The test for an empty name ends the loop when code and tail alone are already too long.
    while (heading.size() > kMaxHeading && !name.empty()) {
        name.pop_back();
        heading = " " + code + " " + name + tail;
    }
    // RunRecipes passes this width to OpenRecipeList, so the list lines are laid out to match the
    // shortened heading.
    nameWidth = static_cast<int>(name.size());
    return heading;
}

// ------------------------------------------------------------ TReceptEdit

TReceptEdit::TReceptEdit(QWidget* owner, bool isNew, std::string ownKey)
    : TEditDialog(owner, sizeof(RecipeRecord)), isNew_(isNew), ownKey_(std::move(ownKey)) {
    using codelist_dialog::Label;
    SetCaption("Vlastní výrobek"_kam);
    SetHelpContext(kRecipeHelpContext);
    resize(460, 190);
    // Fields count in the order they are created, and ValidCheck relies on it: this one, hidden
    // below, is 1 and the stock item is 2. It carries inUse through the dialog unseen.
    InpStr1 = codelist_dialog::Field(this, ioByte, 1, 150, 0, nullptr);
    InpSklPol1 = ItemField(this, 10, Label(this, "skl. položka"_win, 10));
    InpStr2 = codelist_dialog::Field(this, ioString, 30, 150, 38, Label(this, "n á z e v"_win, 38));
    InpStr3 = Number(this, ioByte, 2, 0, 66, Label(this, "měrná jedn."_win, 66));
    Plan = Number(this, ioReal, 12, 2, 94, Label(this, "plán. výroba"_win, 94));
    Label(this, "sklad. cena"_win, 122);
    // A plain label and not an input field: the price is never part of the record and is filled by
    // ShowStockPrice.
    VyrCena = new QLabel(QStringLiteral("0.00"), this);
    VyrCena->setObjectName(QStringLiteral("VyrCena"));
    VyrCena->setGeometry(150, 125, 90, 16);
    Label(this, "Kč"_win, 122, 245);
    EnsureBuilt();
    InpStr1->HideItem();
    UnitPickList(*InpStr3);
}

// A buffer shorter than RecipeRecord leaves the rest of r zero. The price is looked up last
// because it is read from the item field just filled.
void TReceptEdit::SetData(const void* record, std::size_t size) {
    RecipeRecord r{};
    std::memcpy(&r, record, std::min(size, sizeof r));
    Put(InpStr1, r.inUse);
    Put(InpSklPol1, r.product);
    Put(InpStr2, r.name);
    Put(InpStr3, r.unit);
    Put(Plan, r.plannedProduction);
    ShowStockPrice();
}

// Starts from the caller's record, so whatever the dialog does not show, such as
// overheadCoefficient, comes back unchanged.
void TReceptEdit::GetData(void* record, std::size_t size) {
    RecipeRecord r{};
    std::memcpy(&r, record, std::min(size, sizeof r));
    Take(InpStr1, r.inUse);
    Take(InpSklPol1, r.product);
    Take(InpStr2, r.name);
    Take(InpStr3, r.unit);
    Take(Plan, r.plannedProduction);
    std::memcpy(record, &r, std::min(size, sizeof r));
}

// Shows the average price of the item's card, or 0.00 when no card file is open, the item is blank
// or it has no card. ReadCard replaces the card in the shared CardFile, so callers must not count
// on the card read before.
void TReceptEdit::ShowStockPrice() {
    ShortString<10> stored;
    Take(InpSklPol1, stored);
    double price = 0;
    if (CardFile && !stored.View().empty()) {
        CardFile->ReadCard(stored.View());
        if (CardFile->Found) price = CardFile->Card.averagePrice.ToDouble();
    }
    VyrCena->setText(ScreenToQString(RealToStrDec(price, 2)));
}

// n is the number of the field being left, or a value above EditableFieldCount() for the check of
// the whole dialog. The duplicate test runs in both cases; name, unit and price are refreshed only
// when the item field itself is left.
bool TReceptEdit::ValidCheck(int n) {
    if (n == 2 || n > EditableFieldCount()) {
        const std::string key = KeyTextOf(InpSklPol1);
        // The edited recipe keeps its own key.
        if ((isNew_ || key != ownKey_) && InRecipeList(key)) {
            ShowErrorBox("Tato položka v Receptáři již existuje!!!"_kam);
            return false;
        }
        if (n == 2) {
            ShortString<10> stored;
            Take(InpSklPol1, stored);
            if (CardFile) CardFile->ReadCard(stored.View());
            // An item with a stock card takes its name and unit from there, and both are locked so
            // that they cannot differ from the card. Without a card they are opened again, since
            // an earlier entry may have locked them.
            if (CardFile && CardFile->Found) {
                Put(InpStr2, CardFile->Card.name);
                Put(InpStr3, CardFile->Card.unit);
                InpStr2->Disable();
                InpStr3->Disable();
            } else {
                InpStr2->Enable();
                InpStr3->Enable();
            }
            ShowStockPrice();
        }
    }
    return TEditDialog::ValidCheck(n);
}

// ------------------------------------------------------------ TReceptEdit3

namespace {
#pragma pack(push, 1)
// Holds the two values whose form differs from the record: the number, which the record keeps as
// an item key in product, and the name, limited to the 20 characters of its input field.
struct NumberedRecipeFields {
    std::uint16_t number;
    ShortString<20> name;
};
#pragma pack(pop)
}  // namespace

TReceptEdit3::TReceptEdit3(QWidget* owner, bool isNew)
    : TEditDialog(owner, sizeof(RecipeRecord)), isNew_(isNew) {
    using codelist_dialog::Label;
    SetCaption("Vlastní výrobek"_kam);
    SetHelpContext(kRecipeHelpContext);
    resize(460, 200);
    // Creation order gives the numbers ValidCheck tests: this hidden field is 1, the recipe number
    // 2, the name 3, the unit 4, the overhead coefficient 5 and the planned production 6.
    InpStr1 = codelist_dialog::Field(this, ioByte, 1, 150, 0, nullptr);
    InpStr4 = Number(this, ioWord, 3, 0, 10, Label(this, "číslo receptury"_win, 10));
    InpStr2 = codelist_dialog::Field(this, ioString, 20, 150, 38, Label(this, "n á z e v"_win, 38));
    InpStr3 = Number(this, ioByte, 2, 0, 66, Label(this, "měrná jedn."_win, 66));
    InpStr5 = Number(this, ioReal, 7, 4, 94, Label(this, "koef. rozpouštění režií"_win, 94));
    Plan = Number(this, ioReal, 12, 2, 122, Label(this, "plán. výroba"_win, 122));
    EnsureBuilt();
    InpStr1->HideItem();
    UnitPickList(*InpStr3);
    // The number is the recipe's key, so it can be entered only for a new recipe; ValidCheck skips
    // its test for an existing one for the same reason.
    if (!isNew_) InpStr4->Disable();
}

void TReceptEdit3::SetData(const void* record, std::size_t size) {
    RecipeRecord r{};
    std::memcpy(&r, record, std::min(size, sizeof r));
    NumberedRecipeFields f{};
    // The number is not stored as such; it is worked out from the record's key.
    f.number = static_cast<std::uint16_t>(RecipeNumberOf(RecipeKeyText(r)));
    f.name = std::string(r.name.View().substr(0, 20));
    Put(InpStr1, r.inUse);
    Put(InpStr4, f.number);
    Put(InpStr2, f.name);
    Put(InpStr3, r.unit);
    Put(InpStr5, r.overheadCoefficient);
    Put(Plan, r.plannedProduction);
}

// Turns the number back into an item key and leaves the parts of the record that have no field as
// they were.
void TReceptEdit3::GetData(void* record, std::size_t size) {
    RecipeRecord r{};
    std::memcpy(&r, record, std::min(size, sizeof r));
    NumberedRecipeFields f{};
    Take(InpStr1, r.inUse);
    Take(InpStr4, f.number);
    Take(InpStr2, f.name);
    Take(InpStr3, r.unit);
    Take(InpStr5, r.overheadCoefficient);
    Take(Plan, r.plannedProduction);
    r.product = RecipeNumberKey(f.number);
    r.name = f.name.View();
    std::memcpy(record, &r, std::min(size, sizeof r));
    // Reading the dialog has this side effect: each call also creates the job codes for the
    // recipe, using the name just taken from the field.
    CreateRecipeJobCodes(f.number, r.name.View());
}

// Checks the number when field 2 is left and the coefficient when field 5 is left, and both again
// for the whole dialog. A number must be nonzero and new to the list; a coefficient of 0 passes
// and only a negative one is refused.
bool TReceptEdit3::ValidCheck(int n) {
    const bool all = n > EditableFieldCount();
    if ((n == 2 || all) && isNew_) {
        std::uint16_t number = 0;
        Take(InpStr4, number);
        if (number == 0) {
            ShowErrorBoxRaw(FileToScreen("Kód nutno vyplnit"_kam));
            return false;
        }
        // The number goes through the same key form as in GetData, so it is compared with the keys
        // the list really holds.
        if (InRecipeList(ItemKeyText(RecipeNumberKey(number)))) {
            ShowErrorBoxRaw(FileToScreen("Tento kód již existuje"_kam));
            return false;
        }
    }
    if (n == 5 || all) {
        Real48 coefficient;
        Take(InpStr5, coefficient);
        if (coefficient.ToDouble() < 0) {
            ShowErrorBoxRaw(FileToScreen("Koeficient nesmí být záporný"_kam));
            return false;
        }
    }
    return TEditDialog::ValidCheck(n);
}

// ------------------------------------------------------------ TSurovinaEdit

TSurovinaEdit::TSurovinaEdit(QWidget* owner) : TEditDialog(owner, sizeof(RawMaterialBuffer)) {
    using codelist_dialog::Label;
    SetCaption("Obsah suroviny ve výrobku"_kam);
    SetHelpContext(kRawMaterialHelpContext);
    resize(460, 200);
    // The warehouse is field 1 and the item field 2, which ValidCheck and the SetFieldLookup call
    // below depend on. Unlike the recipe dialogs, this one leaves the transfer of
    // RawMaterialBuffer to the base class, so its fields and the buffer have to be changed
    // together.
    InpStr1 = Number(this, ioLongint, 5, 0, 10, Label(this, "sklad"_win, 10));
    InpSklPol1 = ItemField(this, 38, Label(this, "skl. položka"_win, 38));
    Mnoz = Number(this, ioReal, 12, 6, 66, Label(this, "množství"_win, 66));
    Nazev = codelist_dialog::Field(this, ioString, 30, 150, 94, Label(this, "název"_win, 94));
    MJ = Number(this, ioByte, 2, 0, 122, nullptr);
    Cena = Number(this, ioReal, 10, 2, 150, Label(this, "cena/jedn."_win, 150));
    Label(this, "Kč"_win, 150, 250);
    InpStav = Number(this, ioReal, 10, 2, 150, nullptr);
    EnsureBuilt();
    SetFieldLookup(1, std::make_unique<TLookupSklad>(38, 5, 1, 1, true));
    UnitPickList(*MJ);
    // Name, price and unit are filled from the item's card in ValidCheck, so the user cannot type
    // them. The balance travels the same way in a hidden field.
    Nazev->Disable();
    Cena->Disable();
    MJ->DisableAsText();
    InpStav->HideItem();
    // With a single warehouse its cards are opened at once instead of waiting for the warehouse
    // field to be checked.
    if (WarehouseCount() == 1) OpenCardFile(WarehouseCodeAt(1));
}

// Opens the cards of the material's own warehouse before the fields are filled, so lookups start
// in the right file. Warehouse 0, as in an empty buffer, leaves the current card file open.
void TSurovinaEdit::SetData(const void* record, std::size_t size) {
    RawMaterialBuffer b{};
    std::memcpy(&b, record, std::min(size, sizeof b));
    if (b.warehouse != 0) OpenCardFile(WarehouseNumberText(b.warehouse));
    TEditDialog::SetData(record, size);
}

// Leaving the warehouse field requires its cards to be open; leaving the item field then looks the
// item up. That step needs the warehouse and the item together, so it reads the whole buffer, lets
// LookupRawMaterial complete it, and shows the name, unit, price and balance found.
bool TSurovinaEdit::ValidCheck(int n) {
    if (n == 1) {
        std::int32_t warehouse = 0;
        Take(InpStr1, warehouse);
        if (!WarehouseCardsOpen(warehouse)) {
            ShowErrorBox("Sklad neexistuje!"_kam);
            return false;
        }
    } else if (n == 2) {
        RawMaterialBuffer b{};
        TEditDialog::GetData(&b, sizeof b);
        if (!LookupRawMaterial(b)) {
            ShowErrorBox("Položka neexistuje!"_kam);
            return false;
        }
        Put(Nazev, b.name);
        Put(MJ, b.unit);
        Put(Cena, b.averagePrice);
        Put(InpStav, b.balance);
    }
    return TEditDialog::ValidCheck(n);
}

// ------------------------------------------------------------ TReceptListBox

namespace {

// A popup item of the recipe windows runs the command of its tag.
void RunItemCommand(TListBoxDialog& window, QObject* sender) {
    // An action without a tag property gives 0 here, and nothing is run.
    if (const int tag = sender->property("tag").toInt(); tag != 0) window.HandleCommand(tag);
}

}  // namespace

// The window keeps a reference to list, which must therefore outlive it.
TReceptListBox::TReceptListBox(QWidget* owner, TSeznamSur& list)
    : TListBoxDialog2(owner), list_(list) {
    // Grouping works on several lines at once, so more than one must be selectable.
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    SdruzPoloky = AddCommandItem(popup, FileToScreen("Sdruž položky"_kam), kCmGroupRawMaterials);
    UvolniPoloky =
        AddCommandItem(popup, FileToScreen("Uvolni položky"_kam), kCmUngroupRawMaterials);
    Vzhuru = AddCommandItem(popup, FileToScreen("Vzhůru"_kam), kCmRawMaterialUp);
    Dolu = AddCommandItem(popup, FileToScreen("Dolů"_kam), kCmRawMaterialDown);
    SdruzPoloky->setObjectName(QStringLiteral("SdruzPoloky"));
    UvolniPoloky->setObjectName(QStringLiteral("UvolniPoloky"));
    Vzhuru->setObjectName(QStringLiteral("Vzhuru"));
    Dolu->setObjectName(QStringLiteral("Dolu"));
    SetPopupMenu(popup);
    // Visibility is settled each time the menu is about to open, because it depends on the
    // selection at that moment.
    connect(popup, &QMenu::aboutToShow, this, [this] { PopupMenu1Popup(); });
    // Returning true marks the command as handled; false leaves it to the window. The arguments 0
    // and 1 of MoveSelected mean up and down.
    OnCommand = [this](int command, TListBoxDialog&) {
        switch (command) {
            case kCmGroupRawMaterials:
                GroupSelected(true);
                return true;
            case kCmUngroupRawMaterials:
                GroupSelected(false);
                return true;
            case kCmRawMaterialUp:
                MoveSelected(0);
                return true;
            case kCmRawMaterialDown:
                MoveSelected(1);
                return true;
            default:
                return false;
        }
    };
}

// Goes through the list by index, so the result is ascending whatever order the lines were clicked
// in.
std::vector<std::int32_t> TReceptListBox::Selected() const {
    std::vector<std::int32_t> lines;
    for (std::int32_t i = 0; i < list_.Count(); ++i)
        if (IsSelected(i)) lines.push_back(i);
    return lines;
}

void TReceptListBox::MenuItemClick(QObject* sender) {
    RunItemCommand(*this, sender);
}

// The menu offers either grouping or moving, never both. Two or more selected lines show the group
// items; with fewer, the move items appear, provided the list has at least two lines. In a list of
// one line all four are hidden.
void TReceptListBox::PopupMenu1Popup() {
    const bool grouping = Selected().size() >= 2;
    SdruzPoloky->setVisible(grouping);
    UvolniPoloky->setVisible(grouping);
    Vzhuru->setVisible(!grouping && list_.Count() > 1);
    Dolu->setVisible(!grouping && list_.Count() > 1);
}

void TReceptListBox::GroupSelected(bool on) {
    const std::vector<std::int32_t> lines = Selected();
    if (lines.empty()) return;
    // Taken before the groups change, so the cursor can be put back at the same position
    // afterwards; without a current line the first one is selected.
    const std::int32_t current = CurrentIndex();
    if (on)
        list_.FormGroup(lines);
    else
        list_.DissolveGroup(lines);
    SelectItem(std::max(0, current));
    Redraw();
}

void TReceptListBox::MoveSelected(int direction) {
    std::int32_t index = CurrentIndex();
    // A refused move leaves both the selection and the display alone.
    if (!list_.MoveInGroup(direction, index)) return;
    SelectItem(index);
    Redraw();
}

// Edits the raw materials in a list made from recipe and puts them back into recipe when the
// window ends. The result of ExecuteDialog is not asked for, so changes are kept however the
// window was closed. Nothing is written to the recipe file here; the caller does that.
void EditRecipeRawMaterials(RecipeRecord& recipe) {
    std::string heading = std::string("   sklad "_kam) + ScreenToFile(ItemCodeHeading()) + " " +
                          ScreenToFile(ItemNameHeading()) +
                          std::string("   cena/jedn.    množství "_kam);
    // The limit applies before the stock column is added below, so that column's title is never
    // cut off.
    if (heading.size() > 120) heading.resize(120);
    TSeznamSur list(recipe);
    auto* window = new TReceptListBox(nullptr, list);
    window->setWindowTitle(ScreenToQString(FileToScreen(recipe.name.View())));
    window->SetCollection(&list);
    // list is a local object, so the window must not free it.
    window->KeepCollection();
    window->SetHeading(FileToScreen(heading) + FileToScreen("   na skladě"_kam));
    if (SiteSwitches.recipeProduction)
        window->SetStatusInfo("Pro sdružování položek vyberte 2 a více položek."_kam);
    window->SetHelpContext(kRawMaterialListHelpContext);
    window->DialogFactory = [](TAccessCollection&) {
        return WrapDialog(new TSurovinaEdit(nullptr));
    };
    DisableEditingWhenLocked(*window);
    ExecuteDialog(window);
    // Has to follow ExecuteDialog: until then the changes exist only in list.
    list.StoreIntoRecipe(recipe);
}

// ------------------------------------------------------------ the agenda

void TReceptyListBox::MenuItemClick(QObject* sender) {
    RunItemCommand(*this, sender);
}

// Opens the recipe list, runs its window and closes the list at the end. The reference recipes is
// also captured by the window's callbacks, so CloseRecipeList may come only after ExecuteDialog
// has returned.
void RunRecipes() {
    int nameWidth = 0;
    const std::string heading = RecipeListHeading(nameWidth);
    OpenRecipeList(nameWidth);
    TSeznamRecp& recipes = *RecipeList;
    auto* window = new TReceptyListBox(nullptr);
    window->setObjectName(QStringLiteral("TReceptyListBox"));
    window->setWindowTitle(ScreenToQString(FileToScreen("Receptář vlastních výrobků"_kam)));
    window->SetCollection(&recipes);
    // The collection belongs to RecipeList and is still needed after the window ends, so the
    // window must not free it.
    window->KeepCollection();
    window->SetHeading(FileToScreen(heading));
    window->SetHelpContext(kListHelpContext);
    DisableEditingWhenLocked(*window);
    auto* popup = new QMenu(window);
    popup->setObjectName(QStringLiteral("PopupMenu1"));
    AddCommandItem(popup, FileToScreen("&Receptura"_kam), kCmRecipeRawMaterials,
                   QKeySequence(Qt::Key_F2))
        ->setObjectName(QStringLiteral("Receptura"));
    popup->addSeparator();
    AddCommandItem(popup, FileToScreen("R&eceptury výrobků"_kam), kCmRecipeBook)
        ->setObjectName(QStringLiteral("Receptury"));
    QMenu* plans = popup->addMenu(ScreenToQString(FileToScreen("&Plán spotřeby surovin"_kam)));
    plans->setObjectName(QStringLiteral("Plnspotebysurovin1"));
    AddCommandItem(plans, FileToScreen("dle surovin"_kam), kCmRawMaterialPlan)
        ->setObjectName(QStringLiteral("PlanDleSurovin"));
    AddCommandItem(plans, FileToScreen("dle výrobků"_kam), kCmProductPlan)
        ->setObjectName(QStringLiteral("PlanDleVyrobku"));
    window->SetPopupMenu(popup);
    for (int command : {kCmRecipeRawMaterials, kCmRecipeBook, kCmRawMaterialPlan, kCmProductPlan})
        window->Commands.Include(command);
    window->DialogFactory = [&recipes, window](TAccessCollection&) -> AccessDialogPtr {
        // The raw material dialog may have left another warehouse's cards open, so the current
        // warehouse is set again before a recipe dialog reads names and prices from CardFile.
        OpenCardFile(CurrentWarehouse);
        if (SiteSwitches.recipeProduction)
            return WrapDialog(new TReceptEdit3(nullptr, recipes.IsNew));
        // An existing recipe passes its own key along, so the duplicate test does not stop it on
        // itself. A new one, or no valid line, passes an empty key.
        const std::int32_t current = recipes.IsNew ? -1 : window->CurrentIndex();
        std::string own =
            current >= 0 && current < recipes.Count() ? recipes.Line(current).key : std::string();
        return WrapDialog(new TReceptEdit(nullptr, recipes.IsNew, std::move(own)));
    };
    // The three print commands work on no particular line; only the raw materials command needs a
    // current recipe.
    window->OnCommand = [&recipes](int command, TListBoxDialog& w) {
        switch (command) {
            case kCmRecipeBook:
                PrintRecipeBook();
                return true;
            case kCmRawMaterialPlan:
                PrintRawMaterialPlan();
                return true;
            case kCmProductPlan:
                PrintProductPlan();
                return true;
            default:
                break;
        }
        if (command != kCmRecipeRawMaterials) return false;
        const std::int32_t i = w.CurrentIndex();
        if (i < 0 || i >= recipes.Count()) return true;  // no recipe: nothing to edit
        RecipeRecord r{};
        recipes.ReadCurrent(i, r);  // written back where it was read
        EditRecipeRawMaterials(r);
        recipes.WriteRecord(r);
        // The list must drop what it has cached before Redraw, or the line would still show the
        // recipe as it was before the edit.
        recipes.ClearCache();
        w.Redraw();
        return true;
    };
    OpenCardFile(WarehouseCodeAt(1));
    ExecuteDialog(window);
    // Runs once, after all edits are finished, and before CloseRecipeList because it still reads
    // from recipes.
    if (SiteSwitches.recipeProduction) WriteOverheadCoefficients(recipes);
    CloseRecipeList();
}

}  // namespace kavlen
