/*
 * Loads the code lists from small tables written for each test and checks which lists exist under
 * which switches, how performance links are read, and that saved changes come back after a reload.
 * The loading runs without a form; only the saving test shows one. All results sit in global
 * pointers and switches, so the fixture has to free and reset them between tests.
 */
#include "windows/codelists/code_list_loading.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "codelists/accounting/codelist_test_fixture.h"
#include "codelists/accounting/performance_links.h"
#include "codelists/accounting/posting_bindings.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/own_lists/movement_types.h"
#include "codelists/own_lists/payment_forms.h"
#include "core/param_files.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;
using codelist_test::WriteRdaTable;

class CodeListLoadingTest : public testing::AccountingTablesTest {
protected:
    void SetUp() override {
        AccountingTablesTest::SetUp();
        std::filesystem::create_directories(HostPath("F:\\FIRMA"));
        ParamRecord() = TParamRecord{};
        // Movement type 50 and material group 10 recur in the tables below, so the tests can
        // follow the same pair through the bindings, the account map and the natural accounts.
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY03",
                                  {{"DP", kRdaText, 2}, {"MS1", kRdaText, 2}, {"MS2", kRdaText, 2}},
                                  {{"50", "10", "10"}}));
        ASSERT_TRUE(
            WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY05",
                          {{"MS1", kRdaText, 2}, {"MS2", kRdaText, 2}, {"SUAU", kRdaText, 6}},
                          {{"10", "10", "131000"}}));
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "VAZBY06",
                                  {{"DP", kRdaText, 2},
                                   {"MS1", kRdaText, 2},
                                   {"MS2", kRdaText, 2},
                                   {"SUAU", kRdaText, 6}},
                                  {{"50", "10", "10", "501000"}}));
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY03",
                                  {{"MS", kRdaText, 2}, {"N03", kRdaText, 30}}, {{"10", "Zbozi"}}));
        ASSERT_TRUE(WriteRdaTable("F:\\QD\\", "F:\\VJ\\", "NAZVY19",
                                  {{"VYK", kRdaText, 3}, {"N19", kRdaText, 20}},
                                  {{"005", "Vykon pet"}}));
    }
    void TearDown() override {
        // The lists and switches are globals and would otherwise carry over into the next test.
        FreeAllCodeLists();
        OptionalCodeListOff = {};
        SingleEntryBookkeeping = false;
        AccountingTablesTest::TearDown();
    }
};

TEST_F(CodeListLoadingTest, SingleEntryBooksReadNoPostingListsAndSwitchesLeaveListsOut) {
    struct Case {
        bool singleEntry, singlePlant;
        int off;  // optional list switched off; 0 none
    };
    // The cases are plain double entry, single entry, and single-plant mode with the payment forms
    // (list 8) switched off.
    for (const Case& c : {Case{false, false, 0}, Case{true, false, 0}, Case{false, true, 8}}) {
        SingleEntryBookkeeping = c.singleEntry;
        SinglePlantMode = c.singlePlant;
        OptionalCodeListOff = {};
        if (c.off) OptionalCodeListOff[static_cast<std::size_t>(c.off)] = true;
        RunCodeListLoading(nullptr);
        const bool posting = !c.singleEntry;
        EXPECT_EQ(PostingBindings != nullptr, posting) << c.singleEntry;
        EXPECT_EQ(MSAccountMap != nullptr, posting);
        // VAZBY06 is there in each case, so its absence cannot be the reason for a null list; the
        // mode alone decides.
        EXPECT_EQ(NaturalAccounts != nullptr, posting && !c.singlePlant)
            << "single plant: natural accounts only on option";
        EXPECT_EQ(ChartOfAccounts != nullptr, posting);
        if (posting) {
            EXPECT_TRUE(PostingBindings->Covers(50, 10));
            EXPECT_EQ(MSAccountMap->AccountOf(10), 131000);
        }
        EXPECT_NE(CostStructure, nullptr);
        EXPECT_TRUE(MSNames && MSNames->Exists(10));
        EXPECT_NE(SeznamDP, nullptr);
        EXPECT_NE(BankAccounts, nullptr);
        // No switch is set for list 5 here: in single-plant mode its loader itself does nothing.
        EXPECT_EQ(Performances != nullptr, !c.singlePlant) << "never in single-plant mode";
        EXPECT_EQ(UhradyFak != nullptr, c.off != 8);
        EXPECT_NE(VykonSklPol, nullptr);
        // Needed between the cases: a single-entry run never touches PostingBindings, so the list
        // from the first case would still be there in the second and fail the check for null.
        FreeAllCodeLists();
        EXPECT_EQ(PostingBindings, nullptr);
        EXPECT_EQ(SeznamDP, nullptr);
    }
    SinglePlantMode = false;
}

TEST_F(CodeListLoadingTest, PerformanceLinksLoadOnceEachAndNameThePerformance) {
    // The third line equals the first, so two links remain of three. Code 007 has no name in
    // NAZVY19, but its link is kept all the same.
    testing::WriteFileBytes(
        HostPath(PerformanceLinkFileName()),
        "005  123000000000000\r\n007  777000000000000\r\n005  123000000000000\r\n");
    RunCodeListLoading(nullptr);
    ASSERT_EQ(VykonSklPol->Count(), 2) << "an equal line once";
    std::string line;
    VykonSklPol->GetText(0, line);
    // The link file holds only the code and the digits; the name comes from the NAZVY19 row for
    // 005.
    EXPECT_EQ(line, "  005 Vykon pet        123000000000000");
    TLookupVyk performances;
    // NAZVY19 has one row, so the look-up has one line, however many links were read.
    ASSERT_EQ(performances.Count(), 1);
    EXPECT_EQ(performances.LineAt(0), " 005 " + PadRight(20, "Vykon pet"));
}

TEST_F(CodeListLoadingTest, SavingWritesThePostingListsTheMaintenanceChanged) {
    RunCodeListLoading(nullptr);
    ASSERT_TRUE(PostingBindings->Covers(50, 10));
    // The three changes are made in memory only, one for each file the saving has to write. Group
    // 11 is not in the fixture, so finding it later shows that a new name was stored too.
    PostingBindings->SetRevenueAccount(604010);
    MSAccountMap->nodes[0].account = 132000;
    MSNames->SetName(11, "Vyrobky");
    // A leftover index beside the table; saving VAZBY05 must remove it, since it would no longer
    // match the new records.
    testing::WriteFileBytes(HostPath("F:\\VJ\\VAZBY05.X__"), "old index");
    SaveCodeListsWithForm(nullptr);
    EXPECT_FALSE(std::filesystem::exists(HostPath("F:\\VJ\\VAZBY05.X__")));
    // Freeing and loading again makes sure the values checked below were read from the files and
    // not left in memory.
    FreeAllCodeLists();
    RunCodeListLoading(nullptr);
    ASSERT_TRUE(PostingBindings->Covers(50, 10));
    EXPECT_EQ(PostingBindings->RevenueAccount(), 604010) << "KVC03.DAT";
    EXPECT_EQ(MSAccountMap->AccountOf(10), 132000) << "VAZBY05";
    EXPECT_TRUE(MSNames->Exists(11)) << "NAZVY03";
}

}  // namespace
}  // namespace kavlen
