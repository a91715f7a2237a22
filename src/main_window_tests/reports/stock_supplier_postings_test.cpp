// The sale the stock and supplier report tests of the main window read,
// written apart from the main window's entries, whose names the card
// file's own routines share.

#include <filesystem>

#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "reports/analyses/stock_supplier_test_support.h"
#include "sales/invoices/invoice_list.h"

namespace kavlen::testing {

void WriteSaleOfTheMonth() {
    ItemKeyConfig.overrideKeyType = 2;
    WorkingPeriod.ItemKeyType = 2;
    UseMovementTypes({{10, 1}, {61, 4}});
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    CreateDocumentFile();
    DocumentRecord sale = ReportLine(1, 61, 1001, "100", 24, 240, 1503, "Pivo");
    sale.salePrice = 20;
    sale.firm = 7;
    sale.vatRateCode = 0;
    WriteStationDocument(UserLetter, WorkingPeriod.MonthText, {sale});
    WriteStationDocument(UserLetter, WorkingPeriod.MonthText,
                         {ReportLine(2, 10, 1001, "100", 30, 300, 103, "Pivo")});
    // The item's card (its line belongs to no document of the registry).
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    {
        auto cards = NewKeyedCardFileObject("01/001");
        std::int32_t recno = -1;
        PostMovement(*cards, CardLine(90, 10, "100", 30, 300, "Pivo"), recno, -1, kOpNew);
    }
    CloseMonthDocumentFile();
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
}

}  // namespace kavlen::testing
