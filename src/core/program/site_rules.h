#pragma once
// What a site does differently from the others, one predicate per rule, named
// after what happens rather than after the site. Each reads SiteCode when it
// is called, so a change of the site code (the command line, the parameter
// files, a test) is followed at once. The switches that start-up sets once
// from the site code stand in site_switches.h.

namespace kavlen {

// --- invoices
// Site 206: an invoice item line is stamped with its entry time
bool InvoiceLinesStamped();
// Every site but 206: a line dialog shows the stamp of a stamped line
bool LineEntryTimeShown();
// Site 172: a locked invoice may still be deleted
bool LockedInvoicesDeletable();
// Sites 172, 102: a locked invoice may still be changed
bool LockedInvoicesChangeable();
// Sites 172, 102: another station's invoice keeps its main header fields open
bool OtherStationInvoiceFieldsEditable();
// Site 476: a new invoice's flags default to ordinary rounding
bool ForeignInvoicesRoundedOrdinarily();
// Site 206: an invoice with promotion items takes only discount 1
bool PromotionInvoicesOneDiscount();
// Site 206: the VAT recap leaves out the unrecorded rest and the total without VAT
bool VatRecapWithoutBaseLines();
// Site 206: the first EET line of a printed invoice is underlined
bool EetLinesUnderlined();
// Site 206: the printed invoice lists the order lines not delivered
bool UndeliveredOrderLinesOnInvoice();
// Sites 204, 206: excise proof notes and menus whatever the setting
bool ExciseProofForced();
// Site 206: a sent order totals its boxes
bool OrderBoxTotals();
// Site 457: an invoice printed in its foreign currency names a second bank account
bool InvoiceSecondBankAccount();
// Site 392: transport list lines whole and the vehicle line printed
bool InvoiceVehicleTransport();
// Site 125: the printed item table with 30-character names and VAT prices
bool WideInvoiceItemTable();
// Site 125: item names in the item lists of invoices and slips take 40 places
bool ItemListNamesOfForty();
// Site 125: a cash sale without a delivery note number prints under its own
bool CashSaleDeliveryNoteByNumber();
// Site 331: the lines of a paid sales slip lose their firm
bool SlipSalesWithoutFirm();
// Site 352: the cash recap prints the quantity in place of the order
bool CashRecapByQuantity();

// --- stock documents and lines
// Every site but 125: a document of characteristic 4 counts as a sale
bool InvoicedIssuesAreSales();
// Site 125: a price proposed on an invoiced line drops its VAT
bool InvoicedLinePricesWithoutVat();
// Site 125: line entry offers the next free numeric item key
bool NextFreeItemNumberButton();
// Site 125: a received invoice's line takes its sale price from the price list, fixed
bool ReceivedSalePriceFromPriceList();
// Site 125: line notes show cash-desk amounts
bool CashDeskAmountsInLineNotes();
// Site 125: the line note's price of a VAT price list is without VAT
bool LineNotePriceWithoutVat();
// Site 125: the document list offers finding a received invoice
bool FindReceivedInvoiceMenu();
// Site 206: the document list offers the picking list
bool PickingListMenu();
// Every site but 107: a line of an item new in its warehouse opens its excise data
bool NewItemLineAsksExciseData();
// Site 206: a new line of material group 92 takes the promotion price
bool Group92AtPromotionPrice();
// Site 206: a document's kept note is shown but not changed
bool DocumentNotesLocked();
// Site 331: a cash sale printed on its slip also keeps its firm and date
bool PrintedSlipHeaderLocked();
// Site 201: another station's received invoice keeps its invoice number, price and firm open
bool OtherStationReceiptHeaderEditable();
// Site 201: a receipt line of another station's data keeps its unit price open
bool OtherStationReceiptPriceEditable();
// Site 201: an invoice made from a document of its movement type 52 is paid in cash
bool Type52DocumentInvoicePaidInCash();
// Site 201: a transfer's sides must agree in quantity, not in crowns
bool TransferBalancedByQuantity();
// Site 201: an unpaired centre issue is repriced when posted
bool UnpairedCentreIssuesRepriced();
// Site 201: a printed unpaired centre issue shows the sale price levels
bool UnpairedCentreIssuesAtPriceLevels();
// Site 201: printed unpaired centre receipts and issues carry the unit
bool UnpairedCentreLinesWithUnit();
// Site 201: an issue of types 50 to 59 that reverses an uninvoiced receipt takes a sale price
bool ReceiptReversalIssuesTakeSalePrice();
// Site 331: an unpaired centre issue takes a sale price
bool UnpairedCentreIssuesTakeSalePrice();
// Site 201: an unpaired centre issue takes the unit price typed (not on a satellite)
bool UnpairedCentreIssuesPricedByHand();
// Every site but 187: sales and uninvoiced receipts listed at their lines' value
bool DocumentListRevaluesSales();
// Site 321: an empty receipt's line menu has no find
bool EmptyReceiptWithoutFind();
// Site 238: line entry takes the item's batch
bool LineBatchField();
// Site 466: a centre transfer issue line shows the trace of its field loading
bool LineSetDataTraced();
// Every site but 352: a correction outside the current month asks first
bool OldMonthCorrectionAsked();
// Site 392: a new document line starts without a job
bool NewLinesWithoutJob();
// Site 392: the customer's prices are offered from the current warehouse
bool CustomerPricesFromCurrentWarehouse();
// Site 327: VAT in tenths from April 2000 on
bool VatTenthsFromApril2000();
// Site 220: the item index is never opened
bool NoItemIndex();

// --- stock cards and items
// Site 125: the card list shows 30 characters of the name
bool CardListNames30();
// Site 206: the card list offers issues from-to
bool IssueFromToMenu();
// Site 206: the card list colours items in promotion
bool PromotionCardsColoured();
// Site 321: the card list prints shelf barcodes
bool ShelfBarcodeMenu();
// Site 321: the FORMULA link is on with its fixed settings
bool FormulaLinkForced();
// Site 321: a typed search drops its first character
bool SearchPrefixStripped();
// Site 220: sale prices through the margin coefficients
bool MarginCoefficientsUsed();
// Site 220: material groups 75 and 76 take a further price level
bool ExtraPriceLevelForGroups75And76();
// Site 206: price list changes go to the price log
bool PriceChangesLogged();

// --- code lists and partners
// Site 125: a new partner takes the smallest free number
bool SmallestFreePartnerNumber();
// Site 201: every warehouse counts as this station's own
bool AllWarehousesLocal();
// Site 201: the revenue account follows the warehouse
bool RevenueAccountPerWarehouse();
// Site 172: material group 95's revenue account follows the warehouse
bool Group95RevenueByWarehouse();
// Site 179: the cost structure lookup accepts any key
bool AnyCostStructureKey();
// Site 352: level 6 of the cost structure holds the plots 1..4
bool CostStructurePlots();
// Site 504: the cost structure tables are read without plants
bool CostStructureWithoutPlants();

// --- accounting and transfers
// Site 201: cash sales and KOF hand-over only with no other station on
bool HandOverAloneInNetwork();
// Site 201: the Intrastat work file selects by direction and EU code
bool IntrastatTransactionConditions();
// Site 476: a foreign-currency invoice is posted by the accounting system
bool ForeignInvoicesPostedByAccounting();
// Site 392: the stock transfer also sends recipe cards and job invoices
bool RecipesToAccounting();
// Site 515: the stock transfer runs as a satellite
bool StockTransferAsSatellite();
// Site 102: the stock journal totals consumption types (characteristic 6) per unit of measure
bool JournalUnitTotals();
// Site 201: station transfer leaves the other stations' card files
bool OtherStationCardFilesSkipped();
// Every site but 201: a transferred line takes the station's sale data
bool StationSaleDataCarried();
// Site 201: a transferred receipt takes the station's values
bool StationReceiptValuesCarried();

// --- reports
// Site 102: the turnover list orders a type's lines by job
bool TurnoverListByJob();
// Site 201: the sales statistics head the page with its warehouses
bool StatisticsWarehouseHeads();
// Site 201: the statistics leave out the documents of movement type 59
bool StatisticsLeaveOutType59();
// Site 192: the stock limits list a card below its maximum too
bool StockLimitsBelowMaximum();
// Site 331: the purchase/sales recap names with the VAT rate, no limits
bool TurnoverRecapWithVatRate();
// Site 331: the printed price list keeps at least 30 for the name
bool PriceListNamesWide();
// Site 392: the material cost analysis counts own production
bool OwnProductionCosted();

// --- period and start-up
// Site 125: the parameter record takes its defaults when read
bool ParamDefaultsOnRead();
// Site 220: the radix pads with '0'
bool RadixPaddedWithZeros();
// Site 438: the radix is the working period as yyyymm
bool RadixFromWorkingPeriod();
// Site 207: a year from 2000 on is worked as 1999
bool WorkingYearCappedAt1999();
// Every site but 201: the period lock is copied to the diskette
bool PeriodLockCopiedToDiskette();
// Site 534: documents traced to protocol 51
bool DocumentTraceProtocol();
// Site 201: the month recalculation by the stations' documents
bool MonthRecalculationByStations();
// Site 206: 1 to 15 July 2006 the invoiced lines take the card's VAT code
bool July2006VatFromCards();
// Site 331: the carry-over takes the card's own material group
bool CarryOverKeepsCardGroup();
// Sites 476 from year 6, 517 from year 8: the year change marks no card
bool CarryOverUnmarksAll(int oldYear);
// Site 517: the annual recalculation collects first receipt prices
bool FirstReceiptPrices();

}  // namespace kavlen
