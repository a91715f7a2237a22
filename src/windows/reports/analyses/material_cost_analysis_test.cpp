// The material-cost analysis over this station's documents: what is
// selected, where a line is charged, own production and the sums' layout.

#include "windows/reports/analyses/material_cost_analysis.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "reports/analyses/stock_supplier_test_support.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::ReportLine;
using testing::WriteStationDocument;

DocumentRecord CostLine(std::int32_t number, int type, int warehouse, std::string_view item,
                        double quantity, double amount, int job, int centre, int dayMonth = 1503) {
    DocumentRecord r =
        ReportLine(number, type, warehouse, item, quantity, amount, dayMonth, "Hrebiky");
    r.costPlant = 1;
    r.costCentre = static_cast<std::int16_t>(centre);
    r.job = static_cast<std::int16_t>(job);
    r.performance = static_cast<std::int16_t>(job == 0 ? 0 : 300);
    r.accountMd1 = 501100;
    return r;
}

// A document's header: no cost fields.
DocumentRecord Header(std::int32_t number, int type, int warehouse) {
    return ReportLine(number, type, warehouse, "", 0, 0, 1503);
}

class MaterialCostAnalysisTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseTextItemKeys();
        testing::UseMovementTypes({{20, 0}, {30, 0}, {61, 10}});
        // March (the working month) of this station: job 7 in warehouse
        // 01/005 whose lines leave the centre 0.
        WriteStationDocument("A", "03",
                             {Header(1, 20, 1005), CostLine(1, 20, 1005, "100", 10, 100, 7, 0),
                              CostLine(1, 20, 1005, "200", 2, 30, 0, 0),
                              CostLine(1, 20, 1005, "100", 5, 50, 7, 0, 1603)});
        // Own production of job 7, and a type outside the selection.
        WriteStationDocument("A", "03",
                             {Header(2, 61, 1005), CostLine(2, 61, 1005, "300", 4, 40, 7, 5)});
        WriteStationDocument("A", "03",
                             {Header(3, 30, 1005), CostLine(3, 30, 1005, "100", 99, 990, 7, 5)});
    }
    void TearDown() override {
        SiteCode.clear();
        CardTest::TearDown();
    }
    static std::vector<std::string> Run(CostKey key, bool itemLines) {
        CostParams params;
        params.movementTypes.Assign("20");
        params.key = key;
        params.columns = static_cast<std::int16_t>(1 | (1 << key));
        params.months = 1u << 2;
        params.itemLines = itemLines ? 1 : 0;
        CostReport report(params);
        return testing::RunToLines(report);
    }
};

TEST_F(MaterialCostAnalysisTest, ByJobsListsTheChosenLinesUnderTheWarehousesCentre) {
    SiteCode = "392";  // own production counted apart
    const std::vector<std::string> lines = Run(kCostJob, true);
    const std::string all = testing::Joined(lines);
    EXPECT_NE(all.find("Rozbory materiálových nákladů dle zakázek"), std::string::npos) << all;
    // Centre 0 of warehouse 01005 is centre 5, zero-padded in the header.
    EXPECT_NE(all.find("Nákladové středisko: 01/005"), std::string::npos) << all;
    // Two detail lines of item 100 (15.03 and 16.03); the line without a
    // job, the other movement type and own production print none.
    EXPECT_NE(testing::LineOf(lines, "15.03").find("100.00 501100"), std::string::npos) << all;
    EXPECT_NE(testing::LineOf(lines, "16.03").find("50.00 501100"), std::string::npos) << all;
    for (const char* absent : {"7 200", "7 300", "990.00", " 30.00 "})
        EXPECT_EQ(all.find(absent), std::string::npos) << absent << "\n" << all;
    // The job footer shows the own-production quantity under the switch;
    // the centre footer always the quantity, blank-aligned " 1/  5".
    // Key footer: the performance column blank, the job in its own.
    const std::string jobFooter = testing::LineOf(lines, std::string(6, ' ') + "    7 ");
    EXPECT_NE(jobFooter.find("4.00"), std::string::npos) << all;
    EXPECT_NE(jobFooter.find("150.00"), std::string::npos) << all;
    const std::string centreFooter = testing::LineOf(lines, "CELKEM za středisko  1/  5");
    EXPECT_NE(centreFooter.find("15.00"), std::string::npos) << all;
    EXPECT_NE(centreFooter.find("150.00"), std::string::npos) << all;
}

TEST_F(MaterialCostAnalysisTest, WithoutItemLinesEachItemSumsOnceAndOwnProductionStaysOut) {
    SiteCode = "392";
    const std::vector<std::string> lines = Run(kCostJob, false);
    const std::string all = testing::Joined(lines);
    EXPECT_EQ(all.find("15.03"), std::string::npos) << all;
    const std::string item = testing::LineOf(lines, "Hrebiky");
    EXPECT_NE(item.find("15.00"), std::string::npos) << all;
    EXPECT_NE(item.find("150.00 501100"), std::string::npos) << all;
    EXPECT_EQ(all.find("7 300"), std::string::npos) << "own production's item prints nothing\n"
                                                    << all;
}

TEST_F(MaterialCostAnalysisTest, WithoutTheSwitchOwnProductionIsAnOrdinaryMovementType) {
    // Type 61 is not in the selection: it no longer passes by itself.
    const std::string all = testing::Joined(Run(kCostPerformance, true));
    EXPECT_NE(all.find("dle výkonů"), std::string::npos) << all;
    EXPECT_EQ(all.find("40.00"), std::string::npos) << all;
    // The line without a job is charged to no performance either.
    EXPECT_EQ(all.find("30.00 "), std::string::npos) << all;
}

}  // namespace
}  // namespace kavlen
