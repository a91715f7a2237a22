/*
 * Shows the repriced items of an invoice in a list window and opens it again until AllPricesSet
 * accepts them. The edits go straight into the caller's items, so prices given in one round are
 * still there in the next.
 */
#include "windows/sales/prints/print_currency_items.h"

#include "base/access_collection.h"
#include "base/text/code_page_literal.h"
#include "core/program/invoice_header_record.h"
#include "sales/invoices/invoice_items.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "windows/sales/invoices/invoice_item_editor.h"

namespace kavlen {

bool PrintCurrencyPriceCheck = false;

void RunPrintCurrencyItemWindow(const InvoiceHeaderRecord& header, TSeznamPOL& items) {
    items.NewItemFirm = header.partner;
    items.NewItemInvoice = header.number;
    const std::string heading =
        " doklad  položka       název                          obch. cena     množství        Kč "_kam
            .str();
    do {
        // Each round needs its own line adapter and window; neither outlives the round, while
        // items does.
        auto* lines = new TInvoiceItemLines(items);
        TListBoxDialog* window = CreateListBoxDialog2(nullptr, "EUR", lines, heading);
        CommandSet disabled;
        disabled.Include(kCmNew);
        disabled.Include(kCmDelete);
        window->SetDisabledCommands(disabled);
        window->DialogFactory = [&items](TAccessCollection&) {
            return WrapDialog(new TEditPOL(nullptr, items, false));
        };
        window->KeepCollection();  // the lines are ours: freed below, once
        ExecuteDialog(window);
        // The window works through this adapter while it is open, so it may be freed only after
        // ExecuteDialog has returned.
        delete lines;
    } while (!AllPricesSet(items));
}

}  // namespace kavlen
