/*
 * Holds the program-wide set of callable entries through which commands reach the agendas, and
 * fills them at start-up. The entries begin empty; InstallAgendaEntries calls the Install routines
 * of the agenda libraries to fill them and sets the label printer's entry and hooks itself. A
 * command then goes through RunEntry, which tests the entry before calling it, so the caller
 * depends on the entry's signature and not on the agenda behind it. Installation has to be
 * finished before start-up or a menu command runs an entry, because one run too early is skipped
 * without a message.
 */
#include "shell/agenda_entries.h"
#include "shell/accounting_entries.h"

#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "shell/agenda_entries_packaging.h"
#include "shell/agenda_entries_recipes.h"
#include "shell/statutory_entries.h"
#include "shell/archive_entries.h"
#include "shell/transfer_entries.h"
#include "shell/period_closing_entries.h"
#include "shell/period_repair_entries.h"
#include "shell/agenda_entries_dkp.h"
#include "shell/agenda_entries_job_sheets.h"
#include "shell/order_entries.h"
#include "shell/sent_order_entries.h"
#include "shell/barcode_bridge_entries.h"
#include "shell/codelist_entries_b.h"
#include "shell/codelist_entries_c.h"
#include "shell/document_agenda_entries.h"
#include "shell/document_invoice_entries.h"
#include "shell/document_lines_entries.h"
#include "shell/document_entries.h"
#include "shell/eet_entries.h"
#include "shell/invoice_agenda_entries.h"
#include "shell/invoice_print_entries.h"
#include "shell/invoice_report_entries.h"
#include "shell/partner_agenda_entries.h"
#include "shell/partner_entries.h"
#include "shell/sales_entries.h"
#include "shell/tools_entries.h"
#include "shell/stock_entries.h"
#include "shell/stock_card_agenda_entries.h"
#include "shell/stock_print_entries.h"
#include "shell/stock_report_entries.h"
#include "shell/sales_report_entries.h"
#include "shell/stock_supplier_report_entries.h"
#include "shell/report_export_entries.h"
#include "shell/stock_transfer_entries.h"
#include "shell/service_slot_entries.h"
#include "shell/stock_view_entries.h"
#include "shell/supplier_entries.h"
#include "print/forms/label_printer.h"

namespace kavlen {

// Default construction leaves these entries empty. Fill them from a routine called at start-up,
// not from the initializer of a global object in another source file: the order of initialization
// between source files is not fixed, so the entry might not be constructed yet when it is
// assigned. A new entry needs its extern line in the header, its definition here and an assignment
// during installation; without the last, everything builds and the command silently does nothing.
AgendaEntry ReadLabelPrinterSection;
AgendaEntry MovementTypesAgenda;
AgendaEntry RunPostingRules;
AgendaEntry PrintAccountRecap;
AgendaEntry RunMaterialGroups;
AgendaEntry DocumentNumberSeriesAgenda;
AgendaEntry InvoiceNumberSeriesAgenda;
AgendaEntry GenerateNazvy30;
AgendaEntry EditQualityGrades;
AgendaEntry EditQualityCoding;
AgendaEntry EditRevenueAccounts;
AgendaEntry EditPaymentForms;
AgendaEntry EditPerformanceLinks;
AgendaEntry RebuildOriginFiles;
AgendaEntry ReadAnalyticSuffixes;
AgendaEntry LoadCodeLists;
AgendaEntry FreeCodeLists;
AgendaEntry PartnersAgenda;
AgendaEntry SuppliersAgenda;
AgendaEntry RunPriceListExcel;
AgendaEntry ShowPromotionItems;
AgendaEntry ClosePriceList;
AgendaEntry ClosePartnerRegister;
// One entry serves the whole command range 100..140, so the int has to tell the installed routine
// which of the calls this is.
AgendaEntryInt OpenDocumentList;
AgendaEntryInt OpenStockCardList;
AgendaEntry RunDocumentPrePosting;
AgendaEntry DeletePeriodDocuments;
AgendaEntry DeleteDocumentIndex;
AgendaEntry CloseCardFileAndDropNameIndexes;
AgendaEntry DeleteItemIndexFiles;
// Spelled out because no alias has this signature. Month and year are both strings, so swapping
// them still compiles; keep the order warehouse, month, year in the caller and in the installed
// routine.
std::function<void(int warehouse, const std::string& month, const std::string& year)> CreateCardFileOfWarehouse;
// The text arrives by const reference. An installed routine that needs it after returning must
// keep a copy, since the caller's string may be a temporary.
AgendaEntryText TestWarehouseYearIntegrity;
AgendaEntry DeleteStockTestMarkers;
AgendaEntry BackupPeriodIfChanged;
AgendaEntry CloseDocumentFile;
AgendaEntry CloseCardFile;
AgendaEntry CreateMaterialGroupIndexWindow;
AgendaEntry ReadFormulaSection;
AgendaEntry OpenInvoiceAgenda;
AgendaEntryInt PrintIssuedInvoiceBook;
AgendaEntry PrintCashPaymentRecap;
AgendaEntry PrintDeliveryNoteRecap;
AgendaEntry PrintInvoiceRecap;
AgendaEntry PrintCashDeskReceipts;
AgendaEntry PrintShopTransferRecap;
AgendaEntryInt DeletePeriodInvoices;
AgendaEntry DropInvoiceIndex;
AgendaEntry EditStationNames;
AgendaEntry EditInvoiceReportLayout;
AgendaEntry OpenBarcodeBridge;
AgendaEntry EditCashDeskParameters;
// The station number comes back through the reference and the bool is the routine's result.
// RunEntry passes the reference on but returns nothing, so a caller that needs the bool has to
// test the entry and call it directly; calling an empty std::function throws
// std::bad_function_call.
std::function<bool(int& station)> ChooseStationNumber;
AgendaEntryInt SwitchToStation;
AgendaEntry OpenEetReceiptStore;
AgendaEntry FreeInvoiceList;
AgendaEntry CheckYearInvoiceIndex;
AgendaEntry ReadCustomerDisplaySettings;
AgendaEntry ReadEetSettings;
AgendaEntry OpenSentOrdersAgenda;
AgendaEntry OpenReceivedOrdersAgenda;
AgendaEntry OpenBlockingCardsAgenda;
std::function<void(const std::vector<int>& years)> ReinstallBlockingCards;
AgendaEntry DeleteBlockingCards;
AgendaEntryInt OpenGoodsOffer;
AgendaEntry RebuildReceivedOrders;
AgendaEntry RebuildSentOrders;
AgendaEntryInt RunAccountingTransfer;
AgendaEntry TransferCodeLists;
AgendaEntry EditExciseDutyItems;
AgendaEntry RebuildExciseDuty;
AgendaEntry EditGreenDieselItems;
AgendaEntry TransferToPasmar;
// Three ints of the same type: the compiler cannot catch arguments given in the wrong order, so
// the caller and the installed routine must agree on their meaning.
AgendaEntryInt3 PrintStockJournal;
AgendaEntryInt PrintReducedStockJournal;
AgendaEntry PrintCancelledJournalLines;
AgendaEntryInt PrintMonthlyStockAccounting;
AgendaEntry PrintIntrastatDetail;
AgendaEntry PrintIntrastatStandard;
AgendaEntry ExportIntrastat;
AgendaEntry RebuildIntrastatData;
AgendaEntry OpenIntrastatSupplements;
AgendaEntry PrintVatReturnSums;
AgendaEntry PrintVatReturnDocuments;
AgendaEntry ShowBatchHistory;
AgendaEntry PrintOroNotification;
AgendaEntryInt PrintSalesRecap;
AgendaEntryInt3 PrintStockStatus;
AgendaEntryInt PrintPriceListReport;
AgendaEntryInt PrintInventoryStatus;
AgendaEntryInt2 PrintPurchaseSalesRecap;
AgendaEntryInt PrintSalesAtPurchasePrice;
AgendaEntry PrintTurnoverList;
AgendaEntry PrintSalesStatistics;
AgendaEntry ShowSalesPieChart;
AgendaEntry PrintGoodsTurnover;
AgendaEntryInt PrintPurchaseAnalysis;
AgendaEntry ExportJobCostsDbf;
AgendaEntry ConvertDkpToDbf;
AgendaEntryInt PrintItemsWithoutMovement;
AgendaEntryInt PrintStockAccountStatus;
AgendaEntry PrintMaterialCostAnalysis;
AgendaEntry PrintFeedConsumption;
AgendaEntryInt PrintStockLimits;
AgendaEntry PrintMinethReport;
AgendaEntryInt PrintCustomerPriceList;
AgendaEntryInt PrintGoodsOffer;
AgendaEntry PrintGrowerInvoiceRecap;
AgendaEntryInt PrintGrowerSalesRecap;
AgendaEntry PrintGrowerBalance;
AgendaEntry ShowBrodalDialog;
AgendaEntry PrintProductionInSalesPrices;
AgendaEntry PrintTarmekReports;
AgendaEntry ExportCustomerPriceListDbf;
AgendaEntry ExportRecipesDbf;
AgendaEntry ReadGrowerSection;
AgendaEntry ReadCooperativeSection;
AgendaEntry RunNewMonth;
AgendaEntry RunRecalculation;
AgendaEntryInt RunDifferenceLiquidation;
AgendaEntry RunDataRepair;
AgendaEntry RunPriceListRepricing;
AgendaEntry RebuildPriceList;
AgendaEntry RunArchiving;
AgendaEntry ReceiveModemData;
AgendaEntry SendModemData;
AgendaEntry RepriceType80Documents;
AgendaEntry TakeOverKofPayments;
AgendaEntryInt RunYearArchive;
AgendaEntry RunYearRecalculation;
// Returns a result, unlike the AgendaEntry types. RunEntry would drop it, and with an empty entry
// there is no result at all, so a caller that acts on success must treat the empty case
// separately.
std::function<bool(int mode)> RunWWWMailboxTransfer;
AgendaEntry RepairType80Documents;
AgendaEntryText SetArchiveParameters;
AgendaEntry OpenRecipesAgenda;
AgendaEntry OpenJobSheetsAgenda;
AgendaEntry OpenPackagingCards;
AgendaEntry PrintPackagingAccount;
AgendaEntry RecalculatePackagingAccounts;
AgendaEntry EditExcludedPackagingCustomers;
AgendaEntry OpenGoodsInPackaging;
AgendaEntry PrintDkpTurnover;
AgendaEntry EditDkpInventoryFooter;
AgendaEntry OpenDkpMovements;
AgendaEntry TakeOverDKPFromStock;
AgendaEntry EditResponsibilityCentres;
AgendaEntry PrintDkpJournal;
AgendaEntry PrintDkpInventory;
AgendaEntry RunDkpTransferDiskette;
AgendaEntry PrintDkpMap;
AgendaEntry RebuildJobSheets;
AgendaEntry OpenJobsByVehicle;
AgendaEntryInt PrintPackagingTurnover;
AgendaEntry EditPriceDifferencePosting;
AgendaEntry EditRoundingPosting;
AgendaEntry EditDifferencePosting;
AgendaEntry EditParameterDialog161;
AgendaEntry EditArchiveParameters;
AgendaEntry EditReceiptEntrySettings;
AgendaEntry EditReceiptHeader;
AgendaEntry EditReceiptFooter;
AgendaEntry EditOtherParameters;
AgendaEntry EditInvoiceParameters;
AgendaEntry EditCashierList;
AgendaEntry EditGreenDieselParameters;
AgendaEntry EditStockStatusLayout;
AgendaEntry EditInventoryLayout;
std::function<void(const std::string& file, int helpContext)> EditProgramIni;
AgendaEntry ShowFileStatus;
AgendaEntryText OpenDataEditor;
AgendaEntry EditDocumentSettings;
AgendaEntry EditTarmekRegions;
AgendaEntry ShowOpenFiles;

// Installing is plain assignment, so if two routines set the same entry, the later call in this
// list wins. Calling this function again would likewise overwrite an entry that a test has
// replaced, which is why a test sets its entries after this call.
void InstallAgendaEntries() {
    // The code lists loaded at start and their agendas (the warehouse list is
    // made with the current warehouse at start-up).
    InstallCodeListEntriesB();
    InstallPartnerEntries();
    InstallCodeListEntriesC();
    // The label printer: its INI section, and what it asks of the stock layer.
    ReadLabelPrinterSection = LoadLabelPrinterSettings;
    MaterialGroupStorageHook = MaterialGroupStorage;
    // The lambda adapts the hook's card reference to the pointer HookLabelText takes, so that
    // pointer is never null here. It captures nothing and therefore stays valid after this
    // function returns.
    ItemBarcodeHook = [](const StockCardRecord& card, std::string& text) { HookLabelText(&card, text); };
    // Naming each Install routine here also makes the linker take its object file from a static
    // library. A library that registered itself through a global object alone could be left out of
    // the program, and its entries would stay empty.
    InstallDocumentEntries();
    InstallSalesEntries();
    InstallStockEntries();
    InstallDocumentAgendaEntries();
    InstallPartnerAgendaEntries();
    InstallStockViewEntries();
    InstallInvoiceAgendaEntries();
    InstallInvoiceReportEntries();
    InstallDocumentLinesEntries();
    InstallDocumentInvoiceEntries();
    InstallStockPrintEntries();
    InstallStockCardAgendaEntries();
    InstallToolsEntries();
    InstallEetEntries();
    InstallSupplierEntries();
    InstallInvoicePrintEntries();
    InstallBarcodeBridgeEntries();
    InstallServiceSlotEntries();
    InstallArchiveEntries();
    InstallPackagingAgendaEntries();
    InstallAccountingEntries();
    InstallStockTransferEntries();
    InstallDkpEntries();
    InstallJobSheetEntries();
    InstallStatutoryEntries();
    InstallOrderEntries();
    InstallStockReportEntries();
    InstallSalesReportEntries();
    InstallStockSupplierReportEntries();
    InstallReportExportEntries();
    InstallSentOrderEntries();
    InstallTransferEntries();
    InstallPeriodClosingEntries();
    InstallPeriodRepairEntries();
    // A further agenda library joins by adding its header above and its Install call to this list.
    // Whatever is still empty after the last call stays without effect until something assigns it.
    InstallRecipeEntries();
}

}  // namespace kavlen
