// The printed job sheet's page: where the footer, the customer's address,
// the equipment and the terms fall for the page geometry.

#include "agendas/job_sheets/job_sheet_print.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "agendas/job_sheets/job_sheet_files.h"
#include "agendas/job_sheets/job_sheet_test_support.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "print/report_run.h"
#include "stock/documents/document_test_support.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

class JobSheetPrintTest : public testing::DocumentTest {};

// The geometry the tests count on: P = 66 - 3 = 63 and, with five terms, L = 63 - 5 - 6 = 52. All
// four customer lines are filled, which puts the postal row at 10.
JobSheetPage SamplePage() {
    JobSheetPage page;
    page.sheet.number = "        42";
    page.sheet.technician = "Novak";
    page.sheet.driver = "Dvorak";
    page.sheet.estimate = 1000.0;
    page.customer.registeredName = "Autodoprava";
    page.customer.further1 = "s.r.o.";
    page.customer.further2 = "sklad 2";
    page.customer.street = "Dlouha 5";
    page.customer.postcode = 11000;
    page.customer.place = "Praha";
    page.firmLines = {"Servis", "", "", "110 00 Praha"};
    page.description = {"Vymena oleje"};
    page.linesPerPage = 66;
    page.verticalOffset = 3;
    page.terms = {"t1", "t2", "t3", "t4", "t5"};
    return page;
}

// Row and column count from 1 and style codes count as columns. A column past the row's end gives
// an empty string, while a row outside the page throws.
std::string At(const std::vector<std::string>& rows, int row, int column, std::size_t n) {
    const std::string& r = rows.at(static_cast<std::size_t>(row - 1));
    return column - 1 < static_cast<int>(r.size())
               ? r.substr(static_cast<std::size_t>(column - 1), n)
               : "";
}

bool Empty(const std::string& row) {
    return row.find_first_not_of(' ') == std::string::npos;
}

TEST_F(JobSheetPrintTest, FooterRowsFollowLinesPerPageOffsetAndTerms) {
    const std::vector<std::string> rows = ComposeJobSheetPage(SamplePage());
    ASSERT_EQ(rows.size(), 63u) << "P = 66 - 3";
    EXPECT_EQ(At(rows, 53, 1, 78), std::string(78, '-'));
    // The bold code takes column 2, so the text begins at 3. The comparison stops before the first
    // accented letter, as does the price's below.
    EXPECT_EQ(At(rows, 54, 2, 3), "\x03Vr") << rows[53];
    EXPECT_NE(rows[53].find("1000.00 K"), std::string::npos) << rows[53];
    EXPECT_TRUE(Empty(rows[54])) << "row 55";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(rows, 56 + i, 1, 2), "t" + std::to_string(i + 1));
    EXPECT_EQ(At(rows, 61, 1, 78), std::string(78, '-'));
    EXPECT_EQ(At(rows, 62, 3, 8), "Technik:");
    EXPECT_NE(rows[61].find("Dvorak"), std::string::npos);
    EXPECT_TRUE(Empty(rows[62])) << "row 63";
    // The key's eight leading blanks are stripped. The literal is split because "\x0542" would be
    // read as one hexadecimal escape.
    EXPECT_EQ(At(rows, 1, 58, 4),
              "\x05"
              "42\x06");
    EXPECT_EQ(At(rows, 52, 62, 1), "I") << "the equipment box's border down to L";
}

TEST_F(JobSheetPrintTest, CustomerAddressAndPostalCode) {
    JobSheetPage page = SamplePage();
    // Finds the postal row by its bold code at column 41; the name lines have theirs at 48. Gives
    // 0 when no row from 6 to 12 has one.
    auto postalRow = [](const std::vector<std::string>& rows) {
        for (int r = 6; r <= 12; ++r)
            if (At(rows, r, 41, 1) == "\x03") return r;
        return 0;
    };
    // Four address lines fill rows 6 to 9; without further2 they end at 8 and the postal row moves
    // up to 9.
    EXPECT_EQ(postalRow(ComposeJobSheetPage(page)), 10);
    EXPECT_EQ(At(ComposeJobSheetPage(page), 10, 42, 6), "110 00");
    page.customer.further2 = "";
    EXPECT_EQ(postalRow(ComposeJobSheetPage(page)), 9) << "an empty ADR21 takes no row";
    page.customer.postcode = 0;
    const auto rows = ComposeJobSheetPage(page);
    EXPECT_EQ(At(rows, 9, 42, 7), "       ") << "six blanks and the separating blank";
    EXPECT_EQ(At(rows, 9, 49, 5), "Praha");
}

TEST_F(JobSheetPrintTest, EquipmentMarks) {
    JobSheetPage page = SamplePage();
    // Bits 0 and 12 are items 1 and 13, the first and the last, so both ends of the bit range are
    // covered.
    page.sheet.equipment = 0x0001 | 0x1000;
    const auto rows = ComposeJobSheetPage(page);
    int x = 0, dash = 0;
    for (const std::string& r : rows) {
        if (r.size() < 77) continue;
        const char mark = r[76];  // column 64 + 13
        if (mark == 'X') ++x;
        // The horizontal rules also have a dash at column 77. The blank before the mark and the
        // border at column 62 single out the equipment rows, of which 13 - 2 = 11 are unmarked.
        if (mark == '-' && r[75] == ' ' && r[61] == 'I') ++dash;
    }
    EXPECT_EQ(x, 2);
    EXPECT_EQ(dash, 11);
    for (const std::string& r : rows) {
        if (r.find("Rezerva") != std::string::npos) EXPECT_EQ(r[76], 'X');
        // Searched in two pieces around the accented letter.
        if (r.find("Vle"_kam.str()) != std::string::npos && r.find("lano") != std::string::npos)
            EXPECT_EQ(r[76], 'X');
    }
}

TEST_F(JobSheetPrintTest, TermsCountWithoutTrailingBlankLinesAndThePageStaysWithin72Rows) {
    std::vector<std::string> lines;
    for (int i = 0; i < 17; ++i)
        lines.push_back("line " + std::to_string(i) + std::string(90, 'x'));
    lines.insert(lines.end(), {"", "   ", ""});
    lines.push_back("beyond the twentieth");
    const auto terms = PrintedTerms(lines);
    ASSERT_EQ(terms.size(), 17u);
    EXPECT_EQ(terms[0].size(), 78u);

    JobSheetPage page = SamplePage();
    page.terms = terms;
    page.verticalOffset = 0;
    auto rows = ComposeJobSheetPage(page);
    ASSERT_EQ(rows.size(), 66u);
    // L = 66 - 17 - 6 = 43, so the first rule of the footer is on row 44.
    EXPECT_EQ(At(rows, 66 - 17 - 6 + 1, 1, 3), "---") << "L = P - 17 - 6";

    // Uncapped, the signatures would fall on row 89. With P held at 72, L is 49 and they stand on
    // 49 + 17 + 5 = 71.
    page.linesPerPage = 90;
    rows = ComposeJobSheetPage(page);
    ASSERT_EQ(rows.size(), 72u) << "P capped at the page's 72 rows";
    for (const std::string& r : rows) EXPECT_LE(r.size(), 90u);
    EXPECT_EQ(At(rows, 71, 3, 8), "Technik:");
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// The parts-and-work list of a sheet, to a file, against its golden text.
TEST_F(JobSheetPrintTest, PartsAndWorkListPrintsAsGoldenText) {
    JobSheetRecord sheet{};
    {
        // The enclosing block ends the file and chain objects before the report opens its own
        // chain on the same year.
        TJobSheetFile file(26);
        sheet = testing::AddSheet(file, 42, kJobSheetActive, {});
        JobSheetChain parts(26, sheet, kPartsAndWork);
        for (auto [item, text, quantity, price] :
             {std::tuple{"100", "Olej 5W30", 4.5, 189.9}, std::tuple{"7", "Prace", 1.0, 450.0}}) {
            // Part supplies the warehouse, VAT code and a price of 100; the item, name and price
            // are then replaced so that each printed column has its own value.
            JobSheetLine line = testing::Part("", quantity);
            line.item.Assign(TextToItemKey(item, ItemKeyType()), true);
            line.text.Assign(text, true);
            line.price = price;
            parts.Append(line);
        }
        // Appending changes only the chain's own head. The report starts from the head in the
        // record it is given, so without this copy it would miss the two lines.
        sheet.partsHead = parts.Head();
    }
    std::filesystem::create_directories(File("OUT"));
    auto report = JobSheetLinesReport(26, sheet);
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = "C:\\OUT\\ZAKLIST.TXT";
    options.fileCodePage = 0;
    ASSERT_EQ(RunDataReport(*report, options), ReportRunResult::kDone);
    // If the text had no line break, find would give npos, npos + 1 is 0, and the whole text would
    // be compared.
    std::string text = testing::ReadFileBytes(File("OUT/ZAKLIST.TXT"));
    // The first line holds today's date.
    text = text.substr(text.find('\n') + 1);
    const std::string goldenFile = KAVLEN_TEST_DATA_DIR "/job_sheet_lines.txt";
    // KAVLEN_WRITE_GOLDEN writes the golden file anew.
    if (std::getenv("KAVLEN_WRITE_GOLDEN") != nullptr) testing::WriteFileBytes(goldenFile, text);
    // Read back after the optional write, so a run that writes the golden file compares the text
    // with what it has just stored.
    const std::string golden = testing::ReadFileBytes(goldenFile);
    EXPECT_EQ(text, golden) << "printed:\n" << text;
}

}  // namespace
}  // namespace kavlen
