/*
 * Runs the list of a month's stock documents for one warehouse, from opening the files to the work
 * that follows the window. OpenDocumentAgenda prepares the data, runs the window modally and then
 * takes everything down in order. Inside the window, menu entries and buttons end up as command
 * numbers in HandleCommand, which acts itself, calls a helper, posts to the main window or passes
 * the command to the base class. OpenDocumentLines is the central path: hold the document, edit
 * its lines, compare before and after, update the invoice, release. DocumentFile and
 * CurrentDocumentHeader are shared globals, so a header needed across a call is copied first.
 */
#include "windows/stock/documents/document_list_window.h"

#include "windows/sales/cash_desk/sales_slip.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>

#include "accounting/handover/cash_sales_recap.h"
#include "accounting/handover/cash_sales_transfer.h"
#include "base/files/system_helpers.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/formula_settings.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/site_rules.h"
#include "core/program/trace_protocol.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "core/semaphore_file.h"
#include "partners/prices/customer_prices.h"
#include "sales/invoices/document_invoice_intent.h"
#include "sales/prints/delivery_note_print.h"
#include "stock/cards/excise_item_list.h"
#include "stock/cards/stock_item_index.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_header_rules.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/document_series.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/document_file_reduction.h"
#include "stock/posting/stock_consistency_check.h"
#include "stock/prints/stock_document_print.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_translation.h"
#include "ui/status_panel_button.h"
#include "windows/accounting/statutory/intrastat_editor.h"
#include "windows/accounting/statutory/intrastat_work.h"
#include "windows/codelists/exchange_rate_sheet.h"
#include "windows/reports/exports/dbf_export_commands.h"
#include "windows/sales/cash_desk/eet/eet_receipt_viewer.h"
#include "windows/stock/documents/document_agenda_commands.h"
#include "windows/stock/documents/document_header_dialog.h"
#include "windows/stock/documents/document_invoice_attach.h"
#include "windows/stock/documents/document_invoice_follow_up.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list.h"

namespace kavlen {

namespace {

// These numbers go into the menu entries and button tags and come back to HandleCommand, which
// switches on many of them beside plain literals such as 501 or 1311. A new number must not
// collide with either kind.
constexpr int kCmOpen = 203;
constexpr int kCmNewLines = 208;
constexpr int kCmGeneratedLines = 211;
constexpr int kCmUnlock = 213;
constexpr int kCmRepeatSearch = 801;
constexpr int kCmReduce = 1000;
constexpr int kCmDeleteDocument = 1001;
constexpr int kCmTransferBlock = 1002;        // the accounting block item (no tag of its own)
constexpr int kCmFindReceivedInvoice = 1003;  // likewise "Najdi došlou fakturu"
constexpr int kCmCashVoucher = 1004;          // likewise "Tiskni pokladní doklad"
constexpr int kCmTransferRecap = 1005;        // likewise "Rekpitulace převodu do XW"
constexpr int kCmEet = 1006;                  // the "&EET" button
constexpr int kCmSearchMenu = 1007;  // the "&Hledání" button (0 is the window's activation)
constexpr int kCmExtraCosts = 174;
constexpr int kCmPostAndClose = 175;
constexpr int kCmRateSheet = 209;
constexpr int kCmVatRecap = 212;
constexpr int kCmRateRecalc = 218;
constexpr int kCmReceiptCopy = 219;
constexpr int kCmSlipTransfer = 1752;

// The leading blanks keep the captions over columns that widen with the settings. With an
// eight-digit document number and INTRASTAT records on, 2 + 2 blanks are built, one more is added,
// and the caption text brings two of its own, so "doklad" starts after seven.
std::string Heading() {
    // The number's extra width, and the INTRASTAT mark's column.
    std::string heading(static_cast<std::size_t>(std::max(DocumentNumberLength() - 6, 0) +
                                                 (GlobalSettings.intrastatRecords ? 2 : 0)),
                        ' ');
    heading += " ";
    heading += "  doklad   sklad  DP    čís.fakt  firma  DD.MM    fakt.cena  "_kam.str();
    return heading;
}

// The decimal value compared with each comma-separated item of the pattern.
bool MatchesPattern(std::int32_t value, const std::string& pattern) {
    std::stringstream items(pattern);
    std::string item;
    const std::string text = std::to_string(value);
    while (std::getline(items, item, ',')) {
        // Blanks around an item are cut off, those inside it stay. An item made of blanks alone
        // has no first character to find and is skipped, so "5,,6" and "5, ,6" both act as 5 and
        // 6.
        const auto begin = item.find_first_not_of(' ');
        const auto end = item.find_last_not_of(' ');
        if (begin != std::string::npos && item.substr(begin, end - begin + 1) == text) return true;
    }
    return false;
}

constexpr int kCmPrintDocument = 204;
// The delivery notes are tested as a range from 205 to 207, so 206 belongs to it without a name
// here. A command placed between the two ends would be printed as a delivery note.
constexpr int kCmDeliveryNote = 205;
constexpr int kCmConsignmentNoteB = 207;
constexpr int kCmPickingList = 222;

// The statistics of a document are those of its invoice: 506 (posted to the
// list) and 507 ("Statistika INTRASTAT") edit them alike.
void RunIntrastatCommand(int command, int position) {
    if (!DocumentFile || !DocumentFile->GoToDocument(position + 1)) return;
    // A copy, because Rec is the file's shared current record and each GoToDocument replaces it.
    const DocumentRecord header = DocumentFile->Rec;
    if (command == 221)
        ShowReceiptIntrastatRecap(position);
    else
        EditInvoiceSupplement(header.invoiceNumber, header.movementType);
}

// Remembers who opened the excise list, so that closing the agenda does not take it away from
// another user of it.
bool ExciseListsOpenedByAgenda = false;

// 204 the document, 205..207 delivery notes, 222 the picking list. Printing
// several documents in one run, `vatRecap` keeps the first delivery note's
// answer to its VAT recapitulation question for the others.
void PrintFromDocumentList(int command, int position, std::optional<bool>* vatRecap = nullptr) {
    // Position -1 stands for an empty list. The print routines count documents from 1, so position
    // 0 is printed as document 1.
    if (position < 0) return;
    if (command == kCmPrintDocument) PrintStockDocumentAt(position + 1);
    if (command >= kCmDeliveryNote && command <= kCmConsignmentNoteB)
        PrintDocumentDeliveryNote(command, position + 1, vatRecap);
    if (command == kCmPickingList) PrintPickingList(position + 1);
}

// The commands other subsystems carry out on the document at a registry
// position (0-based; -1 with an empty list), each calling its subsystem
// directly: 221 the receipt's INTRASTAT recapitulation; 506 and 507 the
// statistics of the document's invoice (its movement type chooses arrival or
// dispatch); 1005 the recapitulation of the cash sales' transfer; 1751 the
// .DBF export of the month's document items; 1752 the month's cash sales into
// the cash book. A command no case names does nothing.
void RunDocumentListCommand(int command, int position) {
    switch (command) {
        case 221:
        case 506:
        case 507:
            RunIntrastatCommand(command, position);
            break;
        // This number and 221 and 1751 have no case of their own in HandleCommand and arrive
        // through its default branch; 1752 has one, because the window closes after it.
        case 1005:
            PrintCashSalesRecap();
            break;
        case 1751:
            ExportDocumentItemsDbf();
            break;
        case 1752:
            TransferCashSales();
            break;
        default:
            break;
    }
}

// The excise-duty list kept open while the window runs at sites 204 and 206
// (ExciseProofForced), unless something else opened it first; and its
// release when the window ends.
void OpenDocumentAgendaLists() {
    // The question whether the list is already open must come before opening it; asked afterwards
    // it would say yes, and the agenda would never close what it had opened.
    ExciseListsOpenedByAgenda = ExciseProofForced() && !ExciseItemsOpen();
    if (ExciseListsOpenedByAgenda) OpenExciseItems();
}

void CloseDocumentAgendaLists() {
    if (ExciseListsOpenedByAgenda) CloseExciseItems();
    // Clearing the flag makes a second call harmless: it finds nothing of its own to close.
    ExciseListsOpenedByAgenda = false;
}

}  // namespace

// Builds the window in dependent steps: the collection first, then the buttons and menus with
// their command numbers, then the wiring and the visibility, then the translation of the finished
// captions. The item count and the selection come last, once the list can be shown.
TDialogVetyA::TDialogVetyA(QWidget* owner, TSeznamA* list) : TListBoxDialog(owner), list_(list) {
    setObjectName(QStringLiteral("TDialogVetyA"));
    setWindowTitle(ScreenToQString(FileToScreen("Seznam vystavených dokladů"_kam)));
    // The list belongs to OpenDocumentAgenda, whose unique_ptr destroys it after the window has
    // been deleted. The window must therefore not delete it.
    SetCollection(list);
    KeepCollection();
    // Prints go to every selected document.
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetHeading(FileToScreen(Heading()));
    SetHelpContext(627);
    Doklad = AddButton("&Doklad"_kam, 0, 0);
    Doklad->setProperty("tag", kCmOpen);
    Hledani = AddButton("&Hledání"_kam, 0, 0);
    Hledani->setProperty("tag", kCmSearchMenu);
    Button1 = AddButton("&EET"_kam, 0, 0);
    Button1->setProperty("tag", kCmEet);
    MenuHledej = new QMenu(this);
    AddCommandItem(MenuHledej, "dle čísla dokladu"_win, 501);
    AddCommandItem(MenuHledej, "dle čísla faktury"_win, 502);
    AddCommandItem(MenuHledej, "dle druhu pohybu"_win, 503);
    AddCommandItem(MenuHledej, "dle čísla firmy"_win, 504);
    // The search menu is not handed to SetPopupMenu, so its entries are connected here by hand.
    // Each click passes its own action on, from which MenuItemClick takes the command number.
    for (QAction* a : MenuHledej->actions())
        connect(a, &QAction::triggered, this, [this, a] { MenuItemClick(a); });
    auto* popup = new QMenu(this);
    // The object names are the keys by which UpdateMenu finds the entries, since captions change
    // with the language and the document. Renaming one here without changing UpdateMenu leaves the
    // entry visible under conditions meant to hide it, with no error.
    auto named = [](QAction* a, const char* name) {
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    named(AddCommandItem(popup, "&Otevření dokladu"_win, kCmOpen, QKeySequence(Qt::Key_F2)),
          "OtevreniDokladu");
    named(AddCommandItem(popup, "&Tisk dokladu"_win, 204, QKeySequence(Qt::Key_F3)), "TiskDokladu");
    named(AddCommandItem(popup, "Ode&mknutí dokladu"_win, kCmUnlock), "OdemknutiDokladu");
    named(AddCommandItem(popup, "&Kurzovní lístek"_win, kCmRateSheet, QKeySequence(Qt::Key_F5)),
          "KurzovniListek");
    named(AddCommandItem(popup, "&Vícenáklady/sleva"_win, kCmExtraCosts, QKeySequence(Qt::Key_F7)),
          "Vicenaklady");
    named(AddCommandItem(popup, "Daňová &rekapitulace"_win, kCmVatRecap, QKeySequence(Qt::Key_F8)),
          "DanRekapitulace");
    named(AddCommandItem(popup, "Dodací &list"_win, 205), "DodaciList");
    named(AddCommandItem(popup, "Vychystávací list"_win, 222), "MVychList");
    QMenu* consignment = popup->addMenu(ScreenToQString("&Nákladní list"_win));
    // The name goes on the action that represents the sub-menu in its parent, so hiding that one
    // action hides both variants.
    consignment->menuAction()->setObjectName(QStringLiteral("NakladniList"));
    named(AddCommandItem(consignment, "Varianta &A"_win, 206), "VariantaA");
    named(AddCommandItem(consignment, "Varianta &B"_win, 207), "VariantaB");
    named(AddCommandItem(popup, "Opakuj &hledání"_win, kCmRepeatSearch,
                         QKeySequence(Qt::CTRL | Qt::Key_L)),
          "OpakujHledani");
    named(AddCommandItem(popup, "Statistika INTRASTAT"_win, 507, QKeySequence(Qt::Key_F9)),
          "EditStati");
    named(AddCommandItem(popup, "Rekapitulace INTRASTAT"_win, 221,
                         QKeySequence(Qt::CTRL | Qt::Key_F9)),
          "RekapitulaceINTRASTAT");
    named(AddCommandItem(popup, "Kopi&e příjemky"_win, kCmReceiptCopy), "Kopie");
    named(AddCommandItem(popup, "Najdi došlou fakturu"_win, kCmFindReceivedInvoice), "NajdiDoslou");
    named(AddCommandItem(popup, "Tiskni pokladní doklad"_win, kCmCashVoucher), "TiskPoDo");
    QMenu* reports = popup->addMenu(ScreenToQString("Sestavy"_win));
    reports->menuAction()->setObjectName(QStringLiteral("Sestavy1"));
    AddCommandItem(reports, "&Deník Kavlen"_win, 1311);
    AddCommandItem(reports, "&Cenové rozdíly"_win, 1323);
    named(AddCommandItem(reports, "&Měsíční vyúčtování Kavlen"_win, 1341), "MesicniVyuctovani");
    named(AddCommandItem(popup, "Konverze do DBF"_win, 1751), "Konverze");
    named(AddCommandItem(popup, "Převod prodejek do XW"_win, kCmSlipTransfer), "PrevodDoFI");
    named(AddCommandItem(popup, "Rekpitulace převodu do XW"_win, kCmTransferRecap),
          "Rekapitulace52");
    named(AddCommandItem(popup, "Zrus blokaci \"účtování\""_win, kCmTransferBlock), "ZrusBlokaci");
    popup->addSeparator()->setObjectName(QStringLiteral("N4"));
    named(AddCommandItem(popup, "RedukceDat"_win, kCmReduce), "RedukceDat");
    named(AddCommandItem(popup, "Zruš doklad"_win, kCmDeleteDocument), "ZrusDoklad");
    named(AddCommandItem(popup, "Př&epočítání dle kursu"_win, kCmRateRecalc), "PrepDleKursu");
    named(AddCommandItem(popup, "Formula &1 - prodej"_win, 214), "MFormula1");
    named(AddCommandItem(popup, "Formula &3 - malá příjemka"_win, 215), "MFormula2");
    named(AddCommandItem(popup, "Formula &4 - velká příjemka"_win, 216), "MFormula3");
    named(AddCommandItem(popup, "Formula&7 - střední příjemka"_win, 217), "MFormula7");
    // SetPopupMenu wires the sub-menus' items too: once, so that a report
    // of "Sestavy" or a consignment note is asked for once.
    SetPopupMenu(popup);
    // The current row and the settings can change between two openings, so visibility is worked
    // out again each time the menu is about to appear. The direct call that follows covers the
    // time before the first opening.
    connect(popup, &QMenu::aboutToShow, this, [this] { UpdateMenu(); });
    UpdateMenu();
    // English interface: the captions from group 5 (numbered as the invoice
    // list's), the pop-up menu from group 6 and the search menu from group 7.
    if (!IsCzechUI()) {
        setWindowTitle(ScreenToQString(GetProgText(5, 1, QStringToScreen(windowTitle()))));
        SetHeading(GetProgText(5, 2, FileToScreen(Heading())));
        Doklad->setText(ScreenToQString(GetProgText(5, 3, QStringToScreen(Doklad->text()))));
        Hledani->setText(ScreenToQString(GetProgText(5, 4, QStringToScreen(Hledani->text()))));
        // The last argument matches the number of entries at the top level: 28 in the pop-up menu,
        // counting the separator and each sub-menu as one, and 4 in the search menu. Adding or
        // removing an entry changes that count, and moving one changes which text belongs to it.
        TranslatePopupMenu(6, popup, 28);
        TranslatePopupMenu(7, MenuHledej, 4);
    }
    DialogFactory = [this](TAccessCollection& c) {
        return WrapDialog(new TPoriVetaA(this, c.IsNew));
    };
    // The mark of a sales slip already accounted (icon 2), explained.
    if (Par52SalesSlips())
        Legend = new StatusPanelButton(
            this, " \x02 " + GetProgText(12, 7, std::string("zúčtováno"_win)) + " ");
    CommandSet disabled;
    // Deletion through the base class's command is disabled here; a document leaves the list by
    // its own command in the reserved mode, or when its lines window leaves it empty. New
    // documents are also barred in a locked or old period and on another station's data.
    disabled.Include(kCmDelete);
    if (PeriodIsLocked() || OldPeriod || IsOtherStationData()) disabled.Include(kCmNew);
    SetDisabledCommands(disabled);
    SetItemCount(list->Count());
    // The list opens on its last row. With no rows nothing is selected, and CurrentPosition then
    // gives -1.
    if (list->Count() > 0) SelectItem(list->Count() - 1);
}

// Translates the selected row into the document's position in the registry, counted from 0,
// because the two orders need not agree. Callers must be ready for -1, which means an empty list.
int TDialogVetyA::CurrentPosition() const {
    if (list_->Count() == 0) return -1;
    // The clamp covers an index that no longer fits, for instance after rows were removed: with
    // three rows, index 5 is read as row 2 and index -1 as row 0.
    return list_->PositionAt(std::clamp(CurrentIndex(), 0, list_->Count() - 1));
}

// Decides visibility in two stages. First the entry's own rule looks at the document kind, the
// settings or the mode; then the cash desk list and the locked period list can only take an entry
// away. For example, "Kopie" is offered for kinds 1 and 3, but not at a cash desk or in a locked
// period even then.
void TDialogVetyA::UpdateMenu() {
    const int p = CurrentPosition();
    // Without a current document the kind is -1, which equals none of the kinds tested below, so
    // entries tied to a kind stay hidden.
    const int c = p >= 0 ? list_->DocumentKindAt(p) : -1;
    const bool locked = PeriodIsLocked();
    const bool desk = GlobalSettings.cashDeskMode;
    static const char* const kHiddenAtDesk[] = {
        "N4",         "RedukceDat",   "ZrusDoklad",    "Vicenaklady", "DanRekapitulace",
        "Konverze",   "PrepDleKursu", "Kopie",         "EditStati",   "NajdiDoslou",
        "PrevodDoFI", "ZrusBlokaci",  "Rekapitulace52"};
    static const char* const kHiddenWhenLocked[] = {
        "KurzovniListek",  "Vicenaklady",      "RedukceDat",   "ZrusDoklad", "NakladniList",
        "DanRekapitulace", "Konverze",         "PrepDleKursu", "Kopie",      "EditStati",
        "NajdiDoslou",     "OdemknutiDokladu", "Sestavy1",     "PrevodDoFI", "ZrusBlokaci",
        "Rekapitulace52",  "MFormula1",        "MFormula2",    "MFormula3",  "MFormula7",
        "MVychList"};
    auto in = [](const QString& name, auto& names) {
        for (const char* n : names)
            if (name == QLatin1String(n)) return true;
        return false;
    };
    const int state = p >= 0 ? list_->TransferBlockState(p) : 0;
    // Walks the top level alone. Entries inside a sub-menu follow the visibility of its parent
    // action, except the monthly statement, which is handled separately at the end of the loop.
    for (QAction* a : PopupMenu->actions()) {
        const QString name = a->objectName();
        if (name.isEmpty()) continue;
        bool shown = true;
        if (name == QLatin1String("TiskPoDo"))
            shown = c == 11;
        else if (name.startsWith(QLatin1String("MFormula")))
            shown = false;  // the site forms' document extension: nothing fills it
        else if (name == QLatin1String("PrepDleKursu"))
            shown = FormulaActive();
        else if (name == QLatin1String("N4") || name == QLatin1String("RedukceDat") ||
                 name == QLatin1String("ZrusDoklad"))
            shown = ReservedMode;
        else if (name == QLatin1String("NajdiDoslou"))
            shown = FindReceivedInvoiceMenu();
        else if (name == QLatin1String("MVychList"))
            shown = PickingListMenu();
        else if (name == QLatin1String("EditStati") ||
                 name == QLatin1String("RekapitulaceINTRASTAT"))
            shown = GlobalSettings.intrastatRecords;
        else if (name == QLatin1String("PrevodDoFI") || name == QLatin1String("Rekapitulace52"))
            shown = Par52SalesSlips();
        else if (name == QLatin1String("ZrusBlokaci"))
            shown = Par52SalesSlips() && state != 0;
        else if (name == QLatin1String("DodaciList") || name == QLatin1String("NakladniList"))
            shown = c == 4 || c == 5 || c == 20;
        else if (name == QLatin1String("Vicenaklady") || name == QLatin1String("DanRekapitulace") ||
                 name == QLatin1String("Kopie"))
            shown = c == 1 || c == 3;
        if (desk && in(name, kHiddenAtDesk)) shown = false;
        if (locked && in(name, kHiddenWhenLocked)) shown = false;
        a->setVisible(shown);
        if (name == QLatin1String("TiskDokladu"))
            a->setText(
                ScreenToQString(c == 11 ? "Tisk příjemky"_win.str() : "&Tisk dokladu"_win.str()));
        // State 1 means a block is there and the entry offers to lift it; another non-zero state
        // offers to set it. In state 0 the entry was already hidden above, so its caption does not
        // matter.
        if (name == QLatin1String("ZrusBlokaci"))
            a->setText(ScreenToQString(state == 1 ? "Zrus blokaci \"účtování\""_win.str()
                                                  : "Nastav blokaci \"účtování\""_win.str()));
        if (name == QLatin1String("Sestavy1") && a->menu())
            for (QAction* r : a->menu()->actions())
                if (r->objectName() == QLatin1String("MesicniVyuctovani"))
                    r->setVisible(!SingleEntryBookkeeping);
    }
}

void TDialogVetyA::MenuItemClick(QObject* sender) {
    const QVariant tag = sender->property("tag");
    // An object without a tag property gives an invalid variant and is ignored. Without this test
    // toInt would turn it into command 0.
    if (tag.isValid()) HandleCommand(tag.toInt());
}

// The item count is renewed before the row is selected, so that a row just added to the list
// already exists in the view. A number that is not in the list leaves the selection as it was.
void TDialogVetyA::SelectDocument(std::int32_t number) {
    const std::int32_t row = list_->RowOfNumber(number);
    SetItemCount(list_->Count());
    if (row >= 0) SelectItem(row);
    Redraw();
}

// Returns true when the command is dealt with, which includes refusals with a message, and false
// while the window is locked. A break leads to the base class at the end, a return does not. The
// position is taken once, before the switch, and counts from 0, so calls that count documents from
// 1 receive p + 1.
bool TDialogVetyA::HandleCommand(int command) {
    if (Locked) return false;
    TDocumentFile& file = *DocumentFile;
    const int p = CurrentPosition();
    switch (command) {
        case kCmEdit:
        case kCmOpen:
            // This check serves both editing the header and opening the lines, since another
            // station may have cancelled the document after the list was read. The stale row is
            // dropped at once.
            if (p >= 0 && file.IsDeletedAt(p)) {
                ShowErrorBox("Doklad zrušen jinou stanicí"_kam);
                list_->RemoveEmptyDocument(file.DocumentNumberAt(p));
                SetItemCount(list_->Count());
                Redraw();
                return true;
            }
            // Past the check, editing the header is the base class's work; the rest of this case
            // concerns opening the lines.
            if (command == kCmEdit) break;
            if (p < 0) return true;
            file.GoToDocument(p + 1);
            // OpenDocumentLines takes its document from this global, not from the position passed
            // to it, so it must be set before the call.
            CurrentDocumentHeader = file.Rec;
            // A sale with an invoice changes that invoice when its lines change, so it is not
            // opened while another station holds the invoice.
            if (MovementCharacteristic(file.Rec.movementType) == 4 && file.Rec.invoiceNumber > 0 &&
                DocumentInvoiceHeldElsewhere(file.Rec.invoiceNumber)) {
                ShowErrorBox("Faktura je zabrána jinou stanicí"_kam);
                return true;
            }
            if (GlobalSettings.cashDeskMode && !CashDeskMayEdit(file.Rec)) return true;
            OpenDocumentLines(kCmOpen, p + 1);
            return true;
        // The base class runs the entry, and its outcome is read from the list object: NewDocument
        // asks for an empty lines window, PendingCommand for one over lines that may already
        // exist. NewDocument is cleared beforehand so that an earlier entry cannot be taken for
        // this one.
        case kCmNew: {
            DepreciationCoefficient = 0;
            list_->NewDocument = false;
            TListBoxDialog::HandleCommand(command);
            if (list_->NewDocument) {
                list_->NewDocument = false;
                OpenDocumentLines(kCmNewLines, 0);
            } else if (list_->PendingCommand == kCmGeneratedLines ||
                       list_->PendingCommand == kCmOpen) {
                const int pending = list_->PendingCommand;
                // Cleared before the lines window opens, so that the same request is not carried
                // out again after the next new document.
                list_->PendingCommand = 0;
                const int q = file.PositionOfDocument(CurrentDocumentHeader.number);
                // If the document is not found, 0 is passed, and RunLinesOfCurrentDocument looks
                // it up once more by its number.
                OpenDocumentLines(pending, q >= 0 ? q + 1 : 0);
            }
            return true;
        }
        case kCmNewLines:
            OpenDocumentLines(kCmNewLines, p + 1);
            return true;
        case kCmUnlock:
            list_->UnlockDocument(p);
            Redraw();
            return true;
        case 501: {
            std::string value;
            if (InputTextBox("Vyhledání dokladu"_kam, "Číslo dokladu"_kam, value,
                             DocumentNumberLength(), DocumentNumberLength()) == kResultOk) {
                list_->SearchNumber(TextToLong(value));
                SelectItem(list_->FoundIndex);
            }
            return true;
        }
        case 502:
        case 503:
        case 504: {
            // Commands 502, 503 and 504 become modes 1, 2 and 3; mode 0 is left to mean that no
            // search was asked for yet. The prompts start at index 0, hence the - 1 below.
            SearchMode = command - 501;
            const std::string prompts[] = {"Číslo faktury"_kam.str(), "Druh pohybu"_kam.str(),
                                           "Číslo firmy"_kam.str()};
            std::string value = SearchPattern;
            if (InputTextBox("Vyhledání dokladu"_kam, prompts[SearchMode - 1], value, 40, 40) !=
                kResultOk)
                return true;
            SearchPattern = value;
            SearchNext();
            return true;
        }
        case kCmRepeatSearch:
            SearchNext();
            return true;
        case kCmTransferBlock:
            if (p >= 0) list_->ToggleTransferBlock(p);
            Redraw();
            return true;
        case kCmReduce:
            // Only the reserved mode offers the item; a command posted outside it does nothing.
            if (!ReservedMode) return true;
            // The reduction is only noted here. OpenDocumentAgenda carries it out after the window
            // and the list are gone, so neither still refers to the file while it is being
            // reduced.
            ReductionRequested = true;
            SetModalResult(QDialog::Rejected);
            return true;
        case kCmDeleteDocument:
            if (!ReservedMode || p < 0) return true;
            list_->DeleteDocument(p);
            SetItemCount(list_->Count());
            Redraw();
            return true;
        case kCmRateSheet:
            EditExchangeRateSheet(this);
            return true;
        case kCmExtraCosts:
            SpreadExtraCosts(p);
            // The list keeps values it has read, so they are dropped before redrawing; otherwise
            // the rows could show amounts from before the change.
            list_->ClearCache();
            Redraw();
            return true;
        case kCmVatRecap: {
            if (p < 0) return true;
            file.GoToDocument(p + 1);
            const DocumentRecord header = file.Rec;
            const int c = MovementCharacteristic(header.movementType);
            // The menu hides the entry for other kinds, but a command can arrive without the menu,
            // so the kind is tested again on the record itself.
            if (c != 1 && c != 3) {
                ShowErrorBox("Daňová rekapitulace je jen pro nákup!!!"_kam);
                return true;
            }
            ShowDocumentVatRecap(header);
            return true;
        }
        case kCmReceiptCopy:
            // A number above 0 names the document to select; anything else leaves the list and the
            // selection alone.
            if (const std::int32_t number = CopyReceiptAsIssue(*list_, p); number > 0)
                SelectDocument(number);
            return true;
        case kCmRateRecalc:
            RecalculateByRate(p);
            return true;
        case kCmSearchMenu:
            MenuHledej->popup(mapToGlobal(rect().center()));
            return true;
        case kCmEet:
            ShowEetReceiptViewer();
            return true;
        case kCmFindReceivedInvoice:
            if (const std::int32_t number = FindReceivedInvoice(this); number > 0)
                SelectDocument(number);
            return true;
        case kCmCashVoucher:
            PrintPurchaseCashVoucher(p);
            list_->ClearCache();
            Redraw();
            return true;
        case 506:
        case 507: {
            if (p < 0) return true;
            const int c = list_->DocumentKindAt(p);
            if (c != 1 && c != 3 && c != 4) {
                ShowErrorBox("Pouze pro nákup a prodej!!!"_kam);
                return true;
            }
            // The document is held for as long as its statistics are edited, and released on the
            // same position. If another station has it, the command ends without a message.
            if (file.IsHeldByOtherStation(p)) return true;
            file.HoldDocumentAt(p);
            RunDocumentListCommand(command, p);
            file.ReleaseDocumentAt(p);
            Redraw();
            return true;
        }
        case 214:
        case 215:
        case 216:
        case 217:
            return true;  // the document extension of site forms: nothing fills it
        case 1311:
        case 1323:
        case 1341:
            // The reports are the main window's work and this window stays open; the
            // post-and-close command below sends its number the same way and then ends the window.
            PostToMainWindow(static_cast<std::uint16_t>(command));
            return true;
        case kCmPostAndClose:
            PostToMainWindow(static_cast<std::uint16_t>(command));
            SetModalResult(QDialog::Rejected);
            return true;
        case kCmSlipTransfer:
            RunDocumentListCommand(command, p);
            SetModalResult(QDialog::Rejected);
            return true;
        default:
            // Commands 204 to 207 print all the selected documents, while the picking list below
            // is printed for the current one alone.
            if (command >= 204 && command <= 207) {
                PrintSelectedDocuments(command);
                return true;
            }
            if (command == 222) {
                PrintFromDocumentList(command, p);
                return true;
            }
            // Any number not handled so far goes to the commands of other subsystems and counts as
            // handled even if none of them answers to it. Only 0 continues to the base class from
            // here.
            if (command != 0) {
                RunDocumentListCommand(command, p);
                return true;
            }
            break;
    }
    return TListBoxDialog::HandleCommand(command);
}

void TDialogVetyA::PrintSelectedDocuments(int command) {
    // The selection is copied into marks on the list first, and the printing loop reads the marks
    // alone, so a selection that changes during printing does not alter the run. With nothing
    // selected, nothing is printed.
    for (std::int32_t i = 0; i < list_->Count(); ++i) list_->SetMarked(i, IsSelected(i));
    // The first delivery note's answer to its VAT recapitulation question
    // holds for the rest of the run.
    std::optional<bool> vatRecap;
    for (std::int32_t i = 0; i < list_->Count(); ++i) {
        if (!list_->IsMarked(i)) continue;
        PrintFromDocumentList(command, list_->PositionAt(i), &vatRecap);
        // Each mark is removed once its document has been through printing, so none is left over
        // for the next run.
        list_->SetMarked(i, false);
    }
    ListBox->selectionModel()->clearSelection();
    Redraw();
}

// The refusals all come before the document is held, so an early return has nothing to release.
// Kind 5 is accepted as well as 4, but only a kind 4 document with an invoice number goes on to
// the invoice update.
void TDialogVetyA::RecalculateByRate(int p) {
    TDocumentFile& file = *DocumentFile;
    if (p < 0 || file.IsHeldByOtherStation(p)) return;
    file.GoToDocument(p + 1);
    const DocumentRecord header = file.Rec;
    if ((static_cast<std::uint16_t>(header.flags) & kDocTransferred) != 0) {
        ShowErrorBox("Nelze provést - faktura zúčtována do XW"_kam);
        return;
    }
    const int c = MovementCharacteristic(header.movementType);
    if (c != 4 && c != 5) {
        ShowErrorBox("Pro tento doklad nelze provést"_kam);
        return;
    }
    file.HoldDocumentAt(p);
    // The price list knows no supplier prices, so the rate moves no line
    // price; the invoice is brought up to date all the same.
    EditExchangeRateSheet(this);
    if (c == 4 && header.invoiceNumber > 0)
        UpdateInvoiceFromDocument(header, true, true, header.number);
    list_->ClearCache();
    Redraw();
    file.ReleaseDocument(header.number);
}

// Looks for the next match after the current row and wraps round, testing the current row last.
// With five rows and row 3 current, the order is 4, 0, 1, 2, 3. If nothing matches, the selection
// does not move.
void TDialogVetyA::SearchNext() {
    if (SearchMode == 0 || list_->Count() == 0) return;
    SetStatusInfo("Běží prohledávání souboru dat"_kam);
    const std::int32_t start = std::max(CurrentIndex(), 0);
    const std::int32_t count = list_->Count();
    TDocumentFile& file = *DocumentFile;
    for (std::int32_t k = 1; k <= count; ++k) {
        const std::int32_t row = (start + k) % count;
        // The search moves the file's shared current record, and r refers to that record directly,
        // so its values hold only until the next step of the loop.
        file.GoToDocument(list_->PositionAt(row) + 1);
        const DocumentRecord& r = file.Rec;
        const std::int32_t value = SearchMode == 1   ? r.invoiceNumber
                                   : SearchMode == 2 ? r.movementType
                                                     : r.firm;
        if (MatchesPattern(value, SearchPattern)) {
            SelectItem(row);
            break;
        }
    }
    SetStatusInfo("");
}

namespace {

// The records of a document along its chain, to tell whether the lines
// window changed anything.
std::vector<DocumentRecord> DocumentRecords(TDocumentFile& file, std::int32_t number) {
    std::vector<DocumentRecord> records;
    file.ForEachRecordOfDocument(file.FindDocument(number),
                                 [&](std::int32_t, const DocumentRecord& r) {
                                     records.push_back(r);
                                     // The callback returns false once the 256th record is stored,
                                     // which limits what is collected from one chain.
                                     return records.size() <= 255;
                                 });
    return records;
}

// The records are compared byte by byte and in order, so the same lines in another order count as
// a change. Two empty lists are equal without memcmp being called, since an empty vector may have
// no data pointer.
bool SameRecords(const std::vector<DocumentRecord>& a, const std::vector<DocumentRecord>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(DocumentRecord)) == 0);
}

// The lines window over the current document. A new document has no line
// yet: its header is the first line's base, and the window opens in entry
// mode. Position 0 means the document's first line.
void RunLinesOfCurrentDocument(int command, int position) {
    // A document that is not found gives -1 + 1 = 0, which the next test catches, so the window is
    // never opened without a valid position.
    if (position <= 0)
        position = DocumentFile->PositionOfDocument(CurrentDocumentHeader.number) + 1;
    if (position <= 0) return;
    RunDocumentLinesWindow(QApplication::activeWindow(), CurrentDocumentHeader, position,
                           command == kCmNewLines);
}

}  // namespace

// Carries one document through a visit to its lines window. What happens afterwards depends on two
// findings: whether any uncancelled line is left, and whether the records changed. The header is
// copied at the start, because the global may change while the window runs.
void TDialogVetyA::OpenDocumentLines(int command, int position) {
    TDocumentFile& file = *DocumentFile;
    const DocumentRecord header = CurrentDocumentHeader;
    // The coefficient is worked out for this movement type alone. The remainder takes off what
    // kHeldMark may add to the warehouse code, so a held record gives the same warehouse as a free
    // one.
    if (header.movementType == kMovementAcquisitionCostUse)
        ComputeDepreciationCoefficient(header.warehouse % kHeldMark);
    if (!SeznamDP || !SeznamDP->Find(header.movementType)) {
        ShowErrorBox("Neznámý druh pohybu!"_kam);
        return;
    }
    const int p = file.PositionOfDocument(header.number);
    if (p < 0) return;
    // For a newly entered document the test for another station's hold is skipped; for the other
    // commands a held document ends the visit here, before anything has been locked.
    if (command != kCmNewLines && file.IsHeldByOtherStation(p)) return;
    const bool invoiced =
        MovementCharacteristic(header.movementType) == 4 && header.invoiceNumber > 0;
    // From here to the end there is no return, so both the document and the invoice reach their
    // release. An early exit added below would leave them held for other stations.
    file.HoldDocument(header.number);
    // The invoice's mark is released at the end only when this station took
    // it here: a refused lock leaves the holder's mark alone.
    const bool invoiceHeld = invoiced && LockDocumentInvoice(header.invoiceNumber);
    if (MovementCharacteristic(header.movementType) == 4) TraceDocument(header);
    // Read after the hold and before the window opens, so the difference between the two readings
    // is what this visit did.
    const auto before = DocumentRecords(file, header.number);
    RunLinesOfCurrentDocument(command, position);
    const auto after = DocumentRecords(file, header.number);
    // Empty: no record written, or every line cancelled in the window.
    const bool empty = std::none_of(after.begin(), after.end(), [](const DocumentRecord& r) {
        return (static_cast<std::uint16_t>(r.flags) & kDocCancelled) == 0;
    });
    // Lines a generator wrote (a customer order, a job sheet) are already
    // there when the window opens: they count as entered, changed or not.
    const bool modified =
        !SameRecords(before, after) || (command == kCmGeneratedLines && !before.empty());
    // A cash purchase is invoiced at the value of its lines.
    if (!empty && MovementCharacteristic(header.movementType) == 11) {
        // Cancelled lines are left out and rounding is done once, on the total: 3 at 10.50 and 2
        // at 4.00 give 39.50.
        long double sum = 0;
        for (const DocumentRecord& r : after)
            if ((static_cast<std::uint16_t>(r.flags) & kDocCancelled) == 0)
                sum += static_cast<long double>(r.quantity) * static_cast<long double>(r.unitPrice);
        DocumentRecord first{};
        // The header is read afresh and only its invoiced price is replaced, so other values
        // stored in the meantime are kept. The write belongs before the release of the document.
        if (file.ReadDocumentHeader(header.number, first)) {
            first.invoicedPrice = RoundMoney(sum);
            file.WriteHeaderRecord(header.number, first);
        }
    }
    file.ReleaseDocument(header.number);
    // A document left without a line leaves the list.
    if (empty) list_->RemoveEmptyDocument(header.number);
    const bool fresh = command == kCmNewLines || command == kCmGeneratedLines;
    // The number is committed only for a document just created that kept a line. When no record
    // was written, the copied header stands in, because front() must not be called on an empty
    // vector.
    if (fresh && !empty) CommitDocumentNumber(after.empty() ? header : after.front());
    // The invoice follows when the lines changed or when none is left; a locked period leaves it
    // as it was.
    if (invoiced && (modified || empty) && !PeriodIsLocked()) {
        // Tells whether this very invoice was created along with the document. It is worked out
        // before EndDocumentInvoice closes that invoice's dialogue state.
        const bool createdHere =
            DialogInvoice.created && DialogInvoice.number == header.invoiceNumber;
        UpdateInvoiceAfterLines(after.empty() ? header : after.front(), empty, fresh, createdHere);
    }
    list_->Refresh();
    // Selecting by number matters here, since the refresh may have moved the row. A document that
    // has just been removed is simply not found.
    SelectDocument(header.number);
    // A cash sale at a cash desk opens its sales slip.
    const bool cashDesk = MovementCharacteristic(header.movementType) == 5 && SeznamDP &&
                          SeznamDP->Find(header.movementType) &&
                          (SeznamDP->Entry(SeznamDP->FoundIndex)->headerMask & 16) != 0;
    if (cashDesk && !empty) {
        // The document was released above and is held a second time for the slip. Testing for an
        // empty document first also guarantees that after.front() exists.
        file.HoldDocument(header.number);
        RunSalesSlipWindow(header.number, after.front(), !PeriodIsLocked(), true);
        list_->ClearCache();
        Redraw();
        file.ReleaseDocument(header.number);
    }
    // The invoice's mark is kept until its update and the sales slip are finished, and is given
    // back only if LockDocumentInvoice succeeded in this call.
    if (invoiceHeld) ReleaseDocumentInvoice(header.invoiceNumber);
    EndDocumentInvoice();
}

// The warehouse number counts from 1 and is checked before it is turned into a code. The
// preparations each stand on the one before, and a failure ends the call before the window is
// created.
void OpenDocumentAgenda(int n) {
    if (n < 1 || n > WarehouseCount()) return;
    CurrentWarehouse = WarehouseCodeAt(n);
    OpenDocumentFile(WorkingPeriod.MonthText);
    // The window's methods use DocumentFile without testing it again, so this check has to hold
    // before the window is built.
    if (!DocumentFile || !DocumentFile->OK()) return;
    if (!UseDocumentInvoiceList(WorkingPeriod.MonthText)) return;
    if (!RunDailyConsistencyTest(CurrentWarehouse)) return;
    // The month's item index of every warehouse is built when missing.
    OpenStockItemIndex(false);
    CloseStockItemIndex();
    auto list = std::make_unique<TSeznamA>();
    // The global points at the list for the length of the run. It is set back to null before the
    // list is destroyed, so it never points at a dead object.
    SeznamA = list.get();
    auto* window = new TDialogVetyA(nullptr, list.get());
    window->PlaceWindow();
    bool reduce = false;
    // The object must survive its own closing, because ReductionRequested is read after exec
    // returns; it is deleted by hand further down.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    OpenDocumentAgendaLists();
    window->exec();
    CloseDocumentAgendaLists();
    reduce = window->ReductionRequested;
    delete window;
    SeznamA = nullptr;
    list.reset();
    ReversalLines.clear();
    // The customer price list the line dialogs opened for this run.
    CloseCustomerPriceList();
    DepreciationCoefficient = 0;
    // Runs last, after the window, the list and the price list have been closed.
    if (reduce) ReduceMonthDocumentFile();
}

}  // namespace kavlen
