#include "print/line_report.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/code_page.h"
#include "base/code_page_literal.h"
#include "base/condition.h"
#include "base/short_string.h"
#include "print/print_test_fixture.h"
#include "print/report_run.h"

namespace kavlen {
namespace {

struct Row {
    const char* group;
    std::int16_t item;
    double quantity;
};

// Two break levels (group text, item number), one sum (quantity), a footer
// block of two paragraphs after the totals.
class SampleReport : public TDataReport {
public:
    explicit SampleReport(std::vector<Row> rows)
        : TDataReport("Sklad", "Test", 40, 12, "Přehled skladu"_kam, "Skupina Polozka    Mnozstvi", "", ""),
          rows_(std::move(rows)) {
        PrintDate = EncodeDateNum(1, 2, 2005);
        AddBreakField('S', 3, &group_);
        AddBreakField('I', 3, &item_);
        AddSumField('R', 10, 2, &quantity_);
        auto group = std::make_unique<TReportGroup>(this);
        group->HeaderRoutine = [](TLineReport& r) {
            if (r.Level() == 2) r.PrintLine("Skupina " + r.FormatBreakField(1));
            if (r.Level() == 1) r.PrintLine("  Polozka" + r.FormatBreakField(2));
        };
        group->FooterRoutine = [](TLineReport& r) {
            if (r.Level() == 1) r.PrintLine("  Soucet" + r.FormatSum(1));
            if (r.Level() == 2) {
                r.PrintLine("Soucet " + r.FormatBreakField(1) + r.FormatSum(1) + " pocet " +
                            std::to_string(r.Group->RecordCount));
            }
        };
        SetGroup(std::move(group));
    }
    void PrintRecord() override { PrintLine("    " + RealToStr(quantity_, 10, 2)); }
    void PrintTotals() override {
        PrintLine("Celkem" + FormatSum(1));
        PrintFooterLines({"Tato sestava byla vytvorena programem pro sklad a obchod", "", "Konec"}, 3);
    }
    void ReadRecord() override {
        const Row& row = rows_[next_++];
        group_ = row.group;
        item_ = row.item;
        quantity_ = row.quantity;
    }
    bool AtEnd() override { return next_ >= rows_.size(); }
    std::int32_t RecordCount() override { return static_cast<std::int32_t>(rows_.size()); }

    ShortString<3> group_;
    std::int16_t item_ = 0;
    Real48 quantity_;

private:
    std::vector<Row> rows_;
    std::size_t next_ = 0;
};

const std::vector<Row> kRows = {{"AAA", 1, 1.5}, {"AAA", 1, 2}, {"AAA", 2, 3}, {"BBB", 1, 4}};

class LineReportTest : public PrintTest {
protected:
    std::string RunToFile(SampleReport& report) {
        ReportRunOptions options;
        options.output = kOutputFile;
        options.fileName = "C:\\OUT\\SESTAVA.TXT";
        EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kDone);
        return testing::ReadFileBytes(tmp_.File("OUT/SESTAVA.TXT"));
    }
};

TEST_F(LineReportTest, SampleReportMatchesGoldenFileInCp1250) {
    ScreenCodePage = 0;  // Kamenický on the screen: the file is still CP1250
    SampleReport report(kRows);
    std::string text = RunToFile(report);
    EXPECT_EQ(ScreenCodePage, 0);
    ScreenCodePage = 2;
    EXPECT_EQ(text, testing::ReadFileBytes(KAVLEN_TEST_DATA_DIR "/sample_report.txt"));
    EXPECT_EQ(report.RecordsProcessed, 4);
    EXPECT_EQ(report.PageNumber, 4);
}

TEST_F(LineReportTest, PageRangeKeepsNumberingAndBreaks) {
    SampleReport report(kRows);
    report.SetPageRange(2, 3);
    EXPECT_EQ(RunToFile(report), testing::ReadFileBytes(KAVLEN_TEST_DATA_DIR "/sample_report_pages_2_3.txt"));
    SampleReport none(kRows);
    none.SetPageRange(3, 2);
    EXPECT_EQ(RunToFile(none), "");
    EXPECT_EQ(none.PageNumber, 4) << "the whole report is still formatted";
}

TEST_F(LineReportTest, ConditionAndNoRecords) {
    SampleReport report(kRows);
    CondFieldList list = NewCondField("Skupina", 'S', report.group_);
    InitCondition(ActiveCondition, list, true);
    AddCondTerm(ActiveCondition, 0, kRelEqual, kLinkEnd, 'S', "BBB");
    std::string text = RunToFile(report);
    DoneCondition(ActiveCondition);
    EXPECT_EQ(report.RecordsProcessed, 1);
    EXPECT_NE(text.find("Soucet BBB      4.00 pocet 1"), std::string::npos);
    EXPECT_EQ(text.find("AAA"), std::string::npos);

    SampleReport empty({});
    EXPECT_EQ(RunToFile(empty), "") << "no record: not even a page header";
    EXPECT_TRUE(empty.Finished);
}

TEST_F(LineReportTest, TitleFillIndentAndLevels) {
    struct Plain : TLineReport {
        using TLineReport::TLineReport;
    };
    Plain wide("", "", 130, 60, "", "", "", "");
    wide.SetIndent(5);
    EXPECT_EQ(wide.Indent, 2);

    // Without break fields the totals run at level 1 and value 1 is the total.
    struct Totals : TLineReport {
        Totals() : TLineReport("X", "", 80, 60, "", "", "", "") { AddSumField('L', 6, 0, &value); }
        void PrintTotals() override { seen = {Level(), FormatSum(1)}; }
        std::int32_t value = 0;
        std::pair<int, std::string> seen;
    } totals;
    PrinterSetupRecord setup = DefaultPrinterSetup();
    setup.Init = "";
    SetPrinterSetup(setup);
    ASSERT_EQ(OpenFileOutput("C:\\T.TXT"), 0);
    for (int v : {3, 4}) {
        totals.value = v;
        totals.ProcessRecord();
    }
    totals.Finish();
    ClosePrintOutput();
    EXPECT_EQ(totals.seen, (std::pair<int, std::string>{1, "     7"}));
    std::string first = testing::ReadFileBytes(tmp_.File("T.TXT")).substr(0, 80);
    EXPECT_EQ(first.substr(0, 31), "X " + std::string(57, '=').substr(0, 29));
    EXPECT_EQ(std::count(first.begin(), first.end(), '='), 57);
}

}  // namespace
}  // namespace kavlen
