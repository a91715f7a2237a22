/*
 * Checks the recipe list against the file it leaves on disk. The tests write records, drive the
 * list through loading, adding, editing, deleting and look-up, and then compare both the lines in
 * memory and the stored bytes, which an external Python script decodes so that the list's own
 * reading code is not its own witness. The last test starts two child processes as stations and
 * holds them at a handshake, so that their appends run against each other.
 */
#include "agendas/recipes/recipe_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "agendas/recipes/recipe_test_support.h"
#include "base/messages/message_box_script.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "platform/host_path.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using testing::ChildProcess;

std::string RecipeFileHost() {
    return HostPath(KS3M02DatPath());
}

// The records as the Python reader sees them: "rec" lines only.
struct StoredRecipe {
    int number = 0;
    int inUse = 0;
    std::string keyHex;
    std::string nameHex;
    int count = 0;
    double cost = 0;
    long word478 = 0;
};

// Runs the reader script on the current file and parses its blank-separated words in a fixed
// order. A failed script is reported as a non-fatal failure, so callers check the size of the
// result before indexing it.
std::vector<StoredRecipe> ReadBack() {
    int code = -1;
    std::istringstream in(testing::ProgramOutput(
        {"python3", KAVLEN_TEST_DATA_DIR "/read_recipes.py", RecipeFileHost()}, &code));
    EXPECT_EQ(code, 0);
    std::vector<StoredRecipe> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag != "rec") continue;
        StoredRecipe r;
        // Read only to consume the last word of the line; no test compares it.
        double coefficient = 0;
        words >> r.number >> r.inUse >> r.keyHex >> r.nameHex >> r.count >> r.cost >> r.word478 >>
            coefficient;
        out.push_back(r);
    }
    return out;
}

std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    // The unsigned type matters for name bytes above 127: as a negative char, the shift would give
    // an index before the digit table. For example "007" becomes "303037".
    for (unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    // An empty text gets a visible mark, since extraction by words could not read back an empty
    // field.
    return text.empty() ? "-" : text;
}

RecipeRecord Recipe(std::string_view keyText, std::string_view name) {
    return testing::LiveRecipe(ItemKeyFromText(keyText), name);
}

using testing::WriteRecipeFile;

// Adds a recipe as the list's new-record command does once its dialog is confirmed.
void AddRecipe(TSeznamRecp& list, std::string_view keyText, std::string_view name) {
    RecipeRecord r{};
    // SetNew comes first because it resets the whole record; a product or name set earlier would
    // be lost.
    list.SetNew(&r);
    // IsNew makes TakeIn append instead of writing over the current record, and it is cleared
    // afterwards so that the next edit is written in place.
    list.IsNew = true;
    r.product = ItemKeyFromText(keyText);
    r.name = name;
    list.TakeIn(&r);
    list.IsNew = false;
}

class RecipeListTest : public testing::DocumentTest {
protected:
    void TearDown() override {
        // The list is global and would outlive the test, so its file is closed before the base
        // class tears down the surroundings.
        CloseRecipeList();
        DocumentTest::TearDown();
    }
};

TEST_F(RecipeListTest, MissingFileGivesEmptyListAndThenExists) {
    ASSERT_FALSE(std::filesystem::exists(RecipeFileHost()));
    OpenRecipeList(30);
    EXPECT_EQ(RecipeList->Count(), 0);
    EXPECT_TRUE(std::filesystem::exists(RecipeFileHost()));
    EXPECT_EQ(std::filesystem::file_size(RecipeFileHost()), 0u);
}

// Record 2 repeats the key of record 0 and gets marked. Record 3 is already dead and is skipped
// before the key search, so it does not claim key 300 from the live record 4.
TEST_F(RecipeListTest, SecondLiveRecordOfAKeyIsMarkedDeletedOnLoad) {
    RecipeRecord dead = Recipe("300", "Mrtvy");
    dead.inUse = 0;
    WriteRecipeFile({Recipe("200", "Prvni"), Recipe("100", "Jiny"), Recipe("200", "Druhy"), dead,
                     Recipe("300", "Zivy")});
    OpenRecipeList(30);
    ASSERT_EQ(RecipeList->Count(), 3);
    // In key order, the first record of a key listed.
    EXPECT_EQ(RecipeList->Line(0).recordNumber, 1);
    // Keys 100, 200 and 300 stand in records 1, 0 and 4.
    EXPECT_EQ(RecipeList->Line(1).recordNumber, 0);
    EXPECT_EQ(RecipeList->Line(2).recordNumber, 4);
    const auto stored = ReadBack();
    ASSERT_EQ(stored.size(), 5u);
    const int inUse[] = {1, 1, 0, 0, 1};
    for (int n = 0; n < 5; ++n) EXPECT_EQ(stored[n].inUse, inUse[n]) << n;
    EXPECT_EQ(stored[2].nameHex, Hex("Druhy"));  // only the in-use byte changed
}

TEST_F(RecipeListTest, NewRecipeAppendsEditKeepsItsPlaceDeleteKeepsTheRecord) {
    WriteRecipeFile({Recipe("500", "Stary")});
    OpenRecipeList(10);
    AddRecipe(*RecipeList, "100", "Novy");
    ASSERT_EQ(RecipeList->Count(), 2);
    EXPECT_EQ(RecipeList->Line(1).recordNumber,
              1);  // a new recipe stands at the end until reloaded
    auto stored = ReadBack();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].inUse, 1);
    EXPECT_EQ(stored[1].nameHex, Hex("Novy"));
    EXPECT_EQ(stored[1].word478, -1);
    EXPECT_EQ(stored[1].keyHex, Hex(ItemKeyFromText("100")));

    // Edit: taken out and in again at its place and record.
    RecipeRecord r{};
    RecipeList->TakeOut(0, &r);
    EXPECT_EQ(RecipeList->Count(), 1);
    r.name = "Prejmenovany";
    RecipeList->TakeIn(&r);
    ASSERT_EQ(RecipeList->Count(), 2);
    EXPECT_EQ(RecipeList->Line(0).recordNumber, 0);
    stored = ReadBack();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].nameHex, Hex("Prejmenovany"));

    // Deleting asks for confirmation in a message box, which the script answers with yes.
    MessageBoxScript script;
    script.Answer(kResultYes);
    ASSERT_TRUE(RunListCommand(*RecipeList, kCmDelete, 0));
    EXPECT_EQ(RecipeList->Count(), 1);
    stored = ReadBack();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].inUse, 0);
    EXPECT_EQ(stored[1].inUse, 1);

    // Reloaded: back in key order without the deleted one.
    OpenRecipeList(10);
    ASSERT_EQ(RecipeList->Count(), 1);
    EXPECT_EQ(RecipeList->Line(0).recordNumber, 1);
}

TEST_F(RecipeListTest, FindRecipeReadsTheRecordOnlyWhileTheListIsOpen) {
    WriteRecipeFile({Recipe("100", "Chleb"), Recipe("200", "Rohlik")});
    const std::string key = ItemKeyText(ItemKeyFromText("200"));
    // The record starts with a name of its own, so a failed look-up that wrote into it would show.
    RecipeRecord r = Recipe("999", "Netknuty");
    EXPECT_FALSE(FindRecipe(key, r));
    OpenRecipeList(0);
    EXPECT_FALSE(FindRecipe(ItemKeyText(ItemKeyFromText("300")), r));
    EXPECT_EQ(r.name.View(), "Netknuty");
    ASSERT_TRUE(FindRecipe(key, r));
    EXPECT_EQ(r.name.View(), "Rohlik");
    CloseRecipeList();
    EXPECT_FALSE(FindRecipe(key, r));
}

TEST_F(RecipeListTest, NumberedRecipeKeys) {
    const std::string key = ItemKeyText(RecipeNumberKey(7));
    EXPECT_EQ(key.substr(0, 3), "007");
    EXPECT_EQ(RecipeNumberOf(key), 7);
    EXPECT_EQ(RecipeNumberOf(ItemKeyText(RecipeNumberKey(392))), 392);
}

// A station adding 50 numbered recipes from `first` once the parent says go.
KAVLEN_TEST_CHILD(RecipeAppender) {
    testing::SetUpStation();
    // The list is opened before the handshake, so both stations have loaded the still empty file
    // when they are released. A record number fixed at loading would then be 0 in both.
    OpenRecipeList(0);
    testing::TellParent("ready");
    testing::WaitForParent();
    const int first = std::stoi(args.at(0));
    for (int n = first; n < first + 50; ++n)
        AddRecipe(*RecipeList, ItemKeyText(RecipeNumberKey(n)), "Stanice");
    CloseRecipeList();
    testing::TellParent("done");
    return 0;
}

TEST_F(RecipeListTest, TwoStationsAppendingAtOnceOverwriteNothing) {
    // The parent creates the file beforehand, which leaves appending as the only thing the
    // stations compete for.
    OpenRecipeList(0);  // creates the file
    CloseRecipeList();
    // The stations write numbers 100 to 149 and 500 to 549. The ranges do not meet, so an
    // overwritten slot shows as fewer than 100 records or distinct keys.
    ChildProcess a("RecipeAppender", {"100"});
    ChildProcess b("RecipeAppender", {"500"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    a.WriteLine("go");
    b.WriteLine("go");
    EXPECT_EQ(a.ReadLine(), "done");
    EXPECT_EQ(b.ReadLine(), "done");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);

    const auto stored = ReadBack();
    ASSERT_EQ(stored.size(), 100u);
    std::set<std::string> keys;
    for (const auto& r : stored) {
        EXPECT_EQ(r.inUse, 1);
        keys.insert(r.keyHex);
    }
    EXPECT_EQ(keys.size(), 100u);
    OpenRecipeList(0);
    EXPECT_EQ(RecipeList->Count(), 100);
}

}  // namespace
}  // namespace kavlen
