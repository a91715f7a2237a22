// The summary window of an invoice: payment lines, the memo's height, the caption.

#include "windows/sales/invoices/invoice_grid.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "windows/sales/invoices/invoice_agenda_test_support.h"

namespace kavlen {
namespace {

TEST(InvoiceGridLines, PaidAndChangeEndAtColumn76AndAShorterRefreshKeepsTheHeight) {
    // The two leading blanks stand for the columns the memo drops, so the shown lines begin with
    // the letters.
    const std::vector<std::string> table = {"  " + std::string(40, 'a'),
                                            "  " + std::string(30, 'b')};
    int shown = 0;
    std::vector<std::string> lines = GridMemoLines(table, 950, 1000, false, 0, 0, shown);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], std::string(40, 'a')) << "from column 3";
    EXPECT_EQ(lines[3].size(), 76u);
    // Column 76 less 20 for the label and 12 for the figure leaves 44 blanks in front; the change
    // below is 1000 - 950 = 50.00.
    EXPECT_EQ(lines[3].substr(44), "Zaplaceno           "_kam.str() + "     1000.00");
    EXPECT_EQ(lines[4].size(), 76u);
    EXPECT_EQ(lines[4].substr(44), "Vrátit              "_kam.str() + "       50.00");
    EXPECT_EQ(shown, 5);

    // The old count, 5, goes in by value and the new one, 3, comes out through the same variable;
    // the two lines the payment took are filled with empty ones.
    lines = GridMemoLines(table, 950, 0, false, 0, shown, shown);
    EXPECT_EQ(lines.size(), 5u) << "as high as before";
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(shown, 3);
}

class InvoiceGridTest : public testing::InvoiceAgendaFixture {};

TEST_F(InvoiceGridTest, TheCaptionNamesTheKindOrTheSalesSlip) {
    TInvoiceDoc doc;
    doc.Open(invoice);
    const std::string n = " " + std::to_string(invoice);
    EXPECT_EQ(InvoiceGridCaption(doc), "Faktura"_kam.str() + n);
    doc.Header.type = 1;
    EXPECT_EQ(InvoiceGridCaption(doc), "Dobropis"_kam.str() + n);
    // The type is still 1 here, so the caption shows that the payment form wins over the type.
    doc.Header.paymentForm = 1;
    EXPECT_EQ(InvoiceGridCaption(doc), "Prodejka"_kam.str() + n);
}

}  // namespace
}  // namespace kavlen
