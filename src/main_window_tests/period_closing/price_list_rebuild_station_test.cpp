// The price list's rebuild (373) while another station stores a price: a
// station that opens the list during the rebuild waits for it and stores
// into the rebuilt list, so that nothing it stored is lost when the rebuilt
// list takes the old one's name.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/messages/message_box_script.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "main_window_tests/support/card_probe_test_support.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

// A second station with its own main window: on the parent's word it stores
// price A 55 of item 200, saying "storing" before and "stored" after.
KAVLEN_TEST_CHILD(PriceStoringStation) {
    testing::PrepareSecondStation();
    MessageBoxScript script;
    THlavni window;
    if (!testing::ShowStarted(window)) return 3;
    testing::CloseProgramPriceList();
    testing::TellParent("ready");
    if (testing::WaitForParent() != "store") return 4;
    testing::TellParent("storing");
    testing::PutSalePrices(CurrentWarehouse, "200", {55, 0, 0, 0, 0});
    testing::TellParent("stored");
    testing::WaitForParent();
    testing::ResetAfterMainWindow();
    return 0;
}

class PriceListRebuildStationTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
        std::ofstream(HostPath(ProgramIniFileName()), std::ios::binary)
            << "[KS3PAR]\r\nCENY=POCCEN:2\r\n";
    }
    void TearDown() override {
        ReplaceTempSuffixForTest = nullptr;
        station_ = nullptr;
        testing::CloseProgramPriceList();
        MainWindowFirmTest::TearDown();
    }
    // Once the rebuild has written the rebuilt list beside the old one and
    // copies the old one to its backup (a copy asks for a passing name), the
    // other station stores its price; what it said within a moment is kept.
    static std::string StoreWhileReplacing() {
        static int copies = 0;
        const std::string name = "rebuildtest" + std::to_string(++copies);
        if (station_ == nullptr ||
            !std::filesystem::exists(HostPath(WorkingPeriod.YearDataDir + "KVCEN.$$$")))
            return name;
        testing::ChildProcess* station = station_;
        station_ = nullptr;
        station->WriteLine("store");
        EXPECT_EQ(station->ReadLine(), "storing");
        storedDuringRebuild_ = station->ReadLine(1500) == "stored";
        return name;
    }
    static inline testing::ChildProcess* station_ = nullptr;
    static inline bool storedDuringRebuild_ = false;
};

TEST_F(PriceListRebuildStationTest, APriceStoredByAnotherStationDuringTheRebuildIsKept) {
    THlavni window;
    Start(window);
    testing::PutSalePrices(CurrentWarehouse, "100", {10, 0, 0, 0, 0});
    testing::CloseProgramPriceList();

    testing::ChildProcess station("PriceStoringStation");
    ASSERT_EQ(station.ReadLine(), "ready");
    station_ = &station;
    storedDuringRebuild_ = false;
    ReplaceTempSuffixForTest = StoreWhileReplacing;
    MessageBoxScript boxes;
    window.Dispatch(373);
    ReplaceTempSuffixForTest = nullptr;
    EXPECT_EQ(station_, nullptr) << "the rebuild put no rebuilt list in place";
    for (const auto& box : boxes.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_FALSE(storedDuringRebuild_) << "the station wrote into the list being rebuilt";
    if (!storedDuringRebuild_) EXPECT_EQ(station.ReadLine(), "stored");
    station.WriteLine("quit");
    EXPECT_EQ(station.Wait(), 0);

    EXPECT_EQ(testing::SalePrices(CurrentWarehouse, "200")[0], 55);
    EXPECT_EQ(testing::SalePrices(CurrentWarehouse, "100")[0], 10);
}

}  // namespace
}  // namespace kavlen
