#include "print/line_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/condition.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/short_string.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/report_run.h"
#include "print/sample_report_fixture.h"

namespace kavlen {
namespace {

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

// The right title is a screen text made with the report; a file of another
// code page gets it in its own.
TEST_F(LineReportTest, TheRightTitleIsWrittenInTheCodePageOfTheFile) {
    const std::string title = "Účty zboží"_kam.str();
    SampleReport report(kRows);
    report.RightTitle = FileToScreen(title);
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = "C:\\OUT\\KAMENIK.TXT";
    options.fileCodePage = 0;
    ASSERT_EQ(RunDataReport(report, options), ReportRunResult::kDone);
    EXPECT_EQ(ScreenCodePage, 2);
    const std::string text = testing::ReadFileBytes(tmp_.File("OUT/KAMENIK.TXT"));
    EXPECT_NE(text.find("= " + title + " "), std::string::npos) << text.substr(0, 60);
    EXPECT_EQ(text.find(FileToScreen(title)), std::string::npos);
    EXPECT_NE(text.find("Přehled skladu"_kam.str()), std::string::npos)
        << "the report name as well";
}

TEST_F(LineReportTest, EveryPortReportGoesToTheStartSwitchFileCreatedAnew) {
    const char* args[] = {"kavlen", "$P:C:\\OUT.PRN"};
    ApplyPrintStartSwitch(2, args, "C:\\KAVLEN\\KAVLEN.EXE");
    ReportRunOptions options;
    options.output = kOutputLpt1;
    for (int run = 0; run < 2; ++run) {
        SampleReport report(kRows);
        EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kDone) << "run " << run;
        EXPECT_EQ(report.RecordsProcessed, 4);
    }
    const std::string text = testing::ReadFileBytes(tmp_.File("OUT.PRN"));
    const std::string sum = "Soucet BBB";
    const std::size_t first = text.find(sum);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(text.find(sum, first + 1), std::string::npos)
        << "the second report replaced the first";
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(PortFile(1)));
    OutputForcedToStartFile = false;
}

TEST_F(LineReportTest, PageRangeKeepsNumberingAndBreaks) {
    SampleReport report(kRows);
    report.SetPageRange(2, 3);
    EXPECT_EQ(RunToFile(report),
              testing::ReadFileBytes(KAVLEN_TEST_DATA_DIR "/sample_report_pages_2_3.txt"));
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

// A text break field compares its length and at most `width` characters; a
// number field its bytes.
TEST(BreakFieldTest, UnchangedComparesWhatTheGroupShows) {
    struct Case {
        char kind;
        std::string saved, now;  // 'S': length byte then the characters
        bool unchanged;
    } cases[] = {
        {'S',
         "\x03"
         "ABC",
         "\x03"
         "ABC",
         true},
        {'S',
         "\x03"
         "ABC",
         "\x03"
         "ABD",
         false},
        {'S',
         "\x02"
         "AB",
         "\x03"
         "ABC",
         false},
        {'S',
         "\x05"
         "ABCxy",
         "\x04"
         "ABCz",
         true},  // beyond the width of 3
        {'S', "\x00", "\x00", true},
        {'L', std::string("\x07\x00\x00\x00", 4), std::string("\x07\x00\x00\x00", 4), true},
        {'L', std::string("\x07\x00\x00\x00", 4), std::string("\x07\x00\x00\x01", 4), false},
    };
    for (const Case& c : cases) {
        std::string value = c.saved + std::string(8, 'q');
        TBreakField field;
        field.kind = c.kind;
        field.width = 3;
        field.source = value.data();
        field.Save();
        value.replace(0, c.now.size(), c.now);
        EXPECT_EQ(field.Unchanged(), c.unchanged) << c.kind << " " << c.now;
        field.Save();  // over the value saved before, of another length for a text
        EXPECT_EQ(field.saved, field.Current()) << c.kind << " " << c.now;
        EXPECT_TRUE(field.Unchanged());
    }
}

TEST_F(LineReportTest, LinesAreIndentedAndCutOrPaddedToTheWidth) {
    struct Narrow : TLineReport {
        Narrow() : TLineReport("X", "", 10, 60, "", "", "", "") {}
        void PrintRecord() override {
            PrintLine("0123456789ABC");
            PrintLine("ab");
        }
    } report;
    report.SetIndent(2);
    PrinterSetupRecord setup = DefaultPrinterSetup();
    setup.Init = "";
    SetPrinterSetup(setup);
    ASSERT_EQ(OpenFileOutput("C:\\T.TXT"), 0);
    report.ProcessRecord();
    report.ProcessRecord();
    report.Finish();
    ClosePrintOutput();
    const std::string text = testing::ReadFileBytes(tmp_.File("T.TXT"));
    const std::string lines = "\r\n  0123456789\r\n  ab        \r\n";
    EXPECT_NE(text.find(lines + "  0123456789\r\n  ab        \r\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace kavlen
