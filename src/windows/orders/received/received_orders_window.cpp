/*
 * Shows the received orders of the working period as a list dialog and carries out what the user
 * picks there. Buttons, popup menu items and function keys all come down to a command number,
 * which one handler turns into a search, a printout, a report, an edit of the order's lines or a
 * repair of the order. The exception is the archive of taken-over batches, which its menu item
 * opens directly. The order collection is shared: it is created before the window, used by the
 * handler while the window runs, and freed only afterwards. Commands that change orders depend on
 * a check made once at opening.
 */
#include "windows/orders/received/received_orders_window.h"

#include <QMenu>
#include <QPushButton>
#include <memory>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/received/order_box_check.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_print.h"
#include "orders/received/received_orders.h"
#include "stock/documents/note_files.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "windows/codelists/exchange_rate_sheet.h"
#include "windows/orders/received/order_batches.h"
#include "windows/orders/received/order_header_dialog.h"
#include "windows/orders/received/order_lines_window.h"
#include "windows/orders/received/received_order_reports.h"
#include "windows/transfer/mailbox_window.h"

namespace kavlen {

namespace {

constexpr int kCmSearchCustomer = 17;
constexpr int kCmOrderLines = 203;
constexpr int kCmReportOrders = 300;
constexpr int kCmReportUnfilledItemised = 302;
constexpr int kCmReportUnfilledSummed = 303;
constexpr int kCmReportUnfilledWithNotes = 304;
constexpr int kCmReportUnfilledByCustomer = 305;
constexpr int kCmReportLostLines = 322;
constexpr int kCmReportUnfilledOfDay = 325;
constexpr int kCmSubtotalKey = 309;
constexpr int kCmBoxCheck = 315;
// The three print commands must stay consecutive and in the order of OrderPrintKind: the handler
// subtracts the first from the command, so 306 gives kind 0, 307 kind 1 and 308 kind 2.
constexpr int kCmPrintDeliveryNote = 306;
constexpr int kCmPrintOffer = 307;
constexpr int kCmPrintCopy = 308;
constexpr int kCmExchangeRates = 312;
constexpr int kCmUnlock = 316;
constexpr int kCmRepriceByRate = 317;
constexpr int kCmRestoreLostLines = 321;
constexpr int kCmClearMark40 = 324;
constexpr int kCmFetchFromMailbox = 323;
constexpr int kCmRepeatSearch = 801;

// The customer searched for last, kept between openings.
std::string LastCustomerSearch;

// Turns a click into a command by the "tag" property of the control that sent it, so one slot
// serves the buttons that ShowReceivedOrders adds.
class TDoObjListBox : public TListBoxDialog {
public:
    explicit TDoObjListBox(QWidget* owner) : TListBoxDialog(owner) {}
    void MenuItemClick(QObject* sender) override {
        // A sender without the property yields 0 here, so 0 means "no command" and cannot be used
        // as a command number.
        if (const int tag = sender->property("tag").toInt(); tag != 0) HandleCommand(tag);
    }
};

// Looks for the number held in LastCustomerSearch, starting after the selected row. Because a hit
// becomes the new selection, running it again moves on to the customer's next order. When nothing
// is found the selection stays where it was.
void Search(TObjednavky& orders, TListBoxDialog& window) {
    const auto customer =
        static_cast<std::int32_t>(TextToLong(StripChar('B', ' ', LastCustomerSearch)));
    window.SetStatusInfo("Běží prohledávání souboru dat"_kam);
    const std::int32_t found = SearchOrderByCustomer(orders, window.CurrentIndex(), customer);
    window.SetStatusInfo("");
    if (found >= 0) window.SelectItem(found);
}

// The order is taken out as for an edit (an order another station holds is
// refused and keeps its mark) and stored again without the mark.
void ClearOrderMark40(TObjednavky& orders, std::int32_t index) {
    // The caller passes the window's current index unchecked, so an empty selection has to be
    // stopped here.
    if (index < 0 || index >= orders.Count()) return;
    OrderRecord order{};
    // IsNew and Accepted are state of the collection, not arguments, so each must be set before
    // the TakeOut or TakeIn it belongs to.
    orders.IsNew = false;
    orders.TakeOut(index, &order);
    if (orders.LockState != kLockTaken) return;
    // Only the bit of this mark is cleared and the other flags survive. The cast is needed because
    // the operands of & are promoted to int.
    order.flags = static_cast<std::int16_t>(order.flags & ~kOrderMark40);
    orders.Accepted = true;
    orders.TakeIn(&order);
}

}  // namespace

// Returns the index of the customer's next order after `current`, or -1. The search wraps around
// the end and looks at the current row last, so a customer with a single order is found again.
// With 5 orders and current 3, the rows are visited as 4, 0, 1, 2, 3.
std::int32_t SearchOrderByCustomer(TObjednavky& orders, std::int32_t current,
                                   std::int32_t customer) {
    const std::int32_t count = orders.Count();
    // A customer number of zero or less is refused, otherwise 0 would match orders stored without
    // a customer.
    if (customer <= 0 || count == 0) return -1;
    // With no selection the start is the last row, so the first step lands on row 0: with 5
    // orders, (4 + 1) % 5 = 0.
    const std::int32_t start = current < 0 ? count - 1 : current;
    for (std::int32_t step = 1; step <= count; ++step) {
        const std::int32_t i = (start + step) % count;
        OrderRecord order{};
        // A record that cannot be read is passed over and the search goes on.
        if (orders.FindRecord(i, &order) && order.customer == customer) return i;
    }
    return -1;
}

// Opens the specification file and the orders, builds the window with its commands, runs it and
// then releases what was opened. It ends without a window when the orders cannot be opened.
void ShowReceivedOrders() {
    // The printed lines show their items' own "specifikace" texts.
    const bool openedSpecs = !ItemSpecFile;
    // Whether the file was already open is noted before this call, because a file opened by
    // someone else must stay open when this window ends.
    OpenItemSpecFile();
    CreateReceivedOrders(WorkingPeriod.Year2);
    if (!ReceivedOrders) {
        if (openedSpecs) CloseItemSpecFile();
        return;
    }
    // This reference is captured by the dialog factory and the command handler, so the collection
    // must outlive their last use.
    TObjednavky& orders = *ReceivedOrders;
    auto* window = new TDoObjListBox(nullptr);
    window->setWindowTitle(ScreenToQString(FileToScreen("Seznam došlých objednávek"_kam)));
    window->SetCollection(&orders);
    // The collection belongs to the shared ReceivedOrders and is released by FreeReceivedOrders at
    // the end, not by the window.
    window->KeepCollection();
    window->SetHeading(FileToScreen(
        " "_kam.str() + "  objednávka   ze dne      o d b ě r a t e l   dod.list "_kam.str()));
    window->SetHelpContext(639);
    window->DialogFactory = [&orders](TAccessCollection&) {
        return WrapDialog(new TObjEdit(nullptr, orders.Orders()));
    };
    window->Commands.Include(kCmSearchCustomer);
    window->Commands.Include(kCmOrderLines);
    // The two added buttons stand in the column of Oprava, 60 and 30 units above Konec, so they
    // move with those controls.
    QPushButton* lines =
        window->AddButton("O&bjednávka"_kam, window->Oprava->x(), window->Konec->y() - 60);
    lines->setObjectName(QStringLiteral("Objednavka"));
    // MenuItemClick reads this property to find the command; without it a click would do nothing.
    lines->setProperty("tag", kCmOrderLines);
    QPushButton* search =
        window->AddButton("&Hledej dle CIF"_kam, window->Oprava->x(), window->Konec->y() - 30);
    search->setObjectName(QStringLiteral("HledejCIF"));
    search->setProperty("tag", kCmSearchCustomer);
    auto* menu = new QMenu(window);
    AddCommandItem(menu, FileToScreen("&Soupis objednávek"_kam), kCmReportOrders);
    QMenu* unfilled = menu->addMenu(ScreenToQString(FileToScreen("&Nevykryté objednávky"_kam)));
    QMenu* byGoods = unfilled->addMenu(ScreenToQString(FileToScreen("dle sortimentu"_kam)));
    AddCommandItem(byGoods, FileToScreen("položková"_kam), kCmReportUnfilledItemised);
    AddCommandItem(byGoods, FileToScreen("součtová"_kam), kCmReportUnfilledSummed);
    AddCommandItem(unfilled, FileToScreen("dle firem"_kam), kCmReportUnfilledByCustomer);
    AddCommandItem(unfilled, FileToScreen("za jeden den"_kam), kCmReportUnfilledOfDay);
    AddCommandItem(unfilled, FileToScreen("seznam pro poznámky"_kam), kCmReportUnfilledWithNotes);
    AddCommandItem(menu, FileToScreen("Ztracené položky"_kam), kCmReportLostLines);
    AddCommandItem(menu, FileToScreen("Podklíč"_kam), kCmSubtotalKey);
    AddCommandItem(menu, FileToScreen("&Dodací list"_kam), kCmPrintDeliveryNote,
                   QKeySequence(Qt::Key_F3));
    AddCommandItem(menu, FileToScreen("N&abídka"_kam), kCmPrintOffer,
                   QKeySequence(Qt::ALT | Qt::Key_F3));
    AddCommandItem(menu, FileToScreen("Opis objednávky"_kam), kCmPrintCopy);
    AddCommandItem(menu, FileToScreen("&Odemknutí"_kam), kCmUnlock);
    // Repricing and the repair of a chain change the order: not while orders
    // are only shown.
    const bool editable = !PeriodIsLocked() && OrdersEditable();
    QAction* reprice =
        AddCommandItem(menu, FileToScreen("Př&epočítání dle kursu"_kam), kCmRepriceByRate);
    reprice->setEnabled(editable);
    // Only the menu item is hidden; the handler still answers the command when it arrives another
    // way.
    reprice->setVisible(false);
    AddCommandItem(menu, FileToScreen("O&bnov ztracené položky"_kam), kCmRestoreLostLines)
        ->setEnabled(editable);
    // 324 has no control of its own: the window only carries the command.
    QAction* clearMark =
        AddCommandItem(menu, FileToScreen("Zrušení příznaku objednávky"_kam), kCmClearMark40);
    clearMark->setEnabled(editable);
    clearMark->setVisible(false);
    // Only a firm with a mailbox account fetches its new orders from it.
    AddCommandItem(menu, FileToScreen("Přijmi nove objednavky ze schránky"_kam),
                   kCmFetchFromMailbox)
        ->setVisible(GlobalSettings.ftpMailboxOn);
    AddCommandItem(menu, FileToScreen("Opakuj hledání"_kam), kCmRepeatSearch,
                   QKeySequence(Qt::ALT | Qt::Key_L));
    AddCommandItem(menu, FileToScreen("Kontrola &bedny"_kam), kCmBoxCheck)->setVisible(false);
    // The archive of taken-over batches has no command of its own.
    QObject::connect(menu->addAction(ScreenToQString(FileToScreen("Ukaž staré převzaté"_kam))),
                     &QAction::triggered, window, [] { ShowTakenOverBatches(); });
    window->SetPopupMenu(menu);
    // Gives the order lines button a key as well. The action is added to the window itself because
    // this command has no item in the popup menu.
    auto* f2 = new QAction(window);
    f2->setShortcut(Qt::Key_F2);
    QObject::connect(f2, &QAction::triggered, window,
                     [window] { window->HandleCommand(kCmOrderLines); });
    window->addAction(f2);
    // The exchange-rate sheet has no visible item, only its key.
    auto* f5 = new QAction(window);
    f5->setShortcut(Qt::Key_F5);
    QObject::connect(f5, &QAction::triggered, window,
                     [window] { window->HandleCommand(kCmExchangeRates); });
    window->addAction(f5);
    // When orders are only shown, editing, adding and deleting are switched off, while searching,
    // printing and the reports stay available.
    if (!editable) {
        CommandSet off;
        for (int c : {kCmEdit, kCmNew, kCmDelete}) off.Include(c);
        window->DisableCommands(off);
    }
    // Starts on the last order. A first search from here wraps at once and so covers the list from
    // its beginning.
    if (orders.Count() > 0) window->SelectItem(orders.Count() - 1);
    window->SetStatusInfo(" vykrytá objednávka   částečně vykrytá"_kam);
    // Returns true for each command it knows, even when the user cancelled or no order is
    // selected; false leaves the command unhandled.
    window->OnCommand = [&orders, editable](int command, TListBoxDialog& w) {
        switch (command) {
            case kCmSearchCustomer: {
                std::string text = "    ";
                if (InputTextBox("Vyhledání objednávky"_kam, "CIF"_kam, text, 4, 4) != kResultOk)
                    return true;
                // Stored only after the box is confirmed, so cancelling keeps the previous text
                // for the repeat command.
                LastCustomerSearch = text;
                Search(orders, w);
                return true;
            }
            case kCmRepeatSearch:
                // Empty until a first search is confirmed. The text outlives the window, so a
                // repeat also works after reopening it.
                if (!LastCustomerSearch.empty()) Search(orders, w);
                return true;
            case kCmOrderLines: {
                const std::int32_t i = w.CurrentIndex();
                if (i < 0 || i >= orders.Count()) return true;
                EditOrderLines(orders, i);
                w.Redraw();
                return true;
            }
            case kCmPrintDeliveryNote:
            case kCmPrintOffer:
            case kCmPrintCopy: {
                OrderRecord order{};
                if (w.CurrentIndex() < 0 || !orders.FindRecord(w.CurrentIndex(), &order))
                    return true;
                PrintReceivedOrder(order,
                                   static_cast<OrderPrintKind>(command - kCmPrintDeliveryNote));
                return true;
            }
            case kCmReportOrders:
                ReportReceivedOrderList();
                return true;
            case kCmReportUnfilledItemised:
            case kCmReportUnfilledSummed:
                // Both reports are kind 1, by goods: command 302 gives mode 1, itemised, and 303
                // gives mode 2, summed.
                ReportUnfilledOrders(1, command == kCmReportUnfilledItemised ? 1 : 2);
                return true;
            case kCmReportUnfilledByCustomer:
                ReportUnfilledOrders(2, 2);
                return true;
            case kCmReportUnfilledOfDay:
                ReportUnfilledOrdersOfDay();
                return true;
            case kCmReportUnfilledWithNotes:
                ReportUnfilledOrdersWithNotes();
                return true;
            case kCmReportLostLines:
                ReportLostOrderLines();
                return true;
            case kCmSubtotalKey:
                SetSubtotalKeyLength();
                return true;
            case kCmBoxCheck: {
                OrderRecord order{};
                if (w.CurrentIndex() < 0 || !orders.FindRecord(w.CurrentIndex(), &order))
                    return true;
                // The lines are opened for the same year as the order list. They live in the
                // shared OrderLines, which stays empty if opening fails, hence the test before
                // printing; the close follows in both cases.
                OpenOrderLines(WorkingPeriod.Year2, order);
                if (OrderLines) PrintOrderInBox(*OrderLines);
                CloseOrderLines();
                return true;
            }
            case kCmExchangeRates:
                EditExchangeRateSheet(&w);
                return true;
            case kCmRepriceByRate:
                if (!editable) return true;
                // The rate sheet comes first so that the user can adjust the rates before the
                // order is repriced.
                EditExchangeRateSheet(&w);
                RepriceOrderByRate(orders, w.CurrentIndex());
                w.Redraw();
                return true;
            case kCmRestoreLostLines:
                if (editable) RestoreLostLines(orders, w.CurrentIndex());
                w.Redraw();
                return true;
            case kCmUnlock:
                // Needs a selected order but not `editable`, so unlocking is also offered while
                // orders are only shown.
                if (w.CurrentIndex() >= 0) orders.ConfirmUnlock(w.CurrentIndex());
                w.Redraw();
                return true;
            case kCmFetchFromMailbox:
                // Hiding the menu item does not block the command, so the setting is tested again
                // here.
                if (!GlobalSettings.ftpMailboxOn) return true;
                // The mailbox fetch, then every batch it brought.
                if (RunMailboxTransfer(2)) TakeInBatches(orders);
                // The batches taken in can add orders, so the list gets its row count from the
                // collection again before it is redrawn.
                w.SetItemCount(orders.Count());
                w.Redraw();
                return true;
            case kCmClearMark40:
                if (editable) ClearOrderMark40(orders, w.CurrentIndex());
                w.Redraw();
                return true;
            default:
                return false;
        }
    };
    // The window has to be finished before the next line frees the collection, since its handler
    // and factory still refer to it.
    ExecuteDialog(window);
    FreeReceivedOrders();
    if (openedSpecs) CloseItemSpecFile();
}

}  // namespace kavlen
