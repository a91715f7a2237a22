#include "windows/period/closing/annual_recalculation.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/messages/message_box_script.h"
#include "core/period_state.h"
#include "core/program/invoice_settings.h"
#include "platform/write_faults.h"
#include "stock/documents/month_document_file.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/closing/new_month.h"

namespace kavlen {
namespace {

using testing::CardLine;
using testing::CardWarehouseCode;
using testing::FileBytes;

// Warehouse 01/001 with card files from December 2025 to March 2026 (the
// working month) and a document file for each month of 2026.
class AnnualRecalculationTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        std::filesystem::create_directories(HostPath(YearDataDir("25")));
        CreateStockCardFile(CardWarehouseCode(), "12", "25");
        for (const char* mm : {"01", "02"}) {
            CreateStockCardFile(CardWarehouseCode(), mm, "26");
            ClearMonthDocumentFile(mm, "26", false);
        }
    }
    void TearDown() override {
        SetWriteFault(0, WriteFault::kNone);
        SiteCode.clear();
        CardTest::TearDown();
    }
    // Posts the line in that month of 2026 onto its card file; March stays
    // the working month.
    std::int32_t PostIn(int month, const DocumentRecord& line) {
        InMonth(month);
        std::int32_t recno = -1;
        EXPECT_TRUE(Post(line, recno));
        InMonth(3);
        return recno;
    }
    void InMonth(int month) {
        CloseCardFile();
        CloseMonthDocumentFile();
        SetWorkingMonth(month);
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(CardWarehouseCode()));
    }
    // Leaves the data to another run: no file of the station stays open.
    void CloseAll() {
        CloseItemIndex();
        CloseCardFile();
        CloseMonthDocumentFile();
    }
    static DocumentRecord LineOf(int month, std::int32_t recno) {
        std::unique_ptr<TDocumentFile> file = TDocumentFile::InitNoIndex(IntToStrZero(month, 2));
        DocumentRecord r{};
        if (file) {
            file->ReadRecordInto(recno, r);
            file->Done();
        }
        return r;
    }
    std::string CardFileOf(int month) {
        return FileBytes(
            HostPath(StockCardFileName(CardWarehouseCode(), IntToStrZero(month, 2), "26")));
    }
    std::string DocumentsOf(int month) {
        return FileBytes(HostPath(DocumentFileName(IntToStrZero(month, 2), "26", UserLetter)));
    }
    // The months' card and document files, February and March.
    std::vector<std::string> MonthFiles() {
        return {CardFileOf(2), CardFileOf(3), DocumentsOf(2), DocumentsOf(3)};
    }
};

// An item issued in January with no card before and first received in
// March: at site 517 a run from January prices the January issue at the
// March receipt's unit price; anywhere else at the empty card's average 0.
// (With the average kept at a zero balance: NENULUJCENU.)
TEST_F(AnnualRecalculationTest, Site517PricesAStartedCardAtItsFirstReceipt) {
    struct Case {
        const char* site;
        double price;
    };
    GlobalSettings.zeroStockPriceAtZeroBalance = false;
    for (const Case& c : {Case{"517", 10}, Case{"", 0}}) {
        SCOPED_TRACE(c.site);
        SiteCode = c.site;
        MessageBoxScript boxes;
        // Written as a month's line without posting (posting refuses going below zero).
        InMonth(1);
        const std::int32_t issue = DocumentFile->RecordCount();
        DocumentFile->WriteRecordFrom(issue, CardLine(10, 60, "X", 2, 0));
        InMonth(3);
        PostIn(3, CardLine(11, 10, "X", 5, 50));
        CloseAll();
        testing::OnNextModalOf<TNovyRokDlg>([](TNovyRokDlg* d) { d->accept(); });
        EXPECT_EQ(RecalculateYearFrom(1, false), " " + MonthName(1) + " " + MonthName(2))
            << "below zero until March";
        EXPECT_EQ(WorkingPeriod.Month, 3);
        EXPECT_FALSE(FirstReceiptPrice(CardWarehouseCode(), "X")) << "the list lives for one run";
        const DocumentRecord line = LineOf(1, issue);
        EXPECT_DOUBLE_EQ(line.unitPrice.ToDouble(), c.price);
        EXPECT_DOUBLE_EQ(line.amount.ToDouble(), 2 * c.price);
        InMonth(3);
    }
}

// A station that recalculates February and March and is killed at its n-th
// write.
KAVLEN_TEST_CHILD(RecalculateYearUntilKilled) {
    testing::SetUpStation();
    LoadMovementTypes();
    CreateWarehouseList();
    SetWriteFault(std::stoll(args.at(0)), WriteFault::kKill);
    RecalculateYearFrom(2, false);
    return 0;
}

// SIGKILL at every write of a real second process: each month's files are
// as they were or as an uninterrupted run leaves them, and the survivor's
// own run from the same month gives the uninterrupted result.
TEST_F(AnnualRecalculationTest, AStationKilledBetweenMonthsLeavesEachMonthWholeAndARepeatFinishes) {
    MessageBoxScript boxes;
    PostIn(2, CardLine(20, 10, "A", 5, 50));
    PostIn(3, CardLine(21, 10, "A", 3, 60));  // March's card still lacks February's 5
    PostIn(3, CardLine(22, 60, "A", 2, 0));
    CloseAll();
    const std::filesystem::path firm = HostPath(DataDirectory);
    const std::filesystem::path saved = firm.parent_path() / "saved";
    std::filesystem::copy(firm, saved, std::filesystem::copy_options::recursive);
    const std::vector<std::string> before = MonthFiles();
    auto restore = [&] {
        std::filesystem::remove_all(firm);
        std::filesystem::copy(saved, firm, std::filesystem::copy_options::recursive);
    };

    SetWriteFault(0, WriteFault::kNone);
    RecalculateYearFrom(2, false);
    const std::int64_t writes = WritesCounted();
    const std::vector<std::string> after = MonthFiles();
    ASSERT_NE(after[1], before[1]) << "March is rebuilt from February";
    ASSERT_GT(writes, 2);

    for (std::int64_t n = 1; n <= writes; ++n) {
        restore();
        testing::ChildProcess station("RecalculateYearUntilKilled", {std::to_string(n)});
        EXPECT_EQ(station.Wait(), 128 + 9) << n;
        const std::vector<std::string> left = MonthFiles();
        for (int card : {0, 1})
            EXPECT_TRUE(left[card] == before[card] || left[card] == after[card])
                << n << " card file " << card;
        RecalculateYearFrom(2, false);
        EXPECT_EQ(MonthFiles(), after) << n;
    }
}

}  // namespace
}  // namespace kavlen
