/*
 * Shows the lines of one received order in a list window and moves single lines to another order
 * of the same year. EditOrderLines locks the order, opens its lines and the blocking cards that go
 * with it, and runs the window. Changes to the lines come back through the shared order record,
 * whose first line and covered flag are refreshed once the window closes, before the order is
 * unlocked. MoveLineToOrder locks the target order as well while it works.
 */
#include "windows/orders/received/order_lines_window.h"

#include <QPushButton>
#include <algorithm>
#include <cstring>

#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_list.h"
#include "orders/received/order_lines.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/orders/received/order_line_dialog.h"

namespace kavlen {

namespace {

constexpr int kCmBlockingCards = 311;
constexpr int kCmMoveLine = 318;

CommandSet Commands(std::initializer_list<int> commands) {
    CommandSet set;
    for (int c : commands) set.Include(c);
    return set;
}

std::string Heading() {
    std::string h = "     sklad "_kam.str() + ScreenToFile(ItemCodeHeading()) + " " +
                    ScreenToFile(ItemNameHeading()) + "objednáno  vykryto "_kam.str();
    // The discount column is headed only under the same option that shows the discount field in
    // the line dialog.
    if (ProgramOptionOn(kOptLineDiscounts)) h += "sleva ";
    if (h.size() > 120) h.resize(120);
    return h;
}

// The blocking cards of the line's warehouse and item.
void ShowLineCards(TPolozkyObj& lines, std::int32_t index) {
    // The index may be outside the list when nothing is selected, and the blocking cards may not
    // be open; either way nothing happens.
    if (!BlockingCards || index < 0 || index >= lines.Count()) return;
    OrderLineRecord line{};
    lines.ReadLine(index, line);
    ShowBlockingCardsOfItem(line.warehouse, line.item.View(), false);
}

}  // namespace

// Checks the line, then the typed number, then locks the target before anything is written. Each
// refusal shows a message and returns false with both orders unchanged, except for an index out of
// range, which is refused silently.
bool MoveLineToOrder(OrderRecord& source, TPolozkyObj& lines, std::int32_t index,
                     std::string_view target) {
    if (index < 0 || index >= lines.Count()) return false;
    OrderLineRecord moved{};
    lines.ReadLine(index, moved);
    if (LineCovered(moved)) {
        ShowErrorBox("Položka již vykryta, nelze přesunout!"_kam);
        return false;
    }
    std::string digits;
    for (char c : target)
        if (c != ' ') digits += c;
    // Stays -1 for an empty entry, a character other than a digit, or more than 8 digits, so all
    // of these end in the same refusal below. The length limit also keeps stoll from overflowing.
    long long value = -1;
    if (!digits.empty() && digits.size() <= 8 &&
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        value = std::stoll(digits);
    const int yy = lines.Year2();
    // Up to six digits are an order number alone; longer entries carry the year in front, which
    // must be that of the open lines. For year 24, both 123 and 24000123 lead to order 123, while
    // 23000123 is refused.
    if (value <= 0 || (value > 999999 && value / 1000000 % 100 != yy)) {
        ShowErrorBox("Tato objednávka neexistuje!"_kam);
        return false;
    }
    std::unique_ptr<OrderFile> file = OpenOrderFile(yy);
    OrderRecord order{};
    order.key.Assign(OrderKeyOf(OrderKeyPrefix(), static_cast<std::int32_t>(value % 1000000)),
                     true);
    bool found = false;
    // The source order is already held locked by EditOrderLines, so naming it as its own target is
    // refused before a lock is tried.
    if (order.key.View() == source.key.View()) {
        ShowErrorBox("Tato objednávka je otevřena jinou stanicí!"_kam);
        return false;
    }
    if (!file->TryLockRecord(&order, found)) {
        ShowErrorBox("Tato objednávka je otevřena jinou stanicí!"_kam);
        return false;
    }
    if (!found || !(order.flags & kOrderActive)) {
        // The lock was obtained even though the order is not active, so it has to be given back
        // before leaving.
        if (found) file->ReleaseRecord(&order);
        ShowErrorBox("Tato objednávka neexistuje!"_kam);
        return false;
    }
    // One write moves the line: appended to the target's chain under its
    // customer, taken out of the source's as a delete does.
    lines.MoveLineTo(index, *file, order.key.View());
    // The moved line may have been the first of the chain, so the caller's record takes over the
    // new start.
    source.firstLine = lines.FirstLine;
    // The target is read again because the copy in order dates from before the move and doesn't
    // know the added line.
    OrderRecord stored{};
    stored.key.Assign(order.key.View(), true);
    file->ReadIS(&stored, found);
    {
        // The target's covered flag is worked out afresh from its lines, now including the moved
        // one. The inner block closes targetLines before the record is released.
        TPolozkyObj targetLines(yy, stored);
        stored.flags = static_cast<std::int16_t>(targetLines.AllLinesCovered()
                                                     ? (stored.flags | kOrderCovered)
                                                     : (stored.flags & ~kOrderCovered));
    }
    file->ReleaseRecord(&stored);
    // Cached orders could otherwise still show the target as it was before the move.
    if (ReceivedOrders) ReceivedOrders->ClearCache();
    return true;
}

void RunOrderLinesWindow(OrderRecord& order, TPolozkyObj& lines, bool editable) {
    const std::string caption =
        "Objednávka"_kam.str() + " číslo "_kam.str() + std::string(order.key.View());
    auto* window = CreateListBoxDialog(nullptr, caption, &lines, Heading());
    // The lines belong to the caller, where they are a local object, so the window must not
    // dispose of them.
    window->KeepCollection();
    window->SetHelpContext(467);
    const OrderRecord kept = order;
    // The factory holds its own copy of the order, so each line dialog gets the order as it stood
    // when the window opened.
    window->DialogFactory = [kept](TAccessCollection&) {
        return WrapDialog(new TObjPolEdit(nullptr, kept));
    };
    window->Nabidka->hide();
    QPushButton* blok = window->AddButton("&Blo.k"_kam, window->Nabidka->x(), window->Nabidka->y());
    blok->setObjectName(QStringLiteral("BloK"));
    blok->setProperty("tag", kCmBlockingCards);
    QPushButton* prenos =
        window->AddButton("Př&enos"_kam, window->Nabidka->x(), window->Nabidka->y() + 30);
    prenos->setObjectName(QStringLiteral("Prenos"));
    prenos->setProperty("tag", kCmMoveLine);
    for (QPushButton* b : {blok, prenos})
        QObject::connect(b, &QPushButton::clicked, window,
                         [window, b] { window->NewButtonClick(b); });
    // This first step still allows editing, where the line dialog itself limits the fields; a
    // locked period or a window opened for viewing also takes away Edit below.
    if (!GlobalSettings.ordersAlwaysUpdate || !editable) {
        blok->setEnabled(false);
        prenos->setEnabled(false);
        window->DisableCommands(Commands({kCmNew, kCmDelete}));
    }
    if (PeriodIsLocked() || !editable)
        window->DisableCommands(Commands({kCmEdit, kCmNew, kCmDelete}));
    // order and lines are captured by reference, which holds because ExecuteDialog returns before
    // this function does. True means the command is dealt with, even when nothing was done; false
    // passes it on.
    window->OnCommand = [&order, &lines](int command, TListBoxDialog& w) {
        if (command == kCmBlockingCards) {
            ShowLineCards(lines, w.CurrentIndex());
            return true;
        }
        if (command != kCmMoveLine) return false;
        const std::int32_t index = w.CurrentIndex();
        if (index < 0 || index >= lines.Count()) return true;
        OrderLineRecord line{};
        lines.ReadLine(index, line);
        // Tested before asking for a number, so the user doesn't type one in vain; MoveLineToOrder
        // repeats the test for its other callers.
        if (LineCovered(line)) {
            ShowErrorBox("Položka již vykryta, nelze přesunout!"_kam);
            return true;
        }
        std::string target;
        if (InputTextBox("Přenos položky"_kam, "Číslo objednávky"_kam, target, 10, 8) != kResultOk)
            return true;
        if (MoveLineToOrder(order, lines, index, target)) {
            w.SetItemCount(lines.Count());
            w.Redraw();
        }
        return true;
    };
    // An order without lines goes straight to entering the first one, under the same conditions
    // that leave New enabled.
    if (lines.Count() == 0 && editable && GlobalSettings.ordersAlwaysUpdate && !PeriodIsLocked())
        window->PostCommand(kCmNew);
    ExecuteDialog(window);
    order.firstLine = lines.FirstLine;
    // An order with no lines counts as not covered, whatever AllLinesCovered returns for an empty
    // list.
    order.flags = static_cast<std::int16_t>(lines.Count() > 0 && lines.AllLinesCovered()
                                                ? (order.flags | kOrderCovered)
                                                : (order.flags & ~kOrderCovered));
}

void EditOrderLines(TObjednavky& orders, std::int32_t index) {
    OrderRecord order{};
    // Without the lock nothing is opened, and there is nothing to release.
    if (!orders.ReadLocked(index, &order)) return;
    {
        TPolozkyObj lines(orders.Year2(), order, &orders.Orders());
        if (lines.HasForeignLine) ShowErrorBox("Některé položky patří na jinou objednávku!!!"_kam);
        BlockingCardsScope scope;
        if (BlockingCards && BlockingCards->CardsUsable()) {
            // Cards left from earlier work are dropped first, so the list holds those of this
            // order; they are freed again after the window closes.
            BlockingCards->FreeAll();
            BlockingCards->LoadOrderCards(OrderReferenceOfKey(orders.Year2(), order.key.View()));
            BlockingCards->OrderFirm = order.customer;
            BlockingCards->OrderDeliveryDate = order.delivery;
            HookOrderLinesWindow(order.customer);
            RunOrderLinesWindow(order, lines, true);
            BlockingCards->FreeAll();
        }
    }
    // Reached whether or not the window was opened, and only after the inner block has closed the
    // lines. The record passed here carries the first line and flags set by RunOrderLinesWindow.
    orders.UnlockRecord(&order);
    orders.ClearCache();
}

}  // namespace kavlen
