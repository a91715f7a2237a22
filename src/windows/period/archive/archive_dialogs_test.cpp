// The archive dialog's drive list: fitted into the main window, and
// refreshed when a medium is inserted or removed.

#include "windows/period/archive/archive_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <cstdlib>
#include <filesystem>

#include "base/storage/zip_layer.h"
#include "core/program/core_test_fixture.h"
#include "platform/host_path.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

// Each test starts with three more drive letters than a plain run: L: has its folder, N: only a
// mapping. The archive sets and the blank medium are members because the dialogs are built from
// them.
class ArchiveDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // C: and F: are the test folder; L: a CD drive; N: a medium not yet inserted.
        std::filesystem::create_directories(drives_.File("CDROM"));
        // A std::string can't be built from a null pointer, so the variable must already be set
        // here. The two new letters are appended to the map it holds.
        const std::string map = std::getenv("KAVLEN_DRIVES");
        setenv("KAVLEN_DRIVES",
               (map + ";L=" + drives_.File("CDROM") + ";N=" + drives_.File("USB")).c_str(), 1);
        // The reload follows the change of the variable, so that L: and N: are known before a
        // dialog lists the drives.
        ReloadDriveMap();
        ArchiveParameters p{};
        p.archiveExtension = ".ZIP";
        p.archiveOptions = kArchiveExtendedOutput;
        InstallArchiveParameters(p, "C:\\KAVLEN\\");
        BuildYearArchiveSets(sets_, "03", "26", "", "");
        medium_.drive = " ";
    }
    static std::vector<bool> Enabled(TDialogArc& d) {
        std::vector<bool> enabled;
        for (QAbstractButton* b : d.Drives()->buttons()) enabled.push_back(b->isEnabled());
        return enabled;
    }
    testing::MappedDrives drives_;
    TParArc sets_;
    ArchiveMedium medium_{};
};

TEST_F(ArchiveDialogTest, AMediumInsertedOrRemovedRefreshesTheDrives) {
    TDialogArc d(kArchiveDialogOfferModem, sets_.data(), 3, medium_, 'L');
    // A: to L: make twelve entries, indexes 0 to 11, and "Modem" is the thirteenth.
    ASSERT_EQ(d.DriveItems().size(), 13u);
    EXPECT_EQ(d.DriveItems()[11], "L: [CDROM]");
    EXPECT_EQ(d.DriveItems()[12], "Modem");
    EXPECT_EQ(d.Drives()->checkedId(), 11) << "the last drive, with the extended output";

    // Creating the mapped folder stands for inserting the medium. N: is index 13, so M: without a
    // medium has to fill index 12, disabled, and "Modem" moves to 14.
    std::filesystem::create_directories(drives_.File("USB"));
    d.DrivesChanged();
    ASSERT_EQ(d.DriveItems().size(), 15u);
    EXPECT_EQ(d.DriveItems()[12], "M:");
    EXPECT_EQ(d.DriveItems()[13], "N: [USB]");
    EXPECT_EQ(d.DriveItems()[14], "Modem") << "the transfer folder stays last";
    EXPECT_EQ(Enabled(d)[12], false);
    EXPECT_EQ(Enabled(d)[13], true);
    EXPECT_EQ(d.Drives()->checkedId(), 13);

    std::filesystem::remove(drives_.File("USB"));
    d.DrivesChanged();
    ASSERT_EQ(d.DriveItems().size(), 13u);
    EXPECT_EQ(d.DriveItems()[11], "L: [CDROM]");
    EXPECT_EQ(d.DriveItems()[12], "Modem");
    // The checked drive N: has left the list, so the choice falls back to the first button.
    EXPECT_EQ(d.Drives()->checkedId(), 0);

    // A drive in the middle of the list goes blank and disabled.
    std::filesystem::remove(drives_.File("CDROM"));
    // With L: gone too, the list shrinks back to F:, the last letter that still has a folder.
    d.DrivesChanged();
    EXPECT_EQ(d.DriveItems().back(), "Modem");
    EXPECT_EQ(d.DriveItems()[d.DriveItems().size() - 2].substr(0, 2), "F:")
        << "disabled drives at the end go";
}

TEST_F(ArchiveDialogTest, TheDrivesTakeMoreColumnsWhenTheFormWouldLeaveTheMainWindow) {
    {
        TDialogArc free(0, sets_.data(), 3, medium_, 'L');
        EXPECT_EQ(free.DriveColumns(), 1) << "no main window to fit into";
    }
    testing::MainWindowStandIn main(640, 360);
    TDialogArc d(0, sets_.data(), 3, medium_, 'L');
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_LE(d.height(), 360);
    EXPECT_GT(d.DriveColumns(), 1);
    // Twelve drives divided by the columns, rounded up: two columns give 6 rows, three give 4.
    // Each row must still be over 19 pixels high.
    const int rows = (12 + d.DriveColumns() - 1) / d.DriveColumns();
    EXPECT_GT(d.Jednotka()->height() / rows, 19);
    EXPECT_NE(d.Drives()->button(0)->x(), d.Drives()->button(11)->x());
}

}  // namespace
}  // namespace kavlen
