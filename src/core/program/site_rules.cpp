/*
 * Answers questions about site differences by comparing the global SiteCode with fixed codes.
 * Nothing is cached, so an answer holds only for the code set at the moment of the call. A rule
 * written with == is off for an empty or unlisted code, while one written with != is on for it, so
 * a new site starts with the second group in force. PeriodLockCopiedToDiskette steers
 * StorePeriodLock, and the two radix rules steer RadixPadChar.
 */
#include "core/program/site_rules.h"

#include "core/program/working_period.h"

namespace kavlen {

bool InvoiceLinesStamped() {
    return SiteCode == "206";
}
// The exact opposite of InvoiceLinesStamped: the site that stamps new lines is the one where this
// is off. Change the code in one and the other needs a look too.
bool LineEntryTimeShown() {
    return SiteCode != "206";
}
bool LockedInvoicesDeletable() {
    return SiteCode == "172";
}
// Wider than LockedInvoicesDeletable: site 172 passes both, site 102 may change a locked invoice
// but not delete it.
bool LockedInvoicesChangeable() {
    return SiteCode == "172" || SiteCode == "102";
}
// Same sites as LockedInvoicesChangeable, but a separate rule, so either can gain a site without
// moving the other.
bool OtherStationInvoiceFieldsEditable() {
    return SiteCode == "172" || SiteCode == "102";
}
bool ForeignInvoicesRoundedOrdinarily() {
    return SiteCode == "476";
}
bool PromotionInvoicesOneDiscount() {
    return SiteCode == "206";
}
bool VatRecapWithoutBaseLines() {
    return SiteCode == "206";
}
bool EetLinesUnderlined() {
    return SiteCode == "206";
}
bool UndeliveredOrderLinesOnInvoice() {
    return SiteCode == "206";
}
// Two sites share this rule, so 204 gets it without the other rules that test for 206 alone.
bool ExciseProofForced() {
    return SiteCode == "204" || SiteCode == "206";
}
bool OrderBoxTotals() {
    return SiteCode == "206";
}
bool InvoiceSecondBankAccount() {
    return SiteCode == "457";
}
bool InvoiceVehicleTransport() {
    return SiteCode == "392";
}
bool WideInvoiceItemTable() {
    return SiteCode == "125";
}
bool ItemListNamesOfForty() {
    return SiteCode == "125";
}
bool CashSaleDeliveryNoteByNumber() {
    return SiteCode == "125";
}
bool SlipSalesWithoutFirm() {
    return SiteCode == "331";
}
bool CashRecapByQuantity() {
    return SiteCode == "352";
}
// Written as an exclusion, so it also holds while SiteCode is still empty.
bool InvoicedIssuesAreSales() {
    return SiteCode != "125";
}
bool InvoicedLinePricesWithoutVat() {
    return SiteCode == "125";
}
bool NextFreeItemNumberButton() {
    return SiteCode == "125";
}
bool ReceivedSalePriceFromPriceList() {
    return SiteCode == "125";
}
bool CashDeskAmountsInLineNotes() {
    return SiteCode == "125";
}
bool LineNotePriceWithoutVat() {
    return SiteCode == "125";
}
bool FindReceivedInvoiceMenu() {
    return SiteCode == "125";
}
bool PickingListMenu() {
    return SiteCode == "206";
}
bool NewItemLineAsksExciseData() {
    return SiteCode != "107";
}
bool Group92AtPromotionPrice() {
    return SiteCode == "206";
}
bool DocumentNotesLocked() {
    return SiteCode == "206";
}
bool PrintedSlipHeaderLocked() {
    return SiteCode == "331";
}
bool OtherStationReceiptHeaderEditable() {
    return SiteCode == "201";
}
bool OtherStationReceiptPriceEditable() {
    return SiteCode == "201";
}
bool Type52DocumentInvoicePaidInCash() {
    return SiteCode == "201";
}
bool TransferBalancedByQuantity() {
    return SiteCode == "201";
}
bool UnpairedCentreIssuesRepriced() {
    return SiteCode == "201";
}
bool UnpairedCentreIssuesAtPriceLevels() {
    return SiteCode == "201";
}
bool UnpairedCentreLinesWithUnit() {
    return SiteCode == "201";
}
bool ReceiptReversalIssuesTakeSalePrice() {
    return SiteCode == "201";
}
// Tests another site than ReceiptReversalIssuesTakeSalePrice, so the two are not true together.
bool UnpairedCentreIssuesTakeSalePrice() {
    return SiteCode == "331";
}
bool UnpairedCentreIssuesPricedByHand() {
    return SiteCode == "201";
}
bool DocumentListRevaluesSales() {
    return SiteCode != "187";
}
bool EmptyReceiptWithoutFind() {
    return SiteCode == "321";
}
bool LineBatchField() {
    return SiteCode == "238";
}
bool LineSetDataTraced() {
    return SiteCode == "466";
}
bool OldMonthCorrectionAsked() {
    return SiteCode != "352";
}
bool NewLinesWithoutJob() {
    return SiteCode == "392";
}
bool CustomerPricesFromCurrentWarehouse() {
    return SiteCode == "392";
}
bool VatTenthsFromApril2000() {
    return SiteCode == "327";
}
// Shares its site with the margin, extra price level and zero padding rules, so a test that sets
// "220" turns all of them on.
bool NoItemIndex() {
    return SiteCode == "220";
}
bool CardListNames30() {
    return SiteCode == "125";
}
bool IssueFromToMenu() {
    return SiteCode == "206";
}
bool PromotionCardsColoured() {
    return SiteCode == "206";
}
bool ShelfBarcodeMenu() {
    return SiteCode == "321";
}
bool FormulaLinkForced() {
    return SiteCode == "321";
}
bool SearchPrefixStripped() {
    return SiteCode == "321";
}
bool MarginCoefficientsUsed() {
    return SiteCode == "220";
}
bool ExtraPriceLevelForGroups75And76() {
    return SiteCode == "220";
}
bool PriceChangesLogged() {
    return SiteCode == "206";
}
bool SmallestFreePartnerNumber() {
    return SiteCode == "125";
}
bool AllWarehousesLocal() {
    return SiteCode == "201";
}
bool RevenueAccountPerWarehouse() {
    return SiteCode == "201";
}
bool Group95RevenueByWarehouse() {
    return SiteCode == "172";
}
// This rule and the next two name three different sites, so at most one of them holds at a time.
bool AnyCostStructureKey() {
    return SiteCode == "179";
}
bool CostStructurePlots() {
    return SiteCode == "352";
}
bool CostStructureWithoutPlants() {
    return SiteCode == "504";
}
bool HandOverAloneInNetwork() {
    return SiteCode == "201";
}
bool IntrastatTransactionConditions() {
    return SiteCode == "201";
}
bool ForeignInvoicesPostedByAccounting() {
    return SiteCode == "476";
}
bool RecipesToAccounting() {
    return SiteCode == "392";
}
bool StockTransferAsSatellite() {
    return SiteCode == "515";
}
bool JournalUnitTotals() {
    return SiteCode == "102";
}
bool OtherStationCardFilesSkipped() {
    return SiteCode == "201";
}
bool StationSaleDataCarried() {
    return SiteCode != "201";
}
// The complement of StationSaleDataCarried: for any site code exactly one of the two is true.
bool StationReceiptValuesCarried() {
    return SiteCode == "201";
}
bool TurnoverListByJob() {
    return SiteCode == "102";
}
bool StatisticsWarehouseHeads() {
    return SiteCode == "201";
}
bool StatisticsLeaveOutType59() {
    return SiteCode == "201";
}
bool StockLimitsBelowMaximum() {
    return SiteCode == "192";
}
bool TurnoverRecapWithVatRate() {
    return SiteCode == "331";
}
bool PriceListNamesWide() {
    return SiteCode == "331";
}
bool OwnProductionCosted() {
    return SiteCode == "392";
}
bool ParamDefaultsOnRead() {
    return SiteCode == "125";
}
bool RadixPaddedWithZeros() {
    return SiteCode == "220";
}
// No site matches both this and RadixPaddedWithZeros, so the order in which RadixPadChar asks them
// does not alter its result.
bool RadixFromWorkingPeriod() {
    return SiteCode == "438";
}
bool WorkingYearCappedAt1999() {
    return SiteCode == "207";
}
// True for an empty code as well, so StorePeriodLock then goes on to ask for a diskette drive.
bool PeriodLockCopiedToDiskette() {
    return SiteCode != "201";
}
bool DocumentTraceProtocol() {
    return SiteCode == "534";
}
bool MonthRecalculationByStations() {
    return SiteCode == "201";
}
bool July2006VatFromCards() {
    return SiteCode == "206";
}
bool CarryOverKeepsCardGroup() {
    return SiteCode == "331";
}
// Each site is tied to one exact year, not to a range: 476 with 6 gives true, 476 with 7 gives
// false, and 517 answers only to 8. The year is compared as a small number, so passing 2006 in
// place of 6 gives false.
bool CarryOverUnmarksAll(int oldYear) {
    return (SiteCode == "476" && oldYear == 6) || (SiteCode == "517" && oldYear == 8);
}
bool FirstReceiptPrices() {
    return SiteCode == "517";
}

}  // namespace kavlen
