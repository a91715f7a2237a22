/*
 * Fills a pick list with the open orders of the working year and turns a chosen line back into an
 * order key. The list's constructor reads the order file from start to end once, and
 * ChooseCustomerOrder shows the list and cuts the key out of the selected text. The two sides
 * share only the line layout: one leading blank, then the key padded to 8 characters.
 */
#include "windows/orders/received/order_lookup.h"

#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "orders/blocking_cards/order_records.h"
#include "orders/received/order_links.h"
#include "orders/received/received_order_file.h"
#include "partners/partner_register.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/lookup_window.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen {

TLookupObjD::TLookupObjD(std::int32_t customer, bool all) : TLookupColl(60, 2, 8) {
    Caption = "Výběr objednávky"_kam;
    std::unique_ptr<OrderFile> file = OpenExistingOrderFile(WorkingPeriod.Year2);
    if (!file || file->First()) return;
    OrderRecord order{};
    while (!file->Eof() && file->OK()) {
        file->ReadSE(&order);
        if (!file->OK()) break;
        if (!(order.flags & kOrderActive) || (order.flags & kOrderCovered)) continue;
        // A nonzero customer filters even when `all` is set, and customer 0 without `all` keeps
        // only orders whose customer number is 0.
        if (!(all && customer == 0) && order.customer != customer) continue;
        const std::string key = PadRight(8, std::string(order.key.View()));
        std::string name =
            PartnerExists(order.customer) ? PartnerName(order.customer) : std::string();
        Insert(new std::string(" " + key + " " + DateNumToText(order.received, 3) + " (" +
                               std::to_string(order.customer) + ") " + name));
    }
}

std::string OrderKeyOfLookupLine(std::string_view line) {
    std::string key(line.substr(std::min<std::size_t>(1, line.size()), 8));
    for (std::size_t i = 2; i < key.size(); ++i)
        if (key[i] == ' ') key[i] = '0';
    return key;
}

std::string ChooseCustomerOrder(std::int32_t customer) {
    TLookupObjD orders(customer, false);
    if (orders.Count() == 0) {
        ShowErrorBox("Zakázky nejsou"_kam);
        return {};
    }
    TLookupWin window(MainWindowWidget, orders);
    if (window.exec() != kModalOk || orders.Current < 0 || orders.Current >= orders.Count())
        return {};
    return OrderKeyOfLookupLine(orders.LineAt(orders.Current));
}

}  // namespace kavlen
