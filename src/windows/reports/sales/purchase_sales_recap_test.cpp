// The purchase and sales recapitulations over month document files and
// invoices of several station letters.

#include "windows/reports/sales/purchase_sales_recap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "base/condition.h"
#include "core/program/working_period.h"
#include "reports/stock/stat_work_test_support.h"
#include "sales/invoices/invoice_list.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::Doc;
using testing::WriteDocuments;

// Checks the printed recapitulations against document and invoice files that the tests write for
// station letter 0 and, in some of them, C. A test writes its month files, prints a TRecapReport
// into lines, cuts off the first page's heads with Body and compares the rest with the expected
// text. ChangeRecords and UndateLines alter a document file between writing and printing, so they
// must run after the writer whose records they change and before the report. All dates follow the
// working month, so the expected lines are put together from it.
class PurchaseSalesRecapTest : public testing::DocumentTest {
protected:
    // Both letters get an invoice file for the working month only. Sales of a month without such a
    // file are not collected, which the first test uses for the month before.
    void SetUp() override {
        DocumentTest::SetUp();
        testing::UseTextItemKeys();
        ItemKeyConfig.itemNameLength = 20;
        // 10 a receipt from a supplier, 61 an issued invoice, 52 a cash
        // sale, 70 consumption, 6 a value-only receipt.
        testing::UseMovementTypes({{10, 1}, {61, 4}, {52, 5}, {70, 6}, {6, 1}});
        ActiveCondition = TCondition{};
        mm_ = WorkingPeriod.MonthText;
        // EnsureInvoiceMonthFile is given no letter, so the loop switches the shared UserLetter
        // for each file. The own letter is put back afterwards; otherwise the rest of the test
        // would run under C.
        const std::string own = UserLetter;
        for (const char* letter : {"0", "C"}) {
            UserLetter = letter;
            EnsureInvoiceMonthFile(mm_, WorkingPeriod.YearText2);
        }
        UserLetter = own;
    }
    // Prints one kind in one variant. Passing 0 for the months picks the working month; any other
    // value is taken as the finished bit mask, so a test can ask for several months at once.
    std::vector<std::string> Run(int kind, int variant, std::uint16_t months = 0) {
        RecapRun run;
        run.kind = kind;
        run.variant = variant;
        // Bit m-1 stands for month m: for May the mask is 1 << 4 = 16.
        run.months =
            months != 0 ? months : static_cast<std::uint16_t>(1u << (WorkingPeriod.Month - 1));
        TRecapReport report(run);
        return testing::RunToLines(report);
    }
    // The lines after the "=" rule under the heads.
    static std::vector<std::string> Body(const std::vector<std::string>& lines) {
        // Empty lines are passed over explicitly, because they too contain no character other than
        // "=". If no rule is found, the start is held at the end of the lines and the result is
        // empty, so a comparison fails instead of reading past the end.
        std::size_t i = 0;
        while (i < lines.size() &&
               (lines[i].empty() || lines[i].find_first_not_of('=') != std::string::npos))
            ++i;
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(i + 1, lines.size())),
                lines.end()};
    }
    // Changes the records of a month's document file in place.
    static void ChangeRecords(const std::string& letter, const std::string& month,
                              const std::function<void(DocumentRecord&)>& change) {
        const std::string file = HostPath(DocumentFileName(month, WorkingPeriod.YearText2, letter));
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        DocumentRecord r{};
        // Each turn seeks to the record's own start before reading and again before writing. A
        // file stream needs such a positioning between reading and writing, and the second seek
        // makes the changed record replace the one just read. The loop ends at the first read that
        // yields no full record.
        for (std::streamoff at = 0; f.seekg(at) && f.read(reinterpret_cast<char*>(&r), sizeof r);
             at += sizeof r) {
            change(r);
            f.seekp(at);
            f.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    // Clears the date of every line but the headers of a document file.
    static void UndateLines(const std::string& letter, const std::string& month) {
        // A record with ordinal 1 keeps its date, so the document itself still has one while its
        // further lines have none.
        ChangeRecords(letter, month, [](DocumentRecord& r) {
            if (r.ordinal != 1) r.dayMonth = 0;
        });
    }
    std::string mm_;
};

TEST_F(PurchaseSalesRecapTest, SalesByCustomerOverStationLettersInDetail) {
    const int m = WorkingPeriod.Month;
    // The date is day × 100 + month, so 300 + m prints as the 3rd of the working month. Document 6
    // has receipt type 10 and must stay out of the sales although it moves the same item 100.
    WriteDocuments("0", mm_,
                   {{5, 61, 7, 300 + m, {{"100", 2, 10}, {"120", 1, 8}}},
                    {6, 10, 3, 400 + m, {{"100", 9, 4}}}});
    // The same customer 7 under the other letter, this time as a cash sale: it has to join the one
    // group of customer 7 and not open a second.
    WriteDocuments("C", mm_, {{8, 52, 7, 1200 + m, {{"100", 1, 10}}}});
    // The month before has documents but no invoice file: nothing of it.
    WriteDocuments("0", IntToStrZero(m - 1, 2), {{1, 61, 7, 100 + m - 1, {{"100", 50, 10}}}});
    // Two neighbouring bits choose the working month and the one before: for June, 3 << 4 = 48
    // sets bits 4 and 5, May and June.
    const auto body = Body(Run(2, 2, static_cast<std::uint16_t>(3u << (m - 2))));
    const std::string mmDot = IntToStrZero(m, 2);
    const std::string rule(117, '-');
    // Item 100 has two lines, 2 × 10 and 1 × 10, and so gets a subtotal of 3.00 and 30.00. Item
    // 120 has a single line and gets none. The customer's sum 30 + 8 = 38 returns as the grand
    // total because no other customer is left.
    const std::vector<std::string> want = {
        "",
        rule,
        "    7",
        rule,
        "    7  01/001  100        Zbozi 100              3." + mmDot +
            ". 61      5     0           0      10.00       2.00        20.00",
        "    7  01/001  100        Zbozi 100             12." + mmDot +
            ". 52      8     0           0      10.00       1.00        10.00",
        "    7          100        Zbozi 100                                                                 3.00        30.00",
        "    7  01/001  120        Zbozi 120              3." + mmDot +
            ". 61      5     0           0       8.00       1.00         8.00",
        rule,
        "                                                                                                    4.00        38.00",
        "",
        std::string(117, '='),
        "                                                                                                    4.00        38.00",
        "",
    };
    EXPECT_EQ(body, want) << testing::Joined(body);
}

// A purchase line without its own date has no invoice to take one from:
// it sorts and prints as 1 January.
TEST_F(PurchaseSalesRecapTest, PurchaseLinesWithoutTheirDatePrintAsTheFirstOfJanuary) {
    const int m = WorkingPeriod.Month;
    WriteDocuments("0", mm_,
                   {{6, 10, 3, 1500 + m, {{"100", 9, 4}, {"120", 1, 2}}},
                    {7, 61, 7, 300 + m, {{"100", 2, 10}}}});
    // Runs after WriteDocuments, since it rewrites the finished file in place. Item 120 is the
    // second line of document 6 and so loses its date.
    UndateLines("0", mm_);
    const auto body = Body(Run(1, 2));
    const std::string all = testing::Joined(body);
    EXPECT_NE(testing::LineOf(body, "Zbozi 120").find(" 1.01. 10"), std::string::npos) << all;
    EXPECT_EQ(all.find("Zbozi 100            3."), std::string::npos) << "a sale is no purchase\n"
                                                                      << all;
    // At stock price: 9 × 2.
    EXPECT_NE(testing::LineOf(body, "Zbozi 100").find("       2.00       9.00        18.00"),
              std::string::npos)
        << all;
}

TEST_F(PurchaseSalesRecapTest, PurchasesBySupplierInDetail) {
    const int m = WorkingPeriod.Month;
    // The stock prices are half of those given here: 4 becomes 2, 6 becomes 3 and 2 becomes 1.
    // Supplier 3 appears under both letters and supplier 5 only under C, so the test covers both
    // merging and a change of group.
    WriteDocuments("0", mm_,
                   {{6, 10, 3, 1500 + m, {{"100", 9, 4}, {"120", 1, 2}}},
                    {7, 61, 7, 300 + m, {{"100", 2, 10}}}});
    WriteDocuments("C", mm_,
                   {{9, 10, 3, 1600 + m, {{"100", 1, 6}}}, {4, 10, 5, 200 + m, {{"120", 3, 2}}}});
    const auto body = Body(Run(1, 2));
    const std::string mmDot = IntToStrZero(m, 2);
    const std::string rule(117, '-');
    // Purchases at stock price (half the sale price of the fixture), by
    // supplier over both station letters; the sale of type 61 is none.
    const std::vector<std::string> want = {
        "",
        rule,
        "    3",
        rule,
        "    3  01/001  100        Zbozi 100             15." + mmDot +
            ". 10      6     0           0       2.00       9.00        18.00",
        "    3  01/001  100        Zbozi 100             16." + mmDot +
            ". 10      9     0           0       3.00       1.00         3.00",
        "    3          100        Zbozi 100                                                                10.00        21.00",
        "    3  01/001  120        Zbozi 120             15." + mmDot +
            ". 10      6     0           0       1.00       1.00         1.00",
        rule,
        "                                                                                                   11.00        22.00",
        "",
        rule,
        "    5",
        rule,
        "    5  01/001  120        Zbozi 120              2." + mmDot +
            ". 10      4     0           0       1.00       3.00         3.00",
        rule,
        "                                                                                                    3.00         3.00",
        "",
        std::string(117, '='),
        "                                                                                                   14.00        25.00",
        "",
    };
    EXPECT_EQ(body, want) << testing::Joined(body);
}

TEST_F(PurchaseSalesRecapTest, DealersTakeTheirInvoicesDocumentsAndOwnItems) {
    const int m = WorkingPeriod.Month;
    const DateNum issue = EncodeDateNum(20, static_cast<std::uint16_t>(m),
                                        static_cast<std::uint16_t>(WorkingPeriod.Year));
    // Invoice 501 of customer 7 sold by dealer 4: document 5 and an own item
    // of 100. Invoice 502 of customer 9 without a dealer: document 6 and an
    // own item of 50. Own items carry no date of their own: the invoice's.
    testing::WriteInvoices(
        "0", mm_,
        {{.number = 501,
          .customer = 7,
          .issue = issue,
          .dealer = 4,
          .items = {{1001, 100}},
          .links = {5}},
         {.number = 502, .customer = 9, .issue = issue, .items = {{1001, 50}}, .links = {6}}});
    // Own items as the invoice editor writes them: no movement type, no
    // ordinal and no date of their own.
    ChangeRecords("0", mm_, [](DocumentRecord& r) {
        r.movementType = 0;
        r.ordinal = 0;
        r.dayMonth = 0;
    });
    // The last argument keeps the records already in the file; the expected text needs both the
    // own items and these documents.
    WriteDocuments("0", mm_,
                   {{5, 61, 7, 300 + m, {{"100", 2, 10}, {"120", 1, 8}}},
                    {6, 61, 9, 400 + m, {{"100", 3, 10}}}},
                   true);
    const auto body = Body(Run(3, 2));
    const std::string all = testing::Joined(body);
    // The 4th is the date of document 6 alone, so finding it would mean that the document of
    // invoice 502 had been counted.
    EXPECT_EQ(all.find(" 4." + mm_ + "."), std::string::npos)
        << "the document without a dealer is not counted\n"
        << all;
    const std::string rule(117, '-');
    // Dealer 4 gets the own item of 100 and document 5 with 20 + 8, together 128. Invoice 502 has
    // no dealer, so its own item of 50 is listed under the customer's number 9. Own items print
    // type 00, document 0 and the invoice's date, the 20th.
    const std::vector<std::string> want = {
        "",
        rule,
        "    4",
        rule,
        "    4  01/001             Zbozi 501             20." + mm_ +
            ". 00      0     0         501     100.00       1.00       100.00",
        "    4  01/001  100        Zbozi 100              3." + mm_ +
            ". 61      5     0           0      10.00       2.00        20.00",
        "    4  01/001  120        Zbozi 120              3." + mm_ +
            ". 61      5     0           0       8.00       1.00         8.00",
        rule,
        "                                                                                                    4.00       128.00",
        "",
        rule,
        "    9",
        rule,
        "    9  01/001             Zbozi 502             20." + mm_ +
            ". 00      0     0         502      50.00       1.00        50.00",
        rule,
        "                                                                                                    1.00        50.00",
        "",
        std::string(117, '='),
        "                                                                                                    5.00       178.00",
        "",
    };
    EXPECT_EQ(body, want) << all;
}

TEST_F(PurchaseSalesRecapTest, AtPurchasePriceBreaksByWarehouseWithTheLastPrice) {
    const int m = WorkingPeriod.Month;
    // Sale prices 10, 12 and 14 give stock prices 5, 6 and 7. The second line of document 5 goes
    // to warehouse 1002, so the same item has to appear once in each warehouse. The customers 7
    // and 9 play no part in the grouping.
    WriteDocuments("0", mm_,
                   {{5, 61, 7, 300 + m, {{"100", 2, 10}, {"100", 1, 12, kDocMovement, 1002}}},
                    {6, 61, 9, 400 + m, {{"100", 3, 14}}}});
    const auto body = Body(Run(4, 1));
    const std::string all = testing::Joined(body);
    // Warehouse 1001: 2 at 5 and 3 at 7, the item line with the last price 7.
    EXPECT_NE(all.find("       01/001  100        Zbozi 100       7.00"), std::string::npos) << all;
    // 2 × 5 + 3 × 7 = 31 for 5 pieces. The printed price 7.00 is that of the last line, so price
    // times quantity does not give the value here.
    EXPECT_NE(all.find("5.00        31.00"), std::string::npos) << all;
    EXPECT_NE(all.find("       01/002  100        Zbozi 100       6.00"), std::string::npos) << all;
    // The whole text but the second page's top line (it carries today's date):
    // each warehouse starts a page.
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i].find(" list:") == std::string::npos) lines.push_back(body[i]);
    }
    const std::string rule(117, '-'), total(117, '=');
    // Body cuts only up to the first rule of "=", so the title and column heads of the second page
    // remain and are expected here. The same rule closes those heads and precedes the grand total
    // of 31 + 6 = 37.
    const std::vector<std::string> want = {
        "       01/001  100        Zbozi 100       7.00                                                      5.00        31.00",
        rule,
        "                                                                                                    5.00        31.00",
        "",
        "",
        "Prodej zboží v pořizovací ceně v měsíci " + mm_,
        "",
        "firma   sklad  skl.pol.   n á z e v             datum  DP doklad  zak.     faktura    cena/j.   množství    základ-Kč",
        total,
        "       01/002  100        Zbozi 100       6.00                                                      1.00         6.00",
        rule,
        "                                                                                                    1.00         6.00",
        "",
        total,
        "                                                                                                    6.00        37.00",
        "",
    };
    EXPECT_EQ(lines, want) << all;
}

TEST_F(PurchaseSalesRecapTest, ConsumptionAtStockPriceNegatedAndValueOnlyReceipts) {
    const int m = WorkingPeriod.Month;
    WriteDocuments("0", mm_,
                   {{5, 70, 7, 300 + m, {{"100", 2, 10}}}, {6, 6, 7, 300 + m, {{"120", 4, 10}}}});
    // The run is filled by hand because the helper Run has no argument for the issues. The value 3
    // joins 1 for sales and 2 for consumption; the default 1 would ask for sales only.
    RecapRun run;
    run.kind = 6;
    run.variant = 2;
    run.issues = 3;
    run.months = static_cast<std::uint16_t>(1u << (m - 1));
    TRecapReport report(run);
    const auto body = Body(testing::RunToLines(report));
    const std::string all = testing::Joined(body);
    // Consumption reduces the partner's purchases and sales: the stock price is half of 10, and -2
    // × 5 gives -10.
    EXPECT_NE(testing::LineOf(body, "Zbozi 100").find("5.00      -2.00       -10.00"),
              std::string::npos)
        << all;
    // The receipt of type 6 carries value but no quantity: 4 × 5 = 20 is counted while the
    // quantity column shows 0.00.
    EXPECT_NE(testing::LineOf(body, "Zbozi 120").find("5.00       0.00        20.00"),
              std::string::npos)
        << all;
    const std::string rule(117, '-'), mmDot = IntToStrZero(m, 2);
    // The totals add the signed columns: -2 + 0 pieces and -10 + 20 = 10 in value.
    const std::vector<std::string> want = {
        "",
        rule,
        "    7",
        rule,
        "    7  01/001  100        Zbozi 100              3." + mmDot +
            ". 70      5     0           0       5.00      -2.00       -10.00",
        "    7  01/001  120        Zbozi 120              3." + mmDot +
            ". 06      6     0           0       5.00       0.00        20.00",
        rule,
        "                                                                                                   -2.00        10.00",
        "",
        std::string(117, '='),
        "                                                                                                   -2.00        10.00",
        "",
    };
    EXPECT_EQ(body, want) << all;
}

TEST_F(PurchaseSalesRecapTest, SoldWithoutIssueNoteTakesTheCashSalesUnissuedLines) {
    const int m = WorkingPeriod.Month;
    // A cash sale with one issued line and one line sold without an issue
    // note (0x0080); an invoiced sale with such a line is no cash sale.
    WriteDocuments("0", mm_,
                   {{5, 52, 7, 300 + m, {{"100", 2, 10}, {"120", 1, 8, kDocMovement | 0x0080}}},
                    {6, 61, 7, 300 + m, {{"130", 1, 8, kDocMovement | 0x0080}}}});
    const auto body = Body(Run(5, 2));
    const std::string all = testing::Joined(body);
    EXPECT_NE(all.find("Zbozi 120"), std::string::npos) << all;
    EXPECT_EQ(all.find("Zbozi 100"), std::string::npos) << all;
    EXPECT_EQ(all.find("Zbozi 130"), std::string::npos) << all;
    const std::string rule(117, '-'), mmDot = IntToStrZero(m, 2);
    // Only the flagged line of the cash sale is left. It is valued at its sale price, 1 × 8, not
    // at the halved stock price seen in the purchase tests.
    const std::vector<std::string> want = {
        "",
        rule,
        "    7",
        rule,
        "    7  01/001  120        Zbozi 120              3." + mmDot +
            ". 52      5     0           0       8.00       1.00         8.00",
        rule,
        "                                                                                                    1.00         8.00",
        "",
        std::string(117, '='),
        "                                                                                                    1.00         8.00",
        "",
    };
    EXPECT_EQ(body, want) << all;
}

}  // namespace
}  // namespace kavlen
