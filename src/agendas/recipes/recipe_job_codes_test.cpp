/*
 * Tests the accounting tables by running the recipe functions on real files and reading every
 * record back. The fixture points the three directories into the test's data directory and writes
 * empty job and binding tables. One test follows a recipe through storing, renaming, cancelling
 * and storing again, one takes the tables away, and one rebuilds the coefficient table twice from
 * a recipe file written by hand.
 */
#include "agendas/recipes/recipe_job_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "agendas/recipes/recipe_list.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/data_file_names.h"
#include "core/program/site_switches.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;

// Here active is the engine's own record state, separate from the VM field by which a job is
// cancelled.
struct Row {
    std::map<std::string, std::string> fields;
    bool active = true;
};

// Every record of a table, deleted or not, field texts trimmed of blanks.
std::vector<Row> AllRecords(const std::string& definition, const std::string& data,
                            const std::vector<std::string>& names) {
    std::vector<Row> rows;
    TRdaFile t;
    t.Init('R', definition, data);
    EXPECT_TRUE(t.OK()) << data;
    for (std::int32_t n = 0; n < t.RecordCount() && t.OK(); ++n) {
        t.Seek(n);
        t.Read();
        Row row;
        row.active = t.IsActive();
        for (const std::string& name : names) {
            std::string text;
            t.GetText(name, text);
            const auto b = text.find_first_not_of(' ');
            // A blank field has no first character; without this case substr would throw on npos.
            row.fields[name] =
                b == std::string::npos ? "" : text.substr(b, text.find_last_not_of(' ') - b + 1);
        }
        rows.push_back(std::move(row));
    }
    t.Done();
    return rows;
}

// The directories are globals and end with a backslash, because the code under test appends bare
// file names to them.
class RecipeJobCodesTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ProductFolder = DataDirectory + "\\QD\\";
        VjDataDirectory = DataDirectory + "\\VJ\\";
        AccountingDataDirectory = DataDirectory + "\\UC\\";
        // The coefficient table is skipped when this folder does not exist, so it has to be made.
        std::filesystem::create_directories(HostPath(AccountingDataDirectory));
        // Both tables start without records, so the counts in the tests are those the calls
        // themselves added.
        ASSERT_TRUE(codelist_test::WriteRdaTable(ProductFolder, VjDataDirectory, "NAZVY07",
                                                 {{"ZAK", kRdaText, 4}, {"N07", kRdaText, 30}},
                                                 {}));
        ASSERT_TRUE(codelist_test::WriteRdaTable(ProductFolder, VjDataDirectory, "VAZBY19",
                                                 {{"ZAV", kRdaText, 2},
                                                  {"STR", kRdaText, 3},
                                                  {"VYK", kRdaText, 3},
                                                  {"ZAK", kRdaText, 4}},
                                                 {}));
    }
    void TearDown() override {
        // The list is global; left open it would carry the recipes of this test into the next.
        CloseRecipeList();
        SiteSwitches.recipeProduction = false;
        DocumentTest::TearDown();
    }
    std::vector<Row> Jobs() {
        return AllRecords(ProductFolder + "NAZVY07", VjDataDirectory + "NAZVY07",
                          {"ZAK", "N07", "VM"});
    }
    std::vector<Row> Bindings() {
        return AllRecords(ProductFolder + "VAZBY19", VjDataDirectory + "VAZBY19",
                          {"ZAV", "STR", "VYK", "ZAK", "VM"});
    }
};

// The record counts are checked after each step: ten jobs and ten bindings must remain, as storing
// again finds the old records and cancelling only marks them.
TEST_F(RecipeJobCodesTest, StoringCreatesRenamesAndDeletingCancelsTheTenJobs) {
    const std::string bread = "Chléb"_kam;
    CreateRecipeJobCodes(7, bread);
    auto jobs = Jobs();
    auto bindings = Bindings();
    ASSERT_EQ(jobs.size(), 10u);
    ASSERT_EQ(bindings.size(), 10u);
    // The records are read in the order they were appended, so record d belongs to year digit d.
    for (int d = 0; d < 10; ++d) {
        const std::string job = "007" + std::to_string(d);
        EXPECT_EQ(jobs[d].fields["ZAK"], job);
        EXPECT_EQ(Koi8ToInput(jobs[d].fields["N07"]), bread);
        // The accented letter has another code in KOI8-CS, so equal bytes would mean that the name
        // was not converted.
        EXPECT_NE(jobs[d].fields["N07"], bread);  // stored in KOI8-CS
        EXPECT_TRUE(jobs[d].active);
        EXPECT_EQ(bindings[d].fields["ZAV"], "0");
        EXPECT_EQ(bindings[d].fields["STR"], "100");
        EXPECT_EQ(bindings[d].fields["VYK"], "0");
        EXPECT_EQ(bindings[d].fields["ZAK"], job);
        EXPECT_TRUE(bindings[d].active);
    }

    CreateRecipeJobCodes(7, "Rohlik");  // renames only
    jobs = Jobs();
    ASSERT_EQ(jobs.size(), 10u);
    // The new name has to be in all ten jobs, not just in the first one found.
    for (const Row& r : jobs) EXPECT_EQ(r.fields.at("N07"), "Rohlik");
    EXPECT_EQ(Bindings().size(), 10u);

    CancelRecipeJobCodes(7);
    // The counts below also show that cancelling an unknown recipe adds no records.
    CancelRecipeJobCodes(8);  // nothing of recipe 8: skipped
    jobs = Jobs();
    bindings = Bindings();
    ASSERT_EQ(jobs.size(), 10u);
    ASSERT_EQ(bindings.size(), 10u);
    for (int d = 0; d < 10; ++d) {
        // Cancelled records are still there with VM set to "1"; nothing is deleted.
        EXPECT_EQ(jobs[d].fields["VM"], "1");
        EXPECT_EQ(bindings[d].fields["VM"], "1");
    }

    // All ten jobs are found this time, so the branch that appends a job and sees to its binding
    // is not reached.
    CreateRecipeJobCodes(7, "Chleba");  // valid again; the bindings stay cancelled
    jobs = Jobs();
    ASSERT_EQ(jobs.size(), 10u);
    for (const Row& r : jobs) {
        EXPECT_EQ(r.fields.at("VM"), "0");
        EXPECT_EQ(r.fields.at("N07"), "Chleba");
    }
    for (const Row& r : Bindings()) EXPECT_EQ(r.fields.at("VM"), "1");
}

TEST_F(RecipeJobCodesTest, FirmWithoutTheTablesIsLeftAlone) {
    // Takes the data files away but leaves the definitions, so what is tested is the search for
    // the data.
    std::filesystem::remove_all(HostPath(VjDataDirectory));
    CreateRecipeJobCodes(7, "Chleb");
    CancelRecipeJobCodes(7);
    // Neither call may create the table it did not find.
    EXPECT_FALSE(std::filesystem::exists(HostPath(VjDataDirectory + "NAZVY07.RDA")));
}

TEST_F(RecipeJobCodesTest, CoefficientTableHoldsTenJobsOfEveryRecipeWithACoefficient) {
    // Set before the recipe list is opened and put back to false in TearDown.
    SiteSwitches.recipeProduction = true;
    // Both recipes are in use and numbered; they differ in the coefficient, which stays 0 in the
    // second.
    RecipeRecord with{}, without{};
    with.inUse = without.inUse = 1;
    with.product = RecipeNumberKey(7);
    with.overheadCoefficient = 1.25;
    without.product = RecipeNumberKey(12);
    {
        std::ofstream out(HostPath(KS3M02DatPath()), std::ios::binary);
        // The recipe without a coefficient comes first, so the writer must skip it and go on
        // rather than stop there.
        out.write(reinterpret_cast<const char*>(&without), sizeof without);
        out.write(reinterpret_cast<const char*>(&with), sizeof with);
    }
    // A table of an earlier run is replaced, not added to.
    std::ofstream(HostPath(AccountingDataDirectory + "KoefZak.Rda"), std::ios::binary) << "stale";
    OpenRecipeList(20);
    // The second run meets a good table from the first; adding to it would give twenty records
    // instead of ten.
    for (int run = 0; run < 2; ++run) WriteOverheadCoefficients(*RecipeList);

    std::ifstream rdf(HostPath(DataDirectory + "\\KoefZak.Rdf"), std::ios::binary);
    std::stringstream bytes;
    bytes << rdf.rdbuf();
    // Compared byte by byte, blanks and line ends included.
    EXPECT_EQ(bytes.str(),
              "koefzak.rda\r\n7 3\r\nstr   5  2   0  3 32  3 32\r\nza    5  3   0  4 32  4 32\r\n"
              "koef  4  4 400  3 32 14 32\r\nvm    1  1   0  1 32  1 13\r\n$\r\n");

    const auto rows =
        AllRecords(DataDirectory + "\\KoefZak.Rdf", AccountingDataDirectory + "KoefZak.Rda",
                   {"STR", "ZA", "KOEF", "VM"});
    // Ten records in all: those of recipe 7, and none for recipe 12.
    ASSERT_EQ(rows.size(), 10u);
    for (int d = 0; d < 10; ++d) {
        EXPECT_EQ(rows[d].fields.at("STR"), "100");
        EXPECT_EQ(rows[d].fields.at("ZA"), "007" + std::to_string(d));
        // 1.25 written with four decimals.
        EXPECT_EQ(rows[d].fields.at("KOEF"), "1.2500");
        EXPECT_TRUE(rows[d].active);
    }
}

}  // namespace
}  // namespace kavlen
