/*
 * Runs the book over a small set of invoices written by the fixture and checks the printed lines,
 * widths and work file. WriteFixture must come before a run, and the grade list and parameter word
 * are set only in the tests that depend on them. Amounts in the fixture are without VAT, and the
 * expected totals add 21 percent.
 */
#include "windows/sales/invoice_reports/issued_invoice_book.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/files/work_folder.h"
#include "base/text/code_page.h"
#include "codelists/own_lists/quality_grades.h"
#include "platform/file_system.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::BookInvoice;
using testing::BookItem;

class IssuedInvoiceBookTest : public testing::InvoiceBookTest {};

// Fixture: March under stations "0" and "B", February only under "B".
void WriteFixture() {
    // The dates are chosen so that order of issue differs from order of number: 150, 201, 101, 102
    // by date against 101, 102, 150, 201 by number. A wrong sort key therefore shows.
    const DateNum d2 = EncodeDateNum(2, 3, 2026), d5 = EncodeDateNum(5, 3, 2026),
                  d9 = EncodeDateNum(9, 3, 2026);
    const DateNum feb = EncodeDateNum(20, 2, 2026);
    // Station "0": a transfer invoice unpaid, a cash one, a pro-forma one.
    testing::WriteInvoices(
        "0", "03",
        {{.number = 101,
          .customer = 7,
          .issue = d5,
          .form = 0,
          .paid = 0,
          .items = {{1001, 100}},
          .recipient = "Sklad Jih"},
         {.number = 102, .customer = 8, .issue = d9, .form = 1, .paid = 0, .items = {{1001, 200}}},
         {.number = 103, .customer = 7, .issue = d2, .form = 0, .type = 3, .items = {{1001, 50}}}});
    // Station "B": a delivery-round invoice with grades 1 and 3.
    testing::WriteInvoices("B", "03",
                           {{.number = 201,
                             .customer = 9,
                             .issue = d2,
                             .form = 3,
                             .dealer = 4,
                             .items = {{1001, 100}, {1003, 300}, {1003, 100}}}});
    // Station "0" gets no February file, so a run over both months also passes a station whose
    // month is missing.
    testing::WriteInvoices("B", "02",
                           {{.number = 150,
                             .customer = 9,
                             .issue = feb,
                             .form = 0,
                             .paid = feb,
                             .items = {{1001, 1000}}}});
}

TEST_F(IssuedInvoiceBookTest, ByDateCoversBothStationsAndMonthsInIssueOrderWithTheVatSummary) {
    WriteFixture();
    const std::string before = UserLetter;
    // Bits 1 and 2 of the mask select February and March.
    const auto lines = testing::RunBook(0, 0b110);
    EXPECT_EQ(UserLetter, before) << "the user letter is put back";
    // Invoice lines in order of issue: 201 and 150 under "B", 101 and 102 under "0".
    std::vector<int> numbers;
    for (const std::string& line : lines) {
        // Picks out the invoice lines by their layout in mode 0: ten characters of number, two
        // blanks, then the date from index 12, whose first dot is at index 14.
        if (line.size() > 12 && line.substr(10, 2) == "  " && line[14] == '.')
            numbers.push_back(std::stoi(line.substr(0, 10)));
    }
    EXPECT_EQ(numbers, (std::vector<int>{150, 201, 101, 102})) << testing::Joined(lines);
    const std::string all = testing::Joined(lines);
    EXPECT_EQ(all.find("       103  "), std::string::npos) << "pro forma absent";
    // Paid column: the cash invoice shows its due date, the unpaid transfer the blank.
    EXPECT_NE(testing::LineOf(lines, "       102  ").find("  23.03.26    23.03.26"),
              std::string::npos);
    EXPECT_NE(testing::LineOf(lines, "       101  ").find("  __________"), std::string::npos);
    EXPECT_NE(testing::LineOf(lines, "       150  ").find("    20.02.26"), std::string::npos)
        << "paid date";
    EXPECT_NE(testing::LineOf(lines, "       101  ").find("Sklad Jih"), std::string::npos);
    // Totals: 121 + 242 + 605 + 1210; cash 242 at the desk, 605 on the round.
    EXPECT_NE(testing::LineOf(lines, "Celkem 4 faktur").find("2178.00"), std::string::npos) << all;
    // The bases are 100 + 200 + 500 + 1000 = 1800, and 21 percent of that is the 378 expected in
    // the VAT line.
    EXPECT_NE(testing::LineOf(lines, "z toho: bez daně celkem").find("1800.00"), std::string::npos)
        << all;
    EXPECT_NE(testing::LineOf(lines, "Daň 21%").find("378.00"), std::string::npos) << all;
    EXPECT_EQ(testing::LineOf(lines, "Placeno hotově na pokladně   :"),
              "Placeno hotově na pokladně   :       242.00");
    EXPECT_EQ(testing::LineOf(lines, "Placeno hotově na při rozvozu:"),
              "Placeno hotově na při rozvozu:       605.00");
    // The date groups: one footer per date of issue.
    EXPECT_NE(all.find(" 02.03.26 "), std::string::npos);
}

TEST_F(IssuedInvoiceBookTest, ByDealerBreaksAnInvoiceDownByGradeOnlyWhenItHasMoreThanGradeOne) {
    WriteFixture();
    // Only item 1003 is given grade 3. Item 1001 is not listed and is expected to come out as
    // grade 1.
    testing::WriteGrades({{3, 1003}});
    const auto lines = testing::RunBook(2, 0b110);
    const std::string all = testing::Joined(lines);
    // 201: items 100 (grade 1) and 300 + 100 (grade 3, merged): both grade lines.
    const std::size_t at = testing::IndexOf(lines, "         201  ");
    // Invoice 201 is the only one of dealer 4, so its two grade lines are followed at once by the
    // footer: the rule at + 3, the dealer's sums at + 4 and grade 1 at + 5. The asserts stop the
    // test before an index could run past the lines.
    ASSERT_LT(at + 2, lines.size()) << all;
    EXPECT_EQ(testing::GradeBefore(lines[at + 1], 1), "        100.00") << all;
    EXPECT_EQ(testing::GradeBefore(lines[at + 2], 3), "        400.00")
        << "two grade-3 items merged";
    // Dealer 4's footer: column 1 holds the invoice minus its grade-3 items.
    ASSERT_LT(at + 5, lines.size());
    EXPECT_EQ(lines[at + 3].substr(0, 5), "-----");
    EXPECT_EQ(lines[at + 4].substr(0, 4), "   4") << all;
    // The invoice record puts 500 into column 1 and the merged grade 3 record takes 400 out again.
    EXPECT_EQ(testing::GradeBefore(lines[at + 5], 1), "        100.00") << all;
    // Invoices whose items are all grade 1 get no breakdown line.
    int detailGradeLines = 0;
    bool afterInvoice = false;
    for (const std::string& line : lines) {
        // The flag covers just the line directly after invoice 101 or 102, where a breakdown would
        // begin. The continue keeps it set for that next line.
        if (line.find("         101  ") != std::string::npos ||
            line.find("         102  ") != std::string::npos) {
            afterInvoice = true;
            continue;
        }
        if (afterInvoice && line.find("jakost ") != std::string::npos) ++detailGradeLines;
        afterInvoice = false;
    }
    EXPECT_EQ(detailGradeLines, 0) << all;
    EXPECT_EQ(all.find("z toho: bez"), std::string::npos) << "no VAT summary in mode 2";
}

TEST_F(IssuedInvoiceBookTest, ByCustomerHasNoVatSummaryAndTheSpecificationWidensTheReportByTen) {
    WriteFixture();
    const auto lines = testing::RunBook(1, 0b100);
    EXPECT_EQ(testing::Joined(lines).find("z toho: bez"), std::string::npos);
    {
        KofBookReport plain(0, 0b100);
        EXPECT_EQ(plain.Width, 120);
    }
    // The width is fixed in the constructor, so the word has to be set before the next reports are
    // created. The dealer book stays at 115 because its heading has no text column.
    ParamRecord().invoiceDiscountWord = 1;
    KofBookReport wide(0, 0b100);
    EXPECT_EQ(wide.Width, 130);
    KofBookReport dealer(2, 0b100);
    EXPECT_EQ(dealer.Width, 115);
}

TEST_F(IssuedInvoiceBookTest, WorkFilesStayInTheRunsWorkFolderAndGoWithTheReport) {
    WriteFixture();
    {
        KofBookReport report(3, 0b100);
        // March holds 101, 102 and 201 besides the pro-forma 103, which is skipped, and mode 3
        // writes no item records, hence 3. The inner block ends the report's life, so the check
        // after it sees the folder once the destructor has run.
        EXPECT_EQ(report.Collect(), 3);
        EXPECT_TRUE(FileOrFolderExists(WorkFolder + "\\KOF.$$$"));
    }
    EXPECT_FALSE(FileOrFolderExists(WorkFolder + "\\KOF.$$$"));
}

}  // namespace
}  // namespace kavlen
