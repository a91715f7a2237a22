// Issues in a period: every month of the period through its own files (the
// middle month and the previous year included), items without a supplier
// first, and nothing written outside the run's own folder.

#include "windows/stock/cards/period_issues_report.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "base/messages/status_hints.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "core/program/item_keys.h"
#include "partners/prices/price_list.h"
#include "partners/prices/price_list_test_support.h"
#include "print/channel/print_channel.h"
#include "print/report_run.h"
#include "stock/documents/item_partner_file.h"
#include "stock/posting/stock_card_test_support.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Posts movements into four months, each with its own document and card files, and leaves March
// 2026 as the working month. Item 100 moves in all four, item 200 only in March, and only item 100
// has a supplier.
class IssuePeriodTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // Type 10 brings stock in and type 60 takes it out: in March 50 less 8 leaves the balance
        // of 42 the tests expect.
        testing::UseMovementTypes({{10, 1}, {60, 0}});
        // December 2025 and January to March 2026, each month with its own
        // files: (type, item, quantity, day) in posting order.
        struct Month {
            int month, year;
            std::vector<std::tuple<int, const char*, double, int>> moves;
        } months[] = {
            {12, 2025, {{10, "100", 50, 1}, {60, "100", 16, 28}}},
            {1, 2026, {{10, "100", 50, 1}, {60, "100", 1, 10}, {60, "100", 2, 20}}},
            {2, 2026, {{10, "100", 50, 1}, {60, "100", 4, 5}}},
            {3,
             2026,
             {{10, "100", 50, 1}, {10, "200", 10, 1}, {60, "100", 8, 2}, {60, "200", 3, 2}}}};
        // The months are taken in time order, so the last one opened, March, stays open for the
        // tests. It is also the one whose files are opened without being created here.
        for (const Month& m : months) {
            UseMonth(m.month, m.year, m.month != 3);
            // Document numbers start again at 1 in each month, as each has its own file.
            std::int32_t number = 0;
            for (const auto& [type, item, quantity, day] : m.moves)
                Move(++number, type, item, quantity, day);
        }
        // Item 200 gets no link on purpose: it has to come out under supplier 0.
        StoreItemSupplier(testing::kCardWarehouse, TextToItemKey("100", ItemKeyType()), 7);
    }
    void UseMonth(int month, int year, bool create) {
        // The files of the previous month are closed before the period changes, since the paths
        // used below are taken from WorkingPeriod.
        CloseCardFile();
        CloseMonthDocumentFile();
        testing::SetPeriod(month, year);
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        if (create) {
            CreateDocumentFile();
            CreateStockCardFile(testing::CardWarehouseCode(), WorkingPeriod.MonthText,
                                WorkingPeriod.YearText2);
        }
        OpenDocumentFile(WorkingPeriod.MonthText);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    }
    void Move(std::int32_t number, int type, const char* item, double quantity, int day) {
        DocumentRecord line =
            CardLine(number, type, item, quantity, type == 10 ? quantity * 10 : 0);
        // An issue is posted with the amount 0 and this flag, while a receipt carries ten times
        // its quantity, 500 for 50 pieces.
        if (type == 60) line.flags |= kDocReprice;
        // Day and month share one number: 28 December is stored as 2812.
        line.dayMonth = static_cast<std::int16_t>(day * 100 + WorkingPeriod.Month);
        std::int32_t recno = -1;
        ASSERT_TRUE(Post(line, recno)) << item << " " << day;
    }
    // Every file under the drive's folder with its size.
    std::map<std::string, std::uintmax_t> Files() const {
        std::map<std::string, std::uintmax_t> files;
        // Only paths and sizes are compared, so this notices new, deleted and resized files but
        // not a change of content that keeps the size.
        for (const auto& e : std::filesystem::recursive_directory_iterator(File(".")))
            if (e.is_regular_file()) files[e.path().string()] = e.file_size();
        return files;
    }
};

TEST_F(IssuePeriodTest, EveryMonthOfThePeriodCountsAndSuppliersGroup) {
    const DateNum to = EncodeDateNum(31, 3, 2026);
    // The expected sums follow from the posted days: from 15 January the issue of 1 on the 10th is
    // left out and the 2 on the 20th counts; from 20 December the 16 of the 28th is added.
    struct Case {
        DateNum from;
        double issued100;
        const char* what;
    } cases[] = {{EncodeDateNum(1, 3, 2026), 8, "the working month alone"},
                 {EncodeDateNum(15, 1, 2026), 2 + 4 + 8, "two months back: the middle month too"},
                 {EncodeDateNum(20, 12, 2025), 16 + 1 + 2 + 4 + 8, "from the previous year"}};
    const auto before = Files();
    for (const Case& c : cases) {
        // Each case gets a fresh folder, so the files checked below can only come from its own
        // run.
        PrivateWorkFolder folder;
        ASSERT_TRUE(folder.Ok());
        const auto rows = PrepareIssuePeriodRows(c.from, to, folder.Path());
        ASSERT_EQ(rows.size(), 2u) << c.what;
        // The unary plus makes a temporary copy. The macro takes its arguments by reference, and a
        // reference cannot be bound to a field of a packed record.
        EXPECT_EQ(+rows[0].supplier, 0) << "the item without a supplier first";
        EXPECT_EQ(rows[0].item.View().substr(0, 1), "2");
        // Item 200 was issued only in March, so its 3 is the same however far back the period
        // starts.
        EXPECT_DOUBLE_EQ(rows[0].issued.ToDouble(), 3) << c.what;
        EXPECT_EQ(+rows[1].supplier, 7);
        EXPECT_DOUBLE_EQ(rows[1].issued.ToDouble(), c.issued100) << c.what;
        // The balance is that of the March card and does not depend on the period; the difference
        // runs from 34 through 28 down to 11.
        EXPECT_DOUBLE_EQ(rows[1].balance.ToDouble(), 42);
        EXPECT_DOUBLE_EQ(rows[1].difference.ToDouble(), 42 - c.issued100);
        EXPECT_EQ(std::filesystem::file_size(folder.Path() + "/VYDOBD.DAT"),
                  2 * sizeof(IssuePeriodRecord));
        EXPECT_FALSE(std::filesystem::exists(folder.Path() + "/CIFY.DAT")) << "deleted after use";
    }
    EXPECT_EQ(Files(), before) << "nothing written outside the run's folder";
    std::string kept;
    {
        // The inner block ends the folder's life, so the check after it sees the state once the
        // destructor has run.
        PrivateWorkFolder folder;
        kept = folder.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept)) << "the folder goes with the run";
}

// The captions of the progress windows shown while it is installed.
struct ProgressWatcher : QObject {
    QStringList titles;
    // Installed on the application object, the filter sees the events of all its windows.
    // Returning false lets each event go on to its receiver.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* window = qobject_cast<TSlideBarDlg*>(object)) titles << window->windowTitle();
        return false;
    }
};

TEST_F(IssuePeriodTest, TheSupplierLinksAreSelectedAndSortedUnderTheirProgressTitles) {
    InstallDialogServices();  // the real progress window
    ProgressWatcher watcher;
    qApp->installEventFilter(&watcher);
    PrivateWorkFolder folder;
    ASSERT_TRUE(folder.Ok());
    PrepareIssuePeriodRows(EncodeDateNum(1, 3, 2026), EncodeDateNum(31, 3, 2026), folder.Path());
    // Taken off before the checks so that no window shown later adds to the titles.
    qApp->removeEventFilter(&watcher);
    // These hooks are global. They are emptied so that later tests do not run with the real
    // progress window.
    ProgressWindowCalls = {};
    StatusHintCalls.processMessages = {};
    // Fatal on failure, because the next lines index the first two titles.
    ASSERT_GE(watcher.titles.size(), 2);
    EXPECT_EQ(watcher.titles[0], QString::fromUtf8("Selekce vazeb Položka-CIF"));
    EXPECT_EQ(watcher.titles[1], QString::fromUtf8("Příprava před tiskem"));
}

TEST_F(IssuePeriodTest, TheReportGroupsBySupplierWithSupplierZeroFirst) {
    std::unique_ptr<TDataReport> report =
        NewIssuePeriodReport(EncodeDateNum(15, 1, 2026), EncodeDateNum(31, 3, 2026), nullptr);
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = File("vydej.txt");
    ASSERT_EQ(RunDataReport(*report, options), ReportRunResult::kDone);
    // The report is written in a one-byte code page, while the texts searched for are UTF-8
    // literals.
    const std::string text = CodePageToUtf8(2, testing::FileBytes(File("vydej.txt")));
    // The supplier number is padded to four places and followed by a blank, so a group heading
    // starts its line with "   0 " or "   7 ".
    const auto none = text.find("\n   0 "), seven = text.find("\n   7 ");
    ASSERT_NE(none, std::string::npos) << text;
    ASSERT_NE(seven, std::string::npos) << text;
    EXPECT_LT(none, seven) << text;
    EXPECT_NE(text.find("Podklad pro objednávku"), std::string::npos) << text;
    EXPECT_NE(text.find("zůstatek do 31.03.26"), std::string::npos) << text;
    EXPECT_NE(text.find("od 15.01.26"), std::string::npos) << text;
    // Balance 42, issued 2 + 4 + 8 = 14 and difference 28, in the column widths of
    // IssuePeriodLine.
    EXPECT_NE(text.find(RealToStr(42, 12, 2) + RealToStr(14, 12, 2) + RealToStr(28, 11, 2)),
              std::string::npos)
        << text;
}

// On a port the item in a promotion is printed between the printer's bold
// codes; the other items are not.
TEST_F(IssuePeriodTest, AnItemInAPromotionIsPrintedInBoldOnAPort) {
    if (!PriceListFile) OpenPriceList(CurrentWarehouse);
    ASSERT_NE(PriceListFile, nullptr);
    testing::PutInPromotionToday(*PriceListFile, "200", 1);
    const char* args[] = {"kavlen", "$P:C:\\VYDEJ.PRN"};
    ApplyPrintStartSwitch(2, args, "C:\\KAVLEN\\KAVLEN.EXE");
    std::unique_ptr<TDataReport> report =
        NewIssuePeriodReport(EncodeDateNum(1, 3, 2026), EncodeDateNum(31, 3, 2026), nullptr);
    ReportRunOptions options;
    options.output = kOutputLpt1;
    ASSERT_EQ(RunDataReport(*report, options), ReportRunResult::kDone);
    // A global set by the start switch; it is cleared at once so that the next test's output is
    // not sent to this file.
    OutputForcedToStartFile = false;
    const std::string text = testing::FileBytes(File("VYDEJ.PRN"));
    // The escape is split into two literals because E and F are hexadecimal digits: written
    // together they would be read as part of the \x code.
    const std::size_t bold = text.find(
                          "\x1b"
                          "E"),
                      item = text.find(FormatItemCode(TextToItemKey("200", ItemKeyType())));
    // Searched from the bold code on, so that an earlier code of the same kind cannot be taken for
    // the end of this line's bold.
    const std::size_t off = text.find(
        "\x1b"
        "F",
        bold);
    ASSERT_NE(bold, std::string::npos) << text;
    EXPECT_LT(bold, item) << text;
    EXPECT_LT(item, off) << text;
    EXPECT_EQ(text.find("\x1b"
                        "E",
                        off),
              std::string::npos)
        << "item 100 is not in bold";
}

}  // namespace
}  // namespace kavlen
