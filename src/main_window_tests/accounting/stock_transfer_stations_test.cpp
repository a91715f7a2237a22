// The stock transfer (170) into a transfer folder, on the real installers,
// by a station killed at every write: the link file, its rename and the
// packed copy. After each stop the link file is the previous one or the
// whole new one, and so is the packed copy.

#include <gtest/gtest.h>

#include <filesystem>

#include "accounting/stock/stock_link_file.h"
#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "core/program_ini.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "sales/invoices/sales_test_support.h"
#include "shell/shell_test_fixture.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "testing/program_output.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/accounting/stock/stock_transfer.h"
#include "windows/accounting/stock/stock_transfer_test_support.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using namespace stock_transfer_test;

constexpr const char* kFolder = "F:\\FIRMA\\PRENOS";

void UsePackedTransfer() {
    testing::UseMovementTypes({{5, 4}, {10, 1}});
    UseLinkDefinition();
    accounting_test::UseAccountingDirectories();
    GlobalSettings.accountingTransferByNet = true;
    GlobalSettings.accountingTransferPath = kFolder;
}

// A station running 170 into the transfer folder with the fault armed.
KAVLEN_TEST_CHILD(PackedStockTransferStopped) {
    testing::InstallHooksForTestFirm();
    testing::SetUpInvoiceStation();
    UsePackedTransfer();
    testing::ArmWriteFault(args.at(0), args.at(1));
    MessageBoxScript script;
    RunStockTransfer(9, 9, 1);
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

class StockTransferStationsTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        testing::InstallHooksForTestFirm();
        UsePackedTransfer();
        fs::create_directories(HostPath(kFolder));
        fs::create_directories(HostPath(AccountingDataDirectory));
    }
    void TearDown() override {
        GlobalSettings.accountingTransferByNet = false;
        GlobalSettings.accountingTransferPath.clear();
        InvoiceTest::TearDown();
    }
    static std::string Packed() {
        return HostPath(std::string(kFolder) + "\\" + LinkArchiveName() + ".ZIP");
    }
    static std::string PackedLink() {
        int code = -1;
        const std::string bytes =
            testing::ProgramOutput({"unzip", "-p", Packed(), LinkFileName()}, &code);
        return code == 0 ? bytes : "unreadable";
    }
};

TEST_F(StockTransferStationsTest,
       AStationKilledAtAnyWriteLeavesTheOldOrTheWholeNewLinkFileAndPackedCopy) {
    WriteMonth(
        UserLetter,
        {{.number = 1,
          .type = 5,
          .invoice = 7,
          .lines = {
              {.amount = 10, .md1 = 504000, .dal1 = 132000},
              {.amount = 20, .md1 = 504000, .dal1 = 132000, .md2 = 501000, .dal2 = 132000}}}});
    const std::string previous = "the previous run's link file";
    const std::string previousPacked = "the previous run's packed copy";
    const auto putPrevious = [&] {
        std::ofstream(HostPath(LinkFilePath()), std::ios::binary) << previous;
        std::ofstream(Packed(), std::ios::binary) << previousPacked;
    };
    putPrevious();
    // The link file's head carries the time it was written: compared by its records.
    const char* fields = "CD|KS|MD|DL|KM|KD";
    int writes = 0;
    {
        testing::ChildProcess counting("PackedStockTransferStopped", {"count", "1"});
        writes = std::stoi(counting.ReadLine());
        EXPECT_EQ(counting.Wait(), 0);
    }
    const std::vector<std::string> whole = ReadLinkFile(fields);
    ASSERT_EQ(whole.size(), 6u);
    ASSERT_EQ(PackedLink(), FileBytes(LinkFilePath()));
    // The table's appended records go out in blocks, so the write points are
    // few; the walk still stops at each of them.
    ASSERT_GT(writes, 3);
    int killed = 0;
    std::string packedAtLastKill;
    for (int n = 1; n <= writes + 5; ++n) {
        putPrevious();
        testing::ChildProcess station("PackedStockTransferStopped", {"kill", std::to_string(n)});
        station.ReadLine(30000);
        if (station.Wait() != 128 + 9) break;  // got through: past the last write
        ++killed;
        const std::string link = FileBytes(LinkFilePath());
        if (link != previous) EXPECT_EQ(ReadLinkFile(fields), whole) << "write " << n;
        const std::string packed = testing::ReadFileBytes(Packed());
        packedAtLastKill = packed;
        if (packed != previousPacked) {
            EXPECT_NE(link, previous)
                << "write " << n << ": packed before the link file was in place";
            EXPECT_EQ(PackedLink(), link) << "write " << n;
        }
    }
    EXPECT_GE(killed, writes - 1);
    EXPECT_EQ(packedAtLastKill, previousPacked)
        << "the packed copy is the last write: killed there, the old copy stays";
}

}  // namespace
}  // namespace kavlen
