/*
 * Runs the shop transfer recap over month files filled with hand-made records and searches the
 * printed lines for expected pieces of text. The fixture builds the records, writes them where the
 * report looks for its month files and frees the movement type table after each test. A second
 * test converts one record directly, without files or a report.
 */
#include "sales/invoice_reports/shop_transfer_recap.h"

#include <gtest/gtest.h>

#include <fstream>

#include "codelists/own_lists/movement_types.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

class ShopTransferRecapTest : public testing::InvoiceBookTest {
protected:
    void TearDown() override {
        FreeMovementTypes();
        InvoiceBookTest::TearDown();
    }
    static DocumentRecord Line(std::int32_t number, int type, int day, int month, double amount,
                               int discount = 0) {
        DocumentRecord r = testing::Movement(number, 2, type);
        // Day and month share one number, day times 100 plus month: 5 March is stored as 503.
        r.dayMonth = static_cast<std::int16_t>(day * 100 + month);
        r.amount = amount;
        // Hundredths of a percent: 1000 stands for 10.00 %, which turns 200.00 into 180.00.
        r.discount = static_cast<std::int16_t>(discount);
        r.costCentre = 12;
        r.headerValue = 4711;
        r.salePrice = amount;  // no mark-up
        r.unitPrice = amount;
        r.quantity = 1.0;
        r.vatRateCode = 1;
        return r;
    }
    static void WriteMonth(int month, const std::vector<DocumentRecord>& records) {
        // The file is nothing but the records' raw bytes, one after another; an earlier file of
        // the same month is overwritten.
        std::ofstream out(
            HostPath(DocumentFileName(IntToStrZero(month, 2), WorkingPeriod.YearText2, UserLetter)),
            std::ios::binary | std::ios::trunc);
        for (const DocumentRecord& r : records)
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
};

TEST_F(ShopTransferRecapTest, LinesToTheShopOfTheChosenMonthsUpToTheWorkingMonth) {
    // Each pair is a type and its characteristic.
    testing::UseMovementTypes({{7, 8}, {82, 1}, {5, 5}});
    DocumentRecord cancelled = Line(300, 7, 5, 3, 50);
    cancelled.flags = static_cast<std::int16_t>(cancelled.flags | kDocCancelled);
    WriteMonth(2, {Line(200, 82, 10, 2, 70)});
    WriteMonth(3, {Line(100, 7, 5, 3, 200, 1000), Line(100, 7, 6, 3, 30), cancelled,
                   Line(400, 5, 5, 3, 99)});
    WriteMonth(4, {Line(900, 7, 1, 4, 10)});  // after the working month: never read
    TShopTransferReport report(0b1111);
    const auto lines = testing::RunToLines(report);
    const std::string all = testing::Joined(lines);
    const auto count = [&](const std::string& part) {
        int n = 0;
        // Counts lines, not occurrences: a line holding the text twice still adds one.
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("      200  10.02.26"), 1) << "type 82 whatever its characteristic\n" << all;
    EXPECT_NE(testing::LineOf(lines, "      100  05.03.26").find("180.00"), std::string::npos)
        << "10.00 % off 200.00\n"
        << all;
    EXPECT_EQ(count("      100  06.03.26"), 1) << all;
    EXPECT_EQ(all.find("  300  "), std::string::npos) << "cancelled";
    EXPECT_EQ(all.find("  400  "), std::string::npos) << "a cash sale is no transfer";
    EXPECT_EQ(all.find("  900  "), std::string::npos) << "April";
    // Document 200 has one date and document 100 has two, 5 and 6 March, hence 1 + 2 = 3 footers;
    // the records left out add none.
    EXPECT_EQ(count("-------------"), 3) << "one footer per date group: two under document 100\n"
                                         << all;
}

TEST(ShopTransferRecord, ValueMarkUpAndTotal) {
    DocumentRecord r{};
    r.flags = kDocMovement;
    r.dayMonth = 1503;
    r.amount = 200.0;
    r.discount = 1000;
    r.salePrice = 250.0;
    r.quantity = 1.0;
    r.vatRateCode = 1;
    const ShopTransferWorkRecord w = ShopTransferRecordOf(r);
    EXPECT_DOUBLE_EQ(static_cast<double>(w.value), 180.0);
    // The total is checked against its own parts, so this test fixes no figure for the mark-up
    // itself.
    EXPECT_DOUBLE_EQ(static_cast<double>(w.total),
                     static_cast<double>(w.value) + static_cast<double>(w.markup));
}

}  // namespace
}  // namespace kavlen
