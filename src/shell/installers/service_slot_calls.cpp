
#include "codelists/accounting_link_tools.h"
#include "codelists/own_lists/origin_balances.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoice_reports/partner_invoice_totals.h"
#include "sales/invoices/invoice_agenda_hooks.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/installers/installers.h"
#include "stock/cards/margin_coefficients.h"
#include "stock/cards/nazvy30_cards.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/posting/document_lines.h"
#include "stock/posting/stock_card_file.h"
#include "windows/codelists/posting_rules.h"
#include "windows/partners/line_prices.h"
#include "windows/partners/partner_edit_dialog.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/stock/cards/item_state_view.h"
#include "windows/stock/cards/stock_card_view.h"

namespace kavlen {

void InstallServiceSlotCalls() {
    // NAZVY30 (386): the cards of every warehouse.
    AccountingLinkCalls.walkWarehouseCards = WalkNazvy30Cards;

    // The card file: the caption names its warehouse; under Intrastat
    // evidence the warehouse's balances by country of origin open and close
    // with it, and every posted or deleted line moves them.
    CardFileCalls.refreshCaption = UpdateMainCaptionIfSet;
    CardFileCalls.openKvi = [](std::string_view warehouse) {
        OpenOriginFile(warehouse, WorkingPeriod.Month, WorkingPeriod.Year2);
    };
    CardFileCalls.closeKvi = CloseOriginFile;
    DocumentLineCalls.originBalanceOpen = [] { return CurrentOriginFile != nullptr; };
    DocumentLineCalls.postOriginBalance = [](std::string_view item, int country, double quantity,
                                             int type) {
        PostCurrentOrigin(item, country, type, quantity);
    };
    DocumentLineCalls.reverseOriginBalance = [](std::string_view item, int country, double quantity,
                                                int type) {
        if (CurrentOriginFile)
            ReverseOriginBalance(*CurrentOriginFile, item, country, type, quantity);
    };

    // Site 220: the margin coefficients of the material groups (KOEF.DAT),
    // kept in the posting-rule dialog and applied to the crown value of a
    // foreign price with the current card's markup or material group.
    PostingRuleCalls.readMarginCoefficient = [](int group, long double& coefficient) {
        coefficient = MarginCoefficient(group);
        return true;
    };
    PostingRuleCalls.storeMarginCoefficient = [](int group, long double coefficient) {
        SetMarginCoefficient(group, static_cast<double>(coefficient));
    };
    LinePriceCalls.foreignPriceConversion = [](double& price) {
        const int markup = CardFile ? CardFile->Card.markup : 0;
        const int group = CardFile ? CardFile->Card.materialGroup : 0;
        ApplyMarginCoefficient(price, markup, group);
    };

    // F2 and F4 of the stock-item pick list: the item's state and its month.
    StockItemLookupCalls.showItemState = [](std::string_view item) {
        if (!CardFile) return;
        CardFile->ReadCard(ItemKeyText(item));
        ShowStockItemState();
    };
    StockItemLookupCalls.showMonthMoves = [](std::string_view item) {
        if (!CardFile) return;
        CardFile->ReadCard(ItemKeyText(item));
        ShowMonthlyMovements();
    };

    // "Placeno" of the invoice grid: the customer's payment in crowns, asked
    // as at a cash sale (no choice of payment kind for an invoice).
    InvoiceAgendaCalls.paidByCustomer = [](TInvoiceDoc&, double& paid) {
        SlipPayment payment;  // in crowns
        payment.czk = paid;
        if (!SlipPaidByCustomer(payment, true)) return false;
        paid = payment.czk;
        return true;
    };

    // F2 of the partner editor: the partner's invoices of the year.
    PartnerEditCalls.invoiceTotals = SumPartnerInvoices;
}

}  // namespace kavlen
