/*
 * Checks the site rules against expected site codes. The first test collects the codes named in
 * its table, adds three that no row names, and asks each rule at each code, so a rule is tried
 * both where it should hold and where it should not. The second test covers a rule that also takes
 * the old year, using chosen pairs of site and year. The rules take no site argument, so both
 * tests assign the global SiteCode before each call. Neither test puts the old value back itself,
 * so a test added here should set the site it needs.
 */
#include <set>
#include <string>
#include <vector>

#include "core/program/core_test_fixture.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"

namespace kavlen {
namespace {

using SiteRulesTest = testing::CoreTest;

// Each rule holds at its own sites (or, for the rules of every site but
// some, everywhere but there) and nowhere else: a rule wired to the wrong
// site, or to none, fails at one of the site codes the program knows.
TEST_F(SiteRulesTest, EachRuleHoldsExactlyAtItsSites) {
    // One row of expectations. `sites` and `allBut` together describe the full answer of a rule:
    // with `allBut` false the set lists where it is true, with `allBut` true it lists where it is
    // false.
    struct Rule {
        // Repeats the function's name as text, because a function pointer cannot name itself in a
        // failure message.
        const char* name;
        // A plain pointer to a function without parameters, so a rule that needs another argument
        // does not fit this table and has to be tested apart, as CarryOverUnmarksAll is below.
        bool (*holds)();
        std::set<std::string> sites;
        bool allBut;  // holds everywhere but at `sites`
    };
    // A site code added to one row is tried against the other rows too, with no further edit. So
    // naming a new site here also states that the rules not listing it are false there, or true if
    // they are `allBut` rows. A rule that holds at several sites needs them all in its set:
    // ExciseProofForced lists "204" and "206", and leaving out "204" would make the test expect
    // false there and fail.
    const std::vector<Rule> rules = {
        {"InvoiceLinesStamped", InvoiceLinesStamped, {"206"}, false},
        {"LineEntryTimeShown", LineEntryTimeShown, {"206"}, true},
        {"LockedInvoicesDeletable", LockedInvoicesDeletable, {"172"}, false},
        {"LockedInvoicesChangeable", LockedInvoicesChangeable, {"172", "102"}, false},
        {"OtherStationInvoiceFieldsEditable",
         OtherStationInvoiceFieldsEditable,
         {"172", "102"},
         false},
        {"ForeignInvoicesRoundedOrdinarily", ForeignInvoicesRoundedOrdinarily, {"476"}, false},
        {"PromotionInvoicesOneDiscount", PromotionInvoicesOneDiscount, {"206"}, false},
        {"VatRecapWithoutBaseLines", VatRecapWithoutBaseLines, {"206"}, false},
        {"EetLinesUnderlined", EetLinesUnderlined, {"206"}, false},
        {"UndeliveredOrderLinesOnInvoice", UndeliveredOrderLinesOnInvoice, {"206"}, false},
        {"ExciseProofForced", ExciseProofForced, {"204", "206"}, false},
        {"OrderBoxTotals", OrderBoxTotals, {"206"}, false},
        {"InvoiceVehicleTransport", InvoiceVehicleTransport, {"392"}, false},
        {"WideInvoiceItemTable", WideInvoiceItemTable, {"125"}, false},
        {"CashSaleDeliveryNoteByNumber", CashSaleDeliveryNoteByNumber, {"125"}, false},
        {"SlipSalesWithoutFirm", SlipSalesWithoutFirm, {"331"}, false},
        {"CashRecapByQuantity", CashRecapByQuantity, {"352"}, false},
        {"InvoicedIssuesAreSales", InvoicedIssuesAreSales, {"125"}, true},
        {"InvoicedLinePricesWithoutVat", InvoicedLinePricesWithoutVat, {"125"}, false},
        {"NextFreeItemNumberButton", NextFreeItemNumberButton, {"125"}, false},
        {"ReceivedSalePriceFromPriceList", ReceivedSalePriceFromPriceList, {"125"}, false},
        {"CashDeskAmountsInLineNotes", CashDeskAmountsInLineNotes, {"125"}, false},
        {"LineNotePriceWithoutVat", LineNotePriceWithoutVat, {"125"}, false},
        {"FindReceivedInvoiceMenu", FindReceivedInvoiceMenu, {"125"}, false},
        {"PickingListMenu", PickingListMenu, {"206"}, false},
        {"NewItemLineAsksExciseData", NewItemLineAsksExciseData, {"107"}, true},
        {"Group92AtPromotionPrice", Group92AtPromotionPrice, {"206"}, false},
        {"DocumentNotesLocked", DocumentNotesLocked, {"206"}, false},
        {"PrintedSlipHeaderLocked", PrintedSlipHeaderLocked, {"331"}, false},
        {"OtherStationReceiptHeaderEditable", OtherStationReceiptHeaderEditable, {"201"}, false},
        {"TransferBalancedByQuantity", TransferBalancedByQuantity, {"201"}, false},
        {"UnpairedCentreIssuesRepriced", UnpairedCentreIssuesRepriced, {"201"}, false},
        {"UnpairedCentreIssuesAtPriceLevels", UnpairedCentreIssuesAtPriceLevels, {"201"}, false},
        {"UnpairedCentreLinesWithUnit", UnpairedCentreLinesWithUnit, {"201"}, false},
        {"ReceiptReversalIssuesTakeSalePrice", ReceiptReversalIssuesTakeSalePrice, {"201"}, false},
        {"UnpairedCentreIssuesTakeSalePrice", UnpairedCentreIssuesTakeSalePrice, {"331"}, false},
        {"UnpairedCentreIssuesPricedByHand", UnpairedCentreIssuesPricedByHand, {"201"}, false},
        {"DocumentListRevaluesSales", DocumentListRevaluesSales, {"187"}, true},
        {"EmptyReceiptWithoutFind", EmptyReceiptWithoutFind, {"321"}, false},
        {"LineBatchField", LineBatchField, {"238"}, false},
        {"LineSetDataTraced", LineSetDataTraced, {"466"}, false},
        {"OldMonthCorrectionAsked", OldMonthCorrectionAsked, {"352"}, true},
        {"NewLinesWithoutJob", NewLinesWithoutJob, {"392"}, false},
        {"VatTenthsFromApril2000", VatTenthsFromApril2000, {"327"}, false},
        {"NoItemIndex", NoItemIndex, {"220"}, false},
        {"CardListNames30", CardListNames30, {"125"}, false},
        {"IssueFromToMenu", IssueFromToMenu, {"206"}, false},
        {"PromotionCardsColoured", PromotionCardsColoured, {"206"}, false},
        {"ShelfBarcodeMenu", ShelfBarcodeMenu, {"321"}, false},
        {"FormulaLinkForced", FormulaLinkForced, {"321"}, false},
        {"SearchPrefixStripped", SearchPrefixStripped, {"321"}, false},
        {"MarginCoefficientsUsed", MarginCoefficientsUsed, {"220"}, false},
        {"ExtraPriceLevelForGroups75And76", ExtraPriceLevelForGroups75And76, {"220"}, false},
        {"PriceChangesLogged", PriceChangesLogged, {"206"}, false},
        {"SmallestFreePartnerNumber", SmallestFreePartnerNumber, {"125"}, false},
        {"AllWarehousesLocal", AllWarehousesLocal, {"201"}, false},
        {"RevenueAccountPerWarehouse", RevenueAccountPerWarehouse, {"201"}, false},
        {"Group95RevenueByWarehouse", Group95RevenueByWarehouse, {"172"}, false},
        {"AnyCostStructureKey", AnyCostStructureKey, {"179"}, false},
        {"CostStructurePlots", CostStructurePlots, {"352"}, false},
        {"CostStructureWithoutPlants", CostStructureWithoutPlants, {"504"}, false},
        {"HandOverAloneInNetwork", HandOverAloneInNetwork, {"201"}, false},
        {"IntrastatTransactionConditions", IntrastatTransactionConditions, {"201"}, false},
        {"ForeignInvoicesPostedByAccounting", ForeignInvoicesPostedByAccounting, {"476"}, false},
        {"RecipesToAccounting", RecipesToAccounting, {"392"}, false},
        {"StockTransferAsSatellite", StockTransferAsSatellite, {"515"}, false},
        {"JournalUnitTotals", JournalUnitTotals, {"102"}, false},
        {"OtherStationCardFilesSkipped", OtherStationCardFilesSkipped, {"201"}, false},
        {"StationSaleDataCarried", StationSaleDataCarried, {"201"}, true},
        {"StationReceiptValuesCarried", StationReceiptValuesCarried, {"201"}, false},
        {"TurnoverListByJob", TurnoverListByJob, {"102"}, false},
        {"StatisticsWarehouseHeads", StatisticsWarehouseHeads, {"201"}, false},
        {"StatisticsLeaveOutType59", StatisticsLeaveOutType59, {"201"}, false},
        {"StockLimitsBelowMaximum", StockLimitsBelowMaximum, {"192"}, false},
        {"TurnoverRecapWithVatRate", TurnoverRecapWithVatRate, {"331"}, false},
        {"PriceListNamesWide", PriceListNamesWide, {"331"}, false},
        {"OwnProductionCosted", OwnProductionCosted, {"392"}, false},
        {"ParamDefaultsOnRead", ParamDefaultsOnRead, {"125"}, false},
        {"RadixPaddedWithZeros", RadixPaddedWithZeros, {"220"}, false},
        {"RadixFromWorkingPeriod", RadixFromWorkingPeriod, {"438"}, false},
        {"WorkingYearCappedAt1999", WorkingYearCappedAt1999, {"207"}, false},
        {"PeriodLockCopiedToDiskette", PeriodLockCopiedToDiskette, {"201"}, true},
        {"DocumentTraceProtocol", DocumentTraceProtocol, {"534"}, false},
        {"MonthRecalculationByStations", MonthRecalculationByStations, {"201"}, false},
        {"July2006VatFromCards", July2006VatFromCards, {"206"}, false},
        {"CarryOverKeepsCardGroup", CarryOverKeepsCardGroup, {"331"}, false},
        {"FirstReceiptPrices", FirstReceiptPrices, {"517"}, false},
    };
    // These three codes stand in no row, so they show the answer at a site without special
    // treatment: false for an ordinary rule, true for an `allBut` one. The empty code covers a
    // program that has no site set.
    std::set<std::string> known = {"", "000", "999"};
    // The union must be complete before the checks start, since the first rule is also tried at
    // sites that only the last rows name. The set drops repeats, so "125", listed by many rows, is
    // tried once per rule.
    for (const Rule& r : rules) known.insert(r.sites.begin(), r.sites.end());
    for (const Rule& r : rules) {
        for (const std::string& site : known) {
            // Set before the call, since the rule has to read the current site each time. A rule
            // that kept its first answer would fail at the first site where the expected answer
            // differs.
            SiteCode = site;
            // The count is 0 or 1, and comparing it with `allBut` flips the answer for the all-but
            // rows. LineEntryTimeShown lists "206" with `allBut` true: at "206" 1 != 1 gives
            // false, at "125" 0 != 1 gives true. InvoiceLinesStamped lists the same site with
            // `allBut` false and expects the opposite at both. EXPECT_EQ does not stop the test,
            // so one run reports every mismatch.
            EXPECT_EQ(r.holds(), r.sites.count(site) != r.allBut)
                << r.name << " at site \"" << site << '"';
        }
    }
}

// The answer depends on site and old year together, so each of the two sites is tried with its own
// year and with the other's: "476" is true for 6 and false for 8, "517" the reverse. A rule that
// looked at the site alone or the year alone would fail one of these pairs. Site "201" and the
// empty code show that the same years do nothing elsewhere.
TEST_F(SiteRulesTest, YearChangeUnmarksAllOnlyFromTheSitesOwnYear) {
    struct Case {
        const char* site;
        int oldYear;
        bool unmarks;
    };
    // The type is spelled out in each element because a range-for over a bare braced list can only
    // deduce its element type from typed values.
    for (const Case& c : {Case{"476", 6, true}, Case{"476", 8, false}, Case{"517", 8, true},
                          Case{"517", 6, false}, Case{"201", 6, false}, Case{"", 8, false}}) {
        SiteCode = c.site;
        EXPECT_EQ(CarryOverUnmarksAll(c.oldYear), c.unmarks) << c.site << " year " << c.oldYear;
    }
}

}  // namespace
}  // namespace kavlen
