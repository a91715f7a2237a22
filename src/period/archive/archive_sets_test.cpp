/*
 * Checks the set texts, the parameter copies and the test for busy files against a temporary drive
 * mapping. A second process plays another station: it opens a file, reports "open", and holds it
 * until the parent writes a line. Each test that uses it must wait for that report before it looks
 * at the file, and must release the child before the end.
 */
#include "period/archive/archive_sets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/files/shared_access.h"
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"
#include "core/program/program_options.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

// Holds the file args[0] open as another station does, until told.
KAVLEN_TEST_CHILD(SetFileHolder) {
    // The child is a process of its own and needs the drive map before a name such as
    // F:\FIRMA\KS3PAR.000 can be opened.
    ReloadDriveMap();
    FileVar file;
    int rc = 0;
    OpenDenyWrite(args.at(0), file, rc);
    // Leaving without the "open" line makes the parent's ASSERT_EQ on ReadLine fail, so a file
    // that was not held cannot pass unnoticed.
    if (rc != 0) return 2;
    testing::TellParent("open");
    // The file has to stay open during this wait; the parent makes its checks meanwhile.
    testing::WaitForParent();
    return 0;
}

class ArchiveSetsTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        testing::SetPeriod(3, 2024);
        // Without the accounting transfer the code lists begin with KS3PAR.000, which the prefix
        // checks rely on.
        ProgramOptionsLow = 1 | kOptNoAccountingTransfer;
        std::filesystem::create_directories(drives_.File("FIRMA"));
        // The file must exist, because a child opens it to keep it busy.
        testing::WriteFileBytes(drives_.File("FIRMA/KS3PAR.000"), "par");
    }
    testing::MappedDrives drives_;
};

TEST_F(ArchiveSetsTest, StandardSetsOfAMonth) {
    TParArc sets;
    // Month 01 differs from the working month 3 set above, so the texts must come from the
    // arguments.
    BuildYearArchiveSets(sets, "01", "24", "A:", "\\ARCHIV");
    EXPECT_EQ(sets[0].setName, "Doklady");
    EXPECT_EQ(sets[0].archivePath, "A:\\ARCHIV\\KVD-0124");
    EXPECT_EQ(sets[0].fileMasks,
              "KVD01?.M01,KVD01?I.M01,KVF01?.M01,DKPD01.M01/F,DKPD02.M01/F,Paragony.M01/F");
    EXPECT_EQ(sets[0].sourceDir, "F:\\FIRMA\\DATA.R24");
    EXPECT_EQ(sets[1].archivePath, "A:\\ARCHIV\\KVM-0124");
    EXPECT_EQ(sets[1].fileMasks, "KVM?????.M01,DKPM01.M01/F,F:\\FIRMA\\KVM?????.LIM/F/N");
    EXPECT_EQ(sets[2].archivePath, "A:\\ARCHIV\\KVO-I24,\\ARCHIV\\KVO-0124");
    EXPECT_EQ(sets[2].fileMasks,
              "KVO011.IND/F/I1,KVO021.IND/F/I1,KVO011.POL/F/I1,KVO041.*/F/I1,KVO021A.M01/F/I2");
    EXPECT_EQ(sets[3].setName, "Číselníky"_kam.str());
    EXPECT_EQ(sets[3].archivePath, "A:\\ARCHIV\\KVC,\\ARCHIV\\KVC24");
    EXPECT_EQ(sets[3].sourceDir, "F:\\FIRMA");
    for (const RParArc& set : sets) {
        EXPECT_EQ(set.acceptedNames, "KVD-????,KVM-????,KVO-????,KVC");
        EXPECT_EQ(set.diskLabel, "");
    }
    // rfind with position 0 can match only at the start, so a result of 0 means that the list
    // begins with this text.
    EXPECT_EQ(sets[3].fileMasks.rfind("KS3PAR.000/I1,KVC??.DAT/I1,", 0), 0u) << sets[3].fileMasks;
    EXPECT_NE(
        sets[3].fileMasks.find("KVC05.DAT/I1/X,KVC07.DAT/I1/X,KS3M02.DAT/I1/F,KAVLEN.INI/I1/F/N,"
                               "KASANTOR.INI/I1/F/N,Data.R24\\KVC*.002/I2/F,"),
        std::string::npos);

    // The accounting link adds its four tables in front.
    ProgramOptionsLow = 1;
    BuildYearArchiveSets(sets, "01", "24", "", "");
    EXPECT_EQ(sets[3].fileMasks.rfind("F:\\UCTO\\VAZBY03.RDA/I1,F:\\UCTO\\VAZBY05.RDA/I1,", 0), 0u);
    // With no drive and no directory the name still starts with a backslash.
    EXPECT_EQ(sets[0].archivePath, "\\KVD-0124");
    // Set back so that the accounting tables do not stand in front in the next check.
    ProgramOptionsLow = 1 | kOptNoAccountingTransfer;

    // The parameter file held by another station stays out of the code lists.
    testing::ChildProcess holder("SetFileHolder", {"F:\\FIRMA\\KS3PAR.000"});
    // Building the sets before this line arrives would race with the child's open.
    ASSERT_EQ(holder.ReadLine(), "open");
    BuildYearArchiveSets(sets, "01", "24", "", "");
    EXPECT_EQ(sets[3].fileMasks.rfind("KVC??.DAT/I1,", 0), 0u) << sets[3].fileMasks;
    holder.WriteLine("quit");
    EXPECT_EQ(holder.Wait(), 0);
}

TEST_F(ArchiveSetsTest, DirectoryMacrosAndCommandLines) {
    SiteCode = "201";
    testing::SetPeriod(1, 2024);
    EXPECT_EQ(ExpandArchiveDirMacros("$FIRMA\\$ROK", 72), "201\\R24");
    EXPECT_EQ(ExpandArchiveDirMacros("\\ARCHIV\\$rok", 72), "\\ARCHIV\\R24");
    // Seven characters cut to four, after the change to upper case.
    EXPECT_EQ(ExpandArchiveDirMacros("\\archiv", 4), "\\ARC");

    ArchiveParameters p{};
    // The three commands take the three ways through the rule: a relative one gets the base, one
    // with a backslash stays, and one of a single character stays.
    p.archiveCommand = "PKZIP -b -u ";
    p.restoreCommand = "\\BIN\\UNZ";
    p.listCommand = "X";
    p.archiveExtension = ".ZIP";
    p.archiveOptions = 6;
    InstallArchiveParameters(p, "C:\\KAVLEN\\");
    EXPECT_EQ(ArchiverParameters().archiveCommand.Str(), "C:\\KAVLEN\\PKZIP -b -u ");
    EXPECT_EQ(ArchiverParameters().restoreCommand.Str(), "\\BIN\\UNZ");
    EXPECT_EQ(ArchiverParameters().listCommand.Str(), "X");
    EXPECT_EQ(int{ArchiverParameters().archiveOptions}, 6);
    p.archiveCommand = "D:ZIP";
    // A base of 80 characters would fill all 79 places if it were put in front, so an unchanged
    // "D:ZIP" shows that the drive was recognised.
    InstallArchiveParameters(p, std::string(80, 'P'));
    EXPECT_EQ(ArchiverParameters().archiveCommand.Str(), "D:ZIP");
    EXPECT_EQ(ArchiverParameters().restoreCommand.Str(), "\\BIN\\UNZ");

    // The views read the parameter record's blocks in place.
    TParamRecord record{};
    SetArchiverDefaults(record);
    // The options are the last field of the parameter block and the directory the last of the
    // medium block, so a shifted layout would show here.
    record.archiveOptions = 18;
    record.archiveDirectory = "$FIRMA";
    EXPECT_EQ(ArchiveParametersOf(record).archiveExtension.Str(), ".ZIP");
    EXPECT_EQ(int{ArchiveParametersOf(record).archiveOptions}, 18);
    ArchiveMedium medium = ArchiveMediumOf(record);
    EXPECT_EQ(medium.directory.Str(), "$FIRMA");
    medium.mediumKind = 1;
    // Completes the round trip: a change in the copy reaches the record only through this call.
    StoreArchiveMedium(medium, record);
    EXPECT_EQ(int{record.archiveMediumKind}, 1);
}

// A set whose files another station holds is skipped: the orders of the
// month are among them.
TEST_F(ArchiveSetsTest, TheOrdersSetIsNotFreeWhileAMonthsOrdersAreHeld) {
    std::filesystem::create_directories(drives_.File("FIRMA/DATA.R24"));
    testing::WriteFileBytes(drives_.File("FIRMA/DATA.R24/KVO021A.M03"), "orders");
    // The file is there but nobody holds it, so its mere presence must not block the set.
    EXPECT_TRUE(ArchiveSetFilesFree(2, "03", "24"));
    testing::ChildProcess holder("SetFileHolder", {"F:\\FIRMA\\DATA.R24\\KVO021A.M03"});
    ASSERT_EQ(holder.ReadLine(), "open");
    EXPECT_FALSE(ArchiveSetFilesFree(2, "03", "24"));
    // The held file ends in .M03 and does not match the search for .M04.
    EXPECT_TRUE(ArchiveSetFilesFree(2, "04", "24")) << "another month";
    holder.WriteLine("quit");
    EXPECT_EQ(holder.Wait(), 0);
}

}  // namespace
}  // namespace kavlen
