#include "base/storage/zip_layer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "testing/crash_walk.h"
#include "testing/mapped_drives.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ProgramOutput;
using testing::ReadFileBytes;
using testing::WriteFileBytes;

std::string ZipTool(const std::vector<std::string>& args) {
    std::vector<std::string> all{"/usr/bin/python3", KAVLEN_ZIP_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    int exitCode = -1;
    std::string out = ProgramOutput(all, &exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    return out;
}

bool UnzipTests(const std::string& host) {
    int exitCode = -1;
    ProgramOutput({"unzip", "-tq", host}, &exitCode);
    return exitCode == 0;
}

// Killed at write args[1] of archiving (args[0] "add") or restoring ("extract").
KAVLEN_TEST_CHILD(ZipKilledStation) {
    ReloadDriveMap();
    testing::ArmWriteFault("kill", args.at(1));
    if (args.at(0) == "add") return ZipAddFiles("F:\\OUT\\KVD-0124", "F:\\DATA", "*.*", 0);
    return ZipExtractFiles("F:\\OUT\\ALL.ZIP", "F:\\BACK", "", 0);
}

class ZipLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(drives_.File("DATA"));
        std::filesystem::create_directories(drives_.File("OUT"));
        WriteFileBytes(drives_.File("DATA/KVC01.DAT"), std::string(5000, 'a'));
        WriteFileBytes(drives_.File("DATA/kvc05.dat"), "series");
        WriteFileBytes(drives_.File("DATA/foto.zip"), std::string(300, 'z'));
        WriteFileBytes(drives_.File("DATA/dlouhynazev.textik"), "long");
        WriteFileBytes(drives_.File("DATA/EMPTY.DAT"), "");
    }
    std::string File(const std::string& relative) const { return drives_.File(relative); }
    // Drive A: on the folder DISK, and DATA\NOISE.DAT of 5,000 bytes that do
    // not pack (given back), for archives spanned over volumes.
    std::string NoiseOnDriveA() {
        std::filesystem::create_directories(File("DISK"));
        const std::string drives = std::getenv("KAVLEN_DRIVES");
        setenv("KAVLEN_DRIVES", (drives + ";A=" + File("DISK")).c_str(), 1);
        ReloadDriveMap();
        std::string noise;
        for (unsigned x = 7, i = 0; i < 5000; ++i) {
            x = x * 1103515245u + 12345u;
            noise += static_cast<char>(x >> 24);
        }
        WriteFileBytes(File("DATA/NOISE.DAT"), noise);
        return noise;
    }
    testing::MappedDrives drives_;
    MessageBoxScript boxes_;
};

TEST_F(ZipLayerTest, ArchiveIsARealZipWithDosNamesStoredSuffixesAndExclusions) {
    ASSERT_EQ(ZipAddFiles("f:\\out\\kvc", "F:\\DATA", "*.DAT -xKVC05.DAT FOTO.ZIP DLOUHY*.*", 0),
              0);
    ASSERT_TRUE(UnzipTests(File("OUT/KVC.ZIP")));
    EXPECT_EQ(ZipTool({"list", File("OUT/KVC.ZIP")}),
              "EMPTY.DAT 8 0\n"
              "KVC01.DAT 8 5000\n"
              "FOTO.ZIP 0 300\n"
              "DLOUHYNA.TEX 8 4\n");
    ASSERT_EQ(ZipProgressLines().size(), 4u);
    EXPECT_EQ(ZipProgressLines()[1], " KVC01.DAT" + std::string(25, ' ') + "      5000");

    // Long names are kept with bit 4; an archive made by Info-ZIP restores too.
    ASSERT_EQ(ZipAddFiles("F:\\OUT\\LONG.ZIP", "F:\\DATA", "dlouhy*.*", kArchiveLongNames), 0);
    EXPECT_EQ(ZipTool({"list", File("OUT/LONG.ZIP")}), "dlouhynazev.textik 8 4\n");
    int exitCode = -1;
    ProgramOutput(
        {"zip", "-q9Dj", File("OUT/INFO.ZIP"), File("DATA/KVC01.DAT"), File("DATA/kvc05.dat")},
        &exitCode);
    ASSERT_EQ(exitCode, 0);
    std::filesystem::create_directories(File("BACK"));
    ASSERT_EQ(ZipExtractFiles("F:\\OUT\\INFO.ZIP", "F:\\BACK", "", 0), 0);
    EXPECT_EQ(ReadFileBytes(File("BACK/KVC01.DAT")), std::string(5000, 'a'));
    EXPECT_EQ(ReadFileBytes(File("BACK/kvc05.dat")), "series");
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(ZipLayerTest, ExtractionTakesTheMatchingEntriesAndGivesTheBytesBack) {
    ASSERT_EQ(ZipAddFiles("F:\\OUT\\ALL", "F:\\DATA", "*.*", 0), 0);
    std::filesystem::create_directories(File("BACK"));
    WriteFileBytes(File("BACK/KVC01.DAT"), "old");
    WriteFileBytes(File("BACK/KVC01.DAT.kavlen-new-left"), "cut off");  // left by a killed run
    ASSERT_EQ(ZipExtractFiles("F:\\OUT\\ALL.ZIP", "F:\\BACK", "*.DAT -xKVC05.DAT", 0), 0);
    EXPECT_EQ(ReadFileBytes(File("BACK/KVC01.DAT")), std::string(5000, 'a'));
    EXPECT_EQ(ReadFileBytes(File("BACK/EMPTY.DAT")), "");
    EXPECT_FALSE(std::filesystem::exists(File("BACK/KVC05.DAT")));
    EXPECT_FALSE(std::filesystem::exists(File("BACK/FOTO.ZIP")));
    EXPECT_FALSE(std::filesystem::exists(File("BACK/KVC01.DAT.kavlen-new-left")));

    std::vector<ZipEntryInfo> entries;
    ASSERT_TRUE(ReadZipDirectory("F:\\OUT\\ALL.ZIP", &entries));
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_NE(entries[0].dosStamp, 0u);

    EXPECT_NE(ZipExtractFiles("F:\\OUT\\NONE.ZIP", "F:\\BACK", "", 0), 0);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(
        boxes_.Boxes()[0].text,
        PrepareBoxText("Obnova z archivu se neprovedla v důsledku chyby č. 3.\rF:\\OUT\\NONE.ZIP: "
                       "archiv je poškozen nebo neúplný; cílová složka zůstala beze změny."_kam));
}

TEST_F(ZipLayerTest, ARestoredFileHasTheTimeItWasArchivedWith) {
    // 5.3.2024 10:20:30 local time: even seconds, as a DOS stamp holds them.
    std::tm local{};
    local.tm_year = 124;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 10;
    local.tm_min = 20;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    const std::time_t archived = std::mktime(&local);
    const timespec times[2] = {{archived, 0}, {archived, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, File("DATA/KVC01.DAT").c_str(), times, 0), 0);
    ASSERT_EQ(ZipAddFiles("F:\\OUT\\TIME", "F:\\DATA", "KVC01.DAT", 0), 0);
    std::filesystem::create_directories(File("BACK"));
    ASSERT_EQ(ZipExtractFiles("F:\\OUT\\TIME.ZIP", "F:\\BACK", "", 0), 0);
    struct stat restored {};
    ASSERT_EQ(stat(File("BACK/KVC01.DAT").c_str(), &restored), 0);
    EXPECT_EQ(restored.st_mtime, archived);
}

TEST_F(ZipLayerTest, HostileArchivesAreRefusedAndWriteNothing) {
    std::filesystem::create_directories(File("T/IN"));
    for (const char* name : {"../x", "/abs", "C:x", "a\\..\\b", "link:LINK", "a/../../b", "./c"}) {
        SCOPED_TRACE(name);
        ZipTool({"hostile", File("OUT/BAD.ZIP"), name});
        for (std::uint16_t options : {std::uint16_t{0}, kArchiveFullNames}) {
            EXPECT_EQ(ZipExtractFiles("F:\\OUT\\BAD.ZIP", "F:\\T\\IN", "", options),
                      kZipUnsafeEntry);
        }
        EXPECT_TRUE(std::filesystem::is_empty(File("T/IN")));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File("T")), {}), 1);
        EXPECT_FALSE(std::filesystem::exists(File("OUT/x")));
    }
    // A link planted in the target is replaced, never written through.
    WriteFileBytes(File("OUT/SECRET"), "keep");
    std::filesystem::create_symlink(File("OUT/SECRET"), File("T/IN/KVC01.DAT"));
    ASSERT_EQ(ZipAddFiles("F:\\OUT\\ONE", "F:\\DATA", "KVC01.DAT", 0), 0);
    EXPECT_EQ(ZipExtractFiles("F:\\OUT\\ONE.ZIP", "F:\\T\\IN", "", 0), kZipUnsafeEntry);
    EXPECT_EQ(ReadFileBytes(File("OUT/SECRET")), "keep");
}

// Archives whose headers claim more than they hold: 4.2 GB in 313 bytes, and
// ZIP64 sizes of 2^40 and 2^62. Each is refused at once, naming the archive,
// before anything is allocated or written.
TEST_F(ZipLayerTest, ArchivesClaimingMoreThanTheyHoldAreRefusedAtOnce) {
    std::filesystem::create_directories(File("T/IN"));
    for (const char* name : {"BIGCLAIM.ZIP", "ZIP64-40.ZIP", "ZIP64-62.ZIP"}) {
        SCOPED_TRACE(name);
        const std::size_t before = boxes_.Boxes().size();
        std::filesystem::copy_file(std::string(KAVLEN_TEST_DATA_DIR) + "/zip/" + name,
                                   File(std::string("OUT/") + name),
                                   std::filesystem::copy_options::overwrite_existing);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(ZipExtractFiles(std::string("F:\\OUT\\") + name, "F:\\T\\IN", "", 0),
                  kZipDamaged);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(std::filesystem::is_empty(File("T/IN")));
        ASSERT_EQ(boxes_.Boxes().size(), before + 2);
        EXPECT_NE(boxes_.Boxes()[before].text.find(name), std::string::npos);
        EXPECT_EQ(
            boxes_.Boxes().back().text,
            PrepareBoxText(
                "Obnova z archivu se neprovedla v důsledku chyby č. 3.\rF:\\OUT\\"_kam.str() +
                name +
                ": archiv je poškozen nebo neúplný; cílová složka zůstala beze změny."_kam.str()));
    }
}

// A folder of the target planted as a link to elsewhere refuses the whole
// restore before its first, harmless entry is written.
TEST_F(ZipLayerTest, APlantedLinkedFolderRefusesTheRestoreBeforeAnyWrite) {
    std::filesystem::create_directories(File("T/IN"));
    std::filesystem::create_directory_symlink(File("OUT"), File("T/IN/SUB"));
    std::filesystem::copy_file(std::string(KAVLEN_TEST_DATA_DIR) + "/zip/GOOD.ZIP",
                               File("OUT/GOOD.ZIP"));
    EXPECT_EQ(ZipExtractFiles("F:\\OUT\\GOOD.ZIP", "F:\\T\\IN", "", kArchiveFullNames),
              kZipUnsafeEntry);
    EXPECT_FALSE(std::filesystem::exists(File("T/IN/A.DAT")));
    EXPECT_FALSE(std::filesystem::exists(File("OUT/B.DAT")));
    // Without the link the same archive restores whole.
    std::filesystem::remove(File("T/IN/SUB"));
    EXPECT_EQ(ZipExtractFiles("F:\\OUT\\GOOD.ZIP", "F:\\T\\IN", "", kArchiveFullNames), 0);
    EXPECT_EQ(ReadFileBytes(File("T/IN/A.DAT")), "first");
    EXPECT_EQ(ReadFileBytes(File("T/IN/SUB/B.DAT")), "second");
}

// Archives that a check must refuse, each after a good file that the target
// already holds: a name too long for the file system, a name that is both a
// file and a folder (in either order), a name twice, folders nested deeper
// than a path can reach, and entries that share one packed stream (a small
// archive that would unpack to many times its size). Each is refused before
// the first write, naming the archive, and the target stays as it was,
// folders included.
TEST_F(ZipLayerTest, ARefusedRestoreLeavesTheTargetAsItWas) {
    std::string deep;
    for (int i = 0; i < 2100; ++i) deep += "a/";
    const struct Case {
        std::vector<std::string> tool;
        int rc;
    } cases[] = {
        {{"entries", "P.DAT", std::string(300, 'N')}, kZipUnsafeEntry},
        {{"entries", "P.DAT", "D", "D/X"}, kZipUnsafeEntry},
        {{"entries", "P.DAT", "D/X", "D"}, kZipUnsafeEntry},
        {{"entries", "P.DAT", "P.DAT"}, kZipUnsafeEntry},
        {{"entries", "P.DAT", deep + "A.DAT"}, kZipUnsafeEntry},
        {{"overlap", "4", "100000"}, kZipDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool[0] + " " + c.tool.back().substr(0, 20));
        std::vector<std::string> args{c.tool[0], File("OUT/HOSTILE.ZIP")};
        args.insert(args.end(), c.tool.begin() + 1, c.tool.end());
        ZipTool(args);
        std::filesystem::remove_all(File("T"));
        std::filesystem::create_directories(File("T/IN"));
        WriteFileBytes(File("T/IN/P.DAT"), "old");
        WriteFileBytes(File("T/IN/E00001.DAT"), "old");
        const std::size_t before = boxes_.Boxes().size();
        EXPECT_EQ(ZipExtractFiles("F:\\OUT\\HOSTILE.ZIP", "F:\\T\\IN", "", kArchiveFullNames),
                  c.rc);
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::recursive_directory_iterator(File("T")))
            left.push_back(e.path().string().substr(File("T").size()));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"/IN", "/IN/E00001.DAT", "/IN/P.DAT"}));
        EXPECT_EQ(ReadFileBytes(File("T/IN/P.DAT")), "old");
        EXPECT_EQ(ReadFileBytes(File("T/IN/E00001.DAT")), "old");
        ASSERT_EQ(boxes_.Boxes().size(), before + 2);
        EXPECT_NE(boxes_.Boxes()[before].text.find("HOSTILE.ZIP"), std::string::npos)
            << boxes_.Boxes()[before].text;
    }
}

// Many empty entries into one folder: the folder is not read again for each
// entry, so 8,000 restore in seconds (read again for each, minutes).
TEST_F(ZipLayerTest, ManySmallEntriesRestoreInTimeThatGrowsWithThem) {
    ZipTool({"empties", File("OUT/MANY.ZIP"), "8000"});
    std::filesystem::create_directories(File("T/IN"));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(ZipExtractFiles("F:\\OUT\\MANY.ZIP", "F:\\T\\IN", "", 0), 0);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(60));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File("T/IN")), {}), 8000);
}

TEST_F(ZipLayerTest, AFailedWriteKeepsThePreviousArchive) {
    ASSERT_EQ(ZipAddFiles("F:\\OUT\\KVD-0124", "F:\\DATA", "KVC01.DAT", 0), 0);
    const std::string before = ReadFileBytes(File("OUT/KVD-0124.ZIP"));
    WriteFileBytes(File("DATA/KVC01.DAT"), "changed");
    SetWriteFault(1, WriteFault::kFail);
    EXPECT_NE(ZipAddFiles("F:\\OUT\\KVD-0124", "F:\\DATA", "KVC01.DAT", 0), 0);
    SetWriteFault(0, WriteFault::kNone);
    EXPECT_EQ(ReadFileBytes(File("OUT/KVD-0124.ZIP")), before);
    EXPECT_TRUE(UnzipTests(File("OUT/KVD-0124.ZIP")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File("OUT")), {}), 1);
    ASSERT_FALSE(boxes_.Boxes().empty());
    EXPECT_EQ(boxes_.Boxes().back().text,
              PrepareBoxText("Archivace se neprovedla v důsledku chyby."_kam));
}

TEST_F(ZipLayerTest, AStationKilledWhileArchivingOrRestoringLeavesWholeFiles) {
    ASSERT_EQ(ZipAddFiles("F:\\OUT\\KVD-0124", "F:\\DATA", "KVC01.DAT", 0), 0);
    const std::string before = ReadFileBytes(File("OUT/KVD-0124.ZIP"));
    testing::ChildProcess adder("ZipKilledStation", {"add", "1"});
    EXPECT_EQ(adder.Wait(), 128 + 9);
    EXPECT_EQ(ReadFileBytes(File("OUT/KVD-0124.ZIP")), before);
    EXPECT_TRUE(UnzipTests(File("OUT/KVD-0124.ZIP")));

    ASSERT_EQ(ZipAddFiles("F:\\OUT\\ALL", "F:\\DATA", "*.DAT FOTO.ZIP", 0), 0);
    std::filesystem::create_directories(File("BACK"));
    const std::vector<std::string> names{"EMPTY.DAT", "KVC01.DAT", "KVC05.DAT", "FOTO.ZIP"};
    for (int kill = 1; kill <= 4; ++kill) {
        SCOPED_TRACE(kill);
        for (const std::string& n : names) WriteFileBytes(File("BACK/" + n), "old " + n);
        testing::ChildProcess restorer("ZipKilledStation", {"extract", std::to_string(kill)});
        EXPECT_EQ(restorer.Wait(), 128 + 9);
        for (const std::string& n : names) {
            const std::string now = ReadFileBytes(File("BACK/" + n));
            const std::string original = n == "KVC05.DAT"  ? ReadFileBytes(File("DATA/kvc05.dat"))
                                         : n == "FOTO.ZIP" ? ReadFileBytes(File("DATA/foto.zip"))
                                                           : ReadFileBytes(File("DATA/" + n));
            EXPECT_TRUE(now == "old " + n || now == original) << n << ": " << now.substr(0, 20);
        }
        ASSERT_EQ(ZipExtractFiles("F:\\OUT\\ALL.ZIP", "F:\\BACK", "", 0), 0);
        EXPECT_EQ(ReadFileBytes(File("BACK/KVC01.DAT")), std::string(5000, 'a'));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File("BACK")), {}), 4);
    }
}

// Spanning over A: with volumes of 2,000 bytes: Cancel at a medium stops the
// archive, which then has no last volume; an archive that fits one volume
// is the archive file alone, the volumes of the older, longer one gone.
TEST_F(ZipLayerTest, SpanningStopsOnCancelAndAOneVolumeArchiveLeavesNoOldVolumes) {
    NoiseOnDriveA();
    const std::uint64_t saved = ZipVolumeBytes;
    ZipVolumeBytes = 2000;
    boxes_.Answer(kResultOk).Answer(kResultCancel);
    EXPECT_EQ(ZipAddFiles("A:\\KVD-0124", "F:\\DATA", "NOISE.DAT", kArchiveMultiDisk),
              kZipCancelled);
    ASSERT_EQ(boxes_.Boxes().size(), 3u);
    EXPECT_EQ(boxes_.Boxes()[0].text, "Please insert disk volume 2");
    EXPECT_EQ(boxes_.Boxes()[1].text, "Please insert disk volume 3");
    EXPECT_EQ(boxes_.Boxes()[2].text, "Archivace se neprovedla v důsledku chyby."_win.str());
    EXPECT_TRUE(std::filesystem::exists(File("DISK/KVD-0124.Z02")));
    EXPECT_FALSE(std::filesystem::exists(File("DISK/KVD-0124.ZIP")));

    ZipVolumeBytes = 1 << 20;
    EXPECT_EQ(ZipAddFiles("A:\\KVD-0124", "F:\\DATA", "NOISE.DAT", kArchiveMultiDisk), 0);
    EXPECT_EQ(boxes_.Boxes().size(), 3u) << "one volume asks for no other";
    EXPECT_FALSE(std::filesystem::exists(File("DISK/KVD-0124.Z01")));
    EXPECT_FALSE(std::filesystem::exists(File("DISK/KVD-0124.Z02")));
    EXPECT_TRUE(UnzipTests(File("DISK/KVD-0124.ZIP")));
    ZipVolumeBytes = saved;
}

// The peak of the process's resident memory since the last reset, in bytes.
std::uint64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}

// A spanned restore reads its volumes as the plain restore reads an archive:
// only regular files (a folder, a FIFO or a link to an endless device is
// refused at once, naming the volume, with the target untouched and no
// exception out of the restore), and streamed, never joined in memory: a
// 700 MB volume (sparse here) that the last volume's end record does not
// account for is refused with the memory's peak far below its size.
TEST_F(ZipLayerTest, ASpannedRestoreStreamsRegularVolumesOnlyAndRefusesTheRest) {
    const std::string noise = NoiseOnDriveA();
    const std::uint64_t saved = ZipVolumeBytes;
    ZipVolumeBytes = 2000;
    // Every medium asked for is there.
    const auto insertEach = [&] {
        for (int n = 0; n < 20; ++n) boxes_.Answer(kResultOk);
    };
    insertEach();
    ASSERT_EQ(ZipAddFiles("A:\\KVD-0124", "F:\\DATA", "NOISE.DAT", kArchiveMultiDisk), 0);
    ZipVolumeBytes = saved;
    ASSERT_TRUE(std::filesystem::exists(File("DISK/KVD-0124.Z02")));
    const std::string volume2 = ReadFileBytes(File("DISK/KVD-0124.Z02"));

    insertEach();
    EXPECT_EQ(ZipExtractFiles("A:\\KVD-0124", "F:\\OUT", "", kArchiveMultiDisk), 0);
    EXPECT_EQ(ReadFileBytes(File("OUT/NOISE.DAT")), noise);
    std::filesystem::remove(File("OUT/NOISE.DAT"));

    const std::string z02 = File("DISK/KVD-0124.Z02");
    struct Case {
        const char* name;
        std::function<void()> make;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(z02); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(z02.c_str(), 0600), 0); }},
        {"a link to an endless device", [&] { std::filesystem::create_symlink("/dev/zero", z02); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(z02);
        c.make();
        const std::size_t before = boxes_.Boxes().size();
        insertEach();
        int rc = 0;
        EXPECT_NO_THROW(rc = ZipExtractFiles("A:\\KVD-0124", "F:\\OUT", "", kArchiveMultiDisk));
        EXPECT_NE(rc, 0);
        EXPECT_FALSE(std::filesystem::exists(File("OUT/NOISE.DAT")));
        bool named = false;
        for (std::size_t b = before; b < boxes_.Boxes().size(); ++b)
            named = named || (boxes_.Boxes()[b].text.find("KVD-0124.Z02") != std::string::npos &&
                              boxes_.Boxes()[b].text.find("není obyčejný soubor"_win.str()) !=
                                  std::string::npos);
        EXPECT_TRUE(named) << boxes_.Boxes().back().text;
    }
    std::filesystem::remove_all(z02);
    WriteFileBytes(z02, volume2);

    { std::ofstream huge(File("DISK/KVD-0124.Z01"), std::ios::binary | std::ios::trunc); }
    std::filesystem::resize_file(File("DISK/KVD-0124.Z01"), std::uint64_t{700} << 20);
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    const std::uint64_t peakBefore = PeakResidentBytes();
    insertEach();
    EXPECT_NE(ZipExtractFiles("A:\\KVD-0124", "F:\\OUT", "", kArchiveMultiDisk), 0);
    EXPECT_LT(PeakResidentBytes(), peakBefore + (std::uint64_t{100} << 20));
    EXPECT_FALSE(std::filesystem::exists(File("OUT/NOISE.DAT")));
}

}  // namespace
}  // namespace kavlen
