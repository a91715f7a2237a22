/*
 * Connects the sent-order agenda to the slots through which other layers call it: opening the
 * window, reorganizing the files and creating a document from a purchase order.
 */
#include "app/shell/sent_order_entries.h"

#include "app/shell/agenda_entries.h"
#include "stock/document_list.h"
#include "orders/sent_order_coverage.h"
#include "orders/sent_order_file.h"
#include "orders/sent_orders_window.h"

namespace kavlen {

// Has to run before one of these slots is called; each assignment replaces what the slot held, so
// the last installer wins.
void InstallSentOrderEntries() {
    OpenSentOrdersAgenda = RunSentOrders;
    RebuildSentOrders = ReorganizeSentOrders;
    DocumentListCalls.createFromPurchaseOrder = CreateFromPurchaseOrder;
}

}  // namespace kavlen
