// Stations printing the balance list at once, and a run killed in its sort:
// real second processes, each with the work folder a start makes.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "base/files/work_folder.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/item_keys.h"
#include "platform/write_faults.h"
#include "reports/stock/stock_list_report.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;

void UseReportItems() {
    ItemKeyConfig.overrideKeyType = 2;
    WorkingPeriod.ItemKeyType = 2;
    ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
    ItemKeyConfig.itemNameLength = 20;
}

// A station as a start makes it: its own work folder, the firm's code lists.
void StartStation() {
    testing::SetUpStation();
    UseReportItems();
    LoadMovementTypes();
    CreateWarehouseList();
    MakeWorkFolder();
}

// The balance list with the month's sales over every warehouse into C:\OUT\<name>.TXT.
ReportRunResult PrintWithSales(const std::string& name) {
    StockRun = StockListRun{};
    StockRun.flags = kListBalance;
    StockRun.withSales = true;
    TStockListReport report(2);
    report.Setup();
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = "C:\\OUT\\" + name + ".TXT";
    return RunDataReport(report, options);
}

// Says its work folder, waits for "go", prints, says "done" or "failed".
KAVLEN_TEST_CHILD(PrintBalanceWithSales) {
    StartStation();
    testing::TellParent(WorkFolder);
    testing::WaitForParent();
    const bool done = PrintWithSales(args.at(0)) == ReportRunResult::kDone;
    testing::TellParent(done ? "done" : "failed");
    testing::WaitForParent();
    WipeWorkFolder();
    return 0;
}

// Says its work folder, then prints with the n-th write from now killing it.
KAVLEN_TEST_CHILD(PrintKilledInTheSort) {
    StartStation();
    testing::TellParent(WorkFolder);
    testing::WaitForParent();
    SetWriteFault(std::stoll(args.at(0)), WriteFault::kKill);
    PrintWithSales("KILLED");
    return 0;
}

class StockListStationsTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        UseReportItems();
        testing::UseMovementTypes({{10, 1}, {60, 0}, {61, 4}});
        fs::create_directories(HostPath("C:\\OUT"));
        for (int i = 0; i < 21; ++i) {
            std::int32_t n = -1;
            ASSERT_TRUE(
                Post(testing::CardLine(1, 10, std::to_string(100 + i), 10, 100, "Zbozi"), n));
        }
        // An invoiced sale of item 100: a document of the registry, so the statistics find it.
        ASSERT_TRUE(DocumentFile->RegisterDocument(2, 1001, 7));
        DocumentRecord sale = testing::CardLine(2, 61, "100", 2, 20, "Zbozi");
        sale.ordinal = 1;
        sale.salePrice = 25;
        sale.dayMonth = 1003;
        std::int32_t n = -1;
        ASSERT_TRUE(Post(sale, n));
        DocumentFile->ReleaseDocument(2);
        CloseMonthDocumentFile();
        CloseCardFile();
    }
    // Every file of the data drive and of C: outside the work folders.
    static std::set<std::string> FilesOutsideWork() {
        std::set<std::string> files;
        for (const char* drive : {"F:\\", "C:\\"}) {
            const fs::path root = HostPath(drive);
            if (!fs::exists(root)) continue;
            for (const auto& e : fs::recursive_directory_iterator(root)) {
                const std::string path = e.path().string();
                if (path.find("/WORK") == std::string::npos) files.insert(path);
            }
        }
        return files;
    }
};

TEST_F(StockListStationsTest, TwoStationsPrintAtOnceEachWithItsOwnWorkFiles) {
    testing::ChildProcess first("PrintBalanceWithSales", {"FIRST"});
    testing::ChildProcess second("PrintBalanceWithSales", {"SECOND"});
    const std::string folder1 = first.ReadLine(), folder2 = second.ReadLine();
    ASSERT_FALSE(folder1.empty());
    EXPECT_NE(folder1, folder2);
    first.WriteLine("go");
    second.WriteLine("go");
    EXPECT_EQ(first.ReadLine(), "done");
    EXPECT_EQ(second.ReadLine(), "done");
    first.WriteLine("end");
    second.WriteLine("end");
    EXPECT_EQ(first.Wait(), 0);
    EXPECT_EQ(second.Wait(), 0);
    const auto one = testing::ReportFileLines(HostPath("C:\\OUT\\FIRST.TXT"));
    const auto two = testing::ReportFileLines(HostPath("C:\\OUT\\SECOND.TXT"));
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one, two);
    // Item 100 sold 2 for 50.00: 25.00 apiece, the 8 left worth 200.00 at that price.
    EXPECT_NE(testing::LineOf(one, "Zbozi").find("     25.00      200.00      2.00       50.00"),
              std::string::npos)
        << testing::Joined(one);
    EXPECT_FALSE(fs::exists(HostPath(folder1))) << "a finished run wipes its folder";
}

TEST_F(StockListStationsTest, ARunKilledInItsSortLeavesOnlyItsWorkFolderForTheNextStart) {
    const std::set<std::string> before = FilesOutsideWork();
    // The 21 cards in one write, the statistics' record and its merge, the
    // sales record: the next write is the output of the work file's sort.
    testing::ChildProcess child("PrintKilledInTheSort", {"5"});
    const std::string folder = child.ReadLine();
    ASSERT_FALSE(folder.empty());
    child.WriteLine("go");
    EXPECT_EQ(child.Wait(), 128 + SIGKILL);
    EXPECT_TRUE(fs::exists(HostPath(folder))) << "killed: its folder stays behind";
    EXPECT_EQ(FilesOutsideWork(), before) << "a report writes no shared file";
    CleanWorkDirs();
    EXPECT_FALSE(fs::exists(HostPath(folder))) << "the next start wipes it";
}

}  // namespace
}  // namespace kavlen
