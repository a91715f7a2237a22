// The stock turnover list over document files of several stations and
// months: the running balance, the transfer's paired receipt, the summary
// variant and the last-issue condition judged again at print time.

#include "windows/reports/analyses/turnover_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "reports/analyses/stock_supplier_test_support.h"
#include "testing/temp_dir.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::ReportLine;
using testing::WriteStationDocument;

// Fixture with a small, hand-checkable set of movements of item "100" in warehouses 1001 and 1002.
// SetUp writes the cards and the station files; Run then drives the complete report over them,
// while the last two tests call the report's steps or its sort order directly. SiteCode and
// ActiveCondition outlive a single test, so TearDown has to put both back, or a later test could
// sort or select differently.
class TurnoverListTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        testing::UseWarehouses({{"01/001", 0}, {"01/002", 0}});
        testing::UseTextItemKeys();
        testing::UseMovementTypes({{6, 0}, {10, 1}, {12, 3}, {40, 0}, {80, 0}});
        // The cards (lines outside every document: no report reads them).
        std::int32_t n = -1;
        // Both warehouses need a card for the item, because the print pass leaves out a warehouse
        // without a card file. The single piece posted here does not show in the expected
        // balances, which start from zero.
        ASSERT_TRUE(Post(testing::CardLine(90, 10, "100", 1, 1, "Sroub"), n));
        CreateStockCardFile("01/002", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
        auto second = NewKeyedCardFileObject("01/002");
        DocumentRecord other = testing::CardLine(91, 10, "100", 1, 1, "Sroub");
        other.warehouse = 1002;
        n = -1;
        ASSERT_TRUE(PostMovement(*second, other, n, -1, kOpNew));
        second.reset();

        // The cancelled line sits in the same document as the valid one and carries amounts used
        // nowhere else, so a printed 990.00 can only come from it.
        DocumentRecord cancelled = ReportLine(1, 10, 1001, "100", 99, 990, 203);
        cancelled.flags = static_cast<std::int16_t>(cancelled.flags | kDocCancelled);
        WriteStationDocument("A", "03", {ReportLine(1, 10, 1001, "100", 10, 100, 203), cancelled});
        // Document 3 has to print ahead of document 1, because type 6 sorts before type 10; the
        // balances expected in the detail test depend on that order.
        WriteStationDocument("A", "03", {ReportLine(3, 6, 1001, "100", 5, 7, 503)});
        DocumentRecord unposted = ReportLine(4, 12, 1001, "100", 3, 30, 603);
        unposted.flags = static_cast<std::int16_t>(unposted.flags | kDocNoCardEffect);
        WriteStationDocument("A", "03", {unposted});
        // Station 3's transfer: the issue and, next in the file, the target's receipt.
        WriteStationDocument("3", "03", {ReportLine(2, 80, 1001, "100", 4, 40, 403)},
                             {ReportLine(2, 40, 1002, "100", 4, 40, 403)});
        // This line lies outside the month but inside the year, so one set of files serves both
        // variants.
        WriteStationDocument("A", "02", {ReportLine(5, 10, 1001, "100", 2, 20, 1002)});
    }
    void TearDown() override {
        DoneCondition(ActiveCondition);
        SiteCode.clear();
        CardTest::TearDown();
    }
    // Both variants end on 31 March 2026, so yearly changes only where the period starts: 1 March
    // or 1 January.
    static std::vector<std::string> Run(int summary, int yearly) {
        TurnoverChoice choice;
        choice.summary = static_cast<std::int16_t>(summary);
        choice.yearly = static_cast<std::int16_t>(yearly);
        choice.lastDay = EncodeDateNum(31, 3, 2026);
        TStockTurnoverReport report(choice);
        return testing::RunToLines(report);
    }
    // Replaces only a date followed by blanks and "list:", as in the page heading; the dates of
    // movements stay and are still compared. The captured blanks are put back, so the column
    // positions remain under test. Each line, the last included, ends in a newline, which the
    // golden file must match byte for byte.
    static std::string Undated(const std::vector<std::string>& lines) {
        static const std::regex date(R"(\d\d\.\d\d\.\d\d\d\d( +list:))");
        std::string all;
        for (const std::string& line : lines)
            all += std::regex_replace(line, date, "DD.MM.YYYY$1") + "\n";
        return all;
    }
    static std::string Golden(const std::string& name) {
        return testing::ReadFileBytes(std::string(KAVLEN_TEST_DATA_DIR) + "/turnover/" + name);
    }
};

// Quantity and value in warehouse 1001 run from 0/0 through 0/7 (type 6), 10/107 (type 10) and
// again 10/107 (type 12) to 6/67 (type 80: 10 - 4 and 107 - 40).
TEST_F(TurnoverListTest, DetailFollowsTheRunningBalanceOverStationsAndTheTransfersReceipt) {
    const std::vector<std::string> lines = Run(0, 0);
    const std::string all = testing::Joined(lines);
    // 6 changes only the value, 10 adds, 12 (not posted) is listed and
    // leaves the balance, 80 takes 4 away; the cancelled line is nowhere.
    EXPECT_NE(testing::LineOf(lines, "Druh 6 ").find("0.00        7.00"), std::string::npos) << all;
    EXPECT_NE(testing::LineOf(lines, "Druh 10 ").find("10.00      107.00"), std::string::npos)
        << all;
    EXPECT_NE(testing::LineOf(lines, "Druh 12 ").find("10.00      107.00"), std::string::npos)
        << all;
    EXPECT_NE(testing::LineOf(lines, "Druh 80 ").find("6.00       67.00"), std::string::npos)
        << all;
    EXPECT_EQ(all.find("990.00"), std::string::npos) << all;
    // The receipt after station 3's transfer lands in warehouse 1002.
    EXPECT_NE(testing::LineOf(lines, "Druh 40 ").find("4.00       40.00"), std::string::npos)
        << all;
    // A plain text search: a new March line with a figure ending in 20.00, such as 120.00, would
    // trip it too.
    EXPECT_EQ(all.find("20.00"), std::string::npos) << "February is outside the month";
    EXPECT_EQ(Undated(lines), Golden("turnover_detail.txt"));
}

TEST_F(TurnoverListTest, SummaryPrintsOneLinePerMovementTypeAndTheYearAddsFebruary) {
    const std::vector<std::string> lines = Run(1, 1);
    const std::string all = testing::Joined(lines);
    EXPECT_EQ(all.find("   3.03."), std::string::npos) << "no movement lines";
    // February's receipt of 2 and March's 10 sum in the type's line.
    EXPECT_NE(testing::LineOf(lines, "Druh 10 ").find(" 10  "), std::string::npos) << all;
    // 10 + 2 pieces and 100 + 20 in value, from documents 1 and 5.
    EXPECT_NE(testing::LineOf(lines, "Druh 10 ").find("12.00      120.00"), std::string::npos)
        << all;
    EXPECT_NE(all.find("od 01.01.2026 do 31.03.2026"), std::string::npos) << all;
    EXPECT_EQ(Undated(lines), Golden("turnover_summary.txt"));
}

// Steps through the report by hand instead of using Run, to see the two judgements apart: the
// record count shows what passed while writing, the loop what passes once the card is loaded.
TEST_F(TurnoverListTest, TheLastIssueConditionHoldsWhileWritingAndIsJudgedOnTheCard) {
    // Cards never issued have period 0: "Posl.výdej [MMRR]" > 01.26 holds
    // for the work file's largest value and fails on the card.
    TurnoverChoice choice;
    choice.lastDay = EncodeDateNum(31, 3, 2026);
    TStockTurnoverReport report(choice);
    CondFieldList fields = TurnoverFields(report);
    InitCondition(ActiveCondition, fields, true);
    TCondTerm term;
    term.fieldIndex = 4;
    term.relation = kRelGreater;
    term.valueText = "0126";
    // The comparison value is year first, unlike the typed text, so that periods compare in time
    // order: 2601 is above 2512, whereas month first 0126 would fall below 1225.
    const std::int16_t yymm = 2601;
    std::memcpy(term.value.data(), &yymm, sizeof yymm);
    ActiveCondition.terms->push_back(term);
    report.PrepareData();
    // Documents 1, 3 and 4 give one line each and the transfer two; the cancelled line and
    // February are not counted.
    EXPECT_EQ(report.RecordCount(), 5) << "every movement passed while the work file was written";
    int accepted = 0;
    while (!report.AtEnd()) {
        // ReadRecord has to come before Accept, which judges the record just loaded: period 0 is
        // not above 2601, so each of the five is refused.
        report.ReadRecord();
        if (report.Accept()) ++accepted;
    }
    EXPECT_EQ(accepted, 0);
}

// Job and document number pull in opposite directions here (7 and 1 against 3 and 2), so the
// result shows which of them decided.
TEST_F(TurnoverListTest, Site102SortsEqualMovementTypesByJob) {
    TurnoverRecord a{}, b{};
    a.movementType = b.movementType = 60;
    a.job = 7, a.document = 1;
    b.job = 3, b.document = 2;
    EXPECT_TRUE(TurnoverLess(a, b)) << "by document elsewhere";
    SiteCode = "102";
    EXPECT_TRUE(TurnoverLess(b, a)) << "by job at site 102";
    b.job = 7;
    EXPECT_TRUE(TurnoverLess(a, b)) << "equal jobs by document";
}

}  // namespace
}  // namespace kavlen
