// "Soubor zapsat na": media from an injected source and from real
// loop-mounted FAT images where the machine lets the test mount them.

#include "ui/removable_location.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;

// Ordinary temporary directories play the mounted media, each with a DATA directory to enter. The
// source reads volumes_ anew at each call, so a test can plug in a medium by changing the vector
// while the dialog is open.
class RemovableLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"E", "G", "H"}) fs::create_directories(dir_.File(name) + "/DATA");
        SetRemovableVolumeSource([this] { return volumes_; });
    }
    // Both settings outlive the test, and the source holds a pointer to this fixture, so it must
    // be removed before the fixture is destroyed.
    void TearDown() override {
        SetRemovableVolumeSource(nullptr);
        SetRemovableMountRoots({});
    }
    RemovableVolume Stick(const char* name) { return {dir_.File(name), name}; }

    testing::TempDir dir_;
    std::vector<RemovableVolume> volumes_;
};

// The source's order decides the preselection, so G comes first although E precedes it by name. At
// a volume's root the list has no "..", which makes item 0 the DATA directory.
TEST_F(RemovableLocationTest, TheFirstMediumIsPreselectedAndAPathBelowItComesBack) {
    volumes_ = {Stick("G"), Stick("E")};
    const fs::path before = fs::current_path();
    testing::OnNextModalOf<TDPathNameDialog>([this](TDPathNameDialog* d) {
        EXPECT_EQ(d->Disks->count(), 2);
        EXPECT_EQ(d->Disks->currentText().toStdString(), dir_.File("G"));
        EXPECT_EQ(d->NazevSouboru->text().toStdString(), dir_.File("G") + "/MINE0524.TXT");
        // Into DATA, up again past the root is refused.
        emit d->DirectoryListBox->itemActivated(d->DirectoryListBox->item(0));
        EXPECT_EQ(d->Directory(), dir_.File("G") + "/DATA");
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    EXPECT_EQ(ChooseFileLocation("MINE0524.TXT"), dir_.File("G") + "/DATA/MINE0524.TXT");
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(RemovableLocationTest, AMediumPluggedInWhileOpenJoinsTheListAndEscReturnsNothing) {
    volumes_ = {Stick("E")};
    int count = 0;
    testing::OnNextModalOf<TDPathNameDialog>([&](TDPathNameDialog* d) {
        volumes_.insert(volumes_.begin(), Stick("H"));
        // Waiting runs the event loop, so the dialog's 700 ms timer can fire and notice the new
        // root; 5000 ms leaves ample room.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->Disks->count() == 2; }, 5000));
        // Copied out because ChooseFileLocation deletes the dialog before the final check.
        count = d->Disks->count();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    EXPECT_EQ(ChooseFileLocation("X.TXT"), "");
    EXPECT_EQ(count, 2);
}

TEST_F(RemovableLocationTest, WithoutAMediumTheUserIsWarned) {
    // The warning is raised in the dialog's constructor, before exec, so the script has to be in
    // place before ChooseFileLocation is called.
    MessageBoxScript script;
    testing::OnNextModalOf<TDPathNameDialog>(
        [](TDPathNameDialog* d) { QTest::mouseClick(d->OKButton, Qt::LeftButton); });
    EXPECT_EQ(ChooseFileLocation("X.TXT"), "") << "no directory, no path";
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, FileToScreen("Nenalezeno výměnné médium, vložte nějaké"_kam));
}

// Two FAT images loop-mounted one after the other under a /run/media-like
// root: both listed, the later first. Needs the right to mount.
TEST(RemovableLocationMounts, LoopMountedImagesAreListedNewestFirst) {
    testing::TempDir dir;
    const std::string root = dir.File("run-media");
    std::vector<std::string> mounted;
    for (const char* name : {"STICK1", "STICK2"}) {
        const std::string image = dir.File(std::string(name) + ".img");
        // The extra "user" level imitates /run/media, where volumes lie two levels below the root.
        const std::string point = root + "/user/" + name;
        fs::create_directories(point);
        int rc = -1;
        testing::ProgramOutput({"truncate", "-s", "4M", image}, &rc);
        testing::ProgramOutput({"mkfs.vfat", "-n", name, image}, &rc);
        if (rc != 0) break;
        testing::ProgramOutput({"mount", "-o", "loop", image, point}, &rc);
        if (rc != 0) break;
        // Only mounts that succeeded are recorded, so the cleanup on either path unmounts exactly
        // those.
        mounted.push_back(point);
    }
    if (mounted.size() < 2) {
        for (const std::string& p : mounted) umount2(p.c_str(), MNT_DETACH);
        GTEST_SKIP() << "this machine does not let the test mount images";
    }
    SetRemovableMountRoots({root});
    const std::vector<RemovableVolume> volumes = MountedRemovableVolumes();
    SetRemovableMountRoots({});
    // Roots are reset and images unmounted before the assertions, since a failed ASSERT leaves the
    // test at once and would leave the mounts behind. MNT_DETACH takes a mount out of the tree
    // even while it is still busy.
    for (const std::string& p : mounted) umount2(p.c_str(), MNT_DETACH);
    ASSERT_EQ(volumes.size(), 2u);
    // STICK2 was mounted last, so mounted[1] is expected at the front.
    EXPECT_EQ(volumes[0].root, mounted[1]);
    EXPECT_EQ(volumes[1].root, mounted[0]);
}

}  // namespace
}  // namespace kavlen
