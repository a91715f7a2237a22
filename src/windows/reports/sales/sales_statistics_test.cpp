// The sales statistics: parameter sets and their dialog, the value columns,
// and the printed report over month document files.

#include "windows/reports/sales/sales_statistics.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/warehouses.h"
#include "platform/host_path.h"
#include "reports/stock/stat_work_test_support.h"
#include "ui/dialogs/choice_controls.h"
#include "windows/sales/invoice_reports/invoice_book_test_support.h"

namespace kavlen {
namespace {

using testing::Doc;
using testing::WriteDocuments;

// Eleven distinct codes, two more than the nine detail lines that the first-ten report keeps in a
// group, so that its remainder line has two items to sum.
const char* const kItems[] = {"101", "102", "103", "104", "105", "106",
                              "107", "108", "109", "110", "111"};

// The report and the parameter functions work on globals (StatParams, ChartParams,
// MessageBoxCalls), so the fixture puts them in a known state before each test and answers message
// boxes itself. A test changes StatParams, runs a report and compares the printed lines; a dialog
// test reads boxes_ to see what the user would have been told or asked.
class SalesStatisticsTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        testing::UseTextItemKeys();
        testing::UseMovementTypes({{61, 4}, {52, 5}, {60, 0}});
        // The preset leaves every word but the months at 0, so a test sets only the words it is
        // about: without further changes it gets unit 0, summing 0 and the working month alone.
        StatParams = PresetStatisticsParams(WorkingPeriod.Month);
        ChartParams = PieChartParams{};
        // The exchange installs the hook and keeps the former one in a single step. The lambda
        // holds this, so it must not stay installed longer than the fixture lives. It reads
        // answer_ at the moment of the call, which lets a test change the reply between two steps.
        previousHook_ =
            std::exchange(MessageBoxCalls.messageBox, [this](const MessageBoxRequest& r) {
                // The text is stored before the reply is given, so boxes_ holds the messages in
                // the order they came up.
                boxes_.push_back(r.text);
                return answer_;
            });
    }
    void TearDown() override {
        // The hook goes back first, while the fixture it points to still exists; a message box
        // raised later would otherwise call into a destroyed object.
        MessageBoxCalls.messageBox = previousHook_;
        // StatParams outlives the test, so chosen months or a grouping left in it would carry over
        // into whatever runs next.
        StatParams = StatSettings{};
        DocumentTest::TearDown();
    }
    // Builds a new report for each call, so that no sums or group counters pass from one run to
    // the next. The parameters come from the global StatParams, which has to be set and adjusted
    // before the call.
    std::vector<std::string> Run() {
        TStatisticsReport report("Rekapitulace odbytu");
        return testing::RunToLines(report);
    }

    MessageBoxHook previousHook_;
    // Grows over the whole test; a test that checks a later step by index clears it first.
    std::vector<std::string> boxes_;
    // Yes by default, so questions are confirmed unless the test sets another answer beforehand.
    std::int16_t answer_ = kResultYes;
};

// The lines after the column heads, trailing blanks cut.
std::vector<std::string> Body(const std::vector<std::string>& lines) {
    // Stops at the first line made up wholly of '=', the rule under the column heads. Empty lines
    // need their own check, because find_first_not_of gives npos for them just as it does for a
    // full rule.
    std::size_t i = 0;
    while (i < lines.size() &&
           (lines[i].empty() || lines[i].find_first_not_of('=') != std::string::npos))
        ++i;
    // The min covers output without such a rule: i then equals the size, i + 1 would point past
    // the end, and the result is an empty body instead.
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(i + 1, lines.size())),
            lines.end()};
}

// Runs the same three documents through two groupings (0 customer then goods, 1 goods then
// customer) and two units (0 crowns, 2 cumulation), comparing the whole body, rules and blank
// lines included.
TEST_F(SalesStatisticsTest, GroupingsZeroAndOneInCrownsAndCumulation) {
    // The working month has to be 2 or later, because one document goes into the month before it
    // and cumulation must reach that month from January.
    const int m = WorkingPeriod.Month;
    const std::string mm = IntToStrZero(m, 2);
    // Customer 7 buys 2 of item 100 for 10 and takes item 120 for nothing;
    // customer 9 buys 4 of item 100. A month earlier 9 bought one more.
    WriteDocuments("0", mm,
                   {{1, 61, 7, 100 + m, {{"100", 2, 10}, {"120", 0, 0}}},
                    {2, 61, 9, 100 + m, {{"100", 4, 10}}}});
    // This sale tells the two units apart. In crowns only the working month is chosen, so customer
    // 9 shows 4.00 pieces for 40.00; under cumulation the month before counts too, and the
    // right-hand columns show 5.00 and 50.00.
    WriteDocuments("0", IntToStrZero(m - 1, 2), {{3, 61, 9, 100 + m - 1, {{"100", 1, 10}}}});
    // The expected lines can be worked out from the documents. Customer 9 in crowns: 4 pieces at
    // 10 give sales of 40, at a cost of 5 a purchase of 20, a profit of 20, and 20 / 20 is 100
    // percent. Item 120 has quantity 0, so its unit prices print as 0.00, and with a purchase of 0
    // its percentage stays blank.
    struct Case {
        int summing, unit;
        std::vector<std::string> body;
    } cases[] = {
        {0,
         0,
         {"--------------------------------------------------------------------------------------------------------------------------",
          "   7 100        Zbozi 100                            2.00     10.00       20.00      5.00       10.00       10.00   100.00",
          "   7 120        Zbozi 120                            0.00      0.00        0.00      0.00        0.00        0.00",
          "--------------------------------------------------------------------------------------------------------------------------",
          "   7                                                 2.00     10.00       20.00      5.00       10.00       10.00   100.00",
          "",
          "--------------------------------------------------------------------------------------------------------------------------",
          "   9 100        Zbozi 100                            4.00     10.00       40.00      5.00       20.00       20.00   100.00",
          "--------------------------------------------------------------------------------------------------------------------------",
          "   9                                                 4.00     10.00       40.00      5.00       20.00       20.00   100.00",
          "", "",
          "==========================================================================================================================",
          "                                                     6.00     10.00       60.00      5.00       30.00       30.00   100.00",
          ""}},
        {0,
         2,
         {"---------------------------------------------------------------------------------------------------------------------",
          "   7 100        Zbozi 100                            10.00       20.00        2.00      10.00       20.00        2.00",
          "   7 120        Zbozi 120                             0.00        0.00        0.00       0.00        0.00        0.00",
          "---------------------------------------------------------------------------------------------------------------------",
          "   7                                                 10.00       20.00        2.00      10.00       20.00        2.00",
          "",
          "---------------------------------------------------------------------------------------------------------------------",
          "   9 100        Zbozi 100                            10.00       40.00        4.00      10.00       50.00        5.00",
          "---------------------------------------------------------------------------------------------------------------------",
          "   9                                                 10.00       40.00        4.00      10.00       50.00        5.00",
          "", "",
          "=====================================================================================================================",
          "                                                     10.00       60.00        6.00      10.00       70.00        7.00",
          ""}},
        {1,
         0,
         {"--------------------------------------------------------------------------------------------------------------------------",
          "100           7                                      2.00     10.00       20.00      5.00       10.00       10.00   100.00",
          "100           9                                      4.00     10.00       40.00      5.00       20.00       20.00   100.00",
          "--------------------------------------------------------------------------------------------------------------------------",
          "100        Zbozi 100                                 6.00     10.00       60.00      5.00       30.00       30.00   100.00",
          "",
          "--------------------------------------------------------------------------------------------------------------------------",
          "120           7                                      0.00      0.00        0.00      0.00        0.00        0.00",
          "--------------------------------------------------------------------------------------------------------------------------",
          "120        Zbozi 120                                 0.00      0.00        0.00      0.00        0.00        0.00",
          "", "",
          "==========================================================================================================================",
          "                                                     6.00     10.00       60.00      5.00       30.00       30.00   100.00",
          ""}},
        {1,
         2,
         {"---------------------------------------------------------------------------------------------------------------------",
          "100           7                                      10.00       20.00        2.00      10.00       20.00        2.00",
          "100           9                                      10.00       40.00        4.00      10.00       50.00        5.00",
          "---------------------------------------------------------------------------------------------------------------------",
          "100        Zbozi 100                                 10.00       60.00        6.00      10.00       70.00        7.00",
          "",
          "---------------------------------------------------------------------------------------------------------------------",
          "120           7                                       0.00        0.00        0.00       0.00        0.00        0.00",
          "---------------------------------------------------------------------------------------------------------------------",
          "120        Zbozi 120                                  0.00        0.00        0.00       0.00        0.00        0.00",
          "", "",
          "=====================================================================================================================",
          "                                                     10.00       60.00        6.00      10.00       70.00        7.00",
          ""}},
    };
    for (const Case& c : cases) {
        // All cases share one comparison, so the trace names the failing one as summing/unit, for
        // example 1/2.
        SCOPED_TRACE(std::to_string(c.summing) + "/" + std::to_string(c.unit));
        // The record is made anew in each pass because the adjustment changes it. After a
        // cumulation case the months run from January, and the next crowns case would then count
        // the earlier sale and show 5.00 for customer 9.
        StatParams = PresetStatisticsParams(m);
        StatParams.summing = static_cast<std::uint16_t>(c.summing);
        StatParams.unit = static_cast<std::uint16_t>(c.unit);
        // The dialog is not run here, so its closing step is called by hand. It must follow the
        // setting of unit, which decides whether the months are widened.
        AdjustStatisticsParams(StatParams, m);
        const auto body = Body(Run());
        EXPECT_EQ(body, c.body);
    }
}

TEST_F(SalesStatisticsTest, FirstTenByQuantityKeepsNineLinesAndARemainderOfEveryColumn) {
    const std::string mm = IntToStrZero(WorkingPeriod.Month, 2);
    // Twelve customers, each buying eleven items: item i in quantity i at 10.
    std::vector<Doc> docs;
    // Item i is bought by customer c in quantity i + c, so customer 1 buys 2 to 12 pieces and
    // customer 12 buys 13 to 23. A customer's total is 66 + 11 * c, from 77 up to 198. No two
    // totals are equal, nor two lines of one customer, so the order by quantity is fully
    // determined.
    for (std::int16_t c = 1; c <= 12; ++c) {
        Doc d{c, 61, c, 100 + WorkingPeriod.Month, {}};
        for (int i = 1; i <= 11; ++i)
            d.lines.push_back({kItems[i - 1], static_cast<double>(i + c), 10});
        docs.push_back(d);
    }
    WriteDocuments("0", mm, docs);
    // Range 1 cuts the list to the first ten and sort 1 ranks by quantity. The unit stays 0, which
    // gives the remainder line the seven columns read below.
    StatParams.range = 1;
    StatParams.sort = 1;
    const auto body = Body(Run());
    int groups = 0, remainders = 0;
    for (const std::string& line : body) {
        // The label is six characters long, so the columns start right after it. For customer 12
        // the two smallest lines are 13 and 14 pieces: quantity 27, sales 270, purchase 135,
        // profit 135.
        if (line.find("zbytek") != std::string::npos) {
            ++remainders;
            // The two smallest lines of the group, every column summed: for
            // customer c quantities 1 + c and 2 + c at 10 and at 5.
            std::istringstream in(line.substr(line.find("zbytek") + 6));
            double q, price, sales, cost, purchase, profit, percent;
            in >> q >> price >> sales >> cost >> purchase >> profit >> percent;
            // The checks compare each column with the quantity of its own line, so they hold for
            // whichever customer the remainder belongs to. A column left out of the sum, or taken
            // from one line only, would break the ratio.
            EXPECT_DOUBLE_EQ(sales, q * 10);
            EXPECT_DOUBLE_EQ(purchase, q * 5);
            EXPECT_DOUBLE_EQ(profit, q * 5);
            EXPECT_DOUBLE_EQ(percent, 100);
        }
    }
    for (std::size_t i = 0; i + 1 < body.size(); ++i)
        if (body[i].starts_with("----") && !body[i + 1].empty() && body[i + 1][0] != '-' &&
            body[i + 1].find("zbytek") == std::string::npos && i > 0 &&
            body[i - 1].find("zbytek") != std::string::npos)
            ++groups;
    // Twelve customers give ten remainder lines, so the limit acts on the customers as well as on
    // the lines within one.
    EXPECT_EQ(remainders, 10) << testing::Joined(body);
    // The largest customer (12) comes first with its largest line first.
    ASSERT_GE(body.size(), 3u);
    // body[0] is the dashed rule that opens the group, so the first detail line is body[1].
    EXPECT_NE(body[1].find("  12 "), std::string::npos) << body[1];
    // The largest line of customer 12 is item 11, with 11 + 12 = 23 pieces.
    EXPECT_NE(body[1].find("23.00"), std::string::npos) << body[1];
    int detail = 0;
    // Counts from behind the opening rule to the first remainder line. Nine detail lines and the
    // remainder together make the ten lines of a group.
    for (std::size_t i = 1; i < body.size() && body[i].find("zbytek") == std::string::npos; ++i)
        ++detail;
    EXPECT_EQ(detail, 9);
}

// Esc in the progress window while the documents are selected: the
// selection stops at the document it has reached.
TEST_F(SalesStatisticsTest, ACancelInTheProgressWindowStopsTheSelection) {
    const std::string mm = IntToStrZero(WorkingPeriod.Month, 2);
    std::vector<Doc> docs;
    for (std::int16_t c = 1; c <= 5; ++c)
        docs.push_back(
            {c, 61, c, 100 + WorkingPeriod.Month, {{kItems[0], 1, 10}, {kItems[1], 2, 10}}});
    WriteDocuments("0", mm, docs);
    // The whole table is copied because two of its members are replaced below by lambdas that
    // refer to local variables of this test.
    const ProgressWindowCallTable saved = ProgressWindowCalls;
    std::vector<std::int32_t> positions;
    bool atFirst = false;
    // Records each position reported and notes when position 1 is reached. The flag is only ever
    // set, so the cancel request stays on once it has been raised.
    ProgressWindowCalls.setPos = [&](std::int32_t n) {
        positions.push_back(n);
        atFirst = atFirst || n == 1;
    };
    // Esc pressed while the first document is selected.
    ProgressWindowCalls.cancelled = [&atFirst] { return atFirst; };
    TStatisticsReport report("Rekapitulace odbytu");
    // Only the preparation is run, since the selection of documents takes place there and nothing
    // needs to be printed.
    report.PrepareData();
    // Restored before the checks: a failing ASSERT leaves the test at once, and the table would
    // keep lambdas that refer to variables no longer alive.
    ProgressWindowCalls = saved;
    ASSERT_FALSE(positions.empty());
    // The file holds five documents, so a selection that ignored the request would have gone on to
    // report positions above 1.
    EXPECT_EQ(positions.back(), 1) << ::testing::PrintToString(positions);
}

TEST_F(SalesStatisticsTest, Site201HeadsThePageWithTheChosenWarehouses) {
    // The warehouse head is printed at this site, so the code has to be in place before a report
    // runs.
    SiteCode = "201";
    {
        // The warehouse file is replaced, not extended, so the list holds exactly the two
        // warehouses that the first case expects.
        std::ofstream out(HostPath(WarehouseFileName()), std::ios::binary | std::ios::trunc);
        for (const auto& [code, name] :
             {std::pair{"01/001", "Hlavni"}, std::pair{"01/002", "Prodejna"}}) {
            // Zeroed first, because the record is written out as raw bytes and the fields not
            // assigned here would otherwise hold chance values.
            WarehouseFileRecord r{};
            r.code.Assign(code, true);
            r.name.Assign(name, true);
            out.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
    }
    // The list is kept in memory, so it is dropped and built again after the file is written. The
    // code "01/001" then appears in the printed heads as 1001.
    FreeWarehouseList();
    CreateWarehouseList();
    const int m = WorkingPeriod.Month;
    // The same sales at stations "0" and "1".
    for (const char* letter : {"0", "1"})
        WriteDocuments(letter, IntToStrZero(m, 2),
                       {{1, 61, 7, 100 + m, {{"100", 2, 10}, {"100", 1, 10, kDocMovement, 1002}}}});
    struct Term {
        int field;  // in the condition's fields with the station: 0 "Stanice", 1 "Sklad"
        const char* value;
    };
    // One choice of warehouses and the head it must print. A single warehouse is shown with its
    // name after "pro sklad", while several are shown as numbers alone after "pro sklady:".
    struct Case {
        std::vector<Term> terms;
        int unit;
        std::vector<std::string> head;  // from the warehouses' head to the rule
    } cases[] = {
        // No warehouse chosen: every one of the list; "koruny" has no upper
        // head, a blank line stands for it.
        {{},
         0,
         {"pro sklady: 1001, 1002", "",
          " CIF skl.pol.   n á z e v                        množství prod.cena       tržba  nák.cena       nákup        zisk        %"}},
        {{{1, "1002"}},
         1,
         {"pro sklad 1002 Prodejna", "",
          " CIF skl.pol.   n á z e v                          množství"}},
        {{{1, "1001"}, {1, "1002"}},
         1,
         {"pro sklady: 1001, 1002", "",
          " CIF skl.pol.   n á z e v                          množství"}},
        // A station term stands for a warehouse; station 1 shows as 0.
        {{{0, "1"}},
         1,
         {"pro sklad 0", "", " CIF skl.pol.   n á z e v                          množství"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.front());
        StatParams = PresetStatisticsParams(m);
        StatParams.unit = static_cast<std::uint16_t>(c.unit);
        // The report comes before the condition fields because they are made for this very object.
        // For the same reason the run below uses it directly and does not go through Run(), which
        // would build another report.
        TStatisticsReport report("Rekapitulace odbytu");
        CondFieldList fields = StatisticsConditionFields(report, true);
        // ActiveCondition is global, so it is set up afresh in each pass; the terms of the
        // previous case would otherwise add to the warehouses chosen here.
        InitCondition(ActiveCondition, fields, true);
        if (c.terms.empty()) ActiveCondition.terms.reset();  // no condition: every record
        // Terms are joined by "or" and the last one closes the list: for 1001 and 1002 the links
        // are kLinkOr, then kLinkEnd. A record belongs to one warehouse, so joining them by "and"
        // would select nothing.
        for (std::size_t i = 0; i < c.terms.size(); ++i)
            AddCondTerm(ActiveCondition, static_cast<std::int16_t>(c.terms[i].field), kRelEqual,
                        i + 1 < c.terms.size() ? kLinkOr : kLinkEnd,
                        c.terms[i].field == 0 ? 'S' : 'L', c.terms[i].value);
        const auto lines = testing::RunToLines(report);
        // The search text is the common start of "pro sklad <n>" and "pro sklady:", so it finds
        // either form.
        const std::size_t at = testing::IndexOf(lines, "pro sklad");
        // Strictly less, because the line after the head is read as well, to check that the rule
        // follows it.
        ASSERT_LT(at + c.head.size(), lines.size()) << testing::Joined(lines);
        const std::vector<std::string> head(
            lines.begin() + static_cast<std::ptrdiff_t>(at),
            lines.begin() + static_cast<std::ptrdiff_t>(at + c.head.size()));
        EXPECT_EQ(head, c.head) << testing::Joined(lines);
        EXPECT_EQ(lines[at + c.head.size()].find_first_not_of('='), std::string::npos)
            << testing::Joined(lines);
        // Closes what InitCondition opened, and only after the run, since the report takes its
        // warehouses from the condition.
        DoneCondition(ActiveCondition);
    }
}

// Divisors of zero must not spoil the line: the unit prices print as 0.00, the percentage is left
// blank, and the width stays the same so that the columns below one another still line up.
TEST(SalesStatisticsColumns, ZeroQuantityAndZeroBase) {
    StatSettings p{};
    StatValues v;
    v.v[1] = 50;  // sales without quantity or purchase
    v.v[3] = 50;
    const std::string crowns = StatisticsValueColumns(p, v);
    EXPECT_EQ(crowns.size(), 75u);
    EXPECT_EQ(crowns.substr(0, 20), "      0.00      0.00") << "zero quantity, zero unit prices";
    // The percentage takes the last nine of the 75 characters, from position 66 on.
    EXPECT_EQ(crowns.substr(66), std::string(9, ' ')) << "purchase base 0: no percentage";
    // With base 1 the profit is measured against sales, which are not zero here: 50 / 50 gives
    // 100.00.
    p.profitBase = 1;
    EXPECT_EQ(StatisticsValueColumns(p, v).substr(66), "   100.00");
    // Keeps the text and the declared width in step for the other units; the values are all zero
    // because only the length matters.
    for (int unit : {1, 2, 3}) {
        p.unit = static_cast<std::uint16_t>(unit);
        EXPECT_EQ(static_cast<int>(StatisticsValueColumns(p, StatValues{}).size()),
                  StatisticsColumnsWidth(unit));
    }
}

// The months are a bit set with January in the lowest bit. With working month 4, cumulation (unit
// 2) replaces the chosen March, 0b100, by January to April, 0b1111; the other units leave the
// choice alone, even one with gaps such as 0b101. Discounts stay only with unit 0.
TEST(SalesStatisticsParams, CumulationChoosesTheYearToDateAndDiscountsNeedCrowns) {
    struct Case {
        std::uint16_t unit, months, discounts;
        std::uint16_t wantMonths, wantDiscounts;
    } cases[] = {
        {0, 0b100, 1, 0b100, 1},
        {1, 0b100, 1, 0b100, 0},
        {2, 0b100, 1, 0b1111, 0},
        {3, 0b101, 1, 0b101, 0},
    };
    for (const Case& c : cases) {
        StatSettings p{};
        p.unit = c.unit;
        p.months = c.months;
        p.byDiscounts = c.discounts;
        AdjustStatisticsParams(p, 4);
        EXPECT_EQ(p.months, c.wantMonths) << c.unit;
        EXPECT_EQ(p.byDiscounts, c.wantDiscounts) << c.unit;
    }
    // Month 4 sits in bit 3, so April alone is 0b1000.
    EXPECT_EQ(PresetStatisticsParams(4).months, 0b1000);
}

TEST_F(SalesStatisticsTest, ParameterSetsAreSavedAskedOverAndDeleted) {
    TParametryStaDlg dialog(WorkingPeriod.Month);
    StatSettings params = PresetStatisticsParams(WorkingPeriod.Month);
    params.unit = 3;
    params.summing = 5;
    params.byWarehouses = 1;
    dialog.SetRecord(params);
    // Types a name into the editable list and calls the button's handler directly, so the dialog
    // is never shown. The words saved are those last put in by SetRecord.
    auto save = [&](const char* name) {
        dialog.Sestava->setEditText(QString::fromUtf8(name));
        dialog.UlozitBtnClick();
    };
    // A set name becomes a file name in the data directory, so one that contains a path is
    // refused.
    save("..\\Rocni");
    save("");
    // One message for each refused save. The assertion must stop the test here, because the next
    // two lines index into boxes_.
    ASSERT_EQ(boxes_.size(), 2u) << testing::Joined(boxes_);
    EXPECT_EQ(boxes_[0], "Špatné jméno sestavy."_win.str());
    EXPECT_EQ(boxes_[1], "Zadejte jméno sestavy."_win.str());
    save("Rocni");
    const std::string file = HostPath(StatisticsSetFileName("Rocni"));
    // Eleven words of two bytes each, with no header.
    ASSERT_EQ(std::filesystem::file_size(file), 22u);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Parametry pro sestavu: Rocni"));
    // Python's struct reads the words back in the dialog's order.
    QProcess python;
    // An independent reader checks the layout, so a mistake shared by the program's own write and
    // read functions would still show. The format asks for eleven unsigned 16-bit words, low byte
    // first and without padding, and unpack fails on any other length than 22 bytes.
    python.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral(
             "import struct,sys;print(struct.unpack('<11H',open(sys.argv[1],'rb').read()))"),
         QString::fromStdString(file)});
    ASSERT_TRUE(python.waitForFinished(10000));
    // The months come first, then unit 3 and summing 5; byWarehouses is the tenth word.
    EXPECT_EQ(python.readAllStandardOutput().trimmed().toStdString(),
              "(" + std::to_string(params.months) + ", 3, 5, 0, 0, 0, 0, 0, 0, 1, 0)");
    // The saved name has joined the list, while the two refused ones have not.
    EXPECT_EQ(dialog.Sestava->count(), 1);
    // Overwriting asks; "No" keeps the file and the list.
    boxes_.clear();
    answer_ = kResultNo;
    // Differs from the 3 already in the file, so an overwrite in spite of the "No" would show when
    // the set is read back.
    params.unit = 1;
    dialog.SetRecord(params);
    save("Rocni");
    StatSettings read{};
    ASSERT_TRUE(ReadStatisticsSet("Rocni", read));
    EXPECT_EQ(read.unit, 3);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0], "Sestava \"Rocni\" již existuje. Mám ji přepsat?"_win.str());
    EXPECT_EQ(boxes_[1], "Zadejte jiné jméno a opakujte."_win.str());
    EXPECT_EQ(dialog.Sestava->count(), 1);
    // Choosing the set shows its words; deleting it removes file and entry.
    TParametryStaDlg second(WorkingPeriod.Month);
    // A new dialog finds the set on disk, independently of the list held by the first one.
    ASSERT_EQ(second.Sestava->count(), 1);
    second.SestavaClick(0);
    StatSettings shown{};
    second.GetRecord(shown);
    // The 5 can only come from the file, since this dialog was never given a record with
    // SetRecord.
    EXPECT_EQ(shown.summing, 5);
    // The answer still stands at "No" from the overwriting step and has to be turned back before
    // the deletion.
    answer_ = kResultYes;
    second.Sestava->setEditText(QStringLiteral("Rocni"));
    second.ZrusBtnClick();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(second.Sestava->count(), 0);
}

}  // namespace
}  // namespace kavlen
