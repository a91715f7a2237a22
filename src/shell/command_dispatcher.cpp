#include "shell/command_dispatcher.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/program/extension_hooks.h"
#include "core/param_files.h"
#include "core/period_state.h"
#include "core/program/working_period.h"
#include "shell/agenda_entries.h"
#include "shell/main_menu_model.h"
#include "shell/period_dialogs.h"
#include "shell/period_lock_dialog.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/messages/message_box.h"
#include "base/files/program_values.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/warehouses.h"
#include "print/channel/printer_dialogs.h"
#include "print/channel/windows_printer.h"
#include "period/closing/working_period_choice.h"
#include "ui/screen/color_settings.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen {

int LastDispatchedTag = 0;
int LastRefusedTag = 0;

namespace {

using Window = MainWindowCommands;
using Action = std::function<void(Window&, int tag)>;

struct Route {
    int first;
    int last;
    Action run;
};

// Warehouse n of a tag with a warehouse range: base + n, the base alone is 1.
int WarehouseOf(int tag, int base) { return std::max(1, tag - base); }

// A command without arguments.
Action Call(const AgendaEntry& entry) {
    return [&entry](Window&, int) { RunEntry(entry); };
}
template <class... A>
Action CallWith(const std::function<void(A...)>& entry, A... args) {
    return [&entry, args...](Window&, int) { RunEntry(entry, args...); };
}

void AfterPeriodChange(Window& w) {
    w.UpdateMainCaption();
    w.BuildMonthMenu(PeriodSettings.installationMonth);
    w.BuildYearMenu();
}

const std::vector<Route>& Routes() {
    static const std::vector<Route> routes = {
        {100, 140, [](Window&, int tag) { RunEntry(OpenDocumentList, WarehouseOf(tag, 100)); }},
        {141, 141, Call(OpenInvoiceAgenda)},
        {142, 142, Call(PartnersAgenda)},
        {143, 143, Call(OpenSentOrdersAgenda)},
        {145, 145, Call(OpenReceivedOrdersAgenda)},
        {144, 144, Call(OpenRecipesAgenda)},
        {149, 149, Call(OpenJobSheetsAgenda)},
        {147, 147, [](Window&, int) { HookCommand(47, 147); }},
        {148, 148, Call(OpenBlockingCardsAgenda)},
        {150, 150, Call(SuppliersAgenda)},
        {151, 151, Call(MovementTypesAgenda)},
        {152, 152, Call(RunPostingRules)},
        {153, 153, Call(EditPriceDifferencePosting)},
        {155, 155, Call(EditRoundingPosting)},
        {156, 156, Call(EditDifferencePosting)},
        {161, 161, Call(EditParameterDialog161)},
        {157, 157, Call(PrintAccountRecap)},
        {158, 158, CallWith(PrintSalesRecap, 2)},
        {159, 159, Call(RunMaterialGroups)},
        {160, 160, [](Window& w, int) {
             InstallWarehouses(MainWindowWidget);
             w.BuildStoreMenus();
             w.UpdateMainCaption();
         }},
        {170, 170, CallWith(RunAccountingTransfer, 0)},
        {171, 171, [](Window& w, int) {
             RunEntry(RunNewMonth);
             w.BuildMonthMenu(PeriodSettings.installationMonth);
             w.BuildYearMenu();
             w.UpdateMainCaption();
         }},
        {172, 172, Call(RunDocumentPrePosting)},
        {174, 174, Call(RunRecalculation)},
        {176, 176, CallWith(RunDifferenceLiquidation, 2)},
        {175, 175, [](Window&, int) {
             RunEntry(FreeInvoiceList);
             RunEntry(RunDataRepair);
         }},
        {177, 177, Call(TransferCodeLists)},
        {178, 178, Call(RunPriceListRepricing)},
        {373, 373, Call(RebuildPriceList)},
        {179, 179, [](Window&, int) {
             std::vector<int> years;
             for (const std::string& y : YearList()) years.push_back(TextToLong(y));
             RunEntry(ReinstallBlockingCards, years);
         }},
        {181, 181, CallWith(PrintStockStatus, 1, 2, 0)},
        {189, 189, CallWith(PrintStockStatus, 1, 1, 0)},
        {182, 182, CallWith(PrintPriceListReport, 1)},
        {1370, 1370, CallWith(PrintPriceListReport, 2)},
        {183, 183, CallWith(PrintInventoryStatus, 1)},
        // Posted by the stock-card list: the current warehouse.
        {213, 213, CallWith(PrintStockAccountStatus, 1)},
        {1350, 1350, CallWith(PrintInventoryStatus, 2)},
        {417, 417, CallWith(PrintInventoryStatus, 0x82)},
        {190, 190, Call(RunArchiving)},
        {191, 191, [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) RunEntry(DeletePeriodDocuments);
         }},
        {192, 192, [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) RunEntry(DeletePeriodInvoices, 1);
         }},
        {193, 193, [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) RunEntry(DropInvoiceIndex);
         }},
        {194, 194, Call(EditArchiveParameters)},
        {195, 195, [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) RunEntry(DeleteDocumentIndex);
         }},
        {220, 220, Call(EditReceiptEntrySettings)},
        {221, 221, Call(EditReceiptHeader)},
        {222, 222, Call(EditReceiptFooter)},
        {231, 231, Call(ReceiveModemData)},
        {232, 232, Call(SendModemData)},
        {240, 240, [](Window&, int) { EditPrinterFormats(); }},
        {249, 249, [](Window&, int) { EditPortPrinters(); }},
        {260, 271, [](Window& w, int tag) {
             RunEntry(CloseDocumentFileWithBackup);
             SetWorkingMonth(tag - 259);
             RunEntry(OpenEetReceiptStore);
             w.UpdateMainCaption();
         }},
        {273, 299, [](Window& w, int tag) {
             const int index = w.Menu().YearListIndex(tag);
             if (index < 0) return;
             RunEntry(CloseDocumentFileWithBackup);
             w.SelectYear(index);
         }},
        {300, 340, [](Window&, int tag) { RunEntry(OpenStockCardList, WarehouseOf(tag, 300)); }},
        {341, 341, Call(OpenPackagingCards)},
        {342, 342, Call(PrintPackagingAccount)},
        {343, 343, Call(RecalculatePackagingAccounts)},
        {344, 344, Call(EditExcludedPackagingCustomers)},
        {350, 353, [](Window&, int tag) { RunEntry(PrintIssuedInvoiceBook, tag - 350); }},
        {354, 354, CallWith(PrintPurchaseSalesRecap, 1, 2)},
        {355, 355, CallWith(PrintPurchaseSalesRecap, 2, 2)},
        {356, 356, CallWith(PrintPurchaseSalesRecap, 3, 2)},
        {402, 402, CallWith(PrintPurchaseSalesRecap, 2, 1)},
        {403, 403, CallWith(PrintPurchaseSalesRecap, 3, 1)},
        {404, 404, CallWith(PrintPurchaseSalesRecap, 5, 2)},
        {435, 435, CallWith(PrintPurchaseSalesRecap, 6, 2)},
        {436, 436, CallWith(PrintPurchaseSalesRecap, 6, 1)},
        {400, 400, CallWith(PrintSalesAtPurchasePrice, 1)},
        {401, 401, CallWith(PrintSalesAtPurchasePrice, 2)},
        {357, 357, Call(PrintTurnoverList)},
        {384, 384, Call(PrintSalesStatistics)},
        {385, 385, Call(ShowSalesPieChart)},
        {439, 439, Call(PrintGoodsTurnover)},
        {371, 371, [](Window&, int) { EditDocumentPrinters(); }},
        {372, 372, Call(DocumentNumberSeriesAgenda)},
        {479, 479, Call(InvoiceNumberSeriesAgenda)},
        {374, 374, Call(PrintCashPaymentRecap)},
        {380, 380, Call(PrintDeliveryNoteRecap)},
        {392, 392, Call(PrintInvoiceRecap)},
        {455, 455, Call(PrintCashDeskReceipts)},
        {426, 426, Call(PrintShopTransferRecap)},
        {376, 376, [](Window&, int) {
             RunEntry(EditOtherParameters);
             RunEntry(CloseCardFile);
         }},
        {377, 377, Call(EditInvoiceParameters)},
        {381, 381, Call(EditCashierList)},
        {386, 386, Call(GenerateNazvy30)},
        {387, 387, Call(PrintDkpTurnover)},
        {427, 427, Call(EditDkpInventoryFooter)},
        {700, 700, Call(OpenDkpMovements)},
        {701, 701, Call(TakeOverDKPFromStock)},
        {702, 702, Call(EditResponsibilityCentres)},
        {703, 703, Call(PrintDkpJournal)},
        {704, 704, Call(PrintDkpInventory)},
        {705, 705, Call(RunDkpTransferDiskette)},
        {707, 707, Call(PrintDkpMap)},
        {388, 388, CallWith(PrintStockStatus, 2, 0x82, 0)},
        {412, 412, CallWith(PrintStockStatus, 2, 0x42, 0)},
        {456, 456, CallWith(PrintStockStatus, 2, 0x82, 1)},
        {1300, 1300, CallWith(PrintStockStatus, 2, 2, 0)},
        {4121, 4121, CallWith(PrintStockStatus, 2, 0x182, 0)},
        {4560, 4560, CallWith(PrintStockStatus, 2, 0xA2, 0)},
        {394, 394, Call(EditQualityGrades)},
        {395, 395, Call(EditQualityCoding)},
        {428, 428, Call(EditRevenueAccounts)},
        {442, 442, Call(EditPaymentForms)},
        {499, 499, Call(EditPerformanceLinks)},
        {396, 396, Call(EditExciseDutyItems)},
        {397, 397, Call(RebuildExciseDuty)},
        {463, 463, Call(EditGreenDieselItems)},
        {474, 474, Call(TransferToPasmar)},
        {409, 409, [](Window& w, int) {
             if (!AskYesNoRaw("Použijte jen při mimořádných událostech. Nelze použít pro přechod na nový "
                              "měsíc.\rSouhlasíte?"_win))
                 return;
             ChooseWorkingPeriod();
             AfterPeriodChange(w);
         }},
        {410, 410, Call(OpenGoodsInPackaging)},
        {411, 411, [](Window&, int) {
             int station = 0;
             if (ChooseStationNumber && ChooseStationNumber(station)) RunEntry(SwitchToStation, station);
         }},
        {413, 413, CallWith(PrintStockJournal, 0x80, 1, 2)},
        {1310, 1310, CallWith(PrintStockJournal, 0, 1, 2)},
        {1311, 1311, CallWith(PrintStockJournal, 0, 1, 1)},
        {4131, 4131, CallWith(PrintStockJournal, 0x40, 1, 2)},
        {1320, 1320, CallWith(PrintStockJournal, 1, 1, 2)},
        {1321, 1321, CallWith(PrintStockJournal, 1, 0, 2)},
        {1322, 1322, CallWith(PrintStockJournal, 1, 1, 1)},
        {1323, 1323, CallWith(PrintStockJournal, 1, 0, 1)},
        {437, 437, CallWith(PrintReducedStockJournal, 0)},
        {486, 486, CallWith(PrintReducedStockJournal, 1)},
        {4132, 4132, Call(PrintCancelledJournalLines)},
        {414, 414, [](Window&, int tag) {
             if (!ConfirmAndClear(tag, 0)) return;
             RunEntry(CloseCardFileAndDropNameIndexes);
             RunEntry(DeleteItemIndexFiles);
         }},
        {415, 415, [](Window&, int tag) {
             if (ConfirmAndClear(tag, 0)) RunEntry(DeleteBlockingCards);
         }},
        {416, 416, Call(EditStationNames)},
        {433, 433, Call(EditInvoiceReportLayout)},
        {441, 441, Call(RepriceType80Documents)},
        {477, 477, Call(TakeOverKofPayments)},
        {445, 446, [](Window&, int tag) { RunEntry(RunYearArchive, tag); }},
        {447, 447, Call(RunYearRecalculation)},
        {452, 452, Call(ExportJobCostsDbf)},
        {475, 475, Call(EditGreenDieselParameters)},
        {478, 478, Call(EditStockStatusLayout)},
        {489, 489, Call(EditInventoryLayout)},
        {480, 480, [](Window&, int) { EditPeriodLock(); }},
        {481, 481, [](Window&, int) { RunPrinterSetup(); }},
        {482, 482, [](Window&, int) { ShowPrinterParams(); }},
        {483, 483, CallWith(PrintPurchaseAnalysis, 1)},
        {484, 484, CallWith(PrintPurchaseAnalysis, 2)},
        {485, 485, Call(OpenBarcodeBridge)},
        {487, 487, Call(RebuildReceivedOrders)},
        {488, 488, Call(RebuildSentOrders)},
        {497, 497, [](Window&, int) { RunEntry(EditProgramIni, DataDirectory + "\\KAVLEN.INI", 290); }},
        {500, 540, [](Window&, int tag) {
             const int n = WarehouseOf(tag, 500);
             if (!ConfirmAndClear(tag, n)) return;
             RunEntry(CreateCardFileOfWarehouse, n, WorkingPeriod.MonthText, WorkingPeriod.YearText2);
         }},
        {600, 640, [](Window&, int tag) { RunEntry(OpenGoodsOffer, WarehouseOf(tag, 600)); }},
        {708, 708, Call(ConvertDkpToDbf)},
        {709, 709, [](Window& w, int) { w.ShowProgramFiles(); }},
        {900, 900, Call(PrintIntrastatDetail)},
        {901, 901, Call(PrintIntrastatStandard)},
        {902, 902, Call(ExportIntrastat)},
        {904, 904, Call(RebuildIntrastatData)},
        {1492, 1492, Call(OpenIntrastatSupplements)},
        {905, 905, Call(RebuildOriginFiles)},
        {906, 906, Call(RebuildJobSheets)},
        {1491, 1491, Call(OpenJobsByVehicle)},
        {1001, 1001, [](Window&, int) { EditColorSetting(1); }},
        {1002, 1002, [](Window& w, int) {
             EditColorSetting(2);
             w.ReloadNoteColor();
         }},
        {1003, 1006, [](Window&, int tag) { EditColorSetting(tag - 999); }},
        {1301, 1301, CallWith(PrintItemsWithoutMovement, 2)},
        {1330, 1330, CallWith(PrintStockAccountStatus, 2)},
        {1360, 1360, Call(PrintMaterialCostAnalysis)},
        {1440, 1440, Call(PrintFeedConsumption)},
        {1450, 1450, CallWith(PrintStockLimits, 2)},
        {1451, 1451, Call(PrintMinethReport)},
        {1340, 1340, CallWith(PrintMonthlyStockAccounting, 2)},
        {1341, 1341, CallWith(PrintMonthlyStockAccounting, 1)},
        {1371, 1371, CallWith(PrintCustomerPriceList, 1)},
        {1372, 1372, CallWith(PrintCustomerPriceList, 2)},
        {1380, 1380, CallWith(PrintGoodsOffer, 2)},
        {1390, 1390, CallWith(PrintGoodsOffer, 1)},
        {1452, 1452, Call(PrintGrowerInvoiceRecap)},
        {1453, 1454, [](Window&, int tag) { RunEntry(PrintGrowerSalesRecap, tag); }},
        {1455, 1455, Call(PrintGrowerBalance)},
        {3421, 3421, CallWith(PrintPackagingTurnover, 1)},
        {3422, 3422, CallWith(PrintPackagingTurnover, 2)},
        {4611, 4611, Call(PrintVatReturnSums)},
        {4612, 4612, Call(PrintVatReturnDocuments)},
        {4971, 4971, Call(EditCashDeskParameters)},
        {4972, 4972, [](Window&, int) { EnterReservedMode(); }},
        {4973, 4973, Call(ShowFileStatus)},
        {4974, 4974, [](Window&, int) { RunEntry(OpenDataEditor, DataDirectory); }},
        {kExitTag, kExitTag, [](Window& w, int) { w.CloseMainWindow(); }},
    };
    return routes;
}

const Route* FindRoute(int tag) {
    for (const Route& r : Routes())
        if (tag >= r.first && tag <= r.last) return &r;
    return nullptr;
}

std::string MonthAndYear() {
    std::string month = WorkingPeriod.MonthNameText.substr(0, 8);
    while (!month.empty() && month.back() == ' ') month.pop_back();
    return month + " " + WorkingPeriod.YearText4 + "?";
}

}  // namespace

bool IsDispatchedTag(int tag) { return FindRoute(tag) != nullptr; }

void Dispatch(MainWindowCommands& window, int tag) {
    if (const Route* route = FindRoute(tag)) {
        if (window.Menu().CommandAllowed(tag)) {
            LastDispatchedTag = tag;
            route->run(window, tag);
            if (tag == kExitTag) return;
        } else {
            LastRefusedTag = tag;
        }
    }
    window.UpdateMenuVisibility();
}

bool RunItemHandler(MainWindowCommands& window, std::string_view name) {
    static const std::vector<std::pair<std::string_view, std::function<void(Window&)>>> handlers = {
        {"Brodal", [](Window&) { RunEntry(ShowBrodalDialog); }},
        {"VyrobaTrzbCeny", [](Window&) { RunEntry(PrintProductionInSalesPrices); }},
        {"MHistDavek", [](Window&) { RunEntry(ShowBatchHistory); }},
        {"MHlaseniORO", [](Window&) { RunEntry(PrintOroNotification); }},
        {"MNastavDoklady", [](Window&) { RunEntry(EditDocumentSettings); }},
        {"ZustSoupiska4", [](Window&) { RunEntry(PrintStockStatus, 2, 18, 0); }},
        {"CenikDBF", [](Window&) { RunEntry(ExportCustomerPriceListDbf); }},
        {"ReceptyDBF", [](Window&) { RunEntry(ExportRecipesDbf); }},
        {"CopyToWWW", [](Window&) {
             if (WorkingPeriod.Month == PeriodSettings.installationMonth &&
                 WorkingPeriod.Year2 == PeriodSettings.installationYear2)
                 RunEntry(RunWWWMailboxTransfer, 1);
             else
                 ShowErrorBoxRaw("Přejděte si do posledního měsíce !!!"_win);
         }},
        {"Rontestintegritysklad1", [](Window&) {
             for (int n = 1; n <= WarehouseCount(); ++n) RunEntry(TestWarehouseYearIntegrity, WarehouseCodeAt(n));
         }},
        {"OpravaDP80", [](Window&) { RunEntry(RepairType80Documents); }},
        {"CenikExcel", [](Window&) { RunEntry(RunPriceListExcel); }},
        {"MPolozkyAkce", [](Window&) { RunEntry(ShowPromotionItems); }},
        {"TarmekSestavy", [](Window&) { RunEntry(PrintTarmekReports); }},
        {"CiTarmek", [](Window&) { RunEntry(EditTarmekRegions); }},
        {"InfoZmeny", [](Window& w) { w.ShowHelpContext(10013); }},
        {"Zvetseni", [](Window& w) { w.ChangeScale(); }},
    };
    for (const auto& [handlerName, run] : handlers) {
        if (handlerName != name) continue;
        if (window.Menu().ItemAllowed(name)) run(window);
        else LastRefusedTag = -1;
        return true;
    }
    return false;
}

std::string ConfirmAndClearText(int tag, int warehouse) {
    const std::string period = "pro období "_win.str() + MonthAndYear();
    switch (tag) {
    case 173: return "Opravdu zrušit staré soubory?"_win;
    case 191: return "Opravdu vymazat doklady \r"_win.str() + period;
    case 192: return "Opravdu vymazat faktury \r"_win.str() + period;
    case 193: return "Opravdu vymazat index faktur\rpro rok "_win.str() + WorkingPeriod.YearText4 + "?";
    case 195: return "Opravdu vymazat index dokladů\r"_win.str() + period;
    case 414: return "Opravdu vymazat indexy skladů\r"_win.str() + period;
    case 415: return "Opravdu vymazat blokační karty ?"_win;
    default: break;
    }
    if (tag >= 500 && tag <= 540)
        return "Opravdu vynulovat sklad "_win.str() + WarehouseCodeAt(warehouse) + "\r" + period;
    return {};
}

bool ConfirmAndClear(int tag, int warehouse) {
    const std::string text = ConfirmAndClearText(tag, warehouse);
    return !text.empty() && AskYesNoRaw(text);
}

}  // namespace kavlen
