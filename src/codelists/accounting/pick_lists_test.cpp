/*
 * Runs the pick lists and the cost structure against small tables written for each test. The usual
 * path is to write the RDA tables, load the program-wide structure or chart, make the list, and
 * then compare its keys, the codes it accepts and the message boxes it raised. Site code, options
 * and selection are globals read while loading or while a list is made, so the order of those
 * steps is part of what is tested.
 */
#include "codelists/accounting/pick_lists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/codelist_test_fixture.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/program_options.h"
#include "core/program/site_switches.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/host_path.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;
using codelist_test::WriteRdaTable;

// Joins the keys in line order with a bar after each, so that the expected text shows the order
// and the leading blanks, as in "  5|  7|".
std::string Keys(const TLookupColl& list) {
    std::string s;
    for (int i = 0; i < list.Count(); ++i) s += std::string(list.KeyOfLine(list.LineAt(i))) + "|";
    return s;
}

class PickListTest : public testing::AccountingTablesTest {
protected:
    // Tests that put a new list into SeznamSkladu do not delete it themselves; it is released
    // here, before the base fixture takes down the rest.
    void TearDown() override {
        FreeWarehouseList();
        AccountingTablesTest::TearDown();
    }
    // Writes five combinations, one of them twice, and a single machine. VAZBY18 is not written,
    // so there are no plots. A failed ASSERT leaves only this helper, not the test that called it.
    void WriteCombinations() {
        ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "VAZBY19",
                                  {{"ZAV", kRdaText, 2},
                                   {"STR", kRdaText, 3},
                                   {"VYK", kRdaText, 3},
                                   {"ZAK", kRdaText, 4}},
                                  {{"01", "005", "010", "0100"},
                                   {"01", "007", "010", "0200"},
                                   {"02", "005", "020", "0300"},
                                   {"01", "005", "011", "0101"},
                                   {"01", "005", "010", "0100"}}));  // a duplicate
        // The machine code is padded with blanks on purpose: it must come out as 12 after
        // LoadTable has turned the blanks into zeros.
        ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "VAZBY20",
                                  {{"ZAV", kRdaText, 2},
                                   {"STR", kRdaText, 3},
                                   {"VYK", kRdaText, 3},
                                   {"STRJ", kRdaText, 4}},
                                  {{"01", "005", "010", "  12"}}));
    }
};

TEST_F(PickListTest, CostStructureLevelsFollowTheSelection) {
    WriteCombinations();
    LoadCostStructure();
    // Five records give four keys, as the repeated one is dropped.
    EXPECT_EQ(CostStructure->Combinations.size(), 4U);
    EXPECT_EQ(CostStructure->LevelList(1), (std::vector<std::string>{"   1", "   2"}));
    // For level 2 only the plant counts, so centre and performance may stay 0. Centre 005 of plant
    // 02 must not add a second 5.
    CostStructure->Select(1, 0, 0);
    EXPECT_EQ(CostStructure->LevelList(2), (std::vector<std::string>{"    5", "    7"}));
    CostStructure->Select(1, 5, 0);
    EXPECT_EQ(CostStructure->LevelList(3), (std::vector<std::string>{"   10", "   11"}));
    CostStructure->Select(1, 5, 10);
    // Job 0101 belongs to performance 011 and is left out. The code is two blanks and the number
    // in width 4.
    EXPECT_EQ(CostStructure->LevelList(4), (std::vector<std::string>{"   100"}));
    EXPECT_EQ(CostStructure->LevelList(5), (std::vector<std::string>{"    12"}));
    EXPECT_TRUE(CostStructure->LevelList(6).empty());

    // This site works without plants. The structure is loaded again because the plant is written
    // into the keys at loading; plants 01 and 02 then both become 00.
    SiteCode = "504";
    LoadCostStructure();
    EXPECT_EQ(CostStructure->LevelList(1), (std::vector<std::string>{"   0"}));
}

TEST_F(PickListTest, LevelPickListsCheckCodesAndAcceptZeroWhereAllowed) {
    WriteCombinations();
    // The centre is four characters wide here and three in VAZBY19; the name is still found,
    // because it is looked up by number.
    ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY02",
                              {{"STR", kRdaText, 4}, {"N02", kRdaText, 20}},
                              {{"0005", InputToKoi8("Dílna"_kam)}, {"0007", "Sklad"}}));
    LoadCostStructure();
    CostStructure->Select(1, 0, 0);
    MessageBoxScript boxes;
    TLookupPodStruk centres(1, 2, 1);
    EXPECT_EQ(Keys(centres), "  5|  7|");
    std::string note;
    centres.NameOfKey("5", note);
    // Only the first five characters are compared, so whatever follows the name in the description
    // does not matter.
    EXPECT_EQ(note.substr(0, 5), "Dílna"_kam.str());
    EXPECT_TRUE(centres.CheckKey("7"));
    EXPECT_FALSE(centres.CheckKey("9"));
    ASSERT_EQ(boxes.Boxes().size(), 1U);
    EXPECT_EQ(boxes.Boxes()[0].text, "Středisko neexistuje"_win.str());
    // Level 2 does not allow zero, so 0 is refused like an unknown centre. The box count was
    // checked before this line, since this refusal may add another box.
    EXPECT_FALSE(centres.CheckKey("0"));

    // VAZBY20 is still there after this. Level 5 is empty all the same, because the new structure
    // has a zero selection and its only machine lies under plant 1, centre 5, performance 10.
    FreeCostStructure();
    std::filesystem::remove(HostPath(VjDataDirectory + "VAZBY19.RDA"));
    LoadCostStructure();
    for (int level = 1; level <= 6; ++level) {
        TLookupPodStruk list(1, level, 1);
        EXPECT_EQ(list.Count(), 0) << level;
        // Zero passes for job orders, machines and plots even with no lines, and is refused for
        // plants, centres and performances.
        EXPECT_EQ(list.CheckKey("0"), level >= 4) << level;
    }
    SiteCode = "179";
    // At this site any code passes, even though the list is empty.
    EXPECT_TRUE(TLookupPodStruk(1, 2, 1).CheckKey("123"));
    SiteCode = "352";
    TLookupPodStruk plots(1, 6, 1);
    // Code 3 is accepted and named from the fixed plot names, with no line in the list.
    EXPECT_TRUE(plots.CheckKey("3"));
    plots.NameOfKey("3", note);
    EXPECT_EQ(note, "živočisná"_kam.str());
}

// A list kept as two-digit codes takes a typed number as its code; 0 passes
// only where "none" is allowed.
struct TypedKey {
    // One typed text, the flag to set before it is checked, and the expected answer.
    const char* typed;
    bool zeroAllowed, accepted;
};
// A template, because the bank account and cash desk lists each declare their own ZeroAllowed. The
// flag is set anew for each case, so the cases do not depend on their order.
template <typename List>
void ExpectTypedKeys(List& list, std::initializer_list<TypedKey> cases) {
    for (const TypedKey& c : cases) {
        list.ZeroAllowed = c.zeroAllowed;
        EXPECT_EQ(list.CheckKey(c.typed), c.accepted)
            << "'" << c.typed << "' zero allowed " << c.zeroAllowed;
    }
}

// Bank accounts are kept as two-digit codes: a typed "2" is account 02; a
// blocked account is not offered; 0 passes only where no account is allowed.
TEST_F(PickListTest, BankAccountsAreFoundByTheTypedNumber) {
    // Account 02 is live and 03 is blocked by ZASTAV "1", so only 02 may appear.
    ASSERT_TRUE(WriteRdaTable(
        ProductFolder, VjDataDirectory, "NAZVY06",
        {{"UCPU", kRdaText, 2},
         {"N06", kRdaText, 20},
         {"KOMIT", kRdaText, 10},
         {"BANKA", kRdaText, 4},
         {"ZASTAV", kRdaText, 1}},
        {{"02", "Hlavni", "0001234567", "0100", "0"}, {"03", "Stary", "0000000005", "0300", "1"}}));
    MessageBoxScript boxes;
    TLookupUctyD accounts;
    EXPECT_EQ(Keys(accounts), "02|");
    std::string note;
    accounts.NameOfKey("2", note);
    // The description starts with the formatted account: 0001234567 at bank 0100 is shown as
    // 1234567/0100, twelve characters.
    EXPECT_EQ(note.substr(0, 12), "1234567/0100");
    // Code 3 is refused although the table has it, because a blocked account gets no line. Empty
    // text counts as 0 and follows the same flag, and 7 shows that the flag lets only zero
    // through.
    ExpectTypedKeys(accounts, {{"2", false, true},
                               {"02", false, true},
                               {" 2", false, true},
                               {"3", false, false},
                               {"0", false, false},
                               {"", false, false},
                               {"0", true, true},
                               {"00", true, true},
                               {"7", true, false}});
    // Several cases above are refused, so only the first box is looked at and not their number.
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes()[0].text, "Tento účet neexistuje v NAZVY06"_win.str());
}

// Cash desks are kept as two-digit codes: a typed "3" is desk 03, named
// beside the field; a blocked desk is not offered; 0 passes where no desk
// is allowed.
TEST_F(PickListTest, CashDesksAreFoundByTheTypedNumber) {
    // Desk 04 is blocked and must be missing from the list, which leaves 03 alone.
    ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY08",
                              {{"POKLA", kRdaText, 2},
                               {"N08", kRdaText, 20},
                               {"KODM", kRdaText, 2},
                               {"ZASTAV", kRdaText, 1}},
                              {{"03", "Pokladna Kc", "0", "0"}, {"04", "Stara", "0", "1"}}));
    MessageBoxScript boxes;
    TLookupPokladna desks(38, 5);
    EXPECT_EQ(Keys(desks), "03|");
    std::string note;
    desks.NameOfKey("3", note);
    EXPECT_EQ(note.substr(0, 11), "Pokladna Kc");
    // Code 4 is the blocked desk, and 5 does not exist at all; both are refused.
    ExpectTypedKeys(desks, {{"3", false, true},
                            {"03", false, true},
                            {" 3", false, true},
                            {"4", false, false},
                            {"0", false, false},
                            {"0", true, true},
                            {"5", true, false}});
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes()[0].text, "Tato pokladna neexistuje v NAZVY08"_win.str());
}

TEST_F(PickListTest, CentresInNameOrderKeepEqualNamesAndFindTheLastMatch) {
    WriteCombinations();
    ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY02",
                              {{"STR", kRdaText, 4}, {"N02", kRdaText, 20}},
                              {{"0005", "Zahrada"}, {"0007", "Alej"}}));
    // This variable holds the upper 16 bits of the options, so 0x1000 here is 0x10000000 in the
    // whole word. It is set before the list is made, because the constructor reads the option.
    ProgramOptionsHigh = 0x1000;  // 0x10000000: pick lists in name order
    ASSERT_TRUE(ProgramOptionOn(0x10000000));
    LoadCostStructure();
    CostStructure->Select(1, 0, 0);
    TLookupPodStruk centres(1, 2, 1);
    EXPECT_TRUE(centres.NameOrder);
    // Alej belongs to centre 7 and sorts before Zahrada of centre 5, the reverse of the code
    // order.
    EXPECT_EQ(Keys(centres), "  7|  5|");
    EXPECT_TRUE(centres.CheckKey("5"));
    // Centre 5 is the second line in name order, so its index is 1.
    EXPECT_EQ(centres.Current, 1);
}

TEST_F(PickListTest, SmallListsOverProgramTables) {
    // The kinds run from 0 to 9 without 6 and 7, which leaves eight keys.
    EXPECT_EQ(Keys(TLookupDPH(107, 9)), " 0| 1| 2| 3| 4| 5| 8| 9|");

    // Code 2 is left without a name, so the list must skip it: the zero line and two units make
    // three lines.
    UnitNames = {};
    UnitNames[1] = "        ks";
    UnitNames[3] = "        kg";
    UnitCodeCount = 3;
    TLookupMJ units(true);
    ASSERT_EQ(units.Count(), 3);
    EXPECT_EQ(units.LineAt(0), "  0 nedefinována"_kam.str());
    // The leading blanks of the stored name are gone. The line is a blank, the code in width 2, a
    // blank and the name.
    EXPECT_EQ(units.LineAt(2), "  3 kg");
    EXPECT_EQ(units.LayoutValue, 1);

    EXPECT_EQ(Keys(TLookupMS(true)), " 0|");  // no names loaded
    // The key is the four columns from column 2 of the zero line, hence three blanks and 0.
    EXPECT_EQ(Keys(TLookupZakaz()), "   0|");
}

// A pick made in one list must decide where the next one starts, so the first list ends before the
// second is made and only the global index links them.
TEST_F(PickListTest, WarehousePickListStartsWhereTheLastPickWas) {
    SeznamSkladu = new TSeznamSkladu;
    for (auto [code, plant, centre] :
         {std::tuple{"01/005", 1, 5}, {"01/007", 1, 7}, {"02/001", 2, 1}}) {
        WarehouseFileRecord r;
        r.code.Assign(code, true);
        r.name.Assign("Sklad", true);
        r.plant = static_cast<std::int16_t>(plant);
        r.centre = static_cast<std::int16_t>(centre);
        SeznamSkladu->AddWarehouse(r);
    }
    LastWarehousePicked = 7;  // out of range: back to the first
    {
        TLookupSklad first(1, 5, 1, 1);
        // The code 01/005 becomes the number 1005, right-aligned in five columns.
        EXPECT_EQ(Keys(first), " 1005| 1007| 2001|");
        EXPECT_EQ(first.Current, 0);
        // Accepting 1007 stores its index 1, which the second list then takes as its current line.
        EXPECT_TRUE(first.CheckKey("1007"));
    }
    TLookupSklad second(1, 5, 1, 1);
    EXPECT_EQ(second.Current, 1);
}

// The cost centre a warehouse posts to is no warehouse number: a warehouse
// renamed from 00/000 to 00/001 keeps the plant and centre 0.
TEST_F(PickListTest, WarehousePickListOffersTheCodesNotTheCostCentres) {
    // The second warehouse has the code 01/007 but posts to plant 3, centre 40, so a list built
    // from the cost centre would show 3040 instead of 1007.
    MessageBoxScript boxes;
    SeznamSkladu = new TSeznamSkladu;
    for (auto [code, plant, centre] : {std::tuple{"00/001", 0, 0}, {"01/007", 3, 40}}) {
        WarehouseFileRecord r;
        r.code.Assign(code, true);
        r.plant = static_cast<std::int16_t>(plant);
        r.centre = static_cast<std::int16_t>(centre);
        SeznamSkladu->AddWarehouse(r);
    }
    TLookupSklad whole(1, 5, 1, 1);
    EXPECT_EQ(Keys(whole), "    1| 1007|");
    EXPECT_TRUE(whole.CheckKey("1"));
    EXPECT_FALSE(whole.CheckKey("3040"));
    EXPECT_FALSE(whole.CheckKey("0"));
    // Needed only while the list is made, since the constructor fixes whether centres stand alone.
    // It is switched off at once so that nothing later runs in this mode.
    SinglePlantMode = true;
    TLookupSklad centres(1, 5, 1, 1);
    SinglePlantMode = false;
    EXPECT_EQ(Keys(centres), "  1|  7|");
}

// Takes the chart through three states: missing, readable and damaged. A list keeps a pointer to
// the chart it was made with, so the earlier lists end in their own blocks before the chart is
// loaded again.
TEST_F(PickListTest, AccountPickListRefusesWhileTheChartIsUnreadable) {
    MessageBoxScript boxes;
    LoadChartOfAccounts();  // missing: every account passes
    {
        TLookupUcty accounts(false);
        EXPECT_TRUE(accounts.CheckKey("999999"));
    }
    ASSERT_TRUE(WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY13",
                              {{"SUAU", kRdaText, 6}, {"N13", kRdaText, 20}},
                              {{"311000", "Odberatele"}, {"504000", "Zbozi"}}));
    LoadChartOfAccounts();
    {
        TLookupUcty accounts(true);
        EXPECT_EQ(Keys(accounts), "000000|311000|504000|");
        EXPECT_TRUE(accounts.CheckKey("311000"));
        // Zero passes by the ZeroAllowed rule before the chart is searched; the text "0" is not
        // the key "000000" of the line.
        EXPECT_TRUE(accounts.CheckKey("0"));
        EXPECT_FALSE(accounts.CheckKey("311001"));
    }
    // Only the unknown account 311001 has raised a box so far; the missing chart before it raised
    // none.
    ASSERT_EQ(boxes.Boxes().size(), 1U);
    EXPECT_EQ(boxes.Boxes()[0].text, "Účet neexistuje v účetní osnově (NAZVY13) !"_win.str());

    const std::string data = HostPath(VjDataDirectory + "NAZVY13.RDA");
    // Cutting three bytes off the end leaves a table that exists but cannot be read, which must
    // refuse codes where a missing one accepts them.
    std::filesystem::resize_file(data, std::filesystem::file_size(data) - 3);
    LoadChartOfAccounts();
    TLookupUcty accounts(false);
    EXPECT_EQ(accounts.Count(), 0);
    EXPECT_FALSE(accounts.CheckKey("311000"));
    EXPECT_FALSE(accounts.CheckKey("504000"));
    ASSERT_EQ(boxes.Boxes().size(), 2U);  // said once
    // rfind with position 0 tests whether the text begins with these words; what follows them is
    // left open.
    EXPECT_EQ(boxes.Boxes()[1].text.rfind("Tabulku NAZVY13 nelze přečíst"_win.str(), 0), 0U);
}

}  // namespace
}  // namespace kavlen
