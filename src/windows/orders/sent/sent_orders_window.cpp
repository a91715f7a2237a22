/*
 * Runs two nested windows: the list of sent orders and, from it, the lines of one order. A command
 * of the list window reaches the lambda in RunSentOrders, which opens the lines, prints, or hands
 * the command back to the window by returning false. Opening the lines goes through
 * OpenSentOrderLinesOf: it marks the order as held in the file, loads SentOrderLines, runs the
 * window over them, then frees them and writes the result back. The file is locked only around the
 * two short read-and-store steps, so the flag and not the lock keeps other stations out while the
 * user edits. SentOrderLines and SentOrderPartner are shared state that belongs to the one order
 * being edited.
 */
#include "windows/orders/sent/sent_orders_window.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "orders/sent/sent_order_form.h"
#include "orders/sent/sent_order_lines.h"
#include "orders/sent/sent_order_reports.h"
#include "orders/sent/sent_orders.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"
#include "windows/orders/sent/sent_order_editors.h"

namespace kavlen {

// Set by RunSentOrderLines before its window is built and not reset afterwards, so it is
// meaningful only while that window runs.
std::int32_t SentOrderPartner = 0;

namespace {

// Serves twice in each window: as the set of commands offered and, when the period is locked, as
// the set taken away. A command added here is therefore blocked in a locked period too.
CommandSet EditCommands() {
    CommandSet commands;
    commands.Include(kCmEdit);
    commands.Include(kCmNew);
    commands.Include(kCmDelete);
    return commands;
}

}  // namespace

// ---------------------------------------------------------------- lines window

TObjOPolDialog::TObjOPolDialog(QWidget* owner) : TListBoxDialog(owner) {
    setObjectName(QStringLiteral("TObjOPolDialog"));
}

void TObjOPolDialog::SetupControls() {
    Nabidka->hide();
    Nabidka->setEnabled(false);
    // The note button takes the very place of the Nabidka button, which is why that one is hidden
    // first.
    Poznamka = AddButton("Po&známka"_kam, Nabidka->x(), Nabidka->y());
    Poznamka->setObjectName(QStringLiteral("Poznamka"));
    // The number 305 is also kCmOpenBySupplier of the orders window. They do not clash because
    // each window has an OnCommand of its own.
    Poznamka->setProperty("tag", kCmNewNote);
}

void TObjOPolDialog::MenuItemClick(QObject* sender) {
    NewButtonClick(qobject_cast<QPushButton*>(sender));
}

// Expects SentOrderLines to be loaded already and does nothing without it. Of the record only
// firstLine is changed, and only in memory; storing it is left to the caller.
void RunSentOrderLines(SentOrderRecord& order) {
    if (!SentOrderLines) return;
    SentOrderPartner = order.partner;
    std::string caption = "Objednávka číslo: "_kam.str() + order.key.Str();
    if (caption.size() > 40) caption.resize(40);
    std::string heading = "    sklad " + ScreenToFile(ItemCodeHeading()) + " " +
                          ScreenToFile(ItemNameHeading()) + "    objednáno      vykryto "_kam.str();
    if (heading.size() > 80) heading.resize(80);
    auto* window = new TObjOPolDialog(MainWindowWidget);
    window->setWindowTitle(ScreenToQString(FileToScreen(caption)));
    window->SetCollection(SentOrderLines);
    // The list must outlive the window: its first line is read below, and OpenSentOrderLinesOf
    // still checks its coverage before freeing it.
    window->KeepCollection();
    window->SetHeading(FileToScreen(heading));
    window->SetHelpContext(468);
    window->Commands = EditCommands();
    // Notes and goods lines share one list but have different edit dialogs, so the choice is made
    // from EditingNote each time a dialog is needed.
    window->DialogFactory = [](TAccessCollection& collection) {
        if (static_cast<sent::TPolozkyObj&>(collection).EditingNote)
            return WrapDialog(new TPoznObjEdit(MainWindowWidget));
        return WrapDialog(new sent::TObjPolEdit(MainWindowWidget));
    };
    // A new note is an ordinary kCmNew with NoteFlag raised just before and dropped right after.
    // Each other command drops the flag as well and returns false, which leaves the work to the
    // window.
    window->OnCommand = [](int command, TListBoxDialog& w) {
        auto* lines = static_cast<sent::TPolozkyObj*>(w.GetCollection());
        if (command != kCmNewNote) {
            lines->NoteFlag = false;
            return false;
        }
        lines->NoteFlag = true;
        w.ExecuteCommand(kCmNew);
        lines->NoteFlag = false;
        return true;
    };
    window->FinishCreation();
    window->SelectItem(SentOrderLines->Count() - 1);
    if (PeriodIsLocked()) {
        window->SetDisabledCommands(EditCommands());
        // kCmNewNote is not in EditCommands, so the note button has to be disabled separately.
        if (window->Poznamka) window->Poznamka->setEnabled(false);
    }
    ExecuteDialog(window);
    // Editing may have changed which line comes first, so the link is taken from the list again.
    order.firstLine = SentOrderLines->FirstLine();
}

void OpenSentOrderLinesOf(TObjednavkyO& orders, std::int32_t index) {
    if (index < 0 || index >= orders.Count()) return;
    SentOrderFile& file = orders.Orders();
    SentOrderRecord order{};
    order.key.Assign(orders.KeyAt(index), true);
    // Reading, testing and setting the mark happen under one lock. Otherwise two stations could
    // both find the order free and both open it.
    file.LockWhole();
    bool found = false;
    file.ReadIS(&order, found);
    // A record that is gone or no longer active is refused with the same message as one that is
    // held.
    if (!found || !(order.flags & kSentOrderActive) || (order.flags & kSentOrderHeld)) {
        file.UnlockWhole();
        ShowErrorBox("Tato objednávka je otevřena jinou stanicí!"_kam);
        return;
    }
    order.flags |= kSentOrderHeld;
    file.Store(&order, true);
    // The lock ends before the window runs, so other stations can go on working with the other
    // orders; kSentOrderHeld now guards this one.
    file.UnlockWhole();

    LoadSentOrderLines(order, orders.Year2(), &file);
    RunSentOrderLines(order);
    // Must come before FreeSentOrderLines, as it reads the lines.
    const bool covered = AllSentLinesCovered(*SentOrderLines);
    FreeSentOrderLines();

    file.LockWhole();
    // The record is read afresh instead of storing the copy from before the window, so changes
    // made to its other fields meanwhile survive. Only the first-line link and the covered and
    // held flags are replaced; an order that has vanished is not stored again.
    SentOrderRecord stored{};
    stored.key = order.key;
    file.ReadIS(&stored, found);
    if (found) {
        stored.firstLine = order.firstLine;
        stored.flags = static_cast<std::uint8_t>(covered ? stored.flags | kSentOrderCovered
                                                         : stored.flags & ~kSentOrderCovered);
        stored.flags &= static_cast<std::uint8_t>(~kSentOrderHeld);
        file.Store(&stored, true);
    }
    file.UnlockWhole();
    // The record was changed directly in the file, so what the list has cached of it may be out of
    // date.
    orders.ClearCache();
}

// ---------------------------------------------------------------- orders window

TDialogObj::TDialogObj(QWidget* owner) : TListBoxDialog(owner) {
    setObjectName(QStringLiteral("TDialogObj"));
}

void TDialogObj::SetupControls() {
    const QRect place = Nabidka->geometry();
    const int step = place.height() + 6;
    // The two buttons are stacked upwards from Konec. With a button height of 24 the step is 30,
    // so for Konec at 300 Objednavka lies at 240 and Tisk at 270.
    Objednavka = AddButton("O&bjednávka"_kam, place.x(), Konec->y() - 2 * step);
    Objednavka->setObjectName(QStringLiteral("Objednavka"));
    Objednavka->setProperty("tag", kCmOrderLines);
    Tisk = AddButton("&Tisk"_kam, place.x(), Konec->y() - step);
    Tisk->setObjectName(QStringLiteral("Tisk"));
    Tisk->setProperty("tag", kCmOrderPrint);
}

void TDialogObj::MenuItemClick(QObject* sender) {
    if (Locked || !sender) return;
    // The command number travels in the button's "tag" property set in SetupControls; a sender
    // without one yields 0.
    HandleCommand(sender->property("tag").toInt());
}

void TDialogObj::UpdateOwnButtons() {
    const bool any = GetCollection() && GetCollection()->Count() > 0;
    if (Objednavka) Objednavka->setEnabled(any);
    if (Tisk) Tisk->setEnabled(any);
}

void RunSentOrders() {
    // The lambdas below capture this plain pointer, so the list has to live as long as the window
    // does.
    auto* orders = new TObjednavkyO(WorkingPeriod.Year2);
    auto* window = new TDialogObj(MainWindowWidget);
    window->setWindowTitle(ScreenToQString(FileToScreen("Seznam odeslaných objednávek"_kam)));
    window->SetCollection(orders);
    window->SetHeading(
        FileToScreen(" objednávka   ze dne      o d b ě r a t e l      termín  "_kam));
    window->SetHelpContext(640);
    window->Commands = EditCommands();
    window->DialogFactory = [orders](TAccessCollection& collection) {
        return WrapDialog(new TObjOEditDialog(MainWindowWidget, *orders, collection.IsNew));
    };
    auto* popup = new QMenu(window);
    AddCommandItem(popup, FileToScreen("&Objednávka"_kam), kCmOrderLines, QKeySequence(Qt::Key_F2));
    QMenu* list = popup->addMenu(ScreenToQString(FileToScreen("&Soupis objednávek"_kam)));
    AddCommandItem(list, FileToScreen("měsíční"_kam), kCmMonthOrders);
    AddCommandItem(list, FileToScreen("roční"_kam), kCmYearOrders);
    QMenu* open = popup->addMenu(ScreenToQString(FileToScreen("&Nevykryté objednávky"_kam)));
    AddCommandItem(open, FileToScreen("dle položek"_kam), kCmOpenByItem);
    AddCommandItem(open, FileToScreen("dle firem"_kam), kCmOpenBySupplier);
    AddCommandItem(popup, FileToScreen("&Tisknout údaje"_kam), kCmFormColumns);
    window->SetPopupMenu(popup);
    window->OnCommand = [orders](int command, TListBoxDialog& w) {
        auto& self = static_cast<TDialogObj&>(w);
        switch (command) {
            case kCmOrderLines:
                OpenSentOrderLinesOf(*orders, w.CurrentIndex());
                break;
            case kCmOrderPrint:
                PrintSentOrder(*orders, w.CurrentIndex());
                break;
            case kCmMonthOrders:
                PrintSentOrderList(1);
                break;
            case kCmYearOrders:
                PrintSentOrderList(2);
                break;
            case kCmOpenByItem:
                PrintOpenSentOrders(1);
                break;
            case kCmOpenBySupplier:
                PrintOpenSentOrders(2);
                break;
            case kCmFormColumns:
                EditOrderFormColumns();
                break;
            default:
                self.UpdateOwnButtons();
                return false;
        }
        // The commands that break out of the switch end here. Opening the lines may have changed
        // the order's covered flag and cleared the cache, so the list is drawn again.
        w.Redraw();
        self.UpdateOwnButtons();
        return true;
    };
    window->FinishCreation();
    if (orders->Count() > 0) window->SelectItem(orders->Count() - 1);
    // Only editing is blocked; the lines and the prints stay reachable, and the lines window
    // applies the same lock to itself.
    if (PeriodIsLocked()) window->SetDisabledCommands(EditCommands());
    window->UpdateOwnButtons();
    ExecuteDialog(window);
}

}  // namespace kavlen
