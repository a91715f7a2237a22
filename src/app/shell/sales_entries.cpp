#include "app/shell/sales_entries.h"

#include "app/shell/agenda_entries.h"
#include "partners/partner_register.h"
#include "sales/invoice_list.h"
#include "sales/invoice_series.h"
#include "sales/invoice_totals.h"
#include "stock/working_period_choice.h"

namespace kavlen {

void InstallSalesEntries() {
    DeletePeriodInvoices = [](int dropIndex) { ClearCurrentInvoiceMonth(dropIndex != 0); };
    DropInvoiceIndex = [] { DropYearInvoiceIndex(); };
    FreeInvoiceList = FreeCurrentInvoiceList;
    CheckYearInvoiceIndex = SortInvoiceIndexIfNeeded;
    EnsureInvoiceFile = EnsureInvoiceMonthFile;
    GiveBackInvoiceNumberHook = [](int type, std::int32_t number) { GiveBackInvoiceNumber(type, number); };
    PartnerNameOf = [](std::int16_t partner) { return PartnerName(partner); };
}

}  // namespace kavlen
