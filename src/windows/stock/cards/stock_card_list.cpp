/*
 * Shows the stock cards of one warehouse in a list window and carries out the commands of its
 * buttons, menus and keys. OpenStockCardAgenda opens the files, then builds a TSeznamKaret, which
 * reads lines from the card file on demand, and a TDialogSklad over it, again and again while the
 * user switches the view. Reading a line loads its card into the buffer of the shared CardFile,
 * and the card commands work on that buffer, so they first read the selected line again.
 * CardListByName decides what a line number means, so counting, reading and searching must all
 * happen under the same value.
 */
#include "windows/stock/cards/stock_card_list.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <memory>

#include "accounting/statutory/intrastat_file.h"
#include "base/files/system_helpers.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_sections.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/site_rules.h"
#include "core/program/site_switches.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "sales/invoices/invoice_list.h"
#include "stock/cards/card_movements.h"
#include "stock/cards/excise_item_list.h"
#include "stock/cards/stock_item_index.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "stock/documents/note_files.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/card_recalculation.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/stock_consistency_check.h"
#include "stock/prints/label_printer.h"
#include "ui/dialogs/item_index_tree.h"
#include "ui/screen/color_settings.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_translation.h"
#include "ui/status_panel_button.h"
#include "windows/accounting/statutory/excise_items_window.h"
#include "windows/agendas/recipes/recipe_assignment.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/partners/price_dialogs.h"
#include "windows/partners/prices/price_list_ext_dialog.h"
#include "windows/period/closing/month_recalculation.h"
#include "windows/reports/exports/dbf_export_commands.h"
#include "windows/stock/cards/card_attribute_dialogs.h"
#include "windows/stock/cards/item_state_view.h"
#include "windows/stock/cards/opening_balance_transfer.h"
#include "windows/stock/cards/period_issues_report.h"
#include "windows/stock/cards/stock_card_view.h"

namespace kavlen {

// Set from the program option whenever a TSeznamKaret is built and flipped by its SwitchOrder.
// After a change the list has to be recounted, since the same line number then means another card.
bool CardListByName = false;
// Flipped by command 712. It is not set when a list is built, so it outlives the window.
bool CardListSecondNames = false;

namespace {

// These numbers also serve as the "tag" of buttons and menu items, through which MenuItemClick
// finds the command to run.
constexpr int kCmSearchMenu = 17;
constexpr int kCmState = 200;
constexpr int kCmRecalculateCard = 717;
constexpr int kCmRepeatSearch = 801;
constexpr int kCmSwitchOrder = 453;
constexpr int kCmRecipe = 1100;  // the recipe item (0 is the window's activation)

// Commands posted to the main window as main-menu commands.
constexpr int kPostedReports[] = {181, 213, 183, 182, 1390, 189};

// The numbers are not one run: 208 is not a card view.
bool IsCardView(int command) {
    return command == 205 || command == 206 || command == 207 || command == 209 || command == 210 ||
           command == 211;
}

QAction* Item(QMenu* menu, std::string_view caption, int tag, const char* name,
              const QKeySequence& key = {}) {
    QAction* action = AddCommandItem(menu, caption, tag, key);
    // The object name lets code find an item again whatever its caption; the pop-up's aboutToShow
    // handler looks for ZobrazDruhy this way.
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Over the columns the lines show: the icon, the item code, then the name
// and the balance, or the balance with the blocked and free quantities
// where the station shows no names. The name column is as wide as the
// lines' names.
std::string ListHeading(const TSeznamKaret& list) {
    int nameEnd = 0;
    // The leading blank stands over the icon's place. It shifts all positions by one, which is why
    // nameEnd + 1 is used below.
    std::string heading = " " + StockListHeader(false, list.ShowsNames(), nameEnd);
    const int extra = list.NameWidth - ItemKeyConfig.itemNameLength;
    if (list.ShowsNames() && extra > 0)
        heading.insert(static_cast<std::size_t>(nameEnd + 1), static_cast<std::size_t>(extra), ' ');
    else if (list.ShowsNames() && extra < 0)
        heading.erase(static_cast<std::size_t>(nameEnd + 1 + extra),
                      static_cast<std::size_t>(-extra));
    return heading;
}

// A typed item number with the top-row keys as digits (file code page out).
std::string TypedNumber(std::string_view screenText) {
    // The text is converted to the file code page first, because CzKeyToDigit is given characters
    // of that page, as in ConvertKeyChar.
    std::string text = ScreenToFile(screenText);
    for (char& c : text) c = CzKeyToDigit(c);
    return text;
}

std::string TrimRight(std::string_view text) {
    return StripChar('R', ' ', text);
}

// The commands other agendas carry out on the current card (in the
// program-wide card buffer): 0 the recipe, 180 the warehouse recalculation,
// 710 the blocking cards, 713 the .DBF export of the cards, 725 the
// excise-duty record; any other command (719 FORMULA among them) does
// nothing.
void RunCardListCommand(int command) {
    switch (command) {
        case 0:
            AssignRecipeToCurrentCard();
            break;
        case 180:
            RecalculateCurrentWarehouse(1);
            break;
        case 710:
            ShowBlockingCardsOfCurrentCard();
            break;
        case 713:
            ExportCardsDbf();
            break;
        case 725:
            EditExciseItemOfCurrentCard();
            break;
        default:
            break;
    }
}

// The Intrastat code lists, the invoice list of the working month and the
// excise-duty items, opened as the card list starts and released as it ends.
void OpenCardAgendaLists() {
    LoadIntrastatCodeLists();
    UseInvoiceList(WorkingPeriod.MonthText);
    OpenExciseItems();
}

// Also closes the document supplements, which OpenCardAgendaLists does not open itself.
void CloseCardAgendaLists() {
    CloseExciseItems();
    FreeCurrentInvoiceList();
    CloseDocumentSupplements();
}

}  // namespace

// Only the bytes a to z are raised, whatever the locale; the other bytes stay as the conversion
// left them.
std::string PlainUpperName(std::string_view fileText) {
    std::string plain = ConvertCP(fileText, 0, 4);
    for (char& c : plain)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return plain;
}

// Builds one line: the mark, the item code, the name cut or padded to nameWidth, and the balance
// in 13 places. The second name replaces the first only when it is not blank, so an item without
// one still shows its name.
std::string CardListLine(const StockCardRecord& card, int nameWidth, char mark, bool secondName) {
    std::string name(card.name.View());
    if (secondName) {
        const std::string second = ItemSecondName(card.item.View());
        if (!TrimRight(second).empty()) name = second;
    }
    std::string line(1, mark);
    line += FormatItemCode(card.item.View()) + " ";
    line +=
        PadRight(nameWidth, name)
            .substr(0, static_cast<std::size_t>(nameWidth));  // the list window decodes the line
    line += RealToStr(card.balanceQuantity.ToDouble(), 13, QuantityDecimals());
    // The cancelled-card icon takes the place of the first character, so on a cancelled card it
    // hides the excise mark.
    if (!(card.flags & 1)) line = "\x05" + line.substr(1);
    return line;
}

std::string CardFileInfoText(const TStockCardFile& file) {
    const IndexedFileHeader& h = file.HeaderWords();
    const std::int32_t total = h.Total;
    // One record more than the total is counted, with 4 bytes added to each, and the sum is
    // rounded up to whole kB. With 99 records of 196 bytes it is 100 * 200 = 20000 bytes, shown as
    // 20 kB.
    const std::int32_t kb = ((total + 1) * (h.RecLen + 4) + 1023) / 1024;
    std::string text = "Velikost souboru  "_win.str() + PadLeft(5, std::to_string(kb)) + " kB";
    text += "\r                  " + PadLeft(5, std::to_string(total)) + " vět"_win.str();
    text += "\rZákladní oblast   "_win.str() + PadLeft(5, std::to_string(h.SortedCount)) +
            " vět"_win.str();
    // Records beyond the sorted part lie in the overflow area: 500 in all with 480 sorted give 20.
    text += "\rPřetoková oblast  "_win.str() + PadLeft(5, std::to_string(total - h.SortedCount)) +
            " vět"_win.str();
    text += "\r";
    text += "\rÚčetní období       "_win.str() + PadLeft(2, std::to_string(file.Header.month)) +
            "/" + PadLeft(4, WorkingPeriod.YearText4);
    text += "\rPoslední změny   "_win.str() +
            DateNumToText(static_cast<DateNum>(file.Header.closeDay), 3);
    text += "\rKódování klíče   "_win.str() + ItemKeyTypeName();
    return text;
}

// ------------------------------------------------------------------ TSeznamKaret

TSeznamKaret::TSeznamKaret(TStockCardFile& file, int warehouseNumber)
    : TAccessCollection(100, 100), WarehouseNumber(warehouseNumber), file_(file) {
    Name = "Seznam karet";
    // Must come before Recount and SetSearchPrompt, which both go by this order.
    CardListByName = ProgramOptionOn(kOptItemsByName);
    NameWidth = CardListNames30() ? 30 : ItemKeyConfig.itemNameLength;
    CreateCache(100);
    Recount();
    SetSearchPrompt("");
    // May be empty; GetText then builds the lines with CardListLine.
    lineBuilder_ = CardListLinesWithBlockings(warehouseNumber);
}

TSeznamKaret::~TSeznamKaret() {
    lineBuilder_ = nullptr;
    FreeCache();
    DeleteAll();
}

// The argument is ignored: the prompt depends only on the order of the list.
void TSeznamKaret::SetSearchPrompt(std::string_view) {
    SearchPrompt = CardListByName ? " Název: "_kam.str() : " Číslo: "_kam.str();
}

// Sizes the list for the current order, from the name index or from the file's total. The entries
// are empty placeholders, as the texts are read when a line is shown. The cache is dropped because
// its lines belong to the old numbering.
void TSeznamKaret::Recount() {
    const std::int32_t n = CardListByName ? file_.NameIndexCount() : file_.TotalRecords();
    DeleteAll();
    // The limit stays at least 1 even for an empty file, while the number of entries may be 0.
    SetLimit(std::max(n, 1));
    AppendEmpty(n);
    ClearCache();
}

// Loads the card at this line into file_.Card, overwriting the one there before, so callers must
// take what they need before the next read. A line outside the list or a failed read gives false.
bool TSeznamKaret::ReadLine(std::int32_t index) {
    if (index < 0 || index >= Count()) return false;
    file_.ReadCardByPosition(index, file_.Card, CardListByName);
    return file_.Found;
}

void TSeznamKaret::GetText(std::int32_t index, std::string& line) {
    line.clear();
    if (!ReadLine(index)) return;
    const char mark = HasExciseItem(WarehouseNumber, file_.Card.item.View()) ? '*' : ' ';
    line = lineBuilder_ ? lineBuilder_(file_.Card, NameWidth)
                        : CardListLine(file_.Card, NameWidth, mark, CardListSecondNames);
    // A line another subsystem builds starts with the mark's place as well.
    if (lineBuilder_ && !line.empty() && mark != ' ') line[0] = mark;
}

// Applied to a key typed in the list: in number order the top-row letters become digits, in name
// order they must stay letters.
char TSeznamKaret::ConvertKeyChar(char character) {
    const char c = ScreenToFile(std::string(1, character))[0];
    return CardListByName ? c : CzKeyToDigit(c);
}

// Gives the position the key search ended at, whether or not the item exists, so a typed beginning
// lands near its place. The result is held inside the list: with 5 lines, position 5 becomes 4.
// For an empty list it is 0.
std::int32_t TSeznamKaret::LineOfNumber(std::string_view typed) {
    std::string text = NormalizeItemKey(typed);
    if (text.size() > 30) text.resize(30);
    file_.ReadCard(text);
    return std::clamp<std::int32_t>(file_.FoundLogicalNo(), 0, std::max(Count() - 1, 0));
}

// Returns true in all cases and leaves the line in FoundIndex; an inexact text ends at the
// position the search arrives at.
bool TSeznamKaret::SearchText(std::string_view text) {
    FoundIndex = CardListByName
                     ? std::clamp<std::int32_t>(file_.FindByName(text), 0, std::max(Count() - 1, 0))
                     : LineOfNumber(text);
    return true;
}

// Turns the list between number and name order and returns the line where the same item now
// stands. The card is read under the old order, the flag flipped, and only then is the list
// recounted and searched.
std::int32_t TSeznamKaret::SwitchOrder(std::int32_t current) {
    std::string text;
    // The item as the new order searches it: its number for number order,
    // its name for name order.
    if (ReadLine(current))
        text = CardListByName ? ItemKeyText(file_.Card.item.View())
                              : std::string(file_.Card.name.View());
    CardListByName = !CardListByName;
    // Recount takes its count from the name index, so the index has to exist first.
    if (CardListByName) file_.EnsureNameIndex();
    SetSearchPrompt("");
    Recount();
    // No card could be read, for instance in an empty list, so there is nothing to look for and
    // the first line is chosen.
    if (text.empty()) return 0;
    SearchText(TrimRight(text).substr(0, 30));
    return FoundIndex;
}

// In number order the file's key search answers directly and gives a nearby line when the number
// does not exist. In name order the numbers are unsorted, so the rows are walked and only an exact
// match counts; -1 means none.
std::int32_t TSeznamKaret::FindNumberFrom(std::int32_t current, std::string_view typed) {
    if (Count() == 0) return -1;
    std::string text = NormalizeItemKey(typed);
    if (text.size() > 15) text.resize(15);
    if (!CardListByName) return LineOfNumber(text);
    // The typed text is turned into a key and back, so that it has the same form as the keys read
    // from the name index.
    const std::string wanted = TrimRight(ItemKeyText(ItemKeyFromText(text)));
    const std::int32_t count = Count();
    const std::int32_t start = std::clamp(current, 0, count - 1);
    // Starts behind the current row, wraps at the end and tries the current row last: with 5 rows
    // and row 3 selected the order is 4, 0, 1, 2, 3.
    for (std::int32_t k = 1; k <= count; ++k) {
        const std::int32_t row = (start + k) % count;
        if (TrimRight(file_.ItemKeyAtNamePosition(row)) == wanted) return row;
    }
    return -1;
}

// In name order this is a search in the name index. In number order it looks for the text anywhere
// in a name, without regard to case or accents, and goes on from the current line, so repeating it
// steps through the hits.
std::int32_t TSeznamKaret::FindNameFrom(std::int32_t current, std::string_view screenText) {
    if (Count() == 0) return -1;
    if (CardListByName) {
        return std::clamp<std::int32_t>(file_.FindByName(ScreenToInput(screenText)), 0,
                                        Count() - 1);
    }
    std::string wanted = ConvertCP(screenText, ScreenCodePage, 4);
    for (char& c : wanted)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // An empty text is contained in any name and would simply step down the list.
    if (wanted.empty()) return -1;
    // One pass in key order: the first hit after the current line, else the
    // first hit from the top (the walk wraps and ends at the current line).
    const std::int32_t start = std::clamp(current, 0, Count() - 1);
    std::int32_t firstHit = -1;
    // Each name is compared through the table of plain upper bytes where it
    // lies: the walk makes no copy of any name.
    static const std::array<char, 256> plain = PlainUpperTable(kKamenicky);
    // The walk reads into a buffer of its own and not into file_.Card.
    StockCardRecord card{};
    std::int32_t logical = 0;
    if (file_.First()) return -1;
    while (!file_.Eof() && file_.OK()) {
        file_.ReadSE(&card);
        if (!file_.OK()) break;
        // The list is in number order here, so the count of records walked is the line number. It
        // has to grow for names that do not match as well.
        const std::int32_t row = logical++;
        if (!ContainsThrough(plain, card.name.View(), wanted)) continue;
        // With hits in rows 2, 5 and 9, current row 5 leads to 9 and current row 9 back to 2. If
        // the only hit is the current row, that row is returned.
        if (row > start) return row;
        if (firstHit < 0) firstHit = row;
    }
    return firstHit;
}

// ------------------------------------------------------------------ TDialogSklad

TDialogSklad::TDialogSklad(QWidget* owner, TSeznamKaret* list)
    : TListBoxDialog2(owner), list_(list) {
    setObjectName(QStringLiteral("TDialogSklad"));
    setWindowTitle(ScreenToQString("Karty"_win.str() + " " + CardWarehouse));
    SetCollection(list);
    // The list belongs to OpenStockCardAgenda, which holds it as a local object, so the dialog
    // must not free it.
    KeepCollection();
    SetHeading(ListHeading(*list));
    IconCount = 1;  // cancelled cards
    SetHelpContext(635);
    Oprava->hide();
    Nova->hide();
    Ruseni->hide();
    Stav = AddButton("&Stav"_kam, 0, 0);
    // The buttons carry their command in this property, as the menu items do.
    Stav->setProperty("tag", kCmState);
    Karta = AddButton("Ka&rta"_kam, 0, 0);
    Karta->setProperty("tag", 205);
    Hledani = AddButton("&Hledání"_kam, 0, 0);
    Hledani->setProperty("tag", kCmSearchMenu);
    MenuHledej = new QMenu(this);
    Item(MenuHledej, "dle čísla položky"_win, 501, "DleCisla");
    Item(MenuHledej, "dle názvu položky"_win, 502, "DleNazvu");
    for (QAction* a : MenuHledej->actions())
        connect(a, &QAction::triggered, this, [this, a] { MenuItemClick(a); });

    const bool cashDesk = GlobalSettings.cashDeskMode;
    const bool locked = PeriodIsLocked();
    const bool tarmek = ItemKeyConfig.tarmekMode;
    const bool excise = GlobalSettings.exciseProofOn || ExciseProofForced();
    auto* popup = new QMenu(this);
    struct Entry {
        std::string caption;
        int tag;
        const char* name;
        QKeySequence key;
        bool visible;
    };
    // At a cash desk or in a locked period the items that change prices, limits and card data are
    // not offered.
    const bool removedByMode = cashDesk || locked;
    const std::vector<Entry> entries = {
        {"&Měsíční karta"_win, 205, "MesicniKarta", QKeySequence(Qt::Key_F2), true},
        {"&Roční karta"_win, 206, "RocniKarta", QKeySequence(Qt::Key_F5), true},
        {"Měsíční karta - prodej"_win, 207, "MesicniKartaProdej",
         QKeySequence(Qt::ALT | Qt::Key_F2), true},
        {"Roční karta - prodej"_win, 209, "RocniKartaProdej", QKeySequence(Qt::ALT | Qt::Key_F5),
         true},
        {"Měsíční karta vč. zrušených"_win, 210, "MKartaNepl", {}, true},
        {"Roční karta vč. zrušených"_win, 211, "RKartaNepl", {}, true},
        {"Receptůra"_win, kCmRecipe, "Receptura", QKeySequence(Qt::Key_F3),
         SiteSwitches.recipeProduction},
        {"&Kalkulační cena"_win, 430, "KalkCena", QKeySequence(Qt::Key_F6),
         !tarmek && !removedByMode},
        {"Pr&odejní ceny"_win, 708, "Prodejniceny", QKeySequence(Qt::Key_F7),
         !tarmek && !removedByMode},
        {"Doplňky INTRASTAT"_win, 722, "Doplnky", QKeySequence(Qt::ALT | Qt::Key_F7),
         GlobalSettings.intrastatRecords && !removedByMode},
        {"Marže"_win, 726, "Marze", QKeySequence(Qt::CTRL | Qt::Key_F7),
         GlobalSettings.priceListMargins && !removedByMode},
        {"Země původu"_win, 723, "ZemePuvodu", QKeySequence(Qt::ALT | Qt::Key_F8),
         GlobalSettings.intrastatCountryMark && !removedByMode},
        {"&Limity"_win, 709, "Limity", QKeySequence(Qt::Key_F8), !tarmek && !removedByMode},
        {"Specifikace"_win, 724, "Specifikace", QKeySequence(Qt::ALT | Qt::Key_F4), !removedByMode},
        {"2. název"_win, 728, "DruhyNazev", QKeySequence(Qt::CTRL | Qt::Key_F4), true},
        {"&Blokační karty"_win, 710, "BlokacniKarty", {}, !tarmek && !removedByMode},
        {"Př&epočítání karty"_win, kCmRecalculateCard, "PrepocKarty", QKeySequence(Qt::Key_F9),
         !tarmek && !removedByMode},
        {"Opakuj hledání"_win, kCmRepeatSearch, "OpakujHledani", QKeySequence(Qt::ALT | Qt::Key_L),
         true},
        {"&Vlastnosti"_win, 716, "Vlastnosti", QKeySequence(Qt::ALT | Qt::Key_V), !removedByMode},
        {"Spotřební daň"_win, 725, "SpotrebniDan", QKeySequence(Qt::Key_F4),
         excise && !removedByMode},
    };
    for (const Entry& e : entries) {
        // A hidden item is created without its key, so the loop that adds the items' keys to the
        // window passes it over. F3 stands on two items in these tables.
        QAction* a = Item(popup, e.caption, e.tag, e.name, e.visible ? e.key : QKeySequence());
        a->setVisible(e.visible);
    }
    QMenu* reports = popup->addMenu(ScreenToQString("&Sestavy"_win));
    reports->menuAction()->setObjectName(QStringLiteral("Sestavy1"));
    // A locked period hides the whole submenu; a cash desk alone does not.
    reports->menuAction()->setVisible(!tarmek && !locked);
    Item(reports, "&Zůstatková soupiska"_win, 181, "Zustatkova");
    Item(reports, "Účetní &stav Kavlen"_win, 213, "UcetniStav");
    Item(reports, "&Inventurní stav Kavlen"_win, 183, "InventurniStav");
    Item(reports, "&Cenik"_win, 182, "MCenik");
    Item(reports, "N&abídka zboží"_win, 1390, "NabidkaZbozi");
    Item(reports, "Počá&teční stav"_win, 189, "PocatecniStav");
    // A second table, because the reports submenu stands between the two groups and items appear
    // in the order they are added.
    const std::vector<Entry> more = {
        {"&Přepočítání"_win, 180, "Prepocitani", {}, !tarmek && !removedByMode},
        {"Konverze .&DBF"_win, 713, "KonverzeDBF", {}, !tarmek && !removedByMode},
        {"I&nformace"_win, 212, "Informace", {}, !locked},
        {"Počáteční stav"_win, 493, "PocatekDP01", {}, !tarmek && !removedByMode},
        {ItemKeyConfig.stationItemNames ? "Zobrazit blokace"_win.str() : "Zobrazit názvy"_win.str(),
         711,
         "Zobrazit",
         {},
         !tarmek && !removedByMode},
        {"Zobrazit 2. název"_win, 712, "ZobrazDruhy", {}, true},
        {"dle čísel / dle názvů"_win, kCmSwitchOrder, "CislaNazvy",
         QKeySequence(Qt::CTRL | Qt::Key_F5), ProgramOptionOn(kOptItemsByName)},
        {"&Velkoodběratelé"_win, 714, "Velkoodber", {}, !tarmek && !removedByMode},
        {"Výde&j OD-DO"_win, 718, "VydejODDO", {}, IssueFromToMenu() && !removedByMode},
        {"Karty pro FORMULA"_win, 719, "KartyFORMULA", {}, false},
        {"Tisk čárového kódu"_win, 720, "TiskCarKod", QKeySequence(Qt::Key_F3),
         LabelPrinterConfigured && !removedByMode},
        {"Tisk čár.k. regál"_win, 721, "TiskRegal", {}, ShelfBarcodeMenu()},
    };
    for (const Entry& e : more) {
        QAction* a = Item(popup, e.caption, e.tag, e.name, e.visible ? e.key : QKeySequence());
        a->setVisible(e.visible);
    }
    SetPopupMenu(popup);
    // English interface: the caption and the three buttons from group 9, the
    // pop-up menu from group 10 and the search menu from group 11 by tag.
    if (!IsCzechUI()) {
        setWindowTitle(ScreenToQString(GetProgText(9, 1, "Karty"_win) + " " + CardWarehouse));
        for (const auto& [button, number] :
             {std::pair{Stav, 3}, std::pair{Karta, 4}, std::pair{Hledani, 5}})
            button->setText(
                ScreenToQString(GetProgText(9, number, QStringToScreen(button->text()))));
        // Comes after both tables and the submenu are in place, since the number of items to
        // translate is taken from the finished menu.
        TranslatePopupMenu(10, popup, static_cast<int>(popup->actions().size()));
        TranslatePopupMenu(11, MenuHledej, static_cast<int>(MenuHledej->actions().size()));
    }
    // The items' keys work while the menu is closed.
    for (QAction* a : popup->actions())
        if (!a->shortcut().isEmpty()) addAction(a);
    // The caption and visibility are set anew each time the menu opens, because command 712 and
    // the switch of order change both flags while the window stays open.
    connect(popup, &QMenu::aboutToShow, this, [this, popup] {
        for (QAction* a : popup->actions()) {
            if (a->objectName() != QStringLiteral("ZobrazDruhy")) continue;
            a->setText(ScreenToQString(CardListSecondNames ? "Zobrazit hlavní název"_win.str()
                                                           : "Zobrazit 2. název"_win.str()));
            // Offered only where the station shows names and the list is in number order; this
            // replaces the visibility given when the item was made.
            a->setVisible(ItemKeyConfig.stationItemNames && !CardListByName);
        }
    });
    CommandSet disabled;
    disabled.Include(kCmNew);
    disabled.Include(kCmDelete);
    if (OldPeriod) disabled.Include(12);
    if (cashDesk) {
        // The sales views 207 and 209 are not in this set, so a cash desk can still open them.
        // OpenView checks the same set, which covers menu items and keys.
        for (int c : {12, 205, 206, 210, 211}) disabled.Include(c);
    }
    SetDisabledCommands(disabled);
    Karta->setEnabled(!disabled.Contains(205));
    // The icon legend (cancelled cards, and recipes where the site has
    // them), then "Index".
    std::string legend = std::string(" \x05") + " zrušená položka "_win.str();
    if (SiteSwitches.recipeProduction)
        legend += std::string(" \x06") + " přiřazen receptář "_win.str();
    new StatusPanelButton(this, legend);
    IndexPanel = new StatusPanelButton(this, "Index", [this] {
        // The index window belongs to number order; in name order the panel is blank and a click
        // does nothing.
        if (!CardListByName) OpenIndexWindow(this);
    });
    ShowIndexPanel();
    SetItemCount(list->Count());
    if (list->Count() > 0) SelectItem(0);
}

void TDialogSklad::SetCmdState(const CommandSet& commands, bool enable) {
    // A set containing the new or delete command is kept from the base as a whole. The three
    // buttons below are still handled for it.
    if (!commands.Contains(kCmNew) && !commands.Contains(kCmDelete))
        TListBoxDialog::SetCmdState(commands, enable);
    const std::pair<int, QPushButton*> buttons[] = {
        {kCmState, Stav}, {205, Karta}, {kCmSearchMenu, Hledani}};
    for (const auto& [command, button] : buttons)
        if (button && commands.Contains(command)) button->setEnabled(enable);
}

void TDialogSklad::ShowIndexPanel() {
    // Five blanks are as wide as "Index", so the panel keeps its size.
    IndexPanel->SetScreenText(CardListByName ? "     " : "Index");
    IndexPanel->SetAlert(!CardListByName);
}

// Colours the lines of items now in a promotion. Reading the line changes CardFile->Card, so after
// any repaint that buffer may hold a card other than the selected one.
QColor TDialogSklad::GetItemBackColor(std::int32_t index) {
    if (!PromotionCardsColoured() || !PriceListFile || !list_->ReadLine(index))
        return TListBoxDialog::GetItemBackColor(index);
    // InPromotion and the record used for the colour both refer to the item ReadItem has just
    // loaded.
    if (!PriceListFile->ReadItem(ItemKeyText(CardFile->Card.item.View())) ||
        !PriceListFile->InPromotion(static_cast<std::uint16_t>(TodayNum())))
        return TListBoxDialog::GetItemBackColor(index);
    // The kind of promotion picks the setting: promotion 2 reads colour setting 5.
    return WinColorToQColor(ReadColorSetting(3 + PriceListFile->Record.promotion));
}

void TDialogSklad::MenuItemClick(QObject* sender) {
    // At a cash desk only the search menu gets through; buttons and the pop-up's items are ignored
    // here.
    if (GlobalSettings.cashDeskMode && sender != nullptr && sender->parent() != MenuHledej) return;
    const QVariant tag = sender->property("tag");
    if (tag.isValid()) HandleCommand(tag.toInt());
}

// Loads the selected line's card into the shared buffer. Commands on a card call this first,
// because painting or searching may have left another card there.
bool TDialogSklad::CurrentCard() {
    return list_->ReadLine(CurrentIndex());
}

void TDialogSklad::SelectLine(std::int32_t line) {
    // A search that finds nothing returns -1, and the selection then stays where it was.
    if (line < 0) return;
    // The name index and the file may hold different counts, so the window is given the count
    // again before the line is selected.
    SetItemCount(list_->Count());
    SelectItem(line);
    Redraw();
}

void TDialogSklad::OpenView(int kind) {
    if (DisabledSet.Contains(kind) || !CurrentCard()) return;
    // Views 210 and 211 show cancelled movements too, so they alone pass false.
    OpenCardView(kind, kind != 210 && kind != 211);
    // The cached texts may be out of date after the view, so the lines are built again.
    list_->ClearCache();
    Redraw();
}

// Returns true once a command has been dealt with here, also when there was no card to work on or
// the user gave up. Reports go to the main window, card views to OpenView, and numbers not known
// here to the base class.
bool TDialogSklad::HandleCommand(int command) {
    if (Locked) return false;
    for (int posted : kPostedReports) {
        if (command == posted) {
            PostToMainWindow(static_cast<std::uint16_t>(command));
            return true;
        }
    }
    if (IsCardView(command)) {
        OpenView(command);
        // After the two plain card views the typed search text is trimmed; the other views leave
        // it alone.
        if (command == 205 || command == 206) TrimSearchText();
        return true;
    }
    switch (command) {
        case kCmState:
            if (list_->Count() > 0 && CurrentCard()) ShowStockItemState();
            TrimSearchText();
            return true;
        case kCmSearchMenu:
            MenuHledej->popup(mapToGlobal(rect().center()));
            return true;
        case 709:
            if (CurrentCard()) EditCardLimits();
            // Cleared after every edit of a card, as the cached line would otherwise still show
            // the old values.
            list_->ClearCache();
            Redraw();
            return true;
        case 716:
            if (CurrentCard()) EditCardProperties();
            list_->ClearCache();
            Redraw();
            return true;
        case 724:
        case 728:
            if (CurrentCard()) {
                // Copied out of the shared card buffer, since a repaint behind the dialog may load
                // another card into it.
                const std::string key(CardFile->Card.item.View());
                const std::string name(CardFile->Card.name.View());
                if (command == 724)
                    EditItemSpecification(key, name);
                else
                    EditItemSecondName(key, name);
            }
            list_->ClearCache();
            Redraw();
            return true;
        case kCmRecalculateCard:
            if (CurrentCard()) RecalculateCard(true);
            list_->ClearCache();
            Redraw();
            return true;
        case 501: {
            std::string value;
            if (InputTextBox(GetProgText(9, 6, "Vyhledání karty"_kam),
                             GetProgText(9, 7, "Skladová položka"_kam), value, 15, 15) != kResultOk)
                return true;
            SelectLine(list_->FindNumberFrom(CurrentIndex(), TypedNumber(value)));
            return true;
        }
        case 502: {
            // Starts from the last text searched for; a new one is kept only after OK.
            std::string value = NameSearchText;
            if (InputTextBox(GetProgText(9, 6, "Vyhledání karty"_kam),
                             GetProgText(9, 8, "Název položky"_kam), value, 30, 30) != kResultOk)
                return true;
            NameSearchText = value;
            // The first search runs as a repeat, so both share the same path and start from the
            // current line.
            return HandleCommand(kCmRepeatSearch);
        }
        case kCmRepeatSearch:
            ShowStatusHint("Běží prohledávání karet"_kam);
            SelectLine(list_->FindNameFrom(CurrentIndex(), NameSearchText));
            ClearStatusHint();
            return true;
        case kCmSwitchOrder: {
            // The key can arrive even where the menu item is hidden, so the option is tested here
            // again.
            if (!ProgramOptionOn(kOptItemsByName)) return true;
            const std::int32_t line = list_->SwitchOrder(CurrentIndex());
            // The typed beginning belongs to the old order, a number or a name, and would make no
            // sense in the new one.
            SetSearchText("");
            SearchPrefixLen = 0;
            SelectLine(line);
            ShowSearchKey();
            ShowIndexPanel();
            return true;
        }
        case 212:
            ShowFileInfo(CardFileInfoText(*CardFile));
            return true;
        case 493:
            CreateOpeningBalanceDocuments();
            return true;
        case 718:
            EditIssuePeriod();
            return true;
        case 714:
            EditLargeCustomers();
            return true;
        // The setting decides how the list object is built, so a redraw is not enough. The window
        // closes with ViewSwitched set, and OpenStockCardAgenda then makes a new list and window.
        case 711:
            ItemKeyConfig.stationItemNames = !ItemKeyConfig.stationItemNames;
            if (StationParFile) StationParFile->Save();
            ViewSwitched = true;
            CloseRequested = true;
            SetModalResult(QDialog::Rejected);
            return true;
        case 712:
            CardListSecondNames = !CardListSecondNames;
            // The choice of name is made line by line in GetText, so clearing the cache suffices
            // and no new list is needed.
            list_->ClearCache();
            Redraw();
            return true;
        case 720:
            if (CurrentCard()) ItemLabels();
            return true;
        case 721:
            ShelfLabels();
            return true;
        case 180:
            RunCardListCommand(command);
            // ViewSwitched stays false, so after the recalculation of the warehouse the card list
            // ends and is not opened again.
            CloseRequested = true;
            SetModalResult(QDialog::Rejected);
            return true;
        case 430:
        case 708:
        case 726:
            // With no sale price levels there is nothing to edit in 708 and 726. The calculation
            // price, 430, does not depend on them.
            if ((command == 708 || command == 726) && Ks3ParConfig.salesPriceLevels < 1) {
                ShowErrorBox("Počet prodejních cen = 0;\rnastavte v \"Chování programu\""_kam);
                return true;
            }
            if (CurrentCard()) EditPrices(command);
            list_->ClearCache();
            Redraw();
            return true;
        case 723:
            if (CurrentCard()) ShowCountryBalances();
            return true;
        case 722:
            if (CurrentCard())
                EditPriceListExt(ItemKeyText(CardFile->Card.item.View()),
                                 UnitOfMeasureName(CardFile->Card.unit), true);
            return true;
        case kCmRecipe:
        case 710:
        case 713:
        case 719:
        case 725:
            // 713 and 719 do not need a selected card, so they run even on an empty list.
            if (command != 713 && command != 719 && !CurrentCard()) return true;
            RunCardListCommand(command == kCmRecipe ? 0 : command);
            list_->ClearCache();
            Redraw();
            return true;
        default:
            break;
    }
    return TListBoxDialog::HandleCommand(command);
}

// The caller must have loaded the current card. Each branch fills its values from the item's price
// record, lets the user edit them and writes them back only when the dialog confirms.
void TDialogSklad::EditPrices(int command) {
    if (!PriceListFile) return;
    const StockCardRecord& card = CardFile->Card;
    TPriceList& prices = *PriceListFile;
    prices.ReadItem(ItemKeyText(card.item.View()));
    if (command == 430) {
        double price = prices.Record.basePrice.ToDouble();
        if (EditCalculationPrice(price)) prices.WriteBasePrice(price);
        return;
    }
    std::array<double, 5> values{};
    if (command == 708) {
        // All five prices are passed and written together, however many price levels are in use.
        for (std::size_t i = 0; i < 5; ++i) values[i] = prices.Record.prices[i].ToDouble();
        if (EditItemSalePrices(0, 0, kCmEdit, card.averagePrice.ToDouble(), card.materialGroup,
                               CardFile->CardVatPercent(), values))
            prices.WritePrices(values);
        return;
    }
    // What remains is command 726, the markups.
    for (std::size_t i = 0; i < 5; ++i) values[i] = prices.Record.markups[i].ToDouble();
    if (EditMarkups(values)) prices.WriteMarkups(values);
}

void TDialogSklad::ItemLabels() {
    // Where labels are printed from shelf numbers, 0 means the card has none and there would be no
    // code to print.
    if (LabelUsesShelfNumbers() && CardFile->Card.ShelfNumber() == 0) {
        ShowErrorBox("Položka nemá přiřazený čárkový kód"_kam);
        return;
    }
    std::string value = "1";
    // Two characters are allowed, so at most 99 labels; zero or a negative number prints nothing.
    if (InputTextBox("Tisk štítků"_kam, "Počet štítků"_kam, value, 2, 2) != kResultOk) return;
    const std::int32_t copies = TextToLong(TrimRight(value));
    if (copies > 0) PrintItemLabel(CardFile->Card, copies);
}

void TDialogSklad::ShelfLabels() {
    std::string value;
    if (InputTextBox("Tisk štítků"_kam, "Regal:"_kam, value, 5, 5) != kResultOk) return;
    const std::int32_t shelf = TextToLong(TrimRight(value));
    if (shelf == 0) return;
    // Works on the whole card file and not on the selected card, so no line is read first.
    PrintShelfLabels(*CardFile, shelf);
}

namespace {

// On a main computer with remote transfer, a warehouse kept at another
// station is worked on with that station's documents and invoices.
void SwitchToWarehouseStation(std::string_view warehouse) {
    if (SatelliteMode || !BusinessConfig.remoteTransferOn || !IsWarehouseEstablished(warehouse))
        return;
    const std::string letter = WarehouseStationText(warehouse);
    // Nothing is closed when that station is already the current one.
    if (letter == UserLetter) return;
    UserLetter = letter;
    CloseMonthDocumentsWithBackup();
    // The lists of the former station must not stay in use; OpenStockCardAgenda opens the
    // documents, and later the invoice list, under the new letter.
    FreeCurrentInvoiceList();
}

}  // namespace

// Runs the card list for the n-th warehouse, counted from 1. The station is settled before the
// documents are opened, and the documents before the cards. If a step fails, it returns without
// showing the list.
void OpenStockCardAgenda(int n) {
    if (n < 1 || n > WarehouseCount()) return;
    CurrentWarehouse = WarehouseCodeAt(n);
    const std::string warehouse = CurrentWarehouse;
    SwitchToWarehouseStation(warehouse);
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!DocumentFile || !DocumentFile->OK()) return;
    CloseCardFile();
    OpenStockItemIndex(false);
    CloseStockItemIndex();
    if (!OpenCardFile(warehouse)) return;
    // The constructor of TSeznamKaret turns on name order by this same option and counts the index
    // at once, so the index has to be there by then.
    if (ProgramOptionOn(kOptItemsByName)) CardFile->EnsureNameIndex();
    if (!RunDailyConsistencyTest(warehouse)) {
        // The agenda lists and the specification file are not open yet, so only the card file has
        // to be closed.
        CloseCardFile();
        return;
    }
    OpenCardAgendaLists();
    OpenItemSpecFile();
    // The list is made anew after 711, since the view it switches decides
    // what the list opens; the user sees the list stay, on the same line.
    for (std::int32_t line = -1;;) {
        // Declared before the window and destroyed at the end of the round, so the list outlives
        // the window that shows it.
        TSeznamKaret list(*CardFile, WarehouseNumberAt(n));
        auto* window = new TDialogSklad(nullptr, &list);
        // The line is taken over from the previous round only if the new list still has it; in the
        // first round it is -1.
        if (line >= 0 && line < list.Count()) window->SelectItem(line);
        window->PlaceWindow();
        // The window must survive its closing, as ViewSwitched and the current line are read from
        // it after exec returns.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->exec();
        const bool again = window->ViewSwitched;
        line = window->CurrentIndex();
        delete window;
        if (!again) break;
    }
    // Closed in the reverse order of opening: the specification file, the agenda lists, then the
    // cards.
    CloseItemSpecFile();
    CloseCardAgendaLists();
    CloseCardFile();
}

}  // namespace kavlen
