/*
 * Turns a menu choice into an action. Dispatch looks a command number up in the table of Routes,
 * and RunItemHandler looks an item name up in Handlers; both ask the window's menu model for
 * permission and run the action through RunGuarded. Sequences of several steps sit in small
 * helpers before the tables or in the table rows, where files are closed before the month, year or
 * station changes. Rows that wipe data or indexes first ask through ConfirmAndClear, which finds
 * its question by the same command number. LastDispatchedTag and LastRefusedTag keep the outcome
 * for other code to read.
 */
#include "shell/command_dispatcher.h"

#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "accounting/statutory/green_diesel_transfer.h"
#include "accounting/statutory/vat_document_list.h"
#include "accounting/stock/stock_accounting.h"
#include "accounting/stock/stock_journal.h"
#include "agendas/job_sheets/job_sheet_files.h"
#include "agendas/packaging/packaging_reports.h"
#include "agendas/recipes/recipe_dbf_export.h"
#include "agendas/small_assets/dkp_change_run.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/accounting/performance_links.h"
#include "codelists/accounting_link_tools.h"
#include "codelists/own_lists/origin_balances.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/extension_hooks.h"
#include "core/program/month_run_marker.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/received/received_order_file.h"
#include "orders/sent/sent_order_file.h"
#include "period/repair/data_repair.h"
#include "period/repair/kof_payments.h"
#include "print/channel/printer_dialogs.h"
#include "print/channel/windows_printer.h"
#include "reports/sales/customer_price_list_report.h"
#include "reports/stock/market_sales_report.h"
#include "reports/stock/stock_reports.h"
#include "sales/cash_desk/eet/eet_registration.h"
#include "sales/invoice_reports/shop_transfer_recap.h"
#include "sales/invoices/invoice_list.h"
#include "shell/command_guard.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/dialogs/period_lock_dialog.h"
#include "shell/main_menu_model.h"
#include "shell/main_window.h"
#include "stock/cards/excise_items.h"
#include "stock/cards/nazvy30_cards.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_file.h"
#include "transfer/code_list_transfer.h"
#include "transfer/station_transfer.h"
#include "ui/month_choice.h"
#include "ui/screen/color_settings.h"
#include "ui/screen/main_window_hooks.h"
#include "windows/accounting/handover/batch_history_window.h"
#include "windows/accounting/statutory/excise_items_window.h"
#include "windows/accounting/statutory/green_diesel_items_window.h"
#include "windows/accounting/statutory/intrastat_editor.h"
#include "windows/accounting/statutory/intrastat_work.h"
#include "windows/accounting/statutory/oro_notification.h"
#include "windows/accounting/statutory/vat_return_base_window.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/agendas/job_sheets/job_sheet_windows.h"
#include "windows/agendas/job_sheets/vehicle_windows.h"
#include "windows/agendas/packaging/packaging_excluded_window.h"
#include "windows/agendas/packaging/packaging_goods.h"
#include "windows/agendas/packaging/packaging_recalculation.h"
#include "windows/agendas/packaging/packaging_windows.h"
#include "windows/agendas/recipes/recipe_windows.h"
#include "windows/agendas/small_assets/dkp_movements_agenda.h"
#include "windows/agendas/small_assets/dkp_reports.h"
#include "windows/agendas/small_assets/dkp_responsible_places_agenda.h"
#include "windows/codelists/code_list_loading.h"
#include "windows/codelists/material_groups_agenda.h"
#include "windows/codelists/movement_type_dialog.h"
#include "windows/codelists/number_series_dialogs.h"
#include "windows/codelists/payment_form_dialog.h"
#include "windows/codelists/posting_rules.h"
#include "windows/codelists/quality_grade_dialogs.h"
#include "windows/codelists/revenue_account_dialog.h"
#include "windows/orders/blocking_cards/blocking_card_windows.h"
#include "windows/orders/blocking_cards/goods_offer.h"
#include "windows/orders/received/blocking_card_reinstall.h"
#include "windows/orders/received/received_orders_window.h"
#include "windows/orders/sent/sent_orders_window.h"
#include "windows/partners/partners_agenda.h"
#include "windows/partners/prices/price_list_excel.h"
#include "windows/partners/prices/promotions.h"
#include "windows/partners/suppliers_agenda.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/period/archive/period_archives.h"
#include "windows/period/closing/annual_recalculation.h"
#include "windows/period/closing/month_recalculation.h"
#include "windows/period/closing/new_month.h"
#include "windows/period/closing/price_list_reconstruction.h"
#include "windows/period/closing/working_period_choice.h"
#include "windows/period/repair/difference_writeoff.h"
#include "windows/period/repair/transfer_tools.h"
#include "windows/reports/analyses/beverage_supplier_files.h"
#include "windows/reports/analyses/feed_consumption.h"
#include "windows/reports/analyses/material_cost_analysis.h"
#include "windows/reports/analyses/purchase_analysis.h"
#include "windows/reports/analyses/regional_oil_reports.h"
#include "windows/reports/analyses/turnover_list.h"
#include "windows/reports/exports/dbf_export_commands.h"
#include "windows/reports/sales/grower_sales_report.h"
#include "windows/reports/sales/grower_turnover_report.h"
#include "windows/reports/sales/production_market_prices.h"
#include "windows/reports/sales/purchase_sales_recap.h"
#include "windows/reports/sales/sales_pie_chart.h"
#include "windows/reports/sales/sales_statistics.h"
#include "windows/reports/stock/goods_offer_report.h"
#include "windows/reports/stock/inventory_list.h"
#include "windows/reports/stock/price_list_report.h"
#include "windows/reports/stock/stock_limits_report.h"
#include "windows/reports/stock/stock_list_entry.h"
#include "windows/sales/cash_desk/barcode_bridge.h"
#include "windows/sales/cash_desk/cash_desk_parameters.h"
#include "windows/sales/cash_desk/cashier_list.h"
#include "windows/sales/cash_desk/receipt_settings.h"
#include "windows/sales/cash_desk/station_choice.h"
#include "windows/sales/cash_desk/station_names.h"
#include "windows/sales/invoice_reports/cash_recap_report.h"
#include "windows/sales/invoice_reports/issued_invoice_book.h"
#include "windows/sales/invoices/invoice_agenda_window.h"
#include "windows/stock/cards/stock_card_list.h"
#include "windows/stock/documents/document_list_window.h"
#include "windows/stock/posting/stock_consistency_window.h"
#include "windows/tools/data_editor_window.h"
#include "windows/tools/document_settings_dialog.h"
#include "windows/tools/file_status.h"
#include "windows/tools/ini_text_editor.h"
#include "windows/tools/invoice_parameters_dialog.h"
#include "windows/tools/param_record_dialogs.h"
#include "windows/tools/program_parameters_dialog.h"
#include "windows/transfer/mailbox_window.h"
#include "windows/transfer/station_transfer_commands.h"

namespace kavlen {

// Written before the action starts, so it already names the command while that command runs. It
// stays 0 until the first permitted command, and items run by name do not touch it.
int LastDispatchedTag = 0;
// Holds -1 when the refused request was an item run by name, because such items have no number. A
// permitted command does not reset it, so the value may belong to a much earlier request.
int LastRefusedTag = 0;

namespace {

using Window = MainWindowCommands;
using Action = std::function<void(Window&, int tag)>;

// One row of the command table, covering the numbers from first to last with both ends included. A
// single command repeats its number in both fields. The action receives the number that was really
// chosen, so a row for a range can work out its warehouse, month or mode from it.
struct Route {
    int first;
    int last;
    Action run;
};

// Warehouse n of a tag with a warehouse range: base + n, the base alone is 1.
int WarehouseOf(int tag, int base) {
    // With base 100, both 100 and 101 give warehouse 1, 102 gives 2 and 140 gives 40. There is no
    // upper limit here; the range of the route sets it.
    return std::max(1, tag - base);
}

// A command without arguments.
Action Call(void (*run)()) {
    // Takes only a function of the exact type void(), because default arguments and return values
    // are part of no such pointer. A routine with parameters, even defaulted ones, needs its own
    // lambda in the table.
    return [run](Window&, int) { run(); };
}

// Brings the caption and both period menus back in line after the working period may have moved.
// The month menu is built from the installation month in PeriodSettings, so that value must be up
// to date before the call.
void AfterPeriodChange(Window& w) {
    w.UpdateMainCaption();
    w.BuildMonthMenu(PeriodSettings.installationMonth);
    w.BuildYearMenu();
}

// 179: the blocking cards of every year of the year list again.
void ReinstallBlockingCards() {
    std::vector<int> years;
    // The year list holds texts, while the reinstall takes numbers. The order of the list is kept,
    // and an empty list hands over an empty vector.
    for (const std::string& y : YearList()) years.push_back(TextToLong(y));
    RunBlockingCardReinstall(years);
}

// 350..353: the book of issued invoices for the months the user picks.
void PrintIssuedInvoiceBook(int mode) {
    // ChooseMonths fills this through a reference. The mode comes from the route as the number
    // minus 350, so commands 350 to 353 give modes 0 to 3.
    std::uint16_t months = 0;
    // A false result ends the command before anything is printed. The working month is passed in
    // along with the title of the choice.
    if (!ChooseMonths(months, WorkingPeriod.Month, 0, "Kniha odeslaných faktur"_kam)) return;
    RunKofBook(mode, months);
}

// 426: the shop-transfer recapitulation reads the document files of the
// months it is given, so the month's own is closed before and after.
void PrintShopTransferRecap() {
    CloseMonthDocumentFile();
    std::uint16_t months = 0;
    if (ChooseMonths(months, WorkingPeriod.Month, 0, "Rekapitulace převodu na prodejnu"_kam))
        ShopTransferRecap(months);
    // Runs after a cancelled choice as well, so the month's document file is closed on every
    // normal way out of here.
    CloseMonthDocumentFile();
}

// 381: with cashier passwords in use the list is kept behind the access code.
void EditCashierList() {
    // Bit value 2 decides whether the code is asked for: login bits 3 ask, login bits 1 do not.
    // The test stands first in the condition, so without the bit the question never appears and
    // the list opens directly.
    if ((GlobalSettings.cashierLoginBits & 2) != 0 &&
        !AskAccessCode("Zadejte přístupový kód"_kam, "Hodnota kódu"_kam))
        return;
    EditCashierListAgenda(MainWindowWidget);
}

// 411: another station's letter, its warehouse and files.
void SwitchToStation(int station) {
    // The letter changes first, so each of the following steps already runs under the new
    // station's letter.
    UserLetter = NumberToCodeChar(station);
    CloseMonthDocumentsWithBackup();
    FreeCurrentInvoiceList();
    CloseCardFile();
    // The month documents, the invoice list and the card file are let go before this line, so
    // nothing opened for the previous warehouse is carried over into the new one. The caption
    // comes last because it has to show the finished switch.
    SelectStationWarehouse(station);
    UpdateMainCaptionIfSet();
}

// 497: KAVLEN.INI behind the access code; a changed file ends the program
// the normal way, so that every file is closed and the next start reads the
// new settings (the run then ends with 0).
void EditProgramIni(const std::string& file, int helpContext) {
    // The code is asked for before the editor opens, so a refusal leaves the file unread and the
    // program running.
    if (!AskAccessCode("Přístupový kód"_kam)) return;
    // A false result means there is nothing new to apply, and the program goes on without a
    // message or a restart.
    if (!EditProgramIniText(file, helpContext)) return;
    WarnOkCancel("Program bude ukončen, aby začaly platit nové parametry."_kam);
    // MainWindow is a pointer that can be null, and in that case nothing is closed here.
    if (MainWindow != nullptr) MainWindow->CloseMainWindow();
}

// 414: the card file closed, its name indexes and the item indexes gone.
void DropStockIndexes() {
    CloseCardFileAndDropNameIndexes();
    DeleteItemIndexFiles();
}

// The command table: what every command number does.
const std::vector<Route>& Routes() {
    // Built on the first call and not changed afterwards, so pointers to its rows stay valid until
    // the program ends. The rows are not sorted by number and FindRoute takes the first match, so
    // a new range must not overlap an existing one, or the later row is never reached.
    static const std::vector<Route> routes = {
        {100, 140, [](Window&, int tag) { OpenDocumentAgenda(WarehouseOf(tag, 100)); }},
        {141, 141, [](Window&, int) { RunInvoiceAgenda(QApplication::activeWindow()); }},
        {142, 142, Call(RunPartnersAgenda)},
        {143, 143, Call(RunSentOrders)},
        {145, 145, Call(ShowReceivedOrders)},
        {144, 144, Call(RunRecipes)},
        {149, 149, Call(ShowJobSheets)},
        {147, 147, [](Window&, int) { HookCommand(47, 147); }},
        {148, 148, Call(ShowAllBlockingCards)},
        {150, 150, Call(RunSuppliersAgenda)},
        {151, 151, [](Window&, int) { EditMovementTypesAgenda(MainWindowWidget); }},
        {152, 152,
         [](Window&, int) {
             // Saving the code lists is handed over as a callback, so it is the agenda that
             // decides when they are written. The lambda reads MainWindowWidget at that moment.
             RunPostingRulesAgenda(MainWindowWidget,
                                   [] { SaveCodeListsWithForm(MainWindowWidget); });
         }},
        {153, 153, Call(PriceDifferencePostingCommand)},
        {155, 155, Call(RoundingPostingCommand)},
        {156, 156, Call(DifferencePostingCommand)},
        {161, 161, Call(UserIdentificationCommand)},
        {157, 157, Call(PrintUsedAccountRecap)},
        {158, 158, [](Window&, int) { RunMarketSalesRecap(2); }},
        {159, 159, [](Window&, int) { RunMaterialGroupsAgenda(MainWindowWidget); }},
        {160, 160,
         [](Window& w, int) {
             // The store menus and the caption are rebuilt afterwards because the set of
             // warehouses may have changed in the dialog. They are rebuilt without asking whether
             // it did.
             InstallWarehouses(MainWindowWidget);
             w.BuildStoreMenus();
             w.UpdateMainCaption();
         }},
        {170, 170, [](Window&, int) { TransferStockToAccounting(0); }},
        {171, 171,
         [](Window& w, int) {
             // The new month has to be started first, since the menus and the caption are built
             // from the period values it may have moved. No result is read, so the refresh also
             // follows a run that changed nothing.
             StartNewMonth();
             w.BuildMonthMenu(PeriodSettings.installationMonth);
             w.BuildYearMenu();
             w.UpdateMainCaption();
         }},
        {172, 172, Call(PreassignDocumentAccounts)},
        {174, 174, Call(RecalculateAllWarehouses)},
        {176, 176, [](Window&, int) { WriteOffDifferences(2); }},
        {175, 175,
         [](Window&, int) {
             // The loaded invoice list is dropped before the repair, so no copy read earlier stays
             // in use beside data the repair may rewrite.
             FreeCurrentInvoiceList();
             RepairMonthData();
         }},
        {177, 177, [](Window&, int) { TransferInternalCodeLists(RunCodeListArchiveDialog); }},
        {178, 178, Call(RepricePriceList)},
        {373, 373, Call(ReconstructPriceList)},
        {179, 179, Call(ReinstallBlockingCards)},
        {181, 181, [](Window&, int) { PrintStockList(1, 2, 0); }},
        {189, 189, [](Window&, int) { PrintStockList(1, 1, 0); }},
        {182, 182, [](Window&, int) { RunPriceListReport(1); }},
        {1370, 1370, [](Window&, int) { RunPriceListReport(2); }},
        {183, 183, [](Window&, int) { PrintInventoryList(1); }},
        // Posted by the stock-card list: the current warehouse.
        {213, 213, [](Window&, int) { PrintAccountStockValue(1); }},
        {1350, 1350, [](Window&, int) { PrintInventoryList(2); }},
        {417, 417, [](Window&, int) { PrintInventoryList(0x82); }},
        {190, 190, Call(RunMainMenuArchive)},
        {191, 191,
         [](Window&, int tag) {
             // The command number selects the question, so each route using ConfirmAndClear needs
             // a text under its own number. The 0 stands in the place of a warehouse, which only
             // the questions for 500 to 540 use.
             if (ConfirmAndClear(tag, 0)) RecreateCurrentMonthFile();
         }},
        {192, 192,
         [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) ClearCurrentInvoiceMonth(true);
         }},
        {193, 193,
         [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) DropYearInvoiceIndex();
         }},
        {194, 194, Call(ArchiveParametersCommand)},
        {195, 195,
         [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) DeleteDocumentIndexFiles();
         }},
        {220, 220, Call(ReceiptContentCommand)},
        {221, 221, Call(ReceiptHeaderCommand)},
        {222, 222, Call(ReceiptFooterCommand)},
        {231, 231, Call(ReceiveStationData)},
        {232, 232, Call(SendStationData)},
        {240, 240, [](Window&, int) { EditPrinterFormats(); }},
        {249, 249, [](Window&, int) { EditPortPrinters(); }},
        {260, 271,
         [](Window& w, int tag) {
             // The documents have to be closed while the old month is still the working one; after
             // the next line the period values already describe the new month.
             CloseMonthDocumentsWithBackup();
             // Command 260 gives month 1 and 271 gives month 12. Number 272 has no route, and the
             // years begin at 273.
             SetWorkingMonth(tag - 259);
             // As at the start: no month of the year stays as a dead run left it.
             RestoreUnfinishedMonthRuns(12, WorkingPeriod.YearText2);
             BuildEETStorePath();
             w.UpdateMainCaption();
         }},
        {273, 299,
         [](Window& w, int tag) {
             // The range reserves 27 numbers for years, and a negative index means that the chosen
             // one has no year behind it. The check comes before the closing, so such a number
             // leaves the open documents alone.
             const int index = w.Menu().YearListIndex(tag);
             if (index < 0) return;
             CloseMonthDocumentsWithBackup();
             w.SelectYear(index);
         }},
        {300, 340, [](Window&, int tag) { OpenStockCardAgenda(WarehouseOf(tag, 300)); }},
        {341, 341, Call(ShowPackagingAccounts)},
        {342, 342, Call(PrintPackagingAccountReport)},
        {343, 343, Call(RunPackagingRecalculation)},
        {344, 344, Call(EditExcludedCustomers)},
        {350, 353, [](Window&, int tag) { PrintIssuedInvoiceBook(tag - 350); }},
        {354, 354, [](Window&, int) { RunRecapitulation(1, 2); }},
        {355, 355, [](Window&, int) { RunRecapitulation(2, 2); }},
        {356, 356, [](Window&, int) { RunRecapitulation(3, 2); }},
        {402, 402, [](Window&, int) { RunRecapitulation(2, 1); }},
        {403, 403, [](Window&, int) { RunRecapitulation(3, 1); }},
        {404, 404, [](Window&, int) { RunRecapitulation(5, 2); }},
        {435, 435, [](Window&, int) { RunRecapitulation(6, 2); }},
        {436, 436, [](Window&, int) { RunRecapitulation(6, 1); }},
        // Sales at purchase prices: the recapitulation's kind 4.
        {400, 400, [](Window&, int) { RunRecapitulation(4, 1); }},
        {401, 401, [](Window&, int) { RunRecapitulation(4, 2); }},
        {357, 357, Call(StockTurnoverList)},
        {384, 384, Call(RunSalesStatistics)},
        {385, 385, Call(RunSalesPieChart)},
        {439, 439, Call(RunGoodsTurnover)},
        {371, 371, [](Window&, int) { EditDocumentPrinters(); }},
        {372, 372, [](Window&, int) { EditDocumentSeriesAgenda(MainWindowWidget); }},
        {479, 479, [](Window&, int) { EditInvoiceSeriesAgenda(MainWindowWidget); }},
        {374, 374, [](Window&, int) { RunCashPaymentsRecap(MainWindowWidget); }},
        {380, 380, [](Window&, int) { RunDeliveryNoteRecap(MainWindowWidget); }},
        {392, 392, [](Window&, int) { RunInvoiceRecap(MainWindowWidget); }},
        {455, 455, Call(RunCashDeskReceipts)},
        {426, 426, Call(PrintShopTransferRecap)},
        {376, 376,
         [](Window&, int) {
             EditProgramParametersCommand(MainWindowWidget);
             // The card file is closed whether or not the parameters were changed, because no
             // result of the dialog is read.
             CloseCardFile();
         }},
        {377, 377, [](Window&, int) { EditInvoiceParametersCommand(MainWindowWidget); }},
        {381, 381, Call(EditCashierList)},
        {386, 386, [](Window&, int) { WriteNazvy30(); }},
        {387, 387, Call(DkpTurnoverReport)},
        {427, 427, [](Window&, int) { EditDkpReportFooter(MainWindowWidget); }},
        {700, 700, [](Window&, int) { DkpMovementsAgenda(MainWindowWidget); }},
        {701, 701, [](Window&, int) { dkp::TakeOverDKPFromStock(); }},
        {702, 702, [](Window&, int) { ResponsiblePlacesAgenda(MainWindowWidget); }},
        {703, 703, Call(DkpJournalReport)},
        {704, 704, Call(DkpInventoryReport)},
        {705, 705, Call(DkpTransferDiskette)},
        {707, 707, Call(DkpMapReport)},
        {388, 388, [](Window&, int) { PrintStockList(2, 0x82, 0); }},
        {412, 412, [](Window&, int) { PrintStockList(2, 0x42, 0); }},
        {456, 456, [](Window&, int) { PrintStockList(2, 0x82, 1); }},
        {1300, 1300, [](Window&, int) { PrintStockList(2, 2, 0); }},
        {4121, 4121, [](Window&, int) { PrintStockList(2, 0x182, 0); }},
        {4560, 4560, [](Window&, int) { PrintStockList(2, 0xA2, 0); }},
        {394, 394, [](Window&, int) { EditQualityGradesAgenda(MainWindowWidget); }},
        {395, 395, [](Window&, int) { EditQualityCodingAgenda(MainWindowWidget); }},
        {428, 428, [](Window&, int) { EditRevenueAccountsAgenda(MainWindowWidget); }},
        {442, 442, [](Window&, int) { EditPaymentFormsAgenda(MainWindowWidget); }},
        {499, 499, [](Window&, int) { EditPerformanceLinksAgenda(MainWindowWidget); }},
        {396, 396, Call(RunExciseItems)},
        {397, 397, Call(ReorganizeExciseItems)},
        {463, 463, Call(RunGreenDieselItems)},
        {474, 474, Call(TransferGreenDiesel)},
        {409, 409,
         [](Window& w, int) {
             // Refusing the warning leaves the period and the menus untouched. The box is one of
             // the Raw kind, which take _win literals in this code, while the other dialogs take
             // _kam; a new message needs the suffix that fits its box.
             if (!AskYesNoRaw(
                     "Použijte jen při mimořádných událostech. Nelze použít pro přechod na nový "
                     "měsíc.\rSouhlasíte?"_win))
                 return;
             ChooseWorkingPeriod();
             // The refresh follows whatever the user did in the choice, since ChooseWorkingPeriod
             // reports nothing back here.
             AfterPeriodChange(w);
         }},
        {410, 410, Call(EditGoodsInPackaging)},
        {411, 411,
         [](Window&, int) {
             // Filled through the reference by ChooseStation. The switch happens only after a true
             // result, so the starting 0 is not used as a station when the choice is given up.
             int station = 0;
             if (ChooseStation(station)) SwitchToStation(station);
         }},
        // The stock journal: flags, itemized, scope.
        {413, 413, [](Window&, int) { PrintStockJournalReport(0x80, true, 2); }},
        {1310, 1310, [](Window&, int) { PrintStockJournalReport(0, true, 2); }},
        {1311, 1311, [](Window&, int) { PrintStockJournalReport(0, true, 1); }},
        {4131, 4131, [](Window&, int) { PrintStockJournalReport(0x40, true, 2); }},
        {1320, 1320, [](Window&, int) { PrintStockJournalReport(1, true, 2); }},
        {1321, 1321, [](Window&, int) { PrintStockJournalReport(1, false, 2); }},
        {1322, 1322, [](Window&, int) { PrintStockJournalReport(1, true, 1); }},
        {1323, 1323, [](Window&, int) { PrintStockJournalReport(1, false, 1); }},
        {437, 437, [](Window&, int) { PrintReducedJournal(false); }},
        {486, 486, [](Window&, int) { PrintReducedJournal(true); }},
        {4132, 4132, Call(PrintCancelledStockLines)},
        {414, 414,
         [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) DropStockIndexes();
         }},
        {415, 415,
         [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) DeleteBlockingCardFile();
         }},
        {416, 416, [](Window&, int) { StationNamesCommand(MainWindowWidget); }},
        {433, 433, [](Window&, int) { KofReportLook(MainWindowWidget); }},
        {441, 441, Call(RevalueTransfers)},
        {477, 477, Call(TakeOverPayments)},
        {445, 446, [](Window&, int tag) { RunYearArchiveCommand(tag); }},
        {447, 447, Call(AnnualRecalculation)},
        {452, 452, Call(ExportJobCosts)},
        {475, 475, Call(GreenDieselParametersCommand)},
        {478, 478, Call(BalanceReportLayoutCommand)},
        {489, 489, Call(InventoryReportLayoutCommand)},
        {480, 480, [](Window&, int) { EditPeriodLock(); }},
        {481, 481, [](Window&, int) { RunPrinterSetup(); }},
        {482, 482, [](Window&, int) { ShowPrinterParams(); }},
        {483, 483, [](Window&, int) { PurchaseAnalysis(1); }},
        {484, 484, [](Window&, int) { PurchaseAnalysis(2); }},
        {485, 485, Call(RunBarcodeBridge)},
        {487, 487, Call(ReconstructOrders)},
        {488, 488, Call(ReorganizeSentOrders)},
        {497, 497, [](Window&, int) { EditProgramIni(DataDirectory + "\\KAVLEN.INI", 290); }},
        {500, 540,
         [](Window&, int tag) {
             // Worked out once, so that the question and the new card file name the same
             // warehouse. Commands 500 and 501 both mean warehouse 1, and 540 means warehouse 40.
             const int n = WarehouseOf(tag, 500);
             if (!ConfirmAndClear(tag, n)) return;
             // Reached only after a yes. The file is created for the current working month and
             // year, the same period the question has just shown.
             CreateCardFileOfWarehouse(n, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
         }},
        {600, 640, [](Window&, int tag) { ShowGoodsOffer(WarehouseOf(tag, 600)); }},
        {708, 708, Call(ExportDkpDbf)},
        {709, 709, [](Window& w, int) { w.ShowProgramFiles(); }},
        {900, 900, Call(IntrastatDetailReport)},
        {901, 901, Call(IntrastatStandardReport)},
        {902, 902, Call(ExportIntrastatFile)},
        {904, 904, Call(RebuildIntrastatDataCommand)},
        {1492, 1492, Call(ShowIntrastatSupplements)},
        {905, 905, Call(RebuildOriginFilesCommand)},
        {906, 906, Call(ReorganizeJobSheets)},
        {1491, 1491, [](Window&, int) { ShowVehicles(true); }},
        {1001, 1001, [](Window&, int) { EditColorSetting(1); }},
        {1002, 1002,
         [](Window& w, int) {
             // Setting 2 is the only color edited here that needs a reload afterwards. The other
             // color commands pass 1 for 1001 and 4 to 7 for 1003 to 1006, by subtracting 999.
             EditColorSetting(2);
             w.ReloadNoteColor();
         }},
        {1003, 1006, [](Window&, int tag) { EditColorSetting(tag - 999); }},
        {1301, 1301, [](Window&, int) { RunItemsWithoutMovement(2); }},
        {1330, 1330, [](Window&, int) { PrintAccountStockValue(2); }},
        {1360, 1360, Call(RunCostAnalysis)},
        {1440, 1440, Call(FeedConsumptionReport)},
        {1450, 1450, [](Window&, int) { RunStockLimits(2); }},
        {1451, 1451, Call(MinethReport)},
        {1340, 1340, [](Window&, int) { PrintStockAccounting(2); }},
        {1341, 1341, [](Window&, int) { PrintStockAccounting(1); }},
        {1371, 1371, [](Window&, int) { PrintCustomerPriceListReport(1); }},
        {1372, 1372, [](Window&, int) { PrintCustomerPriceListReport(2); }},
        {1380, 1380, [](Window&, int) { RunGoodsOffer(2); }},
        {1390, 1390, [](Window&, int) { RunGoodsOffer(1); }},
        {1452, 1452, Call(RunGrowerSales)},
        {1453, 1454, [](Window&, int tag) { RunTurnover(tag); }},
        {1455, 1455, Call(RunGrowerBalance)},
        {3421, 3421, [](Window&, int) { PrintPackagingTurnoverReport(1); }},
        {3422, 3422, [](Window&, int) { PrintPackagingTurnoverReport(2); }},
        {4611, 4611, Call(ShowVatReturnBase)},
        {4612, 4612, Call(PrintVatDocumentList)},
        {4971, 4971, Call(CashDeskParametersCommand)},
        {4972, 4972, [](Window&, int) { EnterReservedMode(); }},
        {4973, 4973, [](Window&, int) { ShowFileStatusWindow(MainWindowWidget); }},
        {4974, 4974, [](Window&, int) { RunDataEditor(MainWindowWidget, DataDirectory); }},
        {kExitTag, kExitTag, [](Window& w, int) { w.CloseMainWindow(); }},
    };
    return routes;
}

// The items that run a routine of their own, by name.
using Handler = std::function<void(Window&)>;
// Names are compared exactly, including upper and lower case, so an entry must match the menu
// item's name letter for letter. The string_view keys point to literals, which live as long as the
// program. Like the routes, the list is built once on first use.
const std::vector<std::pair<std::string_view, Handler>>& Handlers() {
    static const std::vector<std::pair<std::string_view, Handler>> handlers = {
        {"Brodal", [](Window&) { BrodalDialog(); }},
        {"VyrobaTrzbCeny", [](Window&) { PrintProductionAtMarketPrices(); }},
        {"MHistDavek", [](Window&) { ShowBatchHistoryWindow(); }},
        {"MHlaseniORO", [](Window&) { ReportAlcoholSales(); }},
        {"MNastavDoklady", [](Window&) { EditDocumentSettingsCommand(MainWindowWidget); }},
        {"ZustSoupiska4", [](Window&) { PrintStockList(2, 18, 0); }},
        {"CenikDBF", [](Window&) { WriteCustomerPriceListDbf(); }},
        {"ReceptyDBF", [](Window&) { WriteRecipesDbf(); }},
        {"CopyToWWW",
         [](Window&) {
             // Both month and year must equal the installation period. If that is month 5 of year
             // 24, then month 5 of year 23 gets the message and no transfer is started.
             if (WorkingPeriod.Month == PeriodSettings.installationMonth &&
                 WorkingPeriod.Year2 == PeriodSettings.installationYear2)
                 RunMailboxTransfer(1);
             else
                 ShowErrorBoxRaw("Přejděte si do posledního měsíce !!!"_win);
         }},
        {"Rontestintegritysklad1",
         [](Window&) {
             // Warehouses are counted from 1, so the last index is the count itself. With a count
             // of 0 no test is run.
             for (int n = 1; n <= WarehouseCount(); ++n) RunWarehouseYearTest(WarehouseCodeAt(n));
         }},
        {"OpravaDP80", [](Window&) { RepairTransferDirections(); }},
        {"CenikExcel", [](Window&) { RunPriceListToExcel(); }},
        {"MPolozkyAkce", [](Window&) { RunPromotionItems(); }},
        {"TarmekSestavy", [](Window&) { RegionalOilReports(); }},
        {"CiTarmek", [](Window&) { EditRegionsIniText(DataDirectory + "\\TARMEK.INI"); }},
        {"InfoZmeny", [](Window& w) { w.ShowHelpContext(10013); }},
        {"Zvetseni", [](Window& w) { w.ChangeScale(); }},
    };
    return handlers;
}

// Walks the table from its start and returns a pointer into it, or nullptr for a number in no
// range, such as 272. The caller must not delete the result; the table owns the row.
const Route* FindRoute(int tag) {
    for (const Route& r : Routes())
        if (tag >= r.first && tag <= r.last) return &r;
    return nullptr;
}

// Gives the end of a question, with the question mark included, so the texts that use it add none
// of their own. A month text of "Leden" padded with spaces and the year "2024" become "Leden
// 2024?".
std::string MonthAndYear() {
    // At most eight characters of the month name are taken, and the trailing spaces are then cut
    // so that exactly one space stands before the year. A name made of spaces alone ends up empty,
    // which the loop checks before looking at the last character.
    std::string month = WorkingPeriod.MonthNameText.substr(0, 8);
    while (!month.empty() && month.back() == ' ') month.pop_back();
    return month + " " + WorkingPeriod.YearText4 + "?";
}

}  // namespace

// Tells only that the table knows the number. Whether the user may run the command is not asked
// here; Dispatch does that.
bool IsDispatchedTag(int tag) {
    return FindRoute(tag) != nullptr;
}

// A number without a route is neither run nor recorded as refused; only the menu visibility is
// refreshed. A known number is recorded in one of the two globals, depending on the answer of the
// menu model.
void Dispatch(MainWindowCommands& window, int tag) {
    if (const Route* route = FindRoute(tag)) {
        if (window.Menu().CommandAllowed(tag)) {
            LastDispatchedTag = tag;
            // The lambda captures the locals by reference, so the action has to finish inside
            // RunGuarded. The command name is passed along to identify the action to the guard.
            RunGuarded(CommandName(tag), [&] { route->run(window, tag); });
            // After the exit command the window has been told to close, so its menus are no longer
            // touched. A refused exit does not return here and still gets the refresh below.
            if (tag == kExitTag) return;
        } else {
            LastRefusedTag = tag;
        }
    }
    // A command may have changed what the menus should offer, so they are brought up to date after
    // each one except a permitted exit.
    window.UpdateMenuVisibility();
}

// The result tells whether the name is known, not whether the action ran: a refused item also
// returns true. Unlike Dispatch, this neither records a permitted item nor refreshes the menu
// visibility.
bool RunItemHandler(MainWindowCommands& window, std::string_view name) {
    for (const auto& [handlerName, run] : Handlers()) {
        if (handlerName != name) continue;
        if (window.Menu().ItemAllowed(name))
            RunGuarded(ItemCommandName(name), [&] { run(window); });
        else
            LastRefusedTag = -1;
        return true;
    }
    // Reached only when no entry has this name, so the caller can tell an unknown item from a
    // refused one.
    return false;
}

// Uses the same exact comparison as RunItemHandler and leaves permission aside, so a true result
// does not promise that the item will run.
bool IsItemHandler(std::string_view name) {
    for (const auto& [handlerName, run] : Handlers())
        if (handlerName == name) return true;
    return false;
}

// Builds the question for one command without showing it. An empty result means that the command
// has no question, and ConfirmAndClear treats that as a no. The warehouse is an index counted from
// 1 and matters only for 500 to 540.
std::string ConfirmAndClearText(int tag, int warehouse) {
    const std::string period = "pro období "_win.str() + MonthAndYear();
    switch (tag) {
        case 173:
            return "Opravdu zrušit staré soubory?"_win;
        case 191:
            return "Opravdu vymazat doklady \r"_win.str() + period;
        case 192:
            return "Opravdu vymazat faktury \r"_win.str() + period;
        case 193:
            // This question names the whole year instead of one month, so it does not use the
            // period text and brings its own question mark.
            return "Opravdu vymazat index faktur\rpro rok "_win.str() + WorkingPeriod.YearText4 +
                   "?";
        case 195:
            return "Opravdu vymazat index dokladů\r"_win.str() + period;
        case 414:
            return "Opravdu vymazat indexy skladů\r"_win.str() + period;
        case 415:
            return "Opravdu vymazat blokační karty ?"_win;
        default:
            break;
    }
    // A range does not fit the single cases above, so it is tested after the switch.
    // WarehouseCodeAt is called only on this path, which is why the other commands can pass 0 as
    // the warehouse.
    if (tag >= 500 && tag <= 540)
        return "Opravdu vynulovat sklad "_win.str() + WarehouseCodeAt(warehouse) + "\r" + period;
    return {};
}

// Only asks; the deleting is left to the calling route, which must go on only after true.
bool ConfirmAndClear(int tag, int warehouse) {
    const std::string text = ConfirmAndClearText(tag, warehouse);
    // An empty text ends the test before any box appears, so a command added without a question is
    // silently declined instead of being carried out unasked.
    return !text.empty() && AskYesNoRaw(text);
}

}  // namespace kavlen
