// The DKP reports printed to text files: the journal (703), the inventory
// list with its footer (704, 427), the map (707) and the turnover list (387).

#include "windows/agendas/small_assets/dkp_reports.h"

#include <gtest/gtest.h>

#include "agendas/small_assets/dkp_change_run.h"
#include "agendas/small_assets/dkp_responsible_places.h"
#include "agendas/small_assets/dkp_test_support.h"
#include "base/condition.h"
#include "base/files/path_parts.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box_script.h"
#include "base/storage/external_sort.h"
#include "base/text/code_page_literal.h"
#include "core/program/program_options.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "print/report_run.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::Item;
using testing::Move;
using testing::Side;

// Gives an owned std::string, so that a _kam text can be joined with + and stored in the vectors
// of expected lines.
std::string K(std::string_view utf8Kam) {
    return std::string(utf8Kam);
}

// The working month is March 2026 in every test: a test writes the DKP files it needs, runs one
// report to C:\OUT\DKP.TXT and compares the text or, after a failed sort, the message box.
class DkpReportsTest : public testing::DkpTest {
protected:
    void SetUp() override {
        testing::DkpTest::SetUp();
        // The period comes before the folder, so that YearDataDir is read for 2026 and the state
        // and movement files find their folder.
        testing::SetPeriod(3, 2026);
        CreateFolder(WorkingPeriod.YearDataDir);
    }
    // The active condition, the open responsible places and option 8 are global and outlive a
    // test. Option 8 left at 1 would turn the next inventory list to name order.
    void TearDown() override {
        DoneCondition(ActiveCondition);
        CloseResponsiblePlaces();
        SetProgramOption(8, 0);
        testing::DkpTest::TearDown();
    }
    // The report's lines after the first (which holds today's date), without trailing blanks.
    std::vector<std::string> Print(TDataReport& report) {
        ReportRunOptions options;
        options.output = kOutputFile;
        options.fileName = "C:\\OUT\\DKP.TXT";
        // With code page 0 the bytes in the file equal those of the _kam literals, so the tests
        // compare without converting.
        options.fileCodePage = 0;
        CreateFolder("C:\\OUT");
        EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kDone);
        const std::string text = testing::ReadFileBytes(drives_->File("OUT/DKP.TXT"));
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            // A last line without a line break runs to the end of the text; start then passes
            // text.size() and the loop ends.
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            // The form feed goes too, so a page end leaves no trace in the compared lines and a
            // line of nothing else becomes an empty one.
            while (!line.empty() &&
                   (line.back() == '\r' || line.back() == ' ' || line.back() == '\f'))
                line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        if (!lines.empty()) lines.erase(lines.begin());
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        return lines;
    }
    // Appends the records in the order given, each at the file size of that moment, to the
    // taken-over file 'O' of the working month.
    void WriteTakenOver(const std::vector<DkpMovementRecord>& moves) {
        TDKPMovementFile file;
        file.InitTakenOver(WorkingPeriod.MonthText, 'O');
        for (const DkpMovementRecord& m : moves) {
            file.Record = m;
            file.WriteAt(file.FileSize());
        }
        file.Done();
    }
};

// A side is plant, centre, responsible place and inventory number: the chair prints as 01/020,
// 305, 4711.
const Side kChair{1, 20, 305, 4711};
const Side kTable{1, 20, 305, 4712};
const Side kLamp{1, 20, 306, 10};

// The transfer 82 names only centres, with place and inventory number 0, so its items must come
// from the state. It is typed first but prints last, as the journal goes by movement type: 42, 50,
// 70, 82.
TEST_F(DkpReportsTest, JournalListsTheExpandedGroupTransferAndTheTakenOverMovements) {
    // The February state is what the March transfer is expanded from. The lamp and the mug are not
    // in it, so they appear only through their own movements.
    testing::WriteState("02", "26", {Item(kChair, "Zidle", 2, 100), Item(kTable, "Stul", 1, 500)});
    DkpMovementRecord group = Move(82, {1, 20, 0, 0}, 0, 0, "", {1, 30, 0, 0});
    group.document = 12;
    // Dates are day times 100 plus month: 1503 prints as 15.03 and 203 as 2.03.
    group.date = 1503;
    DkpMovementRecord sale = Move(50, kLamp, 1, 30, "Lampa");
    sale.document = 7;
    sale.date = 203;
    testing::WriteMovements({group, sale});
    DkpMovementRecord taken = Move(70, {1, 20, 306, 11}, 3, 10, "Hrnek");
    taken.document = 4;
    taken.date = 103;
    WriteTakenOver({taken});
    std::vector<std::string> lines;
    {
        TDkpJournalReport report;
        lines = Print(report);
    }
    // The report was destroyed with the block above; by then its work file must be gone from the
    // work folder.
    EXPECT_FALSE(FileOrFolderExists(DkpWorkFileName()));
    const std::string rule(106, '-');
    const auto head = [&](const char* type) { return std::vector<std::string>{rule, type, rule}; };
    const auto foot = [&](const char* sum) {
        // The sum is passed as exactly six characters, hence " 30.00" with a leading blank, and so
        // ends in column 106 under the rule. The empty line parts it from the next type.
        return std::vector<std::string>{rule, std::string(106 - 6, ' ') + sum, ""};
    };
    std::vector<std::string> expected = {
        "",
        K("D E N Í K   p o h y b ů   D K P"_kam),
        "",
        K("DP  doklad  datum  za/stř  odp.m.  inv.č  n á z e v   D K P                cena/j.    množství      koruny"_kam),
        std::string(106, '='),
    };
    const auto add = [&](const std::vector<std::string>& more) {
        expected.insert(expected.end(), more.begin(), more.end());
    };
    // The typed 82 is not there: its two items as 82/42 pairs are.
    add(head(K("42 Převod střediska - příjem"_kam).c_str()));
    // The receipt 42 shows the target centre 030, while the 82 below shows the source 020. Place
    // and inventory number stay as they were, since the transfer gives 0 for both. 2 x 100 and 1 x
    // 500 make the 700.00.
    add({"42      12  15.03  01/030     305   4711  Zidle                             100.00        2.00      200.00",
         "42      12  15.03  01/030     305   4712  Stul                              500.00        1.00      500.00"});
    add(foot("700.00"));
    add(head(K("50 Prodej DKP"_kam).c_str()));
    add({"50       7   2.03  01/020     306     10  Lampa                              30.00        1.00       30.00"});
    add(foot(" 30.00"));
    add(head(K("70 Převzetí DKP ze Kavlen"_kam).c_str()));
    add({"70       4   1.03  01/020     306     11  Hrnek                              10.00        3.00       30.00"});
    add(foot(" 30.00"));
    add(head(K("82 Převod střediska - výdej"_kam).c_str()));
    add({"82      12  15.03  01/020     305   4711  Zidle                             100.00        2.00      200.00",
         "82      12  15.03  01/020     305   4712  Stul                              500.00        1.00      500.00"});
    add(foot("700.00"));
    expected.pop_back();  // the trailing empty lines are cut
    EXPECT_EQ(lines, expected);
}

TEST_F(DkpReportsTest, InventoryOrdersByNumberOrCzechNameAndPrintsTheUsedFooterLines) {
    testing::WriteResponsiblePlace(305, "Novak");
    testing::WriteState(
        "03", "26",
        {Item({1, 20, 305, 1}, "Chlad", 1, 10, 1203), Item({1, 20, 305, 2}, "Hrnek", 2, 5, 199),
         Item({1, 20, 305, 3}, "Ibis", 1, 1), Item({1, 30, 305, 4}, "Lampa", 1, 7)});
    // Joins the names in the order their lines appear. Lampa is left out: it belongs to centre 30,
    // and the order under test is the one within a single place.
    const auto names = [](const std::vector<std::string>& lines) {
        std::string order;
        for (const std::string& line : lines)
            for (const char* name : {"Chlad", "Hrnek", "Ibis"})
                if (line.find(name) != std::string::npos) order += std::string(name) + " ";
        return order;
    };
    // Each call opens the responsible places and builds a new report, so a changed option 8 or
    // footer file is met by a fresh run.
    const auto print = [this] {
        OpenResponsiblePlaces();
        TDkpInventoryReport report;
        auto lines = Print(report);
        CloseResponsiblePlaces();
        return lines;
    };
    // Six lines, the fifth only blanks and the sixth empty, so UsedLines gives 4. The empty third
    // line still counts because a used one follows it.
    testing::WriteFileBytes(HostPath(DkpFooterFileName()),
                            "Sestavil:\r\n  Jan\r\n\r\nSchvalil:\r\n   \r\n\r\n");
    auto lines = print();
    EXPECT_EQ(names(lines), "Chlad Hrnek Ibis ");
    // Lines 1 to 4 of the footer (the last with more than blanks) after the totals and the print
    // style.
    ASSERT_GE(lines.size(), 7u);
    // The total is 1 x 10 + 2 x 5 + 1 x 1 + 1 x 7 = 28.00, with Lampa of centre 30 included. The
    // print style line is compared with itself here; its start is checked below.
    EXPECT_EQ(
        std::vector<std::string>(lines.end() - 7, lines.end()),
        (std::vector<std::string>{
            "",
            "CELKEM podnik                                                                   28.00",
            lines[lines.size() - 5], "Sestavil:", "  Jan", "", "Schvalil:"}));
    EXPECT_EQ(lines[lines.size() - 5].substr(0, 2), "\x12\x1b")
        << "the footer's print style before its empty line";
    // Inventory numbers 1, 2, 3 run Chlad, Hrnek, Ibis, and so would a plain letter order. Only
    // the Czech name order puts Hrnek first.
    SetProgramOption(8, 1);
    lines = print();
    EXPECT_EQ(names(lines), "Hrnek Chlad Ibis ") << "ch after h";
    // A footer of blanks prints nothing after the totals.
    testing::WriteFileBytes(HostPath(DkpFooterFileName()), "   \r\n\r\n  \r\n");
    lines = print();
    ASSERT_FALSE(lines.empty());
    // The print style line is not blank, so Print would have kept it; the total standing last
    // shows that it is left out together with the footer.
    EXPECT_EQ(lines.back().substr(0, 13), "CELKEM podnik");
}

// Ordered by name, a state too large for the sort's memory goes through its
// work file; when that cannot be made the list says why and prints nothing.
TEST_F(DkpReportsTest, InventoryByNameStopsOnAFailedSortAndPrintsNothing) {
    // 5000 sort records of 43 bytes are 215,000 bytes. With fewer items the sort could stay in
    // memory, never need its work file and succeed.
    std::vector<DkpStateRecord> items;
    for (int n = 1; n <= 5000; ++n)
        items.push_back(Item({1, 20, 305, n}, n % 2 ? "Hrnek" : "Chlad", 1, 10));
    testing::WriteState("03", "26", items);
    SetProgramOption(8, 1);
    CreateFolder(WorkFolder);
    // A folder under the work file's name keeps the sort from creating that file. It is asserted
    // because without it the sort would not fail.
    ASSERT_EQ(CreateFolder(AddBackslash(WorkFolder) + kSortWorkFileName), 0);
    CreateFolder("C:\\OUT");
    MessageBoxScript script;
    OpenResponsiblePlaces();
    TDkpInventoryReport report;
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = "C:\\OUT\\DKP.TXT";
    // Run directly and not through Print, which expects kDone and reads the output file that must
    // not exist here.
    EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kAborted);
    CloseResponsiblePlaces();
    ASSERT_EQ(script.Boxes().size(), 1u);
    // The message box text is in the Windows code page, hence _win and not the _kam of the printed
    // lists.
    const std::string shown = script.Boxes()[0].text, head = "Třídění prac. souboru\r"_win.str();
    EXPECT_EQ(shown.rfind(head, 0), 0u) << shown;
    EXPECT_GT(shown.size(), head.size()) << "the reason";
    EXPECT_FALSE(FileOrFolderExists("C:\\OUT\\DKP.TXT"));
}

// Places 305 and 306 fall together in centre 20: quantity 2 + 1 = 3, value 2 x 10 + 1 x 5 = 25.
// Centre 30 brings plant 1 to 4 and 26, plant 2 adds 3 and 6, and the total is 7 and 32. Plant 2
// gets its own sum line although it has one centre.
TEST_F(DkpReportsTest, MapSumsCentresAndPlantsWithTwoZeroColumnsInTheTotal) {
    testing::WriteState("03", "26",
                        {Item({1, 20, 305, 1}, "A", 2, 10), Item({1, 20, 306, 2}, "B", 1, 5),
                         Item({1, 30, 305, 3}, "C", 1, 1), Item({2, 10, 1, 4}, "D", 3, 2)});
    TDkpMapReport report;
    const auto lines = Print(report);
    const std::string rule(70, '=');
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "",
                         "M A P A   D K P",
                         "",
                         K("závod  středisko  počet položek        Kč"_kam),
                         rule,
                         "   1       20              3.00        25.00",
                         "   1       30              1.00         1.00",
                         "   1                       4.00        26.00",
                         "   2       10              3.00         6.00",
                         "   2                       3.00         6.00",
                         rule,
                         "CELKEM podnik              7.00        32.00         0.00         0.00",
                     }));
}

// Three cases: item 1 has an opening and a movement, item 2 comes only in January and so has no
// opening line, item 3 has an opening and never moves.
TEST_F(DkpReportsTest, TurnoverOfMarchOpensEachItemOnTheFirstOfJanuary) {
    testing::WriteState(
        "12", "25",
        {Item({1, 20, 305, 1}, "Zidle", 2, 100), Item({1, 20, 305, 3}, "Lampa", 1, 30)});
    // Each movement goes to the entered file of its own month, as the report gathers the year up
    // to the working month. February gets none, and the list must pass over it.
    const auto write = [](const char* month, DkpMovementRecord m) {
        TDKPMovementFile file;
        file.InitEntered(month);
        file.Record = m;
        file.WriteAt(file.FileSize());
        file.Done();
    };
    DkpMovementRecord receipt = Move(1, {1, 20, 305, 2}, 1, 500, "Stul");
    receipt.date = 1001;
    receipt.document = 3;
    write("01", receipt);
    DkpMovementRecord sale = Move(50, {1, 20, 305, 1}, 1, 100, "Zidle");
    sale.date = 503;
    sale.document = 9;
    write("03", sale);
    TDkpTurnoverReport report;
    const auto lines = Print(report);
    // The closing quantity stands in column 129, under the end of the rule. One text serves all
    // three items: 2 - 1, 1 and 1.
    const std::string sum = std::string(128, ' ') + "1";
    // Padded to 30 characters, the width of the movement name column, like the text of type 1
    // below.
    const std::string opening = K("Počáteční stav k 1.1.26       "_kam);
    // The first six lines left by Print are the heading and are not compared. The sale shows -1
    // because the list prints the signed quantity, negative for what leaves the item.
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 6, lines.end()),
        (std::vector<std::string>{
            "     1 Zidle                          01/020/000305  0 " + opening +
                "      0 01.01                   100.00     2",
            "     1 Zidle                          01/020/000305 50 Prodej DKP                          9 05.03                   100.00    -1",
            std::string(129, '-'), sum, "",
            "     2 Stul                           01/020/000305  1 " +
                K("Změna stavu (počáteční stav)  "_kam) +
                "      3 10.01                   500.00     1",
            std::string(129, '-'), sum, "",
            "     3 Lampa                          01/020/000305  0 " + opening +
                "      0 01.01                    30.00     1",
            std::string(129, '-'), sum}));
}

}  // namespace
}  // namespace kavlen
