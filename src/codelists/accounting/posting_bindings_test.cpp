/*
 * Checks the posting bindings and the account assignment built on them against small tables
 * written to disk for each test. The base fixture offers WriteBindings, which writes VAZBY03 and
 * VAZBY05 and loads them into the program-wide objects; the derived fixture adds warehouses and
 * movement types and calls it during set-up. The tests then look up rules, save and reread them,
 * or pass document lines through AssignLineAccounts and compare accounts and messages. Since the
 * objects and settings are global, the tear-down has to reset them for the next test.
 */
#include "codelists/accounting/posting_bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/files/system_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/codelist_test_fixture.h"
#include "codelists/accounting/line_accounts.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/warehouses.h"
#include "core/param_files.h"
#include "core/program/document_record.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;

// A copy of a packed field, for the comparisons.
template <class T>
T V(T value) {
    // The comparison macros take their arguments by reference, which a packed field cannot be
    // bound to; passing by value gives them an ordinary object.
    return value;
}
using codelist_test::WriteRdaTable;

// There is no VM column here, so saving also runs through the branch that skips a field the table
// lacks.
const std::vector<RdaColumn> kVazby03 = {
    {"DP", kRdaText, 2},     {"MS1", kRdaText, 2},  {"MS2", kRdaText, 2}, {"VYK1", kRdaText, 3},
    {"VYK2", kRdaText, 3},   {"VYK", kRdaText, 3},  {"PPS", kRdaText, 1}, {"ZSUAU1", kRdaText, 6},
    {"ZSUAU2", kRdaText, 6}, {"ZSUAU", kRdaText, 6}};
const std::vector<RdaColumn> kVazby05 = {
    {"MS1", kRdaText, 2}, {"MS2", kRdaText, 2}, {"SUAU", kRdaText, 6}, {"VYPOCT", kRdaText, 1}};

// Set-up leaves the bindings unloaded; a test needing them calls WriteBindings, while others fill
// their own local objects.
class PostingBindingTest : public testing::AccountingTablesTest {
protected:
    void TearDown() override {
        // Deleting a null pointer does nothing, so this also suits tests that never loaded the
        // bindings. Setting null afterwards keeps the next test from using or deleting a freed
        // object.
        delete PostingBindings;
        PostingBindings = nullptr;
        delete MSAccountMap;
        MSAccountMap = nullptr;
        FreeMovementTypes();
        FreeWarehouseList();
        // The derived fixture changes this global setting, so it goes back to its defaults here.
        ItemKeyConfig = {};
        AccountingTablesTest::TearDown();
    }
    void SetUp() override {
        AccountingTablesTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
    }
    void WriteBindings() {
        // The rows cover a span of three groups with a blank counter account, a DP of 0 that
        // loading must drop, two rules of DP 20 that differ in group and second performance (7 and
        // 0), and a rule of DP 50 limited to performances 100 to 199.
        ASSERT_TRUE(WriteRdaTable(
            "F:\\QD\\", "F:\\VJ\\", "VAZBY03", kVazby03,
            {{"40", "10", "12", "  0", "  0", "  7", "5", "111000", "222000", "      "},
             {" 0", " 1", " 1", "  0", "  0", "  0", "0", "000000", "000000", "000000"},
             {"20", "10", "10", "  0", "  0", "  7", "0", "   111", "   222", "504000"},
             {"20", "11", "11", "  0", "  0", "  0", "0", "   111", "   222", "504000"},
             {"60", "10", "10", "  0", "  0", "  9", "0", "   311", "   604", "604000"},
             {"50", "10", "10", "100", "199", "  0", "0", "     1", "     2", "501000"}}));
        // One range, 10 to 12, leaves group 7 uncovered for the tests of a missing stock account.
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY05", kVazby05,
                                  {{"10", "12", "131000", "3"}}));
        // Init reads the tables once, so they have to be on disk before this point.
        PostingBindings = new TPostingBindings;
        PostingBindings->Init();
        MSAccountMap = new TMSAccountMap;
        MSAccountMap->Init();
    }
};

TEST_F(PostingBindingTest, RowsSplitByGroupAndDigitsTheAccountingSystemKeepsSurviveASave) {
    WriteBindings();
    ASSERT_EQ(PostingBindings->Rules(40).size(), 3u) << "MS 10..12";
    EXPECT_TRUE(PostingBindings->Rules(0).empty()) << "DP 0 dropped";
    // DP 42 falls back on 40; 44 has no fallback.
    ASSERT_TRUE(PostingBindings->Covers(42, 11));
    // DP 42 has no rows, so the hit is the rule of DP 40 split off for group 11.
    EXPECT_EQ(PostingBindings->CurrentRule()->groupFrom, 11);
    EXPECT_FALSE(PostingBindings->Covers(44, 11));
    EXPECT_FALSE(PostingBindings->Covers(40, 13));
    // A blank counter account reads as 000000: the rule's own pair, no second posting.
    ASSERT_TRUE(PostingBindings->Covers(40, 10));
    // The flag for an issue makes no difference here, because a zero counter account bypasses it.
    const RuleAccountSet own = PostingBindings->RuleAccounts(131000, false);
    EXPECT_EQ(own.md1, 111000);
    EXPECT_EQ(own.dal1, 222000);
    EXPECT_EQ(own.md2, 0);
    EXPECT_EQ(own.dal2, 0);
    ASSERT_TRUE(PostingBindings->Covers(20, 10));
    // The group account 131000 takes the debit side of a receipt and the counter account 504000
    // the other; the rule's own pair moves to the second posting.
    const RuleAccountSet receipt = PostingBindings->RuleAccounts(131000, true);
    EXPECT_EQ(receipt.md1, 131000);
    EXPECT_EQ(receipt.dal1, 504000);
    EXPECT_EQ(receipt.md2, 111);
    // The same current rule serves again without a new lookup; as an issue it has the two accounts
    // exchanged.
    EXPECT_EQ(PostingBindings->RuleAccounts(131000, false).md1, 504000);
    EXPECT_EQ(MSAccountMap->AccountOf(11), 131000);
    EXPECT_EQ(MSAccountMap->AccountOf(7), 7) << "no range: the group itself";

    // The revenue account of a rule goes to KVC03.DAT and back.
    ASSERT_TRUE(PostingBindings->Covers(40, 12));
    // Acts on the rule for group 12 that Covers has just made current. It is the only rule given a
    // revenue account, so the file must come out exactly one record long.
    PostingBindings->SetRevenueAccount(604012);
    ASSERT_TRUE(SaveRuleRevenueAccounts(*PostingBindings));
    EXPECT_EQ(testing::ReadFileBytes(HostPath(RuleRevenueFileName())).size(),
              sizeof(RuleRevenueRecord));

    // A leftover index is planted so that its removal by Save can be seen.
    testing::WriteFileBytes(HostPath("F:\\VJ\\VAZBY03.X__"), "stale");
    PostingBindings->Save();
    MSAccountMap->Save();
    EXPECT_FALSE(std::filesystem::exists(HostPath("F:\\VJ\\VAZBY03.X__")))
        << "the old index goes with the old table";
    // A separate object proves that the values come from the rewritten table and not from memory.
    TPostingBindings reread;
    reread.Init();
    // Saving writes the split rules as they are held, one row per group, and does not join them
    // into 10 to 12 again; rereading must still give three.
    ASSERT_EQ(reread.Rules(40).size(), 3u) << "three rows written";
    EXPECT_EQ(reread.Rules(40)[2].pps, 5);
    EXPECT_EQ(reread.Rules(40)[1].secondPerformance, 7);
    EXPECT_EQ(reread.Rules(40)[0].counterAccount, "000000");
    EXPECT_EQ(reread.Rules(50)[0].performanceTo, 199);
    // Revenue accounts are not part of VAZBY03, so they are loaded separately, after Init has
    // supplied the rules they attach to.
    LoadRuleRevenueAccounts(reread);
    ASSERT_TRUE(reread.Covers(40, 12));
    EXPECT_EQ(reread.RevenueAccount(), 604012);
    TMSAccountMap map;
    map.Init();
    ASSERT_EQ(map.nodes.size(), 1u);
    EXPECT_EQ(map.nodes[0].vypoct, 3) << "VYPOCT carried";
    EXPECT_EQ(map.nodes[0].account, 131000);
}

TEST_F(PostingBindingTest, RulesPutBackByTheEditorPutAPerformanceRangeBeforeTheRuleForAny) {
    TPostingBindings bindings;
    PostingRule any, range;
    any.revenueAccount = 1;
    range.performanceFrom = 100;
    range.performanceTo = 199;
    range.revenueAccount = 2;
    // The general rule goes in first on purpose. The range starting at 100 must still land before
    // it, as 0 is not above 100, and group 3 before both, giving 3 any, 5 from 100, 5 any.
    bindings.Insert(50, 5, any);
    bindings.Insert(50, 5, range);
    bindings.Insert(50, 3, any);
    ASSERT_TRUE(bindings.CoversPerformance(50, 5, 150));
    EXPECT_EQ(bindings.RevenueAccount(), 2);
    // 300 lies outside 100 to 199, so the search passes the range and reaches the general rule.
    ASSERT_TRUE(bindings.CoversPerformance(50, 5, 300));
    EXPECT_EQ(bindings.RevenueAccount(), 1);
    EXPECT_EQ(bindings.Rules(50)[0].groupFrom, 3);
    PostingRule out;
    // Of the two rules for group 5 the first in the list, the range, is taken out; the general one
    // stays.
    ASSERT_TRUE(bindings.Extract(50, 5, out));
    EXPECT_EQ(out.revenueAccount, 2);
    // The search stops at the remaining rule of group 5, which starts above 4, so nothing is
    // removed.
    EXPECT_FALSE(bindings.Extract(50, 4, out));
}

TEST_F(PostingBindingTest, NaturalAccountsAreFoundInKeyOrderByTypeGroupAndPerformance) {
    // The first row has the higher key and the last two are equal, which tests both the sorting
    // and the dropping of duplicates.
    ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY06",
                              {{"DP", kRdaText, 2},
                               {"MS1", kRdaText, 2},
                               {"MS2", kRdaText, 2},
                               {"VYK1", kRdaText, 3},
                               {"VYK2", kRdaText, 3},
                               {"SUAU", kRdaText, 6},
                               {"PSU", kRdaText, 1}},
                              {{"50", "10", "20", "100", "199", "  5011", "1"},
                               {"50", "05", "20", "000", "999", "501200", "2"},
                               {"50", "05", "20", "000", "999", "501200", "2"}}));
    TNaturalAccounts natural;
    natural.Init();
    ASSERT_EQ(natural.rows.size(), 2u) << "an equal row once";
    // The parts are DP 50, groups 10 and 20, performances 100 and 199, account 005011 and PSU 1,
    // together 19 characters.
    EXPECT_EQ(natural.rows[1],
              "501020100199005011"
              "1")
        << "leading blanks of SUAU read as zeros";
    std::int32_t account = 0;
    int psu = 0;
    // Group 12 with performance 150 fits both rows, so the result depends on the key order:
    // 5005... sorts before 5010...
    ASSERT_TRUE(natural.Find(50, 12, 150, account, psu));
    EXPECT_EQ(account, 501200) << "the lower key first";
    EXPECT_EQ(psu, 2);
    // Group 5 and performance 999 are the outer ends of the row's ranges, which count as inside.
    ASSERT_TRUE(natural.Find(50, 5, 999, account, psu));
    // Group 21 is one past the upper end of both rows, and the next line asks for a DP that no row
    // has.
    EXPECT_FALSE(natural.Find(50, 21, 150, account, psu));
    EXPECT_FALSE(natural.Find(51, 12, 150, account, psu));
    EXPECT_EQ(natural.AccountAt(1), 5011);
}

MovementTypeRecord Type(int code, int characteristic) {
    MovementTypeRecord r;
    r.code = static_cast<std::uint16_t>(code);
    r.name.Assign("Druh " + std::to_string(code), true);
    r.characteristic = static_cast<std::uint16_t>(characteristic);
    return r;
}

class LineAccountTest : public PostingBindingTest {
protected:
    // Files come before the calls that read them: the warehouse file before CreateWarehouseList
    // and KVC01.DAT before LoadMovementTypes.
    void SetUp() override {
        PostingBindingTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        // The parameter record is global, so values set by an earlier test are wiped first.
        ParamRecord() = TParamRecord{};
        ItemKeyConfig.iniMaterialGroupStorage = 2;  // the group of the warehouse
        std::string warehouses;
        // Groups 10 and 11 have a stock account in VAZBY05 and 7 has none. The lines name these
        // warehouses by number, 1001 for 01/001.
        for (auto [code, group] :
             {std::pair{"01/001", 10}, std::pair{"01/002", 7}, std::pair{"01/003", 11}}) {
            WarehouseFileRecord w;
            w.code.Assign(code, true);
            w.materialGroup = static_cast<std::uint8_t>(group);
            // The file is the plain sequence of record bytes, without a header.
            warehouses.append(reinterpret_cast<const char*>(&w), sizeof w);
        }
        testing::WriteFileBytes(HostPath(WarehouseFileName()), warehouses);
        CreateWarehouseList();
        std::string types;
        for (MovementTypeRecord r : {Type(20, 1), Type(60, 5), Type(50, 0)})
            types.append(reinterpret_cast<const char*>(&r), sizeof r);
        testing::WriteFileBytes(HostPath("F:\\FIRMA\\KVC01.DAT"), types);
        LoadMovementTypes();
        WriteBindings();
    }
    void TearDown() override {
        // The table of refusals ends with this mode switched on, so it must be switched off for
        // later tests.
        SinglePlantMode = false;
        PostingBindingTest::TearDown();
    }
    static DocumentRecord Line(int dp, std::int32_t warehouse, std::int16_t performance = 0) {
        DocumentRecord line{};
        line.flags = kDocMovement;
        line.movementType = static_cast<std::uint8_t>(dp);
        line.warehouse = warehouse;
        line.performance = performance;
        // The accounts and the word at 130 start with recognisable values, so a test can tell a
        // field that was overwritten, even with 0, from one left alone.
        line.accountMd1 = line.accountDal1 = 9;
        line.accountMd2 = 555;
        line.accountDal2 = 666;
        line.kindWord130 = 99;
        return line;
    }
};

TEST_F(LineAccountTest, AccountsSecondPostingPerformanceAndRefusals) {
    MessageBoxScript script;
    // Type 96 is accepted without a message, yet the preset accounts must not survive.
    DocumentRecord unposted = Line(96, 1001);
    EXPECT_TRUE(AssignLineAccounts(unposted, 0));
    // Combined with OR, the four accounts give 0 only if each of them is 0.
    EXPECT_EQ(
        unposted.accountMd1 | unposted.accountDal1 | unposted.accountMd2 | unposted.accountDal2, 0);
    EXPECT_TRUE(script.Boxes().empty());

    // A receipt on invoice: the rule's accounts and its second-posting performance.
    DocumentRecord receipt = Line(20, 1001);
    // Warehouse 1001 belongs to group 10, whose stock account is 131000; the rule for DP 20 and
    // that group supplies the rest, including second performance 7.
    ASSERT_TRUE(AssignLineAccounts(receipt, 0));
    EXPECT_EQ(V(receipt.accountMd1), 131000);
    EXPECT_EQ(V(receipt.accountDal1), 504000);
    EXPECT_EQ(V(receipt.accountMd2), 111);
    EXPECT_EQ(V(receipt.accountDal2), 222);
    EXPECT_EQ(V(receipt.kindWord130), 7);
    // Warehouse 1003 leads to group 11, whose rule has second performance 0, so the preset 99 must
    // give way to 0.
    DocumentRecord noPerformance = Line(20, 1003);
    ASSERT_TRUE(AssignLineAccounts(noPerformance, 0));
    EXPECT_EQ(V(noPerformance.kindWord130), 0)
        << "a rule without one writes 0, not the copied value";

    // A cash sale keeps its second posting and its cashier at 130.
    DocumentRecord cashSale = Line(60, 1001);
    // The rule for DP 60 carries 311, 604 and performance 9; none of them may replace what the
    // line already holds.
    cashSale.kindWord130 = 3;
    ASSERT_TRUE(AssignLineAccounts(cashSale, 0));
    EXPECT_EQ(V(cashSale.accountMd1), 604000);
    EXPECT_EQ(V(cashSale.accountDal1), 131000);
    EXPECT_EQ(V(cashSale.accountMd2), 555);
    EXPECT_EQ(V(cashSale.accountDal2), 666);
    EXPECT_EQ(V(cashSale.kindWord130), 3);
    EXPECT_TRUE(script.Boxes().empty());

    struct Case {
        int dp;
        std::int32_t warehouse;
        bool singlePlant;
        std::string message;  // empty: accepted
    };
    // The refusals are, in turn, a group without a stock account, a type without a rule, and
    // performance 300 outside 100 to 199. The last case repeats the third in single-plant mode,
    // where the performance does not stand in the way.
    for (const Case& c :
         {Case{20, 1002, false, "Materiálová skupina  7\rneexistuje!"_win},
          Case{55, 1001, false, "Materiálová skupina 10\rnezná pohyb 55"_win},
          Case{50, 1001, false, "Vazbu: DP 50, MS 10, výkon 300 nelze zúčtovat!"_win},
          Case{50, 1001, true, ""}}) {
        SinglePlantMode = c.singlePlant;
        // A fresh script for each case keeps the count of boxes to that case alone.
        MessageBoxScript boxes;
        DocumentRecord line = Line(c.dp, c.warehouse, 300);
        EXPECT_EQ(AssignLineAccounts(line, 0), c.message.empty()) << c.dp << " " << c.warehouse;
        if (c.message.empty()) {
            EXPECT_TRUE(boxes.Boxes().empty());
            // The stock account of group 10 stands on the credit side, as DP 50 is an issue.
            EXPECT_EQ(V(line.accountDal1), 131000);
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u) << c.dp;
            EXPECT_EQ(boxes.Boxes()[0].text, c.message);
        }
    }
}

TEST_F(LineAccountTest,
       ADifferenceLineTakesTheParameterRecordsBlockAndTheCostFieldsOnlyAfterPreassignment) {
    TParamRecord& p = ParamRecord();
    p.salesPostingSetting1 = 0;
    p.salesPostingSetting2 = 917;
    // The expected accounts 123800 and 501800 come from this block, while 131000 still comes from
    // the group's range in VAZBY05.
    const std::int32_t accounts[9] = {123800, 112800, 132800, 501800, 501800,
                                      504800, 123800, 112800, 132800};
    std::copy(std::begin(accounts), std::end(accounts), p.salesPostingAccounts);
    // A new line is built in each pass, so the cost fields of the second pass cannot hide a value
    // left by the first.
    for (bool done : {false, true}) {
        AccountPreassignmentDone = done;
        DocumentRecord line = Line(91, 1001);
        ASSERT_TRUE(AssignLineAccounts(line, 0));
        EXPECT_EQ(V(line.accountDal1), 131000);
        EXPECT_EQ(V(line.accountMd1), 123800);
        EXPECT_EQ(V(line.accountMd2), 501800);
        EXPECT_EQ(V(line.accountDal2), 123800);
        // Before preassignment both cost fields stay 0; afterwards the cost centre is 1 and the
        // performance 917, the value of salesPostingSetting2.
        EXPECT_EQ(V(line.costCentre), done ? 1 : 0);
        EXPECT_EQ(V(line.performance), done ? 917 : 0);
    }
    // The flag is global and the last pass left it set.
    AccountPreassignmentDone = false;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// The stamp shares the field accountDal2: the date fills the upper 16 bits, with the day in bits
// 16 to 20, the month in 21 to 24 and the years since 1980 from bit 25.
TEST(StampLineTest, TheLineGetsNowAsAFileDateTimeAndTheLoggedInCashier) {
    DocumentRecord line{};
    StampLine(line);
    EXPECT_EQ(line.machine, 0) << "no cashier list";
    const DosDate today = GetDate();
    // Unsigned, so that shifting right brings in zeros; from 2044 on, 64 years after 1980, the
    // date reaches the sign bit.
    const auto stamp = static_cast<std::uint32_t>(line.accountDal2);
    // The shift binds tighter than the mask, so 31 keeps the five bits of the day, and 15 below
    // the four of the month.
    EXPECT_EQ(stamp >> 16 & 31, today.day);
    EXPECT_EQ(stamp >> 21 & 15, today.month);
    EXPECT_EQ((stamp >> 25) + 1980, today.year);
}

}  // namespace
}  // namespace kavlen
