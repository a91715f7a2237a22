/*
 * Runs the list of a month's invoices: it builds the window's menus, hides or disables what the
 * settings and the period rule out, and sends the chosen command to the invoices. Commands meet in
 * HandleCommand, which passes them to the base list dialog, to the current invoice, to the whole
 * selection, or closes the window with the command as its result. The rows are empty placeholders
 * whose texts and headers come from the shared InvoiceList, so their number must be brought into
 * step whenever that list changes. RunInvoiceAgenda opens the document file, the invoice list and
 * the card file before the window and carries out the closing commands after it.
 */
#include "windows/sales/invoices/invoice_agenda_window.h"

#include <QAction>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_settings.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_list.h"
#include "sales/prints/delivery_note_print.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_translation.h"
#include "windows/accounting/handover/invoice_link_window.h"
#include "windows/accounting/handover/kof_handover_run.h"
#include "windows/accounting/handover/old_batches.h"
#include "windows/partners/partner_picker.h"
#include "windows/sales/cash_desk/eet/eet_receipt_viewer.h"
#include "windows/sales/invoices/invoice_discounts.h"
#include "windows/sales/invoices/invoice_documents.h"
#include "windows/sales/invoices/invoice_grid.h"
#include "windows/sales/invoices/invoice_header_editor.h"
#include "windows/sales/invoices/invoice_month_work.h"
#include "windows/sales/invoices/invoice_posting_marks.h"
#include "windows/sales/invoices/vat_discount_dialog.h"
#include "windows/sales/print_blocks/item_order_dialog.h"
#include "windows/sales/prints/invoice_mail_print.h"
#include "windows/sales/prints/invoice_print_command.h"

namespace kavlen {

// --- the heading and the customer search

std::string InvoiceListHeading(int numberLength) {
    std::string heading =
        "     faktura      ze dne      o d b ě r a t e l      fakt. cena    "_kam.str();
    // Longer invoice numbers push the columns to the right. For 8 digits two blanks go in front
    // and two trailing ones are cut, so the width stays the same; for 10 digits four go in front
    // and two are cut, so the heading grows by two. Other lengths keep the text as it is.
    if (numberLength == 8) heading = "  " + heading.substr(0, heading.size() - 2);
    if (numberLength == 10) heading = "    " + heading.substr(0, heading.size() - 2);
    return heading;
}

namespace {

constexpr std::size_t kSearchLength = 30;

}  // namespace

// Passes all 256 byte values once through the code page conversion and upper-casing and keeps the
// result as a table, so that comparing a name later costs one lookup per byte. This relies on the
// conversion giving one byte for each byte.
CustomerNameSearch::CustomerNameSearch(std::string_view storedText, int kind) : kind_(kind) {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) bytes[static_cast<std::size_t>(b)] = static_cast<char>(b);
    ConvertCPVar(bytes, FileCodePage, 4);
    UpperStrInPlace(bytes);
    std::memcpy(form_, bytes.data(), sizeof form_);
    // The text is folded with the same table as the names. Its trailing blanks must go, because
    // the input field is padded to 30 characters and the padding would otherwise have to match
    // too. A text of blanks only becomes empty and then matches every name.
    text_ = storedText.substr(0, kSearchLength);
    for (char& c : text_) c = static_cast<char>(form_[static_cast<unsigned char>(c)]);
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
}

// Kind 1 wants the name to begin with the text; any other kind accepts it anywhere. Only the first
// 30 bytes of the name are compared, so a text reaching beyond them is not found.
bool CustomerNameSearch::Matches(std::string_view storedName) const {
    char name[kSearchLength];
    const std::size_t length = std::min(storedName.size(), kSearchLength);
    for (std::size_t i = 0; i < length; ++i)
        name[i] = static_cast<char>(form_[static_cast<unsigned char>(storedName[i])]);
    const std::string_view form(name, length);
    if (kind_ == 1) return form.starts_with(text_);
    return form.find(text_) != std::string_view::npos;
}

bool CustomerNameMatches(std::string_view storedName, std::string_view storedText, int kind) {
    return CustomerNameSearch(storedText, kind).Matches(storedName);
}

// --- the list's lines

TInvoiceListLines::TInvoiceListLines() : TAccessCollection(100, 100) {
    Name = "Seznam faktur";
    CreateCache(40);
    Sync();
}

// Brings the number of placeholders to that of InvoiceList, or to zero without a list: with 12
// rows and 10 invoices the last two rows go. The cache is emptied even when the count already
// agrees, since an invoice may have changed behind an unchanged row.
void TInvoiceListLines::Sync() {
    const std::int32_t wanted = InvoiceList ? InvoiceList->Count() : 0;
    while (Count() < wanted) Insert(nullptr);
    while (Count() > wanted) AtDelete(Count() - 1);
    ClearCache();
}

void TInvoiceListLines::GetText(std::int32_t index, std::string& line) {
    line.clear();
    if (!InvoiceList || index < 0 || index >= InvoiceList->Count()) return;
    line = InvoiceList->GetText(index);
}

void TInvoiceListLines::SetNew(void* record) {
    auto* h = static_cast<InvoiceHeaderRecord*>(record);
    InvoiceList->SetNew(*h);
}

// Reads the header for editing and locks the invoice. The number is kept apart from the record
// because TakeIn uses it to find the invoice again and to unlock it. If the lock is refused,
// NoDialog is set and the number goes back to 0, so TakeIn neither writes nor unlocks anything.
void TInvoiceListLines::TakeOut(std::int32_t index, void* record) {
    auto* h = static_cast<InvoiceHeaderRecord*>(record);
    InvoiceList->ReadHeader(index, *h);
    editNumber_ = h->number;
    if (!InvoiceList->LockForEdit(*h)) {
        NoDialog = true;
        editNumber_ = 0;
        Sync();
    }
}

// Ends what SetNew or TakeOut began. StoredEdit becomes true only when a changed header was really
// written; HandleCommand reads it to decide whether the totals must be recalculated.
void TInvoiceListLines::TakeIn(void* record) {
    auto* h = static_cast<InvoiceHeaderRecord*>(record);
    StoredEdit = false;
    if (IsNew) {
        // A new invoice that was not accepted is never stored, and Current and LastStored move
        // only after a successful Store.
        if (Accepted && InvoiceList->Store(*h, true)) {
            InvoiceList->UnlockInvoice(h->number);
            Current = InvoiceList->IndexOfNumber(h->number);
            LastStored = h->number;
        }
    } else if (editNumber_ != 0) {
        if (Accepted) {
            // The position is looked up afresh by number, as the row may have moved since TakeOut.
            // If the invoice is no longer in the list, nothing is written.
            const int i = InvoiceList->IndexOfNumber(editNumber_);
            if (i >= 0) {
                InvoiceList->WriteHeader(i, *h);
                // The header edited last proposes its constant symbol, as a new one does.
                StoreLastConstantSymbol(h->constantSymbol);
                // The index entry carries the partner as well, so it has to follow the header just
                // written.
                InvoiceList->UpdateIndexEntry(InvoiceList->Entries[static_cast<std::size_t>(i)],
                                              h->partner);
                InvoiceList->RestampDocumentLines(*h);
                StoredEdit = true;
                LastStored = editNumber_;
            }
        }
        // Stands outside the test for acceptance: a cancelled edit holds the lock too and must
        // give it back.
        InvoiceList->UnlockInvoice(editNumber_);
        editNumber_ = 0;
    }
    Sync();
}

// Deletes the invoice at Current and does not use the record passed in. The rows are matched to
// the list whether or not the deletion succeeded.
bool TInvoiceListLines::ConfirmDelete(void* /*record*/) {
    const bool deleted = InvoiceList->Delete(Current);
    Sync();
    return deleted;
}

// Adds the ban for this one invoice to those the base class sets; the bans for the whole window
// are set in the constructor.
void TInvoiceListLines::DisabledCommands(std::int32_t index, CommandSet& commands) {
    TAccessCollection::DisabledCommands(index, commands);
    if (InvoiceList && InvoiceList->DeleteDisabled(index)) commands.Include(kCmDelete);
}

// SetNew, TakeOut and TakeIn cast their untyped buffer to InvoiceHeaderRecord, so the size given
// here must be that of the same type.
std::int32_t TInvoiceListLines::RecordSize() {
    return sizeof(InvoiceHeaderRecord);
}

// Reports only a change in the number of rows. Changed contents with an equal count give false,
// though Sync has emptied the cache by then.
bool TInvoiceListLines::Refresh() {
    const std::int32_t before = Count();
    Sync();
    return Count() != before;
}

// --- the window

namespace {

// One row of the popup menu. A positive tag is the command number, a negative one names a
// separator so that it can be hidden, and 0 marks the mail item; an empty key means no shortcut.
struct MenuItemSpec {
    const char* name;
    int tag;
    const char* key;
};

}  // namespace

TDialogFAK::TDialogFAK(QWidget* owner) : TListBoxDialog(owner) {
    setObjectName(QStringLiteral("DialogFAK"));
    setWindowTitle(ScreenToQString("Seznam pořízených faktur"_win.str()));
    Lines = new TInvoiceListLines();
    SetCollection(Lines);
    // The destructor deletes Lines, so the base dialog must not delete the collection as well.
    KeepCollection();
    ListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetHeading(ConvertCP(InvoiceListHeading(InvoiceNumberLength()), FileCodePage, ScreenCodePage));
    SetHelpContext(631);
    Faktura = AddButton("&Faktura"_kam, 0, 0);
    // The same tag as the first menu item, so the button and the item stand for one command.
    Faktura->setProperty("tag", 203);
    Hledani = AddButton("&Hledání"_kam, 0, 0);
    Button1 = AddButton("&EET"_kam, 0, 0);
    // The order matters: ApplyMenuVisibility looks up actions that BuildMenus has just created,
    // and the translation further down works on the finished menus.
    BuildMenus();
    ApplyMenuVisibility();
    std::string legend = std::string(" ") + InvoiceConfig.postedMark + " " +
                         (SingleEntryBookkeeping ? GetProgText(12, 6, "převedeno do KOF"_kam.str())
                                                 : GetProgText(12, 7, "zúčtováno"_kam.str())) +
                         " ";
    if (RemoteTransferIncludes(8) || GlobalSettings.lockInvoices)
        legend += std::string(1, InvoiceConfig.lockedMark) + " " +
                  GetProgText(12, 8, "blokováno"_kam.str());
    if (!IsCzechUI()) {
        setWindowTitle(ScreenToQString(GetProgText(12, 1, "Seznam pořízených faktur"_win.str())));
        SetHeading(GetProgText(
            12, 2,
            ConvertCP(InvoiceListHeading(InvoiceNumberLength()), FileCodePage, ScreenCodePage)));
        Faktura->setText(ScreenToQString(GetProgText(12, 3, "&Faktura"_win.str())));
        Hledani->setText(ScreenToQString(GetProgText(12, 4, "&Hledání"_win.str())));
        TranslatePopupMenu(13, MenuHledej, 2);
        TranslatePopupMenu(14, PopupMenu, 24);
    }
    SetStatusInfo(legend);
    CommandSet disabled;
    // Data of another station, an old period or a locked one can be looked at, but no invoice may
    // be added or removed.
    if (IsOtherStationData() || OldPeriod || PeriodIsLocked()) {
        disabled.Include(kCmNew);
        disabled.Include(kCmDelete);
    }
    if (SecurityRestricts(1)) disabled.Include(kCmDelete);
    // A satellite whose transfer carries the invoices leaves their accounting
    // marks and the writes to KOF to the main computer, unless it hands over
    // to accounting itself, over the network or the Internet.
    if (SatelliteMode && RemoteTransferIncludes(8) && !GlobalSettings.accountingTransferByNet)
        for (const int command : {156, 157, 158, 164, 165}) disabled.Include(command);
    SetDisabledCommands(disabled);
    // One factory serves both new and existing invoices. IsNew is read when the dialog is wanted,
    // not when the factory is set.
    DialogFactory = [this](TAccessCollection& list) {
        return WrapDialog(NewInvoiceHeaderEditor(this, InvoiceList.get(), list.IsNew));
    };
    SetItemCount(Lines->Count());
}

TDialogFAK::~TDialogFAK() {
    delete Lines;
}

void TDialogFAK::BuildMenus() {
    auto* menu = new QMenu(this);
    static const MenuItemSpec kItems[] = {{"&Položky", 203, "F2"},
                                          {"&Tisk", 204, "F3"},
                                          {"Tisk včetně &uč. rekap.", 802, "Alt+F3"},
                                          {"Tisk do Mailu", 0, "Ctrl+F3"},
                                          {"Ode&mknutí", 169, ""},
                                          {"Dodací &list", 159, ""},
                                          {"D&aňová rekapitulace", 155, ""},
                                          {"&Zpráva", 151, ""},
                                          {"&Doklady", 152, ""},
                                          {"&Sleva1", 153, ""},
                                          {"Sleva&2", 154, ""},
                                          {"Sazba &DPH", 162, ""},
                                          {"&Uplatnění slevy dle sazby DPH", 168, ""},
                                          {"Účet DAL", 166, "F8"},
                                          {"Od&blokování", 157, "F7"},
                                          {"Opakuj hledání", 801, "Alt+L"},
                                          {"Úh&rada", 171, "F4"},
                                          {"Kursovní lístek", 177, "F5"},
                                          {"-", -3, ""},
                                          {"Převod do Pokladny", 176, ""},
                                          {"-", -2, ""},
                                          {"Redukce dat", 174, ""},
                                          {"-", -1, ""},
                                          {"Zápis do &KOF", 158, ""},
                                          {"Opako&vat zápis do KOF", 165, ""},
                                          {"Test integrity dat", 175, ""},
                                          {"Přepočítání faktur", 494, ""}};
    for (const MenuItemSpec& item : kItems) {
        if (std::string_view(item.name) == "-") {
            QAction* separator = menu->addSeparator();
            separator->setProperty("tag", item.tag);
            continue;
        }
        // This row also brings a submenu, which the table cannot express, so its two variants are
        // added by hand right after the delivery note.
        if (std::string_view(item.name) == "Dodací &list") {
            menu->addAction(QString::fromUtf8(item.name))->setProperty("tag", 159);
            QMenu* sub = menu->addMenu(QStringLiteral("&Nákladní list"));
            sub->addAction(QStringLiteral("Varianta &A"))->setProperty("tag", 160);
            sub->addAction(QStringLiteral("Varianta B"))->setProperty("tag", 161);
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.name));
        action->setProperty("tag", item.tag);
        if (*item.key) action->setShortcut(QKeySequence(QString::fromUtf8(item.key)));
        // The mail item has no command number; it is recognised by this pointer in Action,
        // MenuItemClick and ApplyMenuVisibility.
        if (item.tag == 0) MailAction = action;
    }
    SetPopupMenu(menu);
    MenuHledej = new QMenu(this);
    MenuHledej->addAction(QStringLiteral("dle čísla faktury"))->setProperty("tag", 501);
    MenuHledej->addAction(QStringLiteral("dle názvu odběratele"))->setProperty("tag", 502);
    // This menu is not handed to SetPopupMenu, so its actions are connected here. The tag is read
    // at the moment of the click.
    for (QAction* action : MenuHledej->actions())
        connect(action, &QAction::triggered, this,
                [this, action] { HandleCommand(action->property("tag").toInt()); });
    connect(Hledani, &QPushButton::clicked, this, [this] { PopupMenuCentered(MenuHledej); });
    connect(Button1, &QPushButton::clicked, this, [] { ShowEetReceiptViewer(); });
}

// Searches the popup menu and its submenus in depth and returns the first action with the tag, or
// null. An action without a tag property also reads as 0, as the one that opens the submenu does;
// for 0 only MailAction is therefore accepted.
QAction* TDialogFAK::Action(int tag) const {
    std::function<QAction*(QMenu*)> find = [&](QMenu* m) -> QAction* {
        for (QAction* a : m->actions()) {
            if (a->menu()) {
                if (QAction* s = find(a->menu())) return s;
            } else if (a->property("tag").toInt() == tag && (tag != 0 || a == MailAction)) {
                return a;
            }
        }
        return nullptr;
    };
    return PopupMenu ? find(PopupMenu) : nullptr;
}

// Only hides, and never shows an item again, so it expects freshly built menus.
void TDialogFAK::ApplyMenuVisibility() {
    auto hide = [this](int tag) {
        if (QAction* a = Action(tag)) a->setVisible(false);
    };
    if (ParamValues.accountingTreeMode) {
        hide(158);
        hide(157);
    }
    if (SingleEntryBookkeeping) hide(166);
    if (!SatelliteMode) hide(165);
    if (IsOtherStationData()) hide(151);
    if (!GlobalSettings.recapWithVatOnRequest) {
        if (QAction* a = Action(802)) {
            a->setVisible(false);
            // With the tag set to 0 the action runs nothing even if it is triggered, because
            // MenuItemClick passes on positive tags only.
            a->setProperty("tag", 0);
        }
    }
    if (!ReservedMode) {
        hide(174);
        // The separator goes with the item it sets apart, so no stray line remains in the menu.
        hide(-2);
    }
    if (!Par52CashInvoices()) {
        hide(176);
        hide(-3);
    }
    hide(177);
    // In a locked period the items, the print and the mail print stay. The loop covers the top
    // level only, which is enough: the action that opens the submenu is hidden, and the separators
    // go because of their negative tags.
    if (PeriodIsLocked()) {
        for (QAction* a : PopupMenu->actions()) {
            const int tag = a->property("tag").toInt();
            if (tag != 203 && tag != 204 && a != MailAction) a->setVisible(false);
        }
    }
}

// The sender may be a button as well as a menu action, so the tag is read from the object itself.
// The mail item has to be tested first, since its tag of 0 would be ignored below. Separators have
// negative tags and run nothing.
void TDialogFAK::MenuItemClick(QObject* sender) {
    auto* action = qobject_cast<QAction*>(sender);
    if (action == MailAction) {
        RunInvoiceMailPrint(*this);
        return;
    }
    const int tag = sender ? sender->property("tag").toInt() : 0;
    if (tag > 0) HandleCommand(tag);
}

// Shift+F9 locks or unlocks invoices through command 172. The key is swallowed even when locking
// is switched off, so it does not reach the list; with a further modifier held it is not taken.
bool TDialogFAK::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F9 && key->modifiers() == Qt::ShiftModifier) {
            if (GlobalSettings.lockInvoices) HandleCommand(172);
            return true;
        }
    }
    return TListBoxDialog::eventFilter(watched, event);
}

// The gate before a command touches an invoice: false means the user has been told why, or that
// the index points to no invoice. An invoice deleted by another station is also taken out of the
// list here, so row positions may differ after a false result.
bool TDialogFAK::CheckInvoiceFree(int index) {
    if (!InvoiceList || index < 0 || index >= InvoiceList->Count()) return false;
    // Copied before DropEntry, which changes the list the entry comes from.
    const std::int32_t number = InvoiceList->Entries[static_cast<std::size_t>(index)].number;
    if (InvoiceList->IndexEntryDeleted(number)) {
        InvoiceList->DropEntry(number);
        ShowErrorBox("Faktura zrušena jinou stanicí"_kam);
        Lines->Sync();
        SetItemCount(Lines->Count());
        return false;
    }
    if (!InvoiceList->NotInUseElsewhere(number)) {
        ShowErrorBox("Faktura je zabrána jinou stanicí"_kam);
        return false;
    }
    return true;
}

// Opens the invoice at the index, runs one command on it and closes it again. If another station
// holds one of the invoice's documents, the command is left out without a message. The
// confirmation belongs to the caller, so that what command 157 leaves in it reaches the next
// invoice of a selection.
void TDialogFAK::RunInvoiceCommand(int command, int index, int& confirmation) {
    if (!CheckInvoiceFree(index)) return;
    TInvoiceDoc invoice;
    invoice.OpenAt(index);
    bool skip = false;
    if (DocumentFile) {
        // Comes before the lookups, so that positions and holds are read from the refreshed index.
        DocumentFile->RefreshIndex();
        for (std::int32_t d : invoice.Documents()) {
            // Numbers of 0 or less name no document and are passed over.
            if (d <= 0) continue;
            const int p = DocumentFile->PositionOfDocument(d);
            if (p > 0 && DocumentFile->IsHeldByOtherStation(p)) {
                skip = true;
                break;
            }
        }
    }
    if (!skip) {
        switch (command) {
            case 152:
                EditInvoiceDocuments(invoice);
                break;
            case 156:
                MarkInvoiceForReversal(invoice);
                break;
            case 157:
                ReleaseInvoiceForPosting(invoice, confirmation);
                break;
            case 171:
                EditInvoicePayment(invoice);
                break;
            case 172:
                ToggleInvoiceLock(invoice);
                break;
            case 173:
                RecalculateInvoiceTotals(invoice);
                break;
            case 203:
                EditInvoiceItems(invoice);
                break;
            case 151:
                EditInvoiceMessageCommand(invoice);
                break;
            case 153:
                EditInvoiceDiscount(invoice, 1);
                break;
            case 154:
                EditInvoiceDiscount(invoice, 2);
                break;
            case 155:
                ShowVatRecap(invoice);
                break;
            case 162:
                EditInvoiceVatRate(invoice);
                break;
            case 166:
                EditRevenueAccount(invoice);
                break;
            case 168:
                EditVatRateDiscount(invoice);
                break;
            case 204:
            case 802:
                PrintInvoiceDocument(invoice, command == 802);
                break;
            case 159:
            case 160:
            case 161:
                // A negative order means nothing is to be printed. The command number goes along
                // to tell the delivery note, 159, from the two variants, 160 and 161.
                if (const int order = AskItemOrder(nullptr); order >= 0)
                    PrintInvoiceDeliveryNote(invoice.Header, command, order);
                break;
            default:
                break;  // 177, the exchange-rate list: nothing
        }
    }
    // Reached on the skipped path too, so the opened invoice is closed in either case. The row's
    // cached text is dropped before the redraw, or the old values would still be shown.
    invoice.Done();
    Lines->DropCached(index);
    Redraw();
}

// Runs a command on the selected invoices from top to bottom, or on the current one if none is
// selected. Command 157 needs its program option; without it nothing runs and the selection is
// cleared.
void TDialogFAK::RunOverSelection(int command) {
    if (command == 157 && !ProgramOptionOn(kOptInvoiceUnblocking)) {
        ShowErrorBox("Provádět odblokování je zakázáno!!!"_kam);
        ListBox->clearSelection();
        return;
    }
    RefreshFlag = false;
    // One variable for the whole run, so that it keeps its value from one invoice to the next.
    int confirmation = 0;
    int last = 0;
    // The rows are gathered before the first command runs, so a selection that changes on the way
    // does not alter the set.
    std::vector<int> selected;
    for (int i = 0; i < Lines->Count(); ++i)
        if (IsSelected(i)) selected.push_back(i);
    if (selected.empty() && CurrentIndex() >= 0) selected.push_back(CurrentIndex());
    for (int i : selected) {
        RunInvoiceCommand(command, i, confirmation);
        last = i;
    }
    RefreshFlag = true;
    SelectItem(last);
}

// Returns true when the command has been dealt with, which includes a refusal by CheckInvoiceFree
// and a dialog the user cancelled.
bool TDialogFAK::HandleCommand(int command) {
    if (command == kCmEdit || command == kCmDelete) {
        if (!CheckInvoiceFree(CurrentIndex())) return true;
    }
    bool handled = false;
    if (command == kCmEdit || command == kCmNew || command == kCmDelete) {
        // Cleared beforehand because TakeIn may not run at all, and a value left from an earlier
        // edit would then start a recalculation.
        Lines->StoredEdit = false;
        handled = TListBoxDialog::HandleCommand(command);
        Lines->Sync();
        SetItemCount(Lines->Count());
        if (command != kCmEdit && Lines->Count() > 0) {
            // After a new invoice the row is found by its number, since its place depends on the
            // list; after a deletion Current is used. A number not found gives -1, which becomes
            // the first row.
            const int i = command == kCmNew && Lines->LastStored != 0
                              ? InvoiceList->IndexOfNumber(Lines->LastStored)
                              : Lines->Current;
            SelectItem(std::max(i, 0));
        }
        if (command != kCmEdit || !Lines->StoredEdit) return handled;
        // A stored header edit goes on as command 173, so the totals are recalculated from the new
        // header. The switch below works on the current row, which is why the edited invoice has
        // to be selected first.
        command = 173;
        SelectItem(InvoiceList->IndexOfNumber(Lines->LastStored));
    }
    int confirmation = 0;
    switch (command) {
        case 151:
        case 152:
        case 153:
        case 154:
        case 155:
        case 159:
        case 160:
        case 161:
        case 162:
        case 166:
        case 168:
        case 171:
        case 173:
        case 177:
        case 203:
            RunInvoiceCommand(command, CurrentIndex(), confirmation);
            return true;
        // These commands take the whole selection; the group above acts on the current row alone.
        case 156:
        case 157:
        case 172:
        case 204:
        case 802:
            RunOverSelection(command);
            return true;
        // Not run here: the window closes with the command as its result, and RunInvoiceAgenda
        // carries it out.
        case 158:
        case 164:
        case 174:
            SetModalResult(command);
            return true;
        case 165:
            OldBatches();
            return true;
        case 175:
            RunInvoiceLinkTest(true);
            Redraw();
            return true;
        case 494:
            ReportSkippedInvoices(RecalculateInvoices());
            Redraw();
            return true;
        case 176:
            ReportSkippedInvoices(TransferCashInvoices());
            Redraw();
            if (Lines->Count() > 0) SelectItem(0);
            return true;
        case 169:
            InvoiceList->AskUnlock(CurrentIndex());
            Redraw();
            return true;
        case 501: {
            std::string text(10, ' ');
            if (InputTextBox("Vyhledání faktury"_win, "Číslo faktury"_win, text, 10, 10) != 1)
                return true;
            // The field is ten characters wide and filled with blanks, which are stripped before
            // the text is turned into a number.
            const int i = InvoiceList->IndexOfNumber(TextToLong(StripChar('B', ' ', text)));
            if (i < 0)
                ShowProgramError(1);
            else
                SelectItem(i);
            return true;
        }
        case 502: {
            // The text is blanked only when no name search came before, so a repeated search
            // offers the last text again, and command 801 can go on with it without asking.
            if (SearchMode != 1) SearchText = std::string(30, ' ');
            SearchMode = 1;
            if (AskPartnerSearchText(SearchText, 30, SearchKind) != 1) return true;
            SearchStep();
            return true;
        }
        case 801:
            SearchStep();
            return true;
        default:
            return handled;
    }
}

// Looks for the next matching customer after the start, wraps round at the end and tests the start
// itself last: with 5 invoices and start 3 the order is 4, 0, 1, 2, 3. The start is therefore
// returned again if it is the only match. No match or an empty list gives -1.
int SearchInvoiceCustomer(int start, std::string_view storedText, int kind) {
    const int count = InvoiceList ? InvoiceList->Count() : 0;
    if (count == 0) return -1;
    start = std::clamp(start, 0, count - 1);
    int i = start;
    const CustomerNameSearch search(storedText, kind);
    // A single reader is passed to all header reads of the loop instead of being made anew for
    // each one.
    TSeznamFAK::HeaderRunReader run = InvoiceList->HeaderRun();
    InvoiceHeaderRecord h{};
    do {
        i = (i + 1) % count;
        InvoiceList->ReadHeader(i, h, run);
        if (search.Matches(h.customerName.View())) return i;
    } while (i != start);
    return -1;
}

// Goes on from the current row, so each call moves to the next match. Without a current row it
// starts from 0, and row 0 is then tested last. When nothing is found the selection stays where it
// is.
void TDialogFAK::SearchStep() {
    if (SearchMode != 1 || Lines->Count() == 0) return;
    ShowStatusHint("Běží prohledávání souboru dat"_kam);
    const int found = SearchInvoiceCustomer(std::max(CurrentIndex(), 0), SearchText, SearchKind);
    if (found >= 0) SelectItem(found);
    ClearStatusHint();
}

// Each file must be usable before the next is opened, and the window is made only when all three
// are ready.
void RunInvoiceAgenda(QWidget* owner) {
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!DocumentFile || !DocumentFile->OK()) return;
    UseInvoiceList(WorkingPeriod.MonthText);
    if (!InvoiceList || !InvoiceList->MonthFileUsable()) return;
    if (!OpenCardFile(CurrentWarehouse)) return;
    auto* window = new TDialogFAK(owner);
    const int result = ExecuteDialog(window);
    // The hand-over and the reduction run after the window has closed but before the card file and
    // the invoice list are released. Results 158 and 164 differ only in the flag they pass on; any
    // other result does nothing more.
    if (result == 158) KofHandOver(false);
    if (result == 164) KofHandOver(true);
    if (result == 174) ReduceInvoiceMonth();
    CloseCardFile();
    FreeCurrentInvoiceList();
}

}  // namespace kavlen
