#pragma once
// The entry routines of the agendas that the main window opens. Each agenda
// library installs its entries here when the program starts (its Install...
// routine, called from InstallAgendaEntries); an entry that is still empty
// belongs to an agenda this build does not have, and its command does
// nothing.
//
// Arguments are those the menu commands pass: a warehouse number 1..40, a
// report variant, a kind. Texts are in the file code page.

#include <functional>
#include <string>
#include <vector>

namespace kavlen {

using AgendaEntry = std::function<void()>;
using AgendaEntryInt = std::function<void(int)>;
using AgendaEntryInt2 = std::function<void(int, int)>;
using AgendaEntryInt3 = std::function<void(int, int, int)>;
using AgendaEntryText = std::function<void(const std::string&)>;

// Runs an entry when it is installed; an empty one does nothing.
template <class F, class... A>
void RunEntry(const F& entry, A&&... args) {
    if (entry) entry(std::forward<A>(args)...);
}

// --- forms, dialogs and print output
extern AgendaEntry ReadLabelPrinterSection;      // start-up: [LabelPrinter]

// --- code lists and accounting-system link
extern AgendaEntry MovementTypesAgenda;          // 151
extern AgendaEntry RunPostingRules;              // 152
extern AgendaEntry PrintAccountRecap;            // 157
extern AgendaEntry RunMaterialGroups;            // 159
extern AgendaEntry DocumentNumberSeriesAgenda;   // 372
extern AgendaEntry InvoiceNumberSeriesAgenda;    // 479
extern AgendaEntry GenerateNazvy30;              // 386
extern AgendaEntry EditQualityGrades;            // 394
extern AgendaEntry EditQualityCoding;            // 395
extern AgendaEntry EditRevenueAccounts;          // 428
extern AgendaEntry EditPaymentForms;             // 442
extern AgendaEntry EditPerformanceLinks;         // 499
extern AgendaEntry RebuildOriginFiles;           // 905
extern AgendaEntry ReadAnalyticSuffixes;         // start-up: TAnalytika
extern AgendaEntry LoadCodeLists;                // start check
extern AgendaEntry FreeCodeLists;                // CloseAllData

// --- partners and price lists
extern AgendaEntry PartnersAgenda;               // 142
extern AgendaEntry SuppliersAgenda;              // 150
extern AgendaEntry RunPriceListExcel;            // CenikExcel
extern AgendaEntry ShowPromotionItems;           // MPolozkyAkce (TAkceForm)
extern AgendaEntry ClosePriceList;               // CloseAllData
extern AgendaEntry ClosePartnerRegister;         // CloseAllData

// --- stock documents and stock cards
extern AgendaEntryInt OpenDocumentList;          // 100..140
extern AgendaEntryInt OpenStockCardList;         // 300..340
// CloseDocumentFileWithBackup: period/closing/working_period_choice.h
extern AgendaEntry RunDocumentPrePosting;        // 172
extern AgendaEntry DeletePeriodDocuments;        // 191
extern AgendaEntry DeleteDocumentIndex;          // 195
extern AgendaEntry CloseCardFileAndDropNameIndexes;  // 414
extern AgendaEntry DeleteItemIndexFiles;         // 414
extern std::function<void(int warehouse, const std::string& month, const std::string& year)>
    CreateCardFileOfWarehouse;                   // 500..540
extern AgendaEntryText TestWarehouseYearIntegrity;  // warehouse code ZZ/SSS
extern AgendaEntry DeleteStockTestMarkers;       // exit with an error
extern AgendaEntry BackupPeriodIfChanged;        // CloseAllData
extern AgendaEntry CloseDocumentFile;            // CloseAllData
extern AgendaEntry CloseCardFile;                // CloseAllData, 376
extern AgendaEntry CreateMaterialGroupIndexWindow;  // item-index window factory
extern AgendaEntry ReadFormulaSection;           // start-up: [Formula]

// --- invoicing, sales slips and cash desk
extern AgendaEntry OpenInvoiceAgenda;            // 141
extern AgendaEntryInt PrintIssuedInvoiceBook;    // 350..353
extern AgendaEntry PrintCashPaymentRecap;        // 374
extern AgendaEntry PrintDeliveryNoteRecap;       // 380
extern AgendaEntry PrintInvoiceRecap;            // 392
extern AgendaEntry PrintCashDeskReceipts;        // 455
extern AgendaEntry PrintShopTransferRecap;       // 426
extern AgendaEntryInt DeletePeriodInvoices;      // 192
extern AgendaEntry DropInvoiceIndex;             // 193
extern AgendaEntry EditStationNames;             // 416
extern AgendaEntry EditInvoiceReportLayout;      // 433
extern AgendaEntry OpenBarcodeBridge;            // 485
extern AgendaEntry EditCashDeskParameters;       // 4971
extern std::function<bool(int& station)> ChooseStationNumber;  // 411
extern AgendaEntryInt SwitchToStation;           // 411
extern AgendaEntry OpenEetReceiptStore;          // month change
extern AgendaEntry FreeInvoiceList;              // 175, CloseAllData
extern AgendaEntry CheckYearInvoiceIndex;        // CloseAllData
extern AgendaEntry ReadCustomerDisplaySettings;  // start-up
extern AgendaEntry ReadEetSettings;              // start-up

// --- orders and reservations
extern AgendaEntry OpenSentOrdersAgenda;         // 143
extern AgendaEntry OpenReceivedOrdersAgenda;     // 145
extern AgendaEntry OpenBlockingCardsAgenda;      // 148
extern std::function<void(const std::vector<int>& years)> ReinstallBlockingCards;  // 179
extern AgendaEntry DeleteBlockingCards;          // 415
extern AgendaEntryInt OpenGoodsOffer;            // 600..640
extern AgendaEntry RebuildReceivedOrders;        // 487
extern AgendaEntry RebuildSentOrders;            // 488

// --- accounting transfer and statutory reports
extern AgendaEntryInt RunAccountingTransfer;     // 170
extern AgendaEntry TransferCodeLists;            // 177
extern AgendaEntry EditExciseDutyItems;          // 396
extern AgendaEntry RebuildExciseDuty;            // 397
extern AgendaEntry EditGreenDieselItems;         // 463
extern AgendaEntry TransferToPasmar;             // 474
extern AgendaEntryInt3 PrintStockJournal;        // 413, 1310.., 1320..
extern AgendaEntryInt PrintReducedStockJournal;  // 437, 486
extern AgendaEntry PrintCancelledJournalLines;   // 4132
extern AgendaEntryInt PrintMonthlyStockAccounting;  // 1340, 1341
extern AgendaEntry PrintIntrastatDetail;         // 900
extern AgendaEntry PrintIntrastatStandard;       // 901
extern AgendaEntry ExportIntrastat;              // 902
extern AgendaEntry RebuildIntrastatData;         // 904
extern AgendaEntry OpenIntrastatSupplements;     // 1492
extern AgendaEntry PrintVatReturnSums;           // 4611
extern AgendaEntry PrintVatReturnDocuments;      // 4612
extern AgendaEntry ShowBatchHistory;             // MHistDavek
extern AgendaEntry PrintOroNotification;         // MHlaseniORO

// --- stock and sales reports
extern AgendaEntryInt PrintSalesRecap;           // 158
extern AgendaEntryInt3 PrintStockStatus;         // 181, 189, 388, ...
extern AgendaEntryInt PrintPriceListReport;      // 182, 1370
extern AgendaEntryInt PrintInventoryStatus;      // 183, 1350, 417
extern AgendaEntryInt2 PrintPurchaseSalesRecap;  // 354.., 402..
extern AgendaEntryInt PrintSalesAtPurchasePrice; // 400, 401
extern AgendaEntry PrintTurnoverList;            // 357
extern AgendaEntry PrintSalesStatistics;         // 384
extern AgendaEntry ShowSalesPieChart;            // 385
extern AgendaEntry PrintGoodsTurnover;           // 439
extern AgendaEntryInt PrintPurchaseAnalysis;     // 483, 484
extern AgendaEntry ExportJobCostsDbf;            // 452
extern AgendaEntry ConvertDkpToDbf;              // 708
extern AgendaEntryInt PrintItemsWithoutMovement; // 1301
extern AgendaEntryInt PrintStockAccountStatus;   // 1330
extern AgendaEntry PrintMaterialCostAnalysis;    // 1360
extern AgendaEntry PrintFeedConsumption;         // 1440
extern AgendaEntryInt PrintStockLimits;          // 1450
extern AgendaEntry PrintMinethReport;            // 1451
extern AgendaEntryInt PrintCustomerPriceList;    // 1371, 1372
extern AgendaEntryInt PrintGoodsOffer;           // 1380, 1390
extern AgendaEntry PrintGrowerInvoiceRecap;      // 1452
extern AgendaEntryInt PrintGrowerSalesRecap;     // 1453, 1454
extern AgendaEntry PrintGrowerBalance;           // 1455
extern AgendaEntry ShowBrodalDialog;             // Brodal (TProBrodalDialog)
extern AgendaEntry PrintProductionInSalesPrices; // VyrobaTrzbCeny
extern AgendaEntry PrintTarmekReports;           // TarmekSestavy
extern AgendaEntry ExportCustomerPriceListDbf;   // CenikDBF
extern AgendaEntry ExportRecipesDbf;             // ReceptyDBF
extern AgendaEntry ReadGrowerSection;            // start-up: [PESTITEL]
extern AgendaEntry ReadCooperativeSection;       // start-up: [DRUZSTVO]

// --- period closing, archiving and data exchange
extern AgendaEntry RunNewMonth;                  // 171
extern AgendaEntry RunRecalculation;             // 174
extern AgendaEntryInt RunDifferenceLiquidation;  // 176
extern AgendaEntry RunDataRepair;                // 175
extern AgendaEntry RunPriceListRepricing;        // 178
extern AgendaEntry RebuildPriceList;             // 373
extern AgendaEntry RunArchiving;                 // 190
extern AgendaEntry ReceiveModemData;             // 231
extern AgendaEntry SendModemData;                // 232
extern AgendaEntry RepriceType80Documents;       // 441
extern AgendaEntry TakeOverKofPayments;          // 477
extern AgendaEntryInt RunYearArchive;            // 445, 446
extern AgendaEntry RunYearRecalculation;         // 447
// CopyToWWW; mode 2 fetches the order batches. True when the transfer succeeded.
extern std::function<bool(int mode)> RunWWWMailboxTransfer;
extern AgendaEntry RepairType80Documents;        // OpravaDP80
extern AgendaEntryText SetArchiveParameters;     // start-up: the transfer directory name

// --- recipes, packaging, job sheets and asset register
extern AgendaEntry OpenRecipesAgenda;            // 144
extern AgendaEntry OpenJobSheetsAgenda;          // 149
extern AgendaEntry OpenPackagingCards;           // 341
extern AgendaEntry PrintPackagingAccount;        // 342
extern AgendaEntry RecalculatePackagingAccounts; // 343
extern AgendaEntry EditExcludedPackagingCustomers;  // 344
extern AgendaEntry OpenGoodsInPackaging;         // 410
extern AgendaEntry PrintDkpTurnover;             // 387
extern AgendaEntry EditDkpInventoryFooter;       // 427
extern AgendaEntry OpenDkpMovements;             // 700
extern AgendaEntry TakeOverDKPFromStock;         // 701
extern AgendaEntry EditResponsibilityCentres;    // 702
extern AgendaEntry PrintDkpJournal;              // 703
extern AgendaEntry PrintDkpInventory;            // 704
extern AgendaEntry RunDkpTransferDiskette;       // 705
extern AgendaEntry PrintDkpMap;                  // 707
extern AgendaEntry RebuildJobSheets;             // 906
extern AgendaEntry OpenJobsByVehicle;            // 1491
extern AgendaEntryInt PrintPackagingTurnover;    // 3421, 3422

// --- settings dialogs and maintenance tools
extern AgendaEntry EditPriceDifferencePosting;   // 153
extern AgendaEntry EditRoundingPosting;          // 155
extern AgendaEntry EditDifferencePosting;        // 156
extern AgendaEntry EditParameterDialog161;       // 161
extern AgendaEntry EditArchiveParameters;        // 194
extern AgendaEntry EditReceiptEntrySettings;     // 220
extern AgendaEntry EditReceiptHeader;            // 221
extern AgendaEntry EditReceiptFooter;            // 222
extern AgendaEntry EditOtherParameters;          // 376
extern AgendaEntry EditInvoiceParameters;        // 377
extern AgendaEntry EditCashierList;              // 381
extern AgendaEntry EditGreenDieselParameters;    // 475
extern AgendaEntry EditStockStatusLayout;        // 478
extern AgendaEntry EditInventoryLayout;          // 489
extern std::function<void(const std::string& file, int helpContext)> EditProgramIni;  // 497
extern AgendaEntry ShowFileStatus;               // 4973
extern AgendaEntryText OpenDataEditor;           // 4974
extern AgendaEntry EditDocumentSettings;         // MNastavDoklady
extern AgendaEntry EditTarmekRegions;            // CiTarmek
extern AgendaEntry ShowOpenFiles;                // Shift+F1

// Installs the entries of every agenda library this build has. Start-up
// calls it once, before the main window is created; an entry a test sets
// afterwards replaces the installed one.
void InstallAgendaEntries();

}  // namespace kavlen
