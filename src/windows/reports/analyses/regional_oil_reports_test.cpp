// The regional oil and packaging reports over station 0's documents of a
// quarter, with TARMEK.INI as another program writes it.

#include "windows/reports/analyses/regional_oil_reports.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "codelists/own_lists/oil_report_regions.h"
#include "core/param_files.h"
#include "core/program/working_period.h"
#include "reports/analyses/stock_supplier_test_support.h"
#include "testing/program_output.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::ReportLine;
using testing::WriteStationDocument;

// Builds a document line with the partner stored in weight, where AddMovement looks for it. The
// date is day and month in one number: 1004 is 10 April.
DocumentRecord Contract(std::int32_t number, int type, std::string_view key, double quantity,
                        double amount, int partner, int dayMonth) {
    DocumentRecord r = ReportLine(number, type, 1001, key, quantity, amount, dayMonth);
    r.weight = static_cast<std::uint16_t>(partner);
    return r;
}

// Sets up documents that should count next to ones that should not, the latter with large
// quantities, so that a broken filter shows at once in the sums.
class RegionalOilReportsTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // The key width of 15 is also the width in which partner numbers are right-aligned, which
        // the search for partner headers below relies on.
        testing::UseTextItemKeys(15);
        CurrentWarehouse = "01/001";
        testing::UseMovementTypes({{3, 0}, {10, 1}, {60, 0}});
        // The installation stands in May 2026: June is not read yet.
        ParamRecord().currentMonth = 5;
        // The year must match the working year: in an earlier working year every month would count
        // as reached and June would be read.
        ParamRecord().currentYear = 26;
        // Contract cards of the current warehouse (their names).
        for (auto [key, name] :
             {std::pair{"0110101", "Olej A"}, {"01201001", "Olej B"}, {"0110101OBAL1", "Sud"}}) {
            std::int32_t n = -1;
            ASSERT_TRUE(Post(testing::CardLine(90, 10, key, 1, 1, name), n));
        }
        // If this line were counted, April's 70 would become 1070.
        DocumentRecord cancelled = Contract(1, 10, "0110101", 1000, 1000, 7, 1004);
        cancelled.flags = static_cast<std::int16_t>(cancelled.flags | kDocCancelled);
        // Station 0's April: a receipt and an issue of one contract, a packaging key, a second
        // district's contract, the cancelled line and a type 3 line, which AddMovement skips.
        WriteStationDocument("0", "04",
                             {Contract(1, 10, "0110101", 100, 50, 7, 1004),
                              Contract(1, 60, "0110101", 30, 15, 7, 1104),
                              Contract(1, 10, "0110101OBAL1", 5, 5, 7, 1004),
                              Contract(1, 10, "01201001", 20, 10, 8, 1204), cancelled,
                              Contract(1, 3, "0110101", 555, 555, 7, 1004)});
        WriteStationDocument("0", "05", {Contract(2, 10, "0110101", 40, 20, 7, 1005)});
        // June's file exists, so only the current month of May keeps its 999 out.
        WriteStationDocument("0", "06", {Contract(3, 10, "0110101", 999, 999, 7, 1006)});
        // The same month and contract at another station must stay out as well.
        WriteStationDocument("A", "04", {Contract(4, 10, "0110101", 777, 777, 7, 1004)});
        // May's cards: the balances after the last month read.
        CreateStockCardFile("01/001", "05", WorkingPeriod.YearText2);
        // May's balance of 110 is April's 70 plus May's 40.
        TStockCardFile may;
        ASSERT_TRUE(may.InitKeyed("01/001", "05", WorkingPeriod.YearText2));
        std::int32_t n = -1;
        ASSERT_TRUE(PostMovement(may, testing::CardLine(93, 10, "0110101", 110, 55, "Olej A"), n,
                                 -1, kOpNew));
        // The regions' file as Python's configparser writes it.
        const std::string ini = HostPath(TarmekIniFileName());
        // configparser writes blanks around the equals sign, so the names are found only if the
        // reader copes with them. Setting optionxform to str keeps the letter case of the keys.
        const std::string script =
            "import configparser,sys\n"
            "c=configparser.ConfigParser()\nc.optionxform=str\n"
            "c['Kraj']={'01':'Stredni kraj'}\n"
            "c['Okres']={'01101':'Okres Jedna','01201':'Okres Dva'}\n"
            "c.write(open(sys.argv[1],'w'))\n";
        int rc = -1;
        testing::ProgramOutput({"/usr/bin/python3", "-c", script, ini}, &rc);
        // A failed script would otherwise show up only as missing region names in the tests.
        ASSERT_EQ(rc, 0);
    }
    // As the entry runs it: the current warehouse's cards open.
    static std::vector<std::string> Run(const RegionalChoice& choice) {
        // Without the open card file the footers would print blank contract names.
        OpenCardFile(CurrentWarehouse);
        TRegionalReport report(choice);
        return testing::RunToLines(report);
    }
};

TEST_F(RegionalOilReportsTest, ByRegionsQuarter2ReadsAprilAndMayOfStation0WithoutCancelledLines) {
    RegionalChoice choice;
    choice.quarter = 1;
    const std::vector<std::string> lines = Run(choice);
    const std::string all = testing::Joined(lines);
    // Contract 0110101: April 100 in and 30 out, May 40; premiums of the receipts.
    EXPECT_NE(testing::LineOf(lines, "0110101 ")
                  .find("       70     50       40     20        0      0      110     70"),
              std::string::npos)
        << all;
    EXPECT_NE(testing::LineOf(lines, "0110101 ").find("Olej A"), std::string::npos)
        << "the name from its card";
    // A key of exactly 8 characters is oil.
    EXPECT_NE(testing::LineOf(lines, "01201001 ").find("       20     10"), std::string::npos)
        << all;
    // "Sud" is the name on the packaging contract's card, whose key has 12 characters.
    EXPECT_EQ(all.find("Sud"), std::string::npos) << "packaging is another report\n" << all;
    EXPECT_NE(testing::LineOf(lines, "Okres Jedna").find("CELKEM"), std::string::npos) << all;
    // The region adds up both districts: 70 + 20 = 90 pieces and 50 + 10 = 60 premium in April, 40
    // and 20 in May.
    EXPECT_NE(testing::LineOf(lines, "Stredni kraj").find("      90     60       40     20"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find(std::string("Přehled dle krajů a okresů za kvartál 2.2026 - oleje")),
              std::string::npos)
        << all;
    // Each month name is right-aligned in 10 places, so the gaps between the headings depend on
    // the names' lengths.
    EXPECT_NE(all.find(std::string("duben 2026     květen 2026     červen 2026   kvartál CELKEM")),
              std::string::npos)
        << all;
}

TEST_F(RegionalOilReportsTest, ByPartnersTheBalancesFormPartner0) {
    RegionalChoice choice;
    choice.byPartners = 1;
    choice.quarter = 1;
    choice.columns = 2;
    const std::vector<std::string> lines = Run(choice);
    const std::string all = testing::Joined(lines);
    // Finds a partner's header as a whole line holding just the number, so it works only for
    // partners without a name. If none is found it returns lines.size(), which the assertions
    // below catch before the index is used.
    const auto header = [&](const char* partner) {
        return static_cast<std::size_t>(
            std::find(lines.begin(), lines.end(), PadLeft(15, partner)) - lines.begin());
    };
    const std::size_t zero = header("0"), seven = header("7");
    ASSERT_LT(zero, lines.size()) << all;
    ASSERT_LT(seven, lines.size()) << all;
    EXPECT_LT(zero, seven);
    // Partner 0's contract line: May's balance of 110 worth 55, no movements.
    EXPECT_NE(lines[zero + 2].find("      110     55        0      0"), std::string::npos) << all;
}

TEST_F(RegionalOilReportsTest, BalancesOfPackagingAreTitledWithTheWorkingMonth) {
    RegionalChoice choice;
    choice.packaging = 1;
    choice.columns = 1;
    // The title is made in the constructor from the choice and the working period, so the report
    // need not run.
    TRegionalReport report(choice);
    EXPECT_EQ(report.ReportName, "Zůstatky - obaly za březen 2026 "_kam.str());
}

}  // namespace
}  // namespace kavlen
