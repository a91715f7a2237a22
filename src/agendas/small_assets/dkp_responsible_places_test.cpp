// Responsible places: the file as stored, the rewrite after deletions, and
// two stations changing the list at once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "agendas/small_assets/dkp_responsible_places.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/code_list_files.h"
#include "core/program/core_test_fixture.h"
#include "platform/file_system.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

std::vector<std::pair<int, std::string>> Stored() {
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(ResponsiblePlacesFileName(), bytes), 0);
    EXPECT_EQ(bytes.size() % 25, 0u);
    std::vector<std::pair<int, std::string>> places;
    for (const auto& r : ParseResponsiblePlaces(bytes))
        places.emplace_back(int{r.number}, r.name.Str());
    return places;
}

void WritePlaces(const std::vector<std::pair<int, std::string>>& places) {
    std::vector<ResponsiblePlaceRecord> records;
    for (const auto& [number, name] : places) {
        ResponsiblePlaceRecord r;
        r.number = number;
        r.name.Assign(name, true);
        records.push_back(r);
    }
    ASSERT_EQ(WriteWholeFile(
                  ResponsiblePlacesFileName(),
                  std::string(reinterpret_cast<const char*>(records.data()), records.size() * 25)),
              0);
}

// Adds a place the way the list window does after its dialog was confirmed.
void AddPlace(TSeznamOM& list, int number, const std::string& name) {
    ResponsiblePlaceRecord r;
    list.SetNew(&r);
    r.number = number;
    r.name.Assign(name, true);
    list.TakeIn(&r);
}

using Places = std::vector<std::pair<int, std::string>>;

// A second station: opens its list, adds the place it is told, closes.
KAVLEN_TEST_CHILD(PlacesStation) {
    DataDirectory = args.at(0);
    OpenResponsiblePlaces();
    testing::TellParent("open " + std::to_string(ResponsiblePlaces->Count()));
    for (std::string line = testing::WaitForParent(); line != "close";
         line = testing::WaitForParent()) {
        AddPlace(*ResponsiblePlaces, std::atoi(line.c_str()), "Sklad");
        testing::TellParent("added " + std::to_string(ResponsiblePlaces->Count()));
    }
    CloseResponsiblePlaces();
    testing::TellParent("closed");
    return 0;
}

class ResponsiblePlacesTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        drives_ = std::make_unique<testing::MappedDrives>();
        CreateFolder("F:\\FIRMA");
    }
    void TearDown() override {
        CloseResponsiblePlaces();
        drives_.reset();
        CoreTest::TearDown();
    }
    // Deletes the place through the list command, answering the question.
    void Delete(TSeznamOM& list, int number, std::int16_t answer) {
        MessageBoxScript script;
        script.Answer(answer);
        ASSERT_TRUE(RunListCommand(list, kCmDelete, list.IndexOfNumber(number)));
        ASSERT_EQ(script.Boxes().size(), 1u);
    }
    std::unique_ptr<testing::MappedDrives> drives_;
};

TEST_F(ResponsiblePlacesTest, MissingFileIsCreatedEmptyAndLinesShowNumberAndName) {
    OpenResponsiblePlaces();
    EXPECT_TRUE(FileOrFolderExists(ResponsiblePlacesFileName()));
    EXPECT_EQ(ResponsiblePlaces->Count(), 0);
    EXPECT_FALSE(ResponsiblePlaces->Contains(0));
    AddPlace(*ResponsiblePlaces, 12, "Novák");
    AddPlace(*ResponsiblePlaces, 3, "Dílna");
    std::string line;
    ResponsiblePlaces->GetText(0, line);
    EXPECT_EQ(line, "      3 Dílna");
    EXPECT_EQ(ResponsiblePlaces->NameOf(12), "Novák");
    EXPECT_EQ(ResponsiblePlaces->NameOf(4), "");
    ResponsiblePlaceRecord r;
    ResponsiblePlaces->ReadRecord(1, r);
    EXPECT_EQ(r.number, 12);
    CloseResponsiblePlaces();
    // Added places reach the file at once, in the order they were added.
    EXPECT_EQ(Stored(), (Places{{12, "Novák"}, {3, "Dílna"}}));
}

TEST_F(ResponsiblePlacesTest, DeletionRewritesSortedAndEditKeepsThePosition) {
    WritePlaces({{7, "C"}, {2, "A"}, {5, "B"}});
    {
        TSeznamOM list;
        // An edit of 5 into 6 rewrites its record in place.
        ResponsiblePlaceRecord r;
        list.TakeOut(list.IndexOfNumber(5), &r);
        r.number = 6;
        list.TakeIn(&r);
        EXPECT_TRUE(list.Contains(6));
        EXPECT_FALSE(list.Contains(5));
        EXPECT_EQ(Stored(), (Places{{7, "C"}, {2, "A"}, {6, "B"}}));
        // "No" keeps the place, but the file is still rewritten sorted.
        Delete(list, 7, kResultNo);
        EXPECT_TRUE(list.Contains(7));
        EXPECT_EQ(Stored(), (Places{{7, "C"}, {2, "A"}, {6, "B"}}));
    }
    EXPECT_EQ(Stored(), (Places{{2, "A"}, {6, "B"}, {7, "C"}}));
    {
        TSeznamOM list;
        Delete(list, 2, kResultYes);
        EXPECT_FALSE(list.Contains(2));
        // Until the list goes, the deleted record stays in the file.
        EXPECT_EQ(Stored().size(), 3u);
        // Entered anew, the deleted number is one record again.
        AddPlace(list, 2, "Nový");
    }
    EXPECT_EQ(Stored(), (Places{{2, "Nový"}, {6, "B"}, {7, "C"}}));
}

TEST_F(ResponsiblePlacesTest, StationDeletingAndStationAddingAtOnceKeepBoth) {
    WritePlaces({{3, "A"}, {5, "B"}, {7, "C"}});
    // The other station adds 9 while this one's deletion of 5 waits for the close.
    {
        TSeznamOM list;
        testing::ChildProcess other("PlacesStation", {DataDirectory});
        ASSERT_EQ(other.ReadLine(), "open 3");
        Delete(list, 5, kResultYes);
        other.WriteLine("9");
        ASSERT_EQ(other.ReadLine(), "added 4");  // it still shows 5: not yet deleted here
        other.WriteLine("close");
        ASSERT_EQ(other.ReadLine(), "closed");
        EXPECT_EQ(other.Wait(), 0);
    }
    EXPECT_EQ(Stored(), (Places{{3, "A"}, {7, "C"}, {9, "Sklad"}}));

    // This station deletes and closes first; the other, opened before, adds afterwards.
    {
        testing::ChildProcess other("PlacesStation", {DataDirectory});
        ASSERT_EQ(other.ReadLine(), "open 3");
        {
            TSeznamOM list;
            Delete(list, 3, kResultYes);
        }
        EXPECT_EQ(Stored(), (Places{{7, "C"}, {9, "Sklad"}}));
        other.WriteLine("11");
        ASSERT_EQ(other.ReadLine(), "added 3");  // its list now read afresh: 7, 9, 11
        other.WriteLine("close");
        ASSERT_EQ(other.ReadLine(), "closed");
        EXPECT_EQ(other.Wait(), 0);
    }
    EXPECT_EQ(Stored(), (Places{{7, "C"}, {9, "Sklad"}, {11, "Sklad"}}));
}

}  // namespace
}  // namespace kavlen
