// The sales-statistics work file: its build over months and station letters
// and its sort, merge and weighing.

#include "reports/stock/stat_work.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "base/files/work_folder.h"
#include "base/storage/external_sort.h"
#include "base/storage/work_file.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "reports/stock/stat_work_test_support.h"
#include "stock/documents/document_test_support.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

// Checks the statistics work file in two stages: SortStatWorkFile on records made by hand, then
// BuildStatWorkFile on documents written to the test's folders. Both reach the file through the
// global StatWorkFile and take their options from the global StatParams, so the fixture sets both
// up for a test and clears them after it. Tests fill the file with Put or Build, run the stage and
// read the records back in file order. The records made here have a quantity of one tenth of the
// value, which makes merged sums easy to foresee.
StatRecord Stat(std::int32_t group, const char* item, double value, std::int32_t warehouse = 1001,
                const char* name = "") {
    StatRecord r{};
    r.groupKey = group;
    r.item.Assign(item);
    r.name.Assign(name);
    r.warehouse = r.lineWarehouse = warehouse;
    r.value = value;
    r.quantity = value / 10;
    r.grade = 1;
    return r;
}

// Lends its own file to the code under test through the global pointer. record_ is the buffer
// given to the file and is declared before it, so it is destroyed after it.
class StatWorkTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        StatParams = StatSettings{};
        ChartParams = PieChartParams{};
        file_.InitNamed("WORK001.Dat", &record_, sizeof record_);
        StatWorkFile = &file_;
    }
    void TearDown() override {
        // The global is cleared before the file is closed, so it never points at a closed file.
        StatWorkFile = nullptr;
        file_.Done();
        StatParams = StatSettings{};
        DocumentTest::TearDown();
    }
    void Put(const std::vector<StatRecord>& records) {
        for (const StatRecord& r : records) file_.WriteRec(&r);
    }
    // Reads by position from 0, so the result shows the order the sort left, not the order of
    // writing.
    std::vector<StatRecord> Records() {
        std::vector<StatRecord> out;
        const std::int32_t n = file_.FileSize();
        for (std::int32_t i = 0; i < n; ++i) {
            StatRecord r{};
            file_.ReadRecAt(i, &r);
            out.push_back(r);
        }
        return out;
    }
    // Group key, item and value of each record, in file order.
    std::vector<std::tuple<int, std::string, double>> Keys() {
        // Tuples let a test compare the whole order in one expectation.
        std::vector<std::tuple<int, std::string, double>> out;
        for (const StatRecord& r : Records())
            out.emplace_back(static_cast<int>(r.groupKey), std::string(r.item.View()),
                             static_cast<double>(r.value));
        return out;
    }

    StatRecord record_{};
    TWorkFile file_;
};

// The two lines of item 100 become one with value 30 + 20 = 50 and quantity 3 + 2 = 5, and the
// blank name does not displace "Sroub". Item 120 stays apart, which makes two records.
TEST_F(StatWorkTest, EqualRecordsMergeAndANonBlankNameStays) {
    Put({Stat(7, "100", 30, 1001, "Sroub"), Stat(7, "100", 20, 1001, "   "), Stat(7, "120", 5)});
    ASSERT_EQ(SortStatWorkFile(), kSortOk);
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_DOUBLE_EQ(records[0].value.ToDouble(), 50);
    EXPECT_DOUBLE_EQ(records[0].quantity.ToDouble(), 5);
    EXPECT_EQ(records[0].name.View(), "Sroub");
    EXPECT_DOUBLE_EQ(records[0].weight.ToDouble(), 0) << "běžné pořadí weighs nothing";
}

TEST_F(StatWorkTest, WarehousesMergeUnlessSummedByWarehouses) {
    for (int byWarehouses : {0, 1}) {
        SCOPED_TRACE(byWarehouses);
        // Both passes share one fixture, so the file is emptied or the second would also see the
        // first's records.
        file_.Rewrite();
        StatParams.byWarehouses = static_cast<std::uint16_t>(byWarehouses);
        Put({Stat(7, "100", 30, 1001), Stat(7, "100", 20, 1002)});
        ASSERT_EQ(SortStatWorkFile(), kSortOk);
        const auto records = Records();
        ASSERT_EQ(records.size(), byWarehouses ? 2u : 1u);
        if (!byWarehouses) {
            // A record merged from 1001 and 1002 belongs to neither warehouse and carries 0.
            EXPECT_EQ(static_cast<int>(records[0].warehouse), 0);
            EXPECT_DOUBLE_EQ(records[0].value.ToDouble(), 50);
        }
    }
}

// Customers 1 and 2 tie at 200, and the lower key goes first. Inside a customer the larger value
// leads, as with 150 before 50.
TEST_F(StatWorkTest, ByQuantityPutsTheLargestCustomerFirstAndItsLargestLineFirst) {
    StatParams.summing = 0;
    StatParams.sort = 1;
    // Customer 3 totals 500 (300 + 200), customers 1 and 2 each 200.
    Put({Stat(2, "100", 200), Stat(3, "100", 200), Stat(1, "120", 150), Stat(3, "120", 300),
         Stat(1, "100", 50)});
    ASSERT_EQ(SortStatWorkFile(), kSortOk);
    using K = std::tuple<int, std::string, double>;
    EXPECT_EQ(
        Keys(),
        (std::vector<K>{
            {3, "120", 300}, {3, "100", 200}, {1, "120", 150}, {1, "100", 50}, {2, "100", 200}}));
    // The weight on a record is its customer's total, 300 + 200, not the value of the line.
    EXPECT_DOUBLE_EQ(Records()[0].weight.ToDouble(), 500);
    // The sort by quantity must not leave its key file behind in the work folder.
    EXPECT_FALSE(std::filesystem::exists(HostPath(WorkFolder + "\\KLIC.DAT")));
}

// With summing 1 the item's total decides: item 100 has 100 + 50 + 10 = 160 and goes before item
// 120, although 120 holds the largest single line.
TEST_F(StatWorkTest, ByQuantityOverAssortmentOrdersItemsByTheirTotals) {
    StatParams.summing = 1;
    StatParams.sort = 1;
    Put({Stat(1, "100", 100), Stat(2, "100", 50), Stat(1, "120", 120), Stat(3, "100", 10)});
    ASSERT_EQ(SortStatWorkFile(), kSortOk);
    using K = std::tuple<int, std::string, double>;
    EXPECT_EQ(Keys(),
              (std::vector<K>{{1, "100", 100}, {2, "100", 50}, {3, "100", 10}, {1, "120", 120}}));
}

// The weighing pass has no record to start from here; the sort must still report success.
TEST_F(StatWorkTest, AnEmptyFileStaysEmptyByQuantity) {
    StatParams.sort = 1;
    EXPECT_EQ(SortStatWorkFile(), kSortOk);
    EXPECT_TRUE(Records().empty());
}

TEST_F(StatWorkTest, AFailedSortReportsItsCodeAndLeavesNothingHalfWritten) {
    // More records than the sort's memory pages hold, and a work folder in
    // which its spill file cannot be made.
    std::vector<StatRecord> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(Stat(i % 50, std::to_string(1000 + i).c_str(), i));
    Put(many);
    // A directory under the spill file's name keeps a file of that name from being created, which
    // forces the failure.
    std::filesystem::create_directories(HostPath(WorkFolder + "\\" + kSortWorkFileName));
    EXPECT_EQ(SortStatWorkFile(), kSortCreateFailed);
    EXPECT_TRUE(Records().empty());
    // Removes the obstacle for later sorts. The checks above use EXPECT, so this line is reached
    // even when one of them fails.
    std::filesystem::remove_all(HostPath(WorkFolder + "\\" + kSortWorkFileName));
}

// --- the build

using testing::Doc;
using testing::WriteDocuments;

// Adds to the sort fixture what a build needs: the item key type, set in both the configuration
// and the working period, and the movement types that the test documents use.
class StatBuildTest : public StatWorkTest {
protected:
    void SetUp() override {
        StatWorkTest::SetUp();
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        // 61 an issued invoice, 52 a cash sale, 60 a plain issue.
        testing::UseMovementTypes({{61, 4}, {52, 5}, {60, 0}});
    }
    // Bit n-1 of the mask selects month n, so 1u << 2 is March. The file is emptied first, which
    // lets one test build several times. stop starts as true, so the check proves that the build
    // itself cleared it.
    std::vector<StatRecord> Build(std::uint16_t months) {
        file_.Rewrite();
        StatParams.months = months;
        bool stop = true;
        BuildStatWorkFile(stop);
        EXPECT_FALSE(stop);
        return Records();
    }
};

// Each of the three months holds one invoice line and one cash sale that count, hence 6 records.
// The two kinds lie under different station letters, so the build has to visit both and then put
// UserLetter back.
TEST_F(StatBuildTest, MonthsOfBothStationLettersAndOnlySales) {
    const std::string own = UserLetter;
    for (const char* month : {"01", "02", "12"}) {
        WriteDocuments("0", month,
                       {{1, 61, 7, 1001, {{"100", 2, 10}}}, {2, 60, 7, 1001, {{"100", 5, 10}}}});
        WriteDocuments("C", month, {{3, 52, 8, 1001, {{"120", 1, 10}}}});
    }
    const auto all = Build(0b100000000011);
    EXPECT_EQ(SelectedMonthsText, "1, 2, 12");
    EXPECT_EQ(all.size(), 6u)
        << "the invoice and the cash sale of each month, never the plain issue";
    EXPECT_EQ(UserLetter, own);
    // An empty month mask must also clear the month text left by the build before it.
    EXPECT_TRUE(Build(0).empty());
    EXPECT_EQ(SelectedMonthsText, "");
    // Summing by invoices leaves the cash sale out, and the invoice document without an invoice
    // number.
    StatParams.summing = 5;
    EXPECT_TRUE(Build(1).empty());
}

// One document, four lines, one survivor: 101 is cancelled, 102 carries flag 0x0004 and 103 is
// listed as a packaging item. Only 100 reaches the file.
TEST_F(StatBuildTest, LinesThatNeverArrive) {
    WriteDocuments("0", "03",
                   {{1,
                     61,
                     7,
                     1001,
                     {{"100", 1, 10},
                      {"101", 1, 10, kDocMovement | kDocCancelled},
                      {"102", 1, 10, kDocMovement | 0x0004},
                      {"103", 1, 10}}}});
    BusinessConfig.packagingItems = "103";
    const auto records = Build(1u << 2);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].item.View().substr(0, 3), "100");
}

// With detail 1 the items no longer keep lines apart: customer 7's quantities 1 and 2 merge into
// 3, and customer 9 keeps a record of its own.
TEST_F(StatBuildTest, TotalsOnlyMergesACustomersLinesAndGroupSummingKeysByGroup) {
    WriteDocuments(
        "0", "03",
        {{1, 61, 7, 1001, {{"100", 1, 10}, {"120", 2, 10}}}, {2, 61, 9, 1001, {{"100", 1, 10}}}});
    StatParams.detail = 1;
    Build(1u << 2);
    ASSERT_EQ(SortStatWorkFile(), kSortOk);
    const auto merged = Records();
    ASSERT_EQ(merged.size(), 2u) << "one record per customer";
    EXPECT_EQ(static_cast<int>(merged[0].groupKey), 7);
    EXPECT_DOUBLE_EQ(merged[0].quantity.ToDouble(), 3);

    // Detail goes back to 0 so that the assortment setting is tested alone. Item 0712 must then be
    // keyed by its group, 07. The single record expected also relies on this write replacing the
    // month's earlier documents.
    StatParams.detail = 0;
    StatParams.assortment = 1;
    WriteDocuments("0", "03", {{1, 61, 7, 1001, {{"0712", 1, 10}}}});
    const auto grouped = Build(1u << 2);
    ASSERT_EQ(grouped.size(), 1u);
    EXPECT_EQ(grouped[0].item.View().substr(0, 2), "07");
}

// The build is not followed by a sort, so the records stand in month order and index 2 is March.
// January and February keep their quantity and cumulative amount but have zero value and sale
// value.
TEST_F(StatBuildTest, CumulationCarriesEarlierMonthsOnlyInTheCumulativeFields) {
    StatParams.unit = 2;
    for (const char* month : {"01", "02", "03"})
        WriteDocuments("0", month, {{1, 61, 7, 1001, {{"100", 2, 10}}}});
    const auto records = Build(0b111);
    ASSERT_EQ(records.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const bool working = i == 2;  // March is the working month
        EXPECT_EQ(records[i].value.ToDouble() != 0, working);
        EXPECT_EQ(records[i].saleValue.ToDouble() != 0, working);
        EXPECT_DOUBLE_EQ(records[i].quantity.ToDouble(), 2);
        EXPECT_NE(records[i].cumulative.ToDouble(), 0);
    }
}

// The document line comes first and the invoice item second, so index 1 is the invoice: number
// 501, dated by its issue date and with movement type 5, not the 61 of the document.
TEST_F(StatBuildTest, OwnInvoiceItemsCarryTheInvoicesDateAndTheirOwnMovementType) {
    const DateNum issue = EncodeDateNum(12, 3, 2026);
    testing::WriteInvoices(
        "B", "03", {{.number = 501, .customer = 9, .issue = issue, .items = {{1001, 100}}}});
    WriteDocuments("0", "03", {{1, 61, 7, 1001, {{"100", 2, 10}}}});
    const auto records = Build(1u << 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(static_cast<int>(records[1].document), 501);
    EXPECT_EQ(static_cast<int>(records[1].date), static_cast<int>(issue));
    EXPECT_EQ(static_cast<int>(records[1].movementType), 5);
}

}  // namespace
}  // namespace kavlen
