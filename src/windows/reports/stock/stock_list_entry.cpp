/*
 * Turns a list command's scope and flags into the global StockRun and opens the report dialog for
 * the balance list or the opening state. StockRun is reset first, then filled, then perhaps given
 * a sale price by the dialog, all before the report object exists. The optional column fields
 * point into that report's own record, so the report stays on the stack until the dialog returns.
 */
#include "windows/reports/stock/stock_list_entry.h"

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/param_sections.h"
#include "core/program/program_options.h"
#include "print/report_print_dialog.h"
#include "reports/stock/stock_list_report.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

TSelekceCenyDlg::TSelekceCenyDlg() : TDialogSet(nullptr, sizeof(std::uint16_t)) {
    setObjectName(QStringLiteral("TSelekceCenyDlg"));
    SetCaption("Volba ceny do sestavy"_kam);
    // Three configured levels give a height of 120 + 60 = 180.
    resize(260, 120 + 20 * Ks3ParConfig.salesPriceLevels);
    Cena = new TRadioButtons(this);
    Cena->setObjectName(QStringLiteral("Cena"));
    Cena->setTitle(ScreenToQString("Cena"));
    // The stock price comes first and so is choice 0; two levels add "Prodejní cena A" as choice 1
    // and B as choice 2.
    std::string items = "Skladová cena"_win.str();
    for (int i = 0; i < Ks3ParConfig.salesPriceLevels && i < 5; ++i)
        items += ";" + "Prodejní cena "_win.str() + static_cast<char>('A' + i);
    Cena->SetItemList(items);
    Cena->move(12, 10);
    EnsureBuilt();
}

void ChooseReportPrice() {
    std::uint16_t choice = 0;
    auto* dialog = new TSelekceCenyDlg();
    // Choice 0, the stock price, leaves StockRun as it was, just as a cancelled dialog does.
    if (ExecuteDialog(dialog, choice) == kResultOk && choice > 0) {
        StockRun.priceChosen = true;
        StockRun.priceLevel = choice;
    }
}

void PrintStockList(int scope, int flags, int totalsOnly) {
    StockRun = StockListRun{};
    StockRun.withSales = (flags & kListWithSales) != 0;
    // Both bits are required: 0xA2 passes, 0x82 does not.
    StockRun.duplicatesOnly =
        (flags & (kListDuplicatesOnly | kListByItems)) == (kListDuplicatesOnly | kListByItems);
    StockRun.byShelf = (flags & kListByShelf) != 0 && ProgramOptionOn(kOptShelfLocations);
    StockRun.byWarehouse = (flags & kListByItems) == 0;
    StockRun.bySupplier = (flags & kListBySupplier) != 0;
    // Dropping the other bits lets the plain comparison with kListBalance below work: 0x82 becomes
    // 0x02.
    StockRun.flags = static_cast<std::uint16_t>(flags & (kListOpeningState | kListBalance));
    if (ProgramOptionOn(kOptNoAccountingTransfer) && Ks3ParConfig.salesPriceLevels > 0)
        ChooseReportPrice();
    TStockListReport report(scope);
    report.Setup();
    report.TotalsOnly = totalsOnly != 0;
    StockListRecord& r = report.Rec;
    if (StockRun.flags == kListBalance) {
        CondFieldList extra;
        if (StockRun.withSales) {
            extra = NewCondField("Tržba celkem  - množ."_kam, 'R', &r.salesQuantity,
                                 NewCondField("Tržba celkem  - Kč"_kam, 'R', &r.salesValue));
        }
        // The Intrastat field takes over the chain built so far, empty or with the sales fields.
        if (report.ColumnOn(0x4000))
            extra = NewCondField("Dopln. INTRASTAT", 'B', &r.intrastat, std::move(extra));
        RunReportDialog("Zůstatková soupiska"_kam, StockListFields(report, std::move(extra)),
                        &report, 1);
    } else {
        CondFieldList extra =
            NewCondField("Počát. stav   - množ."_kam, 'R', &r.openingQuantity,
                         NewCondField("Počát. stav   - Kč"_kam, 'R', &r.openingValue));
        RunReportDialog("Počáteční stav"_kam, StockListFields(report, std::move(extra)), &report,
                        2);
    }
}

}  // namespace kavlen
