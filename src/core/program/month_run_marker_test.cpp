#include "core/program/month_run_marker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/program/core_test_fixture.h"
#include "testing/mapped_drives.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

class MonthRunMarkerTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        std::filesystem::create_directories(Folder());
    }
    std::string Folder() const { return drives_.File("FIRMA/DATA.R07"); }
    // A month run of a station that died with the station's document file
    // saved under the marker and rewritten since; the names as they are stored.
    void LeaveDeadRun(const std::string& documents, const std::string& marker) {
        WriteFileBytes(Folder() + "/" + documents, "changed");
        WriteFileBytes(Folder() + "/" + documents + ".~SV", "saved");
        WriteFileBytes(Folder() + "/" + marker,
                       "KVSADA1\r\nS F:\\FIRMA\\DATA.R07\\" + documents + "\r\nKONEC\r\n");
    }
    testing::MappedDrives drives_;
};

TEST_F(MonthRunMarkerTest, PutsBackWhatADeadStationsRunLeftWhateverTheCaseOfTheNames) {
    struct Case {
        const char* documents;
        const char* marker;
    } cases[] = {
        {"KVD011.M03", "KVSADA.M03"},  // as the program spells them
        {"kvd011.m03", "kvsada.m03"},  // names that came in another case
        {"KVD012.M03", "KVSADA.M03"},  // this station has no document file of the month
    };
    for (const Case& c : cases) {
        LeaveDeadRun(c.documents, c.marker);
        EXPECT_TRUE(RestoreUnfinishedMonthRun("03", "07")) << c.documents;
        EXPECT_EQ(ReadFileBytes(Folder() + "/" + c.documents), "saved") << c.documents;
        EXPECT_FALSE(std::filesystem::exists(Folder() + "/" + c.documents + ".~SV"));
        EXPECT_EQ(ReadFileBytes(Folder() + "/" + c.marker).substr(0, 7), "KVSADA0");
        std::filesystem::remove(Folder() + "/" + c.documents);
        std::filesystem::remove(Folder() + "/" + c.marker);
    }
}

TEST_F(MonthRunMarkerTest, AMonthWithoutMarkerIsLeftAsItIs) {
    WriteFileBytes(Folder() + "/KVD011.M03", "changed");
    WriteFileBytes(Folder() + "/KVD011.M03.~SV", "saved");
    EXPECT_TRUE(RestoreUnfinishedMonthRun("03", "07"));
    EXPECT_EQ(ReadFileBytes(Folder() + "/KVD011.M03"), "changed");
    // Another month's marker does not count for this one.
    WriteFileBytes(Folder() + "/KVSADA.M04",
                   "KVSADA1\r\nS F:\\FIRMA\\DATA.R07\\KVD011.M03\r\nKONEC\r\n");
    EXPECT_TRUE(RestoreUnfinishedMonthRun("03", "07"));
    EXPECT_EQ(ReadFileBytes(Folder() + "/KVD011.M03"), "changed");
}

}  // namespace
}  // namespace kavlen
