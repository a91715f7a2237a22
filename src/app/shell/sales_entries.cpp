/*
 * Connects the invoice file and index hooks with the invoice list; the whole number that asks for
 * the index to be dropped becomes a flag, true for anything but 0.
 */
#include "app/shell/sales_entries.h"

#include "app/shell/agenda_entries.h"
#include "sales/invoice_list.h"
#include "stock/working_period_choice.h"

namespace kavlen {

void InstallSalesEntries() {
    DeletePeriodInvoices = [](int dropIndex) { ClearCurrentInvoiceMonth(dropIndex != 0); };
    DropInvoiceIndex = [] { DropYearInvoiceIndex(); };
    FreeInvoiceList = FreeCurrentInvoiceList;
    CheckYearInvoiceIndex = SortInvoiceIndexIfNeeded;
    EnsureInvoiceFile = EnsureInvoiceMonthFile;
}

}  // namespace kavlen
