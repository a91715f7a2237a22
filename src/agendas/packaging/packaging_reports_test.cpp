// The packaging account report (342) and the packaging turnover list
// (3421, 3422) printed to a text file, and the account to a PDF file.

#include "agendas/packaging/packaging_reports.h"

#include <gtest/gtest.h>

#include "agendas/packaging/packaging_test_support.h"
#include "base/condition.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "print/report_run.h"

namespace kavlen {
namespace {

using testing::Card;
using testing::PackagingLine;
using testing::PutCards;

// Copies the literal's view into a std::string, so that it can be joined with + and stand beside
// plain strings in a vector of expected lines.
std::string K(std::string_view utf8Kam) {
    return std::string(utf8Kam);
}

class PackagingReportsTest : public testing::PackagingTest {
protected:
    // ActiveCondition is shared by the whole program, so a term set by one test would still choose
    // records in the next. It is dropped here before the base class closes the card file and
    // resets the configuration.
    void TearDown() override {
        DoneCondition(ActiveCondition);
        testing::PackagingTest::TearDown();
    }
    // The report's lines after the first (which holds today's date),
    // without trailing blanks.
    std::vector<std::string> Print(TDataReport& report) {
        ReportRunOptions options;
        options.output = kOutputFile;
        options.fileName = "C:\\OUT\\OBALY.TXT";
        options.fileCodePage = 0;
        // A failed run is only noted and the reading goes on, since gtest's ASSERT macros can't be
        // used in a function that returns a value.
        EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kDone);
        const std::string text = testing::FileBytes(File("OUT/OBALY.TXT"));
        std::vector<std::string> lines;
        // A last line without a newline runs to the end of the text: in "ab\ncd" the second search
        // finds nothing, end becomes 5 and start 6, which ends the loop.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            // The form feed is stripped as well, so a line that holds only a page break becomes an
            // empty one and the expected lists need not show where a page ends.
            while (!line.empty() &&
                   (line.back() == '\r' || line.back() == ' ' || line.back() == '\f'))
                line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        // With the empty lines at the end removed as well, lines.back() is the last line that has
        // text, which the test of one partner relies on for the balance.
        if (!lines.empty()) lines.erase(lines.begin());
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
    // The turnover list's cards: K1 of partner 12 with an opening of 10, a
    // receipt of 5 on 10 January (and an opening line of type 1, which is
    // no movement) and an issue of 2 on 15 March; K2 of partner 13, the
    // file's last card, with its opening alone.
    void TurnoverData() {
        // Types 1 and 10 carry 1 and are expected on the received side, type 55 carries 2 and is
        // expected on the provided side.
        testing::UseMovementTypes({{1, 1}, {10, 1}, {55, 2}});
        // K1's values agree with the documents written below: opening 10 for 100, received 5 for
        // 50, provided 2 for 20. K2 has no document, so it can reach the list only through its
        // card.
        PutCards("03", "26",
                 {Card(12, "K1", {10, 100, 5, 50, 0, 0, 2, 20}),
                  Card(13, "K2", {1, 10, 0, 0, 0, 0, 0, 0})});
        // The documents are written for the working month, so the period is set before each write.
        // March comes last on purpose: it stays the working month in which the reports then run,
        // and it is the month of the card file above.
        testing::SetPeriod(1, 2026);
        DocumentRecord receipt = PackagingLine(10, 12, "K1", 5, 50, 0, 3);
        // The day stands before the month: 1001 is 10 January and 101 is 1 January. Without this
        // the lines would keep PackagingLine's 1503, 15 March.
        receipt.dayMonth = 1001;
        DocumentRecord opening = PackagingLine(1, 12, "K1", 10, 100, 0, 3);
        opening.dayMonth = 101;
        // Both January lines go in one call, because a call writes the whole month's file of the
        // letter. Both get document number 3.
        testing::WriteDocument({opening, receipt}, "A", 3);
        testing::SetPeriod(3, 2026);
        // The amount 20 is also 2 at the sale price of 10, so the list is expected to show 20.00
        // by either figure.
        testing::WriteDocument({PackagingLine(55, 12, "K1", 2, 20, 10, 7)}, "A", 7);
    }
};

// Its length also gives the length of the rules and the indent of the group heading in the
// expected list, so all of them change together with this text.
const std::string kAccountHead2 = K(
    " sklad skladová položka   n á z e v                        měrná j.  množství      koruny  množství      koruny  množství      koruny"_kam);

TEST_F(PackagingReportsTest, AccountReportSumsEachCardAndPartner) {
    // K1 received 4 + 6 = 10 for 100 and provided 15 for 150, so 15 - 10 = 5 for 50 is to be
    // returned. K2 only received 1 for 10, hence its balance of -1 for -10.
    PutCards(
        "03", "26",
        {Card(12, "K1", {4, 40, 6, 60, 0, 0, 15, 150}), Card(13, "K2", {1, 10, 0, 0, 0, 0, 0, 0})});
    // The account tests open the month's card file themselves before the run and close it after;
    // the turnover tests only put the files in place.
    ASSERT_TRUE(OpenPackagingCardFile("03", "26"));
    TPackagingAccountReport report;
    const std::string rule(kAccountHead2.size(), '-'), total(kAccountHead2.size(), '=');
    // The 66 columns taken off the group heading's indent are three pairs of quantity and amount,
    // 22 columns each. The closing lines add up both partners: 10 + 1 = 11 received, 15 + 0 = 15
    // provided, and the balance is 15 - 11 = 4.
    const std::vector<std::string> expected = {
        "",
        K("Obalové konto"_kam),
        "",
        std::string(kAccountHead2.size() - 66, ' ') +
            K("     přijaté obaly        poskytnuté obaly           má vrátit"_kam),
        kAccountHead2,
        total,
        "  12",
        "*************************",
        "01/001 K1-   .     .      Obal K1                                       10.00      100.00     15.00      150.00      5.00       50.00",
        rule,
        " CELKEM                                                                 10.00      100.00     15.00      150.00      5.00       50.00",
        "",
        "  13",
        "*************************",
        "01/001 K2-   .     .      Obal K2                                        1.00       10.00      0.00        0.00     -1.00      -10.00",
        rule,
        " CELKEM                                                                  1.00       10.00      0.00        0.00     -1.00      -10.00",
        "",
        total,
        K("Záloha od odběratelů                                                    11.00      110.00"_kam),
        K("Zálohováno dodavatelům                                                                        15.00      150.00"_kam),
        "S a l d o                                                                                      4.00       40.00",
    };
    EXPECT_EQ(Print(report), expected);
    ClosePackagingCardFile();
}

TEST_F(PackagingReportsTest, AccountReportOfOnePartnerChosenByFirma) {
    PutCards(
        "03", "26",
        {Card(12, "K1", {4, 40, 6, 60, 0, 0, 15, 150}), Card(13, "K2", {1, 10, 0, 0, 0, 0, 0, 0})});
    ASSERT_TRUE(OpenPackagingCardFile("03", "26"));
    TPackagingAccountReport report;
    CondFieldList fields = report.ConditionFields();
    InitCondition(ActiveCondition, fields, true);
    // Field 0 of the report's condition fields is the partner, and kLinkEnd closes the condition
    // after this single term. It must be set before Print, since the run chooses the cards by it.
    AddCondTerm(ActiveCondition, 0, kRelEqual, kLinkEnd, 'L', "12");
    const auto lines = Print(report);
    const auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("Obal K1"));
    EXPECT_FALSE(has("Obal K2"));
    EXPECT_FALSE(has("  13"));
    // The balance is K1's alone, 15 - 10 = 5 for 50. With K2 counted in it would be 4 for 40, so
    // this shows that the totals leave out the cards not chosen.
    EXPECT_EQ(
        lines.back(),
        "S a l d o                                                                                      5.00       50.00");
    ClosePackagingCardFile();
}

TEST_F(PackagingReportsTest, MonthlyTurnoverFoldsTheEarlierMonthsIntoTheOpening) {
    TurnoverData();
    TPackagingTurnoverReport report(1);
    const std::string dash(95, '-'), stars(95, '*');
    // The opening of 15 for 150 is the card's 10 for 100 plus January's receipt of 5 for 50;
    // counting the type 1 line too would give 25. The document number ends right where the date
    // begins, so document 7 of 15 March reads "715.03.26". The last total is 15 + 1 = 16 for 160.
    const std::vector<std::string> expected = {
        "",
        K("Obratová soupiska obalů - měsíční"_kam),
        "",
        K(" sklad skladová položka   n á z e v                     přijaté obaly        poskytnuté obaly"_kam),
        K("                               DP   doklad   ze dne  množství      koruny  množství      koruny"_kam),
        std::string(95, '='),
        "  12",
        "*************************",
        "",
        "01/001 K1-   .     .      Obal K1",
        dash,
        K("Počáteční stav                            01.03.26     15.00      150.00      0.00        0.00"_kam),
        "Druh 55                        55        715.03.26      0.00        0.00      2.00       20.00",
        dash,
        "01/001 K1-   .     .      Obal K1                       15.00      150.00      2.00       20.00",
        "",
        stars,
        " CELKEM                                                 15.00      150.00      2.00       20.00",
        "",
        "  13",
        "*************************",
        "",
        "01/001 K2-   .     .      Obal K2",
        dash,
        K("Počáteční stav                            01.03.26      1.00       10.00      0.00        0.00"_kam),
        dash,
        "01/001 K2-   .     .      Obal K2                        1.00       10.00      0.00        0.00",
        "",
        stars,
        " CELKEM                                                  1.00       10.00      0.00        0.00",
        "",
        std::string(95, '='),
        "Za podnik CELKEM                                        16.00      160.00      2.00       20.00",
    };
    EXPECT_EQ(Print(report), expected);
}

TEST_F(PackagingReportsTest, YearlyTurnoverListsTheYearsMovementsAfterTheOpening) {
    TurnoverData();
    TPackagingTurnoverReport report(2);
    const auto lines = Print(report);
    const std::vector<std::string> k1(lines.begin() + 11, lines.begin() + 14);
    EXPECT_EQ(
        k1,
        (std::vector<std::string>{
            K("Počáteční stav                            01.01.26     10.00      100.00      0.00        0.00"_kam),
            "Druh 10                        10        310.01.26      5.00       50.00      0.00        0.00",
            "Druh 55                        55        715.03.26      0.00        0.00      2.00       20.00"}));
}

// The turnover list breaks its pages where the printer set-up does.
TEST_F(PackagingReportsTest, TurnoverPagesFollowThePrinterSetUp) {
    const std::uint16_t saved = PageLength;
    PageLength = 40;
    TPackagingTurnoverReport report(1);
    // The set-up is put back before the check, so the 40 can only come from the value the report
    // took over when it was constructed.
    PageLength = saved;
    EXPECT_EQ(report.PageLength, 40);
}

TEST_F(PackagingReportsTest, AccountReportToPdfReadsBack) {
    PutCards("03", "26", {Card(12, "K1", {4, 40, 6, 60, 0, 0, 15, 150})});
    ASSERT_TRUE(OpenPackagingCardFile("03", "26"));
    const std::string pdf = File("OUT/OBALY.PDF");
    std::filesystem::create_directories(File("OUT"));
    // The PDF printer has to be selected before the run, because kOutputPrinter names no file of
    // its own.
    SelectPdfPrinter(pdf);
    TPackagingAccountReport report;
    ReportRunOptions options;
    options.output = kOutputPrinter;
    EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kDone);
    ClosePackagingCardFile();
    // The layout option keeps the columns in place and the last "-" sends the text to standard
    // output. It comes as UTF-8, so the title is compared as a plain literal without K.
    const std::string text =
        testing::ProgramOutput({"pdftotext", "-enc", "UTF-8", "-layout", pdf, "-"});
    EXPECT_NE(text.find("S a l d o"), std::string::npos) << text;
    EXPECT_NE(text.find("Obalové konto"), std::string::npos) << text;
}

}  // namespace
}  // namespace kavlen
