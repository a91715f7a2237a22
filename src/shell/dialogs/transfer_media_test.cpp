/*
 * Checks the offer of transfer media, the preparation of a target, the trace file and the entry
 * mark flags against exact strings and masks. The fixture cases steer the code through globals
 * such as SatelliteMode, GlobalSettings and SiteCode, set between calls. Steps within a case build
 * on each other, because the same variables and settings carry over to the next call.
 */
#include "shell/dialogs/transfer_media.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/messages/message_box_script.h"
#include "core/config_test_fixture.h"
#include "core/program/document_record.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

class TransferMediaTest : public testing::ConfigTest {};

TEST_F(TransferMediaTest, MainComputerOffersOnlyTheDataDrive) {
    std::string text;
    std::uint16_t mask = 0;
    ChooseTransferMedium(text, 255, mask);
    EXPECT_EQ(text, "disk;A:;B:;");
    // Bit n of the mask belongs to item n of the list, so 1 means the first item, "disk", alone.
    EXPECT_EQ(mask, 1);
}

TEST_F(TransferMediaTest, SatelliteWithoutRemovableDrivesGetsTheTransferFolderAsItemThree) {
    SatelliteMode = true;
    std::string text;
    std::uint16_t mask = 0;
    ChooseTransferMedium(text, 255, mask);
    EXPECT_EQ(text, "disk;A:;B:;modem");
    EXPECT_EQ(mask, 2);  // drive A; no drive B; the folder not switched on
    GlobalSettings.accountingTransferByNet = true;
    GlobalSettings.accountingTransferPath = "F";
    ChooseTransferMedium(text, 255, mask);
    // The shift binds tighter than the bar: 2 | 8 = 10, which is bit 1 for A: and bit 3 for the
    // folder.
    EXPECT_EQ(mask, 2 | 1u << 3);
    EXPECT_EQ(text.substr(0, 20), "disk;A:;B:;modem [F:");
    // The limit of 8 is exactly the length of "disk;A:;", so the later items no longer fit.
    ChooseTransferMedium(text, 8, mask);
    EXPECT_EQ(text, "disk;A:;");
}

TEST_F(TransferMediaTest, TargetsOfTheDataDriveAndAMissingTransferFolder) {
    int status = -1;
    std::string path;
    PrepareTransferTarget(0, 3, status, path);
    EXPECT_EQ(status, kTargetDataDrive);
    EXPECT_EQ(path, "F:");
    GlobalSettings.accountingTransferByNet = true;
    GlobalSettings.accountingTransferPath = "F:\\NENI\\TADY";
    // The script must exist before the call, because the failure is expected to raise one message
    // box.
    MessageBoxScript script;
    PrepareTransferTarget(3, 3, status, path);
    EXPECT_EQ(status, kTargetFailed);
    ASSERT_EQ(script.Boxes().size(), 1u);
}

TEST_F(TransferMediaTest, TraceFileOnlyAtSite534) {
    DocumentRecord record{};
    record.movementType = 52;
    record.number = 1234;
    TraceDocument(record);
    EXPECT_FALSE(Protocol51Exists());
    AppendProtocol51("nic");
    // Neither routine may create the file while the site code differs; the exact comparison below
    // also shows that these first calls left no text behind.
    EXPECT_FALSE(Protocol51Exists());
    SiteCode = "534";
    TraceDocument(record);
    AppendProtocol51("dalsi");
    // Binary mode keeps the CR LF pairs as they stand in the file.
    std::ifstream in(File("PRG/Protokol51.CHB"), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    EXPECT_EQ(all.str(), "Trasovani DP 52 doklad 1234\r\ndalsi\r\n");
}

TEST(EntryMarkMode, LaterFlagWins) {
    // The start value 7 is one that neither flag produces, so an untouched mode can be told from a
    // set one.
    int mode = 7;
    EntryMarkMode(0, mode);
    EXPECT_EQ(mode, 7);
    EntryMarkMode(0x0400, mode);
    EXPECT_EQ(mode, 1);
    EntryMarkMode(0x0C00, mode);
    EXPECT_EQ(mode, 2);
}

}  // namespace
}  // namespace kavlen
