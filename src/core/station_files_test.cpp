/*
 * Checks the files through which copies of the program notice one another and share state: the
 * block file of one computer, the semaphore file and period lock in the data directory, and the
 * small station and last-period files. Where two copies are needed, a child process runs the
 * SecondCopy body and talks with the test line by line; its first line must be read before its
 * files are relied on. Settings are globals, so each process sets its own. DOS paths such as
 * F:\FIRMA are mapped to host folders, which the tests reach through File().
 */
#include <cstdlib>

#include "base/files/file_helpers.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/config_test_fixture.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// A second copy of the program on this computer: holds the block file and the
// semaphore file, answers questions about them, ends when told.
KAVLEN_TEST_CHILD(SecondCopy) {
    // The child has globals of its own, so it must repeat the test's directories; otherwise the
    // two copies would look at different files and never meet.
    DataDirectory = "F:\\FIRMA";
    ProgramDirectory = "D:\\KV\\PRG\\";
    WorkDriveLetter = "C";
    bool started = SecondInstanceCheck();
    OpenSemaphoreFile();
    // Sent after both files are dealt with, so a parent that has read this line can count on them.
    // A declined start still opens the semaphore file and answers commands.
    testing::TellParent(started ? "running" : "declined");
    for (std::string line = testing::WaitForParent(); !line.empty() && line != "quit";
         line = testing::WaitForParent()) {
        if (line == "alone?") testing::TellParent(AloneInNetwork() ? "alone" : "not alone");
        // Searching from position 0 matches only a prefix. For "lock 03.2007" the first five
        // characters are cut off and "03.2007" is parsed as the month.
        if (line.rfind("lock ", 0) == 0) {
            // At site 201 storing the lock asks for no diskette, a question nobody would answer in
            // the child.
            SiteCode = "201";
            StorePeriodLock(DateTextToNum(line.substr(5), kDateMonthLong));
            testing::TellParent("locked");
        }
    }
    return 0;
}

class StationFileTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        ProgramDirectory = "D:\\KV\\PRG\\";
        // The text is copied at once, because a later setenv may invalidate the pointer that
        // getenv returned.
        const char* stan = std::getenv("STAN");
        if (stan) oldStan_ = stan;
        hadStan_ = stan != nullptr;
    }
    void TearDown() override {
        if (hadStan_)
            setenv("STAN", oldStan_.c_str(), 1);
        else
            unsetenv("STAN");
        // Some tests end with the semaphore file still open, so it is closed before the base
        // fixture is torn down.
        CloseSemaphoreFile();
        NetworkPresenceCalls.aloneInNetwork = nullptr;
        ConfigTest::TearDown();
    }
    // Tells an unset STAN from an empty one, so that TearDown can remove the variable instead of
    // leaving it empty.
    bool hadStan_ = false;
    std::string oldStan_;
};

TEST_F(StationFileTest, NamesOfTheStationFiles) {
    EXPECT_EQ(StationBlockFileName(), "C:\\KV\\PRG\\Stanice.Blk");
    ProgramDirectory = "\\\\SERVER\\KV\\";
    EXPECT_EQ(StationBlockFileName(), "C:\\\\SERVER\\KV\\Stanice.Blk");
    // The extension is the first three characters of STAN, 12345 giving 123; an empty or unset
    // variable gives 000.
    setenv("STAN", "12345", 1);
    EXPECT_EQ(StationParFileName(), "F:\\FIRMA\\KS3PAR01.123");
    setenv("STAN", "", 1);
    EXPECT_EQ(StationParFileName(), "F:\\FIRMA\\KS3PAR01.000");
    unsetenv("STAN");
    EXPECT_EQ(StationParFileName(), "F:\\FIRMA\\KS3PAR01.000");
    EXPECT_EQ(PeriodLockFileName(), "F:\\FIRMA\\KVZAM.Dat");
}

TEST_F(StationFileTest, StationSwitchIsSavedInItsOwnFile) {
    setenv("STAN", "12345", 1);
    ItemKeyConfig.stationItemNames = false;
    auto file = TStationParFile::Create();  // no file yet: the switch stays
    EXPECT_FALSE(ItemKeyConfig.stationItemNames);
    ItemKeyConfig.stationItemNames = true;
    file->Save();
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KS3PAR01.123")), std::string(1, '\1'));
    ItemKeyConfig.stationItemNames = false;
    // Called for its side effect: creating the object reads the saved byte back into
    // ItemKeyConfig, which was cleared just above.
    TStationParFile::Create();
    EXPECT_TRUE(ItemKeyConfig.stationItemNames);
}

TEST_F(StationFileTest, SecondStartOnOneComputerAsks) {
    MessageBoxScript script;
    EXPECT_TRUE(StationBlockFree());
    // Asking whether the block is free must not itself create the file.
    EXPECT_FALSE(FileFound("C:\\KV\\PRG\\Stanice.Blk"));
    {
        testing::ChildProcess first("SecondCopy");
        ASSERT_EQ(first.ReadLine(),
                  "running");  // the first start creates the file without a question
        EXPECT_TRUE(FileFound("C:\\KV\\PRG\\Stanice.Blk"));
        EXPECT_FALSE(StationBlockFree());
        script.Answer(kResultNo);
        EXPECT_FALSE(SecondInstanceCheck());
        script.Answer(kResultYes);
        // Yes lets the second start go on although the child still holds the file.
        EXPECT_TRUE(SecondInstanceCheck());
        ASSERT_EQ(script.Boxes().size(), 2u);
        EXPECT_EQ(script.Boxes()[0].text,
                  PrepareBoxText("Program je již v počítači zaveden. Zavést ještě jednou?"_kam));
        first.WriteLine("quit");
        // The exit must be awaited, since the child may hold the block file until it has ended.
        EXPECT_EQ(first.Wait(), 0);
    }
    // The copy that ended let the file go; this one now takes it without asking.
    EXPECT_TRUE(StationBlockFree());
    EXPECT_TRUE(SecondInstanceCheck());
    EXPECT_EQ(script.Boxes().size(), 2u);
    // The roles are now reversed: this process holds the block file, so the child is the one that
    // has to ask.
    testing::ChildProcess second("SecondCopy");
    ASSERT_EQ(second.ReadLine(), "declined");  // unanswered in the child: Esc, that is No
    second.WriteLine("quit");
    second.Wait();
}

TEST_F(StationFileTest, AloneInNetworkWhileTheOtherStationRuns) {
    EXPECT_TRUE(AloneInNetwork());  // no station at all yet
    OpenSemaphoreFile();
    EXPECT_TRUE(FileFound("F:\\FIRMA\\KAVLEN.SEM"));
    // The station's own open semaphore file does not count as another station.
    EXPECT_TRUE(AloneInNetwork());
    EXPECT_TRUE(SemaphoreFileIsOpen());
    EXPECT_EQ(StaleLockClearFlag(), 2);
    {
        testing::ChildProcess other("SecondCopy");
        ASSERT_FALSE(other.ReadLine().empty());
        other.WriteLine("alone?");
        EXPECT_EQ(other.ReadLine(), "not alone");
        EXPECT_FALSE(AloneInNetwork());
        EXPECT_EQ(StaleLockClearFlag(), 0);
        EXPECT_TRUE(SemaphoreFileIsOpen());
        // Asked again after this process made its own check: that check must leave its hold on the
        // file intact, or the child would now think itself alone.
        other.WriteLine("alone?");
        EXPECT_EQ(other.ReadLine(), "not alone");
        other.WriteLine("quit");
        EXPECT_EQ(other.Wait(), 0);
    }
    EXPECT_TRUE(AloneInNetwork());
    EXPECT_TRUE(SemaphoreFileIsOpen());
}

TEST_F(StationFileTest, DeletedSemaphoreFileIsMadeAgainAndAnUnusableOneEndsTheStart) {
    OpenSemaphoreFile();
    CloseSemaphoreFile();
    std::filesystem::remove(File("FIRMA/KAVLEN.SEM"));
    OpenSemaphoreFile();
    EXPECT_TRUE(FileFound("F:\\FIRMA\\KAVLEN.SEM"));
    CloseSemaphoreFile();

    MessageBoxScript script;
    // The folder does not exist, so the file cannot be created; one message starting with the full
    // path comes before the program ends.
    DataDirectory = "F:\\NOFOLDER";
    EXPECT_THROW(OpenSemaphoreFile(), ProgramEnded);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text.rfind("F:\\NOFOLDER\\KAVLEN.SEM: ", 0), 0u);
}

TEST_F(StationFileTest, PeriodLockFromAnotherStationBlocksTheEarlierMonths) {
    // With no lock file the lock reads as 0, and not even January 2000 counts as locked.
    ReadPeriodLock();
    EXPECT_EQ(PeriodLock, 0);
    EXPECT_FALSE(PeriodBeforeLock(1, 2000));
    testing::ChildProcess other("SecondCopy");
    ASSERT_FALSE(other.ReadLine().empty());
    other.WriteLine("lock 03.2007");
    ASSERT_EQ(other.ReadLine(), "locked");
    int updates = 0;
    PeriodLockCalls.periodState = [&updates] { ++updates; };
    ReadPeriodLock();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(PeriodLock, EncodeDateNum(1, 3, 2007));
    // The year is compared before the month: December 2006 lies before the lock of March 2007 and
    // January 2008 does not. The lock's own month stays open.
    EXPECT_TRUE(PeriodBeforeLock(2, 2007));
    EXPECT_TRUE(PeriodBeforeLock(12, 2006));
    EXPECT_FALSE(PeriodBeforeLock(3, 2007));
    EXPECT_FALSE(PeriodBeforeLock(1, 2008));
    other.WriteLine("quit");
    other.Wait();
}

TEST_F(StationFileTest, LockIsCopiedToTheChosenDiskette) {
    std::filesystem::create_directories(File("b"));
    setenv("KAVLEN_DRIVES", ("C=" + File("") + ";F=" + File("") + ";B=" + File("b")).c_str(), 1);
    // The new B: entry takes effect only once the map is read again.
    ReloadDriveMap();
    MessageBoxScript script;
    // Queued beforehand, because the input box opens inside StorePeriodLock. A small "b" is
    // accepted for drive B.
    script.AnswerInput(kResultOk, "b");
    StorePeriodLock(EncodeDateNum(1, 5, 2008));
    EXPECT_EQ(ReadFileBytes(File("b/KVZAM.Dat")), ReadFileBytes(File("FIRMA/KVZAM.Dat")));
    ASSERT_EQ(script.InputBoxes().size(), 1u);
    EXPECT_EQ(script.InputBoxes()[0].value, "A");

    script.AnswerInput(kResultOk, "c");
    CopyPeriodLockToDiskette();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, PrepareBoxText("C není označení diskety"_kam));

    SiteCode = "201";
    StorePeriodLock(EncodeDateNum(1, 6, 2008));
    EXPECT_EQ(script.InputBoxes().size(), 2u);  // no question at site 201
    // Cleared in memory so that the value checked below can only come from the file.
    PeriodLock = 0;
    ReadPeriodLock();
    EXPECT_EQ(PeriodLock, EncodeDateNum(1, 6, 2008));
}

// The period lock and the station switch, rewritten on a full disk: the old
// file or the new, never an empty one (an empty lock reads as no lock).
TEST_F(StationFileTest, AFailedWriteLeavesTheOldLockOrSwitchOrTheNew) {
    setenv("STAN", "12345", 1);
    SiteCode = "201";  // no diskette question
    MessageBoxScript script;
    // Swallows the end of the program that a failed write may cause, so the check rests on the
    // file's content alone.
    const auto ended = [](const std::function<void()>& write) {
        return [write] {
            try {
                write();
            } catch (const ProgramEnded&) {
            }
        };
    };
    testing::ExpectFailedWritesLeaveOldOrNew(
        File("FIRMA/KVZAM.Dat"), std::string("\x01\x02", 2),
        ended([] { StorePeriodLock(EncodeDateNum(1, 6, 2008)); }));
    auto station = TStationParFile::Create();
    testing::ExpectFailedWritesLeaveOldOrNew(File("FIRMA/KS3PAR01.123"), std::string(1, '\0'),
                                             ended([&] {
                                                 ItemKeyConfig.stationItemNames = true;
                                                 station->Save();
                                             }));
}

TEST_F(StationFileTest, LastClosedPeriodFile) {
    VjDataDirectory = "F:\\FIRMA\\";
    PeriodSettings.lastClosedPeriodOn = true;
    // Without PoslObd.INI the switch is turned off; with it, below, the switch stays on and the
    // two lines give month and year.
    ReadPoslObdIni();
    EXPECT_FALSE(PeriodSettings.lastClosedPeriodOn);
    WriteFileBytes(File("FIRMA/PoslObd.INI"), "4\r\n2007\r\n");
    PeriodSettings.lastClosedPeriodOn = true;
    ReadPoslObdIni();
    EXPECT_TRUE(PeriodSettings.lastClosedPeriodOn);
    EXPECT_EQ(PeriodSettings.lastClosedMonth, 4);
    EXPECT_EQ(PeriodSettings.lastClosedYear, 2007);
}

}  // namespace
}  // namespace kavlen
