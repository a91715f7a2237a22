/*
 * Works out what is left of a partner's annual contract by walking the item's stock cards month by
 * month, up to the contract's end or the working month, whichever comes first.
 * StockContractRemaining fills the shared ContractMovements list, moving the global WorkingPeriod
 * through the months and putting it back afterwards. ShowContractMovements shows that list in a
 * window and then drops it. InstallPartnerStockCalls hands both uses to the partner code as
 * callbacks.
 */
#include "stock/card_windows/contract_movements.h"

#include <algorithm>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "core/formula_settings.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "partners/partners_agenda.h"
#include "partners/prices/annual_contracts.h"
#include "stock/documents/movement_type_link.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen {

std::unique_ptr<TPohyby> ContractMovements;

// The quantity is kept here as well, because the first line shows the contract as agreed, not what
// is left of it.
TPohyby::TPohyby(double contracted)
    : TSeznamPoh(kCardViewPartner, contracted, 0), contracted_(contracted) {}

void TPohyby::GetText(std::int32_t index, std::string& line) {
    if (index == 0) {
        line = PadLeft(
            55, "Roční kontrakt:"_kam.str() + RealToStr(contracted_, 13, QuantityDecimals()));
        return;
    }
    const TCardMovementItem& item = ItemOf(index - 1);
    if (item.totals) {
        line.clear();
        return;
    }
    DocumentRecord r{};
    bool locked = false;
    ReadMovement(item.position, r, locked);
    // dayMonth holds day * 100 + month, so 5 March is 503 and prints as 5.03. The widths must stay
    // in step with the column heading in ShowContractMovements.
    line = PadLeft(2, std::to_string(r.movementType)) + PadLeft(9, std::to_string(r.number)) +
           RealToStr(r.dayMonth / 100.0, 7, 2) + PadLeft(11, std::to_string(r.invoiceNumber)) +
           PadLeft(5, std::to_string(r.job)) + RealToStr(r.salePrice, 11, StockPriceDecimals()) +
           RealToStr(static_cast<double>(StockQuantityOfLine(r)), 12, QuantityDecimals()) +
           RealToStr(item.runningQuantity, 13, QuantityDecimals());
}

namespace {

// Adds the item's card of that warehouse in the month set in WorkingPeriod.
void AddWarehouseMonth(TPohyby& list, int warehouse, const std::string& item,
                       std::int32_t partner) {
    const std::string code = WarehouseNumberText(warehouse);
    // A missing card file would end the program in the card file's opening.
    if (!StockCardFileExists(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return;
    TStockCardFile cards;
    if (!cards.InitKeyed(code, WorkingPeriod.MonthText, WorkingPeriod.YearText2)) return;
    cards.ReadCard(item);
    // An item without a card in that month adds nothing; the file is closed in both cases.
    if (cards.Found) list.AddCardMonthMovements(cards.Card, WorkingPeriod.Month, partner, false);
    cards.Done();
}

// The texts must change together with the numbers, since AddWarehouseMonth opens the card file by
// the texts but passes on the number of the month. Year 2026 and month 3 give "26", "2026" and
// "03".
void SetPeriodTexts(int year, int month) {
    WorkingPeriod.Year = year;
    WorkingPeriod.Year2 = year % 100;
    WorkingPeriod.YearText2 = IntToStrZero(year % 100, 2);
    WorkingPeriod.YearText4 = IntToStrZero(year, 4);
    WorkingPeriod.YearDataDir = YearDataDir(WorkingPeriod.YearText2);
    WorkingPeriod.Month = month;
    WorkingPeriod.MonthText = IntToStrZero(month, 2);
}

}  // namespace

// Returns the quantity still to take and leaves the filled list in ContractMovements, for the
// caller to show or reset. An earlier list is replaced.
double StockContractRemaining(std::int32_t partner, const CustomerPriceRecord& contract) {
    const double contracted = contract.contracted.ToDouble();
    ContractMovements = std::make_unique<TPohyby>(contracted);
    TPohyby& list = *ContractMovements;
    list.SetDateRange(contract.start, contract.end);
    // The loop overwrites the global period for each month. The saved copy serves both to restore
    // it and as the upper limit, as months after the working month are not read.
    const WorkingPeriodValues saved = WorkingPeriod;
    const std::string_view key = contract.key.View();
    const int warehouse = CustomerPriceKeyWarehouse(key);
    const std::string item = CustomerPriceItemKey(key);
    const int startYear = YearOfDateNum(contract.start), endYear = YearOfDateNum(contract.end);
    const int lastYear = std::min(endYear, saved.Year);
    for (int y = startYear; y <= lastYear; ++y) {
        // Only the first and last year are cut short. A contract from 1 October 2025 to 10 March
        // 2026, with March 2026 as the working month, reads months 10 to 12 of 2025 and 1 to 3 of
        // 2026. Whole months are read; the date range set on the list leaves out the days outside
        // the contract. A start after the working month reads nothing.
        const int first = y == startYear ? MonthOfDateNum(contract.start) : 1;
        int last = y == endYear ? MonthOfDateNum(contract.end) : 12;
        if (y == saved.Year) last = std::min(last, saved.Month);
        for (int m = first; m <= last; ++m) {
            SetPeriodTexts(y, m);
            AddWarehouseMonth(list, warehouse, item, partner);
            if (SiteSwitches.recipeProduction && WarehouseCount() >= 2)
                AddWarehouseMonth(list, WarehouseNumberAt(2), item, partner);
        }
    }
    WorkingPeriod = saved;
    list.EndLoad();
    // A count of 1 is the contract's own line, so no movement was found and the whole quantity
    // remains.
    return list.Count() > 1 ? list.FinalQuantity() : contracted;
}

void ShowContractMovements(std::int32_t partner, const CustomerPriceRecord& contract) {
    StockContractRemaining(partner, contract);
    if (!ContractMovements) return;
    const std::string item = CustomerPriceItemKey(contract.key.View());
    std::string name;
    int unit = 0;
    double price = 0, balance = 0;
    LookupStockItem(item, CustomerPriceKeyWarehouse(contract.key.View()), 30, name, unit, price,
                    balance);
    const std::string caption = "Roční kontrakt pro položku: "_kam.str() + FormatItemCode(item) +
                                " " + StripChar('R', ' ', name);
    auto* window = CreateListBoxDialog(
        MainWindowWidget, caption, ContractMovements.get(),
        " DP   doklad  datum    faktura  zak. cena/jedn.   množství  kontr.zbývá  "_kam);
    // The list belongs to ContractMovements, which frees it below once the dialog has ended, so
    // the window must not free it too.
    window->KeepCollection();
    CommandSet off;
    off.Include(kCmEdit);
    off.Include(kCmNew);
    off.Include(kCmDelete);
    window->SetDisabledCommands(off);
    window->SelectItem(ContractMovements->Count() - 1);
    ExecuteDialog(window);
    ContractMovements.reset();
}

void InstallPartnerStockCalls() {
    // The result of the lookup goes into exists, so a caller can tell a missing card from one with
    // zero price and balance. The unit is fetched but not passed on.
    AnnualContractCalls.customerPriceCard = [](std::int32_t warehouse, std::string_view item) {
        CustomerPriceCard card;
        int unit = 0;
        card.exists =
            LookupStockItem(item, warehouse, 30, card.name, unit, card.stockPrice, card.balance);
        return card;
    };
    // The contract list only needs the quantity: its work file goes at once.
    AnnualContractCalls.contractRemaining = [](std::int32_t partner,
                                               const CustomerPriceRecord& contract) {
        const double remaining = StockContractRemaining(partner, contract);
        ContractMovements.reset();
        return remaining;
    };
    AnnualContractCalls.contractItemsWindow = ShowContractMovements;
    // Read at each call, so a later change of the formula settings is seen.
    PartnersAgendaCalls.formulaPartners = [] { return FormulaSettings.partners; };
}

}  // namespace kavlen
