/*
 * Runs whole archive, restore and contents jobs against files in a temporary folder mapped as a
 * drive. SetUp writes the same small tree for each test; the tests then call RunArchiveJob and
 * compare the files, the recorded message boxes or the ZIP layer's progress lines. The archives
 * are read by outside programs, so a fault shared by the program's own packing and unpacking can't
 * hide. One test needs a second process, which keeps a file open while the jobs run.
 */
#include "windows/period/archive/archive_job.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/storage/zip_layer.h"
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"
#include "core/program/program_options.h"
#include "period/archive/archive_sets.h"
#include "platform/file_variable.h"
#include "testing/child_process.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// Holds the file args[0] open as a station does and keeps it until told.
KAVLEN_TEST_CHILD(JobFileHolder) {
    // The child is a process of its own, so it loads the drive map before it can open a path on
    // F:.
    ReloadDriveMap();
    FileVar file;
    int rc = 0;
    OpenDenyWrite(args.at(0), file, rc);
    if (rc != 0) return 2;
    // The word is sent only after the file is open; the test waits for it and so never starts its
    // job too early. The file then stays open until the parent answers.
    testing::TellParent("open");
    testing::WaitForParent();
    return 0;
}

std::string ZipList(const std::string& host) {
    int exitCode = -1;
    std::string out =
        testing::ProgramOutput({"/usr/bin/python3", KAVLEN_ZIP_TOOL, "list", host}, &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    return out;
}

// unzip -t checks the archive without extracting it; exit code 0 means no error was found.
bool UnzipTests(const std::string& host) {
    int exitCode = -1;
    testing::ProgramOutput({"unzip", "-tq", host}, &exitCode);
    return exitCode == 0;
}

// No prompt, no search of the target, and missing files tolerated. The low four bits are zero,
// which is the archive operation: the value is 0x3100, and adding kJobRestore makes it 0x3101.
constexpr std::uint16_t kYearFlags = kJobPlainDirectory | kJobNoDiskette | kJobTolerateMissing;

class ArchiveJobTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        testing::SetPeriod(5, 2024);
        ProgramOptionsLow = 1 | kOptNoAccountingTransfer;
        for (const char* dir : {"FIRMA/DATA.R24", "ARCH"})
            std::filesystem::create_directories(File(dir));
        // KVC05.DAT exists twice with different texts, so a test can tell from which directory a
        // file was archived and into which it was restored. The differing lengths serve the same
        // end in the ZIP listings.
        const std::vector<std::pair<std::string, std::string>> files{
            {"FIRMA/DATA.R24/KVD011.M05", std::string(4000, 'd')},
            {"FIRMA/DATA.R24/KVF011.M05", "invoices"},
            {"FIRMA/DATA.R24/KVD012.M05", "second station"},
            {"FIRMA/DATA.R24/KVC05.DAT", "year series"},
            {"FIRMA/KS3PAR.000", "parameters"},
            {"FIRMA/KVC01.DAT", "movement types"},
            {"FIRMA/KVC05.DAT", "old series"},
            {"FIRMA/KAVLEN.INI", "[Global]\r\n"},
        };
        for (const auto& [name, bytes] : files) WriteFileBytes(File(name), bytes);
        // The options stay zero, so archives are neither spanned nor stored with full names, and
        // RestoreVolume goes by the masks.
        ArchiveParameters p{};
        p.archiveExtension = ".ZIP";
        InstallArchiveParameters(p, "C:\\KAVLEN\\");
    }
    std::string File(const std::string& relative) const { return drives_.File(relative); }
    testing::MappedDrives drives_;
    MessageBoxScript boxes_;
};

TEST_F(ArchiveJobTest, MonthArchivedToADirectoryAndRestored) {
    TParArc sets;
    BuildYearArchiveSets(sets, "05", "24", "F:", "\\ARCH");
    for (int s : {0, 3})
        ASSERT_TRUE(RunArchiveJob(kYearFlags, sets[s].fileMasks, sets[s].archivePath,
                                  sets[s].sourceDir, "", sets[s].acceptedNames))
            << s;
    EXPECT_TRUE(boxes_.Boxes().empty());
    for (const char* a : {"ARCH/KVD-0524.ZIP", "ARCH/KVC.ZIP", "ARCH/KVC24.ZIP"})
        EXPECT_TRUE(UnzipTests(File(a))) << a;
    EXPECT_EQ(ZipList(File("ARCH/KVD-0524.ZIP")),
              "KVD011.M05 8 4000\nKVD012.M05 8 14\nKVF011.M05 8 8\n");
    EXPECT_EQ(ZipList(File("ARCH/KVC.ZIP")), "KS3PAR.000 8 10\nKVC01.DAT 8 14\nKAVLEN.INI 8 10\n");
    // Size 11 is the length of "year series", the file in DATA.R24; "old series" in the parent
    // directory would show 10.
    EXPECT_EQ(ZipList(File("ARCH/KVC24.ZIP")), "KVC05.DAT 8 11\n");

    // The originals are overwritten between the two runs, so the old texts can only come back out
    // of the archives.
    WriteFileBytes(File("FIRMA/KVC01.DAT"), "changed");
    WriteFileBytes(File("FIRMA/KAVLEN.INI"), "[Global]\r\nMODEM=1\r\n");
    WriteFileBytes(File("FIRMA/DATA.R24/KVC05.DAT"), "changed");
    WriteFileBytes(File("FIRMA/DATA.R24/KVD011.M05"), "changed");
    for (int s : {0, 3})
        ASSERT_TRUE(RunArchiveJob(kYearFlags | kJobRestore, sets[s].fileMasks, sets[s].archivePath,
                                  sets[s].sourceDir, "", sets[s].acceptedNames))
            << s;
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KVC01.DAT")), "movement types");
    // KAVLEN.INI is in KVC.ZIP, yet the changed text must survive the restore; in RestoreVolume it
    // is the /N switch that leaves a mask out.
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KAVLEN.INI")), "[Global]\r\nMODEM=1\r\n");
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R24/KVC05.DAT")), "year series");
    EXPECT_EQ(ReadFileBytes(File("FIRMA/DATA.R24/KVD011.M05")), std::string(4000, 'd'));
    // This file was not in the archive and must not be overwritten by its namesake from DATA.R24.
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KVC05.DAT")), "old series");
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(ArchiveJobTest, TargetNamesMissingArchivesAndHeldFiles) {
    // The target is upper-cased and, having no extension, gets the archiver's.
    EXPECT_EQ(ArchiveFileOfTarget("f:\\x", 1), "F:\\X.ZIP");
    // The second name takes drive and directory from the first item.
    EXPECT_EQ(ArchiveFileOfTarget("F:\\A\\KVO-I24,\\A\\KVO-0124", 2), "F:\\A\\KVO-0124.ZIP");
    EXPECT_EQ(ArchiveFileOfTarget("F:\\A\\UCTOBAT1.ZAX", 1), "F:\\A\\UCTOBAT1.ZAX");
    ASSERT_TRUE(RunArchiveJob(kJobPlainDirectory | kJobNoDiskette, "KVC01.DAT",
                              "F:\\ARCH\\A1,A2,A3,A4,A5,A6,A7,A8,A9,A10", "F:\\FIRMA", "", ""));
    int archives = 0;
    for (const auto& e : std::filesystem::directory_iterator(File("ARCH")))
        archives += e.path().extension() == ".ZIP";
    // Ten names are given and the tenth is dropped.
    EXPECT_EQ(archives, 9);

    // Restoring with tolerate-missing after "Nenalezen archiv" succeeds; without it fails.
    EXPECT_TRUE(RunArchiveJob(kYearFlags | kJobRestore, "KVC01.DAT", "F:\\ARCH\\A1,NONE",
                              "F:\\FIRMA", "", ""));
    // Exactly one box: A1 is restored without a word, NONE is reported, and the tolerated loss
    // brings no closing message.
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, PrepareBoxText("Nenalezen archiv NONE"));
    EXPECT_FALSE(RunArchiveJob(kJobPlainDirectory | kJobNoDiskette | kJobRestore, "KVC01.DAT",
                               "F:\\ARCH\\NONE", "F:\\FIRMA", "", ""));
    EXPECT_EQ(boxes_.Boxes().back().text,
              PrepareBoxText("Dearchivace nedokončena v důsledku zjištěné chyby."_kam));

    // A mask that matches nothing fails unless tolerated.
    EXPECT_FALSE(RunArchiveJob(kJobPlainDirectory | kJobNoDiskette, "NIC.DAT", "F:\\ARCH\\N",
                               "F:\\FIRMA", "", ""));

    // A file held by a second station: archiving fails, restoring skips it.
    testing::ChildProcess holder("JobFileHolder", {"F:\\FIRMA\\KVC01.DAT"});
    ASSERT_EQ(holder.ReadLine(), "open");
    // Boxes from the earlier steps are still recorded, so the old count is the index of the first
    // new one.
    const std::size_t before = boxes_.Boxes().size();
    // The mask also matches KVC05.DAT, which nobody holds, but one shared file is enough to fail
    // the volume.
    EXPECT_FALSE(RunArchiveJob(kYearFlags, "KVC*.DAT", "F:\\ARCH\\HELD", "F:\\FIRMA", "", ""));
    ASSERT_GT(boxes_.Boxes().size(), before);
    EXPECT_NE(boxes_.Boxes()[before].text.find(PrepareBoxText("sdílen s jinou stanicí"_kam)),
              std::string::npos)
        << boxes_.Boxes()[before].text;
    WriteFileBytes(File("FIRMA/KVC05.DAT"), "newer");
    EXPECT_TRUE(
        RunArchiveJob(kYearFlags | kJobRestore, "KVC*.DAT", "F:\\ARCH\\A1", "F:\\FIRMA", "", ""));
    // A1 was made from KVC01.DAT alone, so the restore has one file to deal with and reports it as
    // skipped. Extraction still counts as a success.
    ASSERT_EQ(ZipProgressLines().size(), 1u);
    EXPECT_EQ(ZipProgressLines()[0],
              " KVC01.DAT" + std::string(25, ' ') + " soubor zabrán jinou stanicí"_kam.str());
    holder.WriteLine("quit");
    EXPECT_EQ(holder.Wait(), 0);
}

// A plain directory (the accounting batches' data directory) is never
// searched for other files: nothing is asked and nothing is deleted.
TEST_F(ArchiveJobTest, APlainDirectoryIsNeverCheckedForOtherFiles) {
    // A file that is not the job's own; if the target were searched, the window would list it.
    WriteFileBytes(File("ARCH/NOTES.TXT"), "notes");
    auto watching = std::make_shared<bool>(true);
    // The window would block the test in its own event loop, so a timer looks for it every 5 ms
    // and closes it. An unwanted window thus gives a failure, not a hang.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [watching, poll] {
        if (auto* w = dynamic_cast<TArcScr*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "the other files were listed";
            w->done(kForeignKeep);
        }
        // The function holds a pointer to itself; clearing it once the watch is over lets the
        // memory go.
        if (*watching)
            QTimer::singleShot(5, *poll);
        else
            *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
    // kJobNoDiskette is left out on purpose of the case: Prepare then runs its checks, and only
    // the plain directory flag keeps it from searching the target.
    EXPECT_TRUE(
        RunArchiveJob(kJobPlainDirectory, "KVC01.DAT", "F:\\ARCH\\KVC", "F:\\FIRMA", "", ""));
    *watching = false;
    QApplication::processEvents();
    EXPECT_EQ(ReadFileBytes(File("ARCH/NOTES.TXT")), "notes");
    EXPECT_TRUE(UnzipTests(File("ARCH/KVC.ZIP")));
    EXPECT_TRUE(boxes_.Boxes().empty());
}

// The contents of an archive that is no ZIP file: the user is told, and no
// window opens over nothing.
TEST_F(ArchiveJobTest, ADamagedArchiveIsNamedWhenItsContentsAreAsked) {
    WriteFileBytes(File("ARCH/BAD.ZIP"), "no archive here");
    // The result is true because a contents job asks only whether the file exists. The unreadable
    // archive shows in the message alone, and no closing message follows.
    EXPECT_TRUE(RunArchiveJob(kJobPlainDirectory | kJobNoDiskette | kJobContents, "",
                              "F:\\ARCH\\BAD", "", "", ""));
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_NE(boxes_.Boxes()[0].text.find(PrepareBoxText("nelze přečíst"_kam)), std::string::npos)
        << boxes_.Boxes()[0].text;
}

// A source directory that is not there fails the archive, even where
// missing files are tolerated: nothing is written and the user is told.
TEST_F(ArchiveJobTest, AMissingSourceDirectoryFailsTheArchive) {
    EXPECT_FALSE(RunArchiveJob(kYearFlags, "KVD01?.M05", "F:\\ARCH\\KVD-0523",
                               "F:\\FIRMA\\DATA.R23", "", ""));
    // The job returns before its loop over the archives, so no file is made, although kYearFlags
    // tolerates missing files.
    EXPECT_FALSE(std::filesystem::exists(File("ARCH/KVD-0523.ZIP")));
    // The first box names the directory with the error's text, the second comes from the job's
    // destructor.
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[0].text.rfind(PrepareBoxText("F:\\FIRMA\\DATA.R23: "), 0), 0u)
        << boxes_.Boxes()[0].text;
    EXPECT_EQ(boxes_.Boxes()[1].text,
              PrepareBoxText("Archivace nedokončena v důsledku zjištěné chyby."_kam));
}

}  // namespace
}  // namespace kavlen
