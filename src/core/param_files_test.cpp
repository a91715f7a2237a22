/*
 * Runs the start-up loading and the lock protocol against real files below the fixture's
 * directory, then compares raw bytes at fixed offsets as well as the values in memory. Looking at
 * the bytes themselves catches a moved field that reading and writing would agree on. The record
 * and the program values are globals, so a second start in the same process is played by
 * ResetConfiguration and another load; some tests leave the reset out to see that nothing of the
 * first load stays behind. Two tests run a second station as a child process, which trades single
 * lines with the parent so that each step has a fixed order.
 */
#include <chrono>
#include <cstring>
#include <thread>

#include "base/files/text_ini.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "core/config_test_fixture.h"
#include "platform/file_handle.h"
#include "platform/write_faults.h"
#include "testing/child_process.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::ResetConfiguration;
using testing::WriteFileBytes;

// Builds the number from the highest byte down, as the file keeps the lowest byte first: 95 03
// (hex) gives 917. Two-byte values are sign-extended, one-byte values stay 0 to 255, and at()
// throws when the file is too short.
std::int32_t LE(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
    return size == 2 ? static_cast<std::int16_t>(v) : static_cast<std::int32_t>(v);
}

// The offset is that of the length byte; the characters follow it. Padding blanks inside the
// length are returned too, so expected texts must include them.
std::string Str(const std::string& bytes, std::size_t at) {
    return bytes.substr(at + 1, static_cast<std::uint8_t>(bytes.at(at)));
}

// A child station: loads the configuration of F:\FIRMA, then obeys the parent.
KAVLEN_TEST_CHILD(ParamStation) {
    // "held": the station stops just before it makes the parameter file
    // (found missing), until the parent says so.
    if (!args.empty() && args[0] == "held")
        BeforeFileMadeForTest = [](const std::string& hostPath) {
            // Other files may be made during the load as well; stopping for one of them would use
            // up the parent's single "go" too early.
            if (hostPath.find("KS3PAR") == std::string::npos) return;
            testing::TellParent("holding");
            testing::WaitForParent();
        };
    // A child process has its own globals, so it sets the directories itself. The company
    // directory is the one whose files the parent checks, which makes both stations share one
    // KS3PAR.000.
    DataDirectory = "F:\\FIRMA";
    ProgramDirectory = "C:\\KAVLEN\\";  // no text parameter file needed
    LockRetryDelay = 5;
    LoadConfiguration();
    testing::TellParent("loaded");
    // Each known command is answered once it is done, so the parent can wait for the answer before
    // its next step. An empty line ends the station just as "quit" does.
    for (std::string line = testing::WaitForParent(); !line.empty() && line != "quit";
         line = testing::WaitForParent()) {
        // The lock stays held between two commands, until a "write" gives it up through
        // WriteParamFile. That gap is what lets the parent run into a held lock.
        if (line == "lock") {
            LockParamFile();
            testing::TellParent("locked");
        } else if (line.rfind("write ", 0) == 0) {
            // Skips the six characters of "write ", so "write 7" stores 7. Changing a record field
            // and a text block together lets the parent see that both the record and the part
            // behind it were written and read again.
            ParamRecord().warehouseCount = static_cast<std::int16_t>(std::stoi(line.substr(6)));
            ParamValues.textBlocks[2] = "druha stanice";
            WriteParamFile();
            testing::TellParent("written");
        }
    }
    return 0;
}

class ParamFileTest : public testing::ConfigTest {
protected:
    std::string ParamBytes() { return ReadFileBytes(File("FIRMA/KS3PAR.000")); }
    // Sets a program directory for which the start asks for no KAVLEN.PAR. Tests of that text file
    // must call LoadConfiguration directly, because this would replace their directory.
    void Load() {
        ProgramDirectory = "C:\\KAVLEN\\";
        LoadConfiguration();
    }
};

// No parameter file exists at the start, so the bytes checked here are those that the loading
// itself made from its defaults.
TEST_F(ParamFileTest, NewInstallationGetsTheDefaultsAtTheirOffsets) {
    Load();
    const std::string f = ParamBytes();
    ASSERT_EQ(f.size(), 8972u);
    EXPECT_EQ(Str(f, 2), "00/000");
    // A warehouse code takes seven bytes, the length and six characters: the first lies at 2 to 8,
    // the second at 9 to 15.
    EXPECT_EQ(f.substr(9, 7),
              std::string("\0\0\0\0\0\0\0", 7));  // warehouse 2 stays empty in the file
    struct Int {
        std::size_t at;
        int size;
        std::int32_t want;
    };
    // A row is offset, width in bytes and expected value. The width has to be the field's own: the
    // 112801 at 724 read as two bytes would come out as -18271.
    for (const Int& c : std::initializer_list<Int>{
             {142, 2, 1},      {330, 2, 0},       {370, 2, 2},       {445, 1, 0},
             {546, 2, 1},      {714, 2, 0},       {718, 2, 0},       {722, 2, 917},
             {724, 4, 112801}, {728, 4, 111000},  {732, 4, 501800},  {736, 4, 112801},
             {740, 2, 30},     {742, 2, 94},      {744, 4, 132801},  {748, 4, 131000},
             {752, 4, 501800}, {756, 4, 132801},  {760, 2, 95},      {762, 2, 98},
             {776, 2, 1},      {782, 2, 23},      {1126, 2, 10},     {1610, 2, 1},
             {1736, 2, 0},     {1738, 2, 971},    {1740, 4, 648200}, {1792, 2, 1},
             {1794, 2, 1},     {1952, 4, 80000},  {366, 2, 0},       {1956, 2, 0},
             {1958, 2, 917},   {1960, 4, 123800}, {1972, 4, 501800}, {1992, 4, 132800},
             {2028, 2, 1},     {2030, 2, 2},      {2032, 2, 4},      {2646, 2, 80},
             {2648, 2, 64},    {2690, 2, 308},    {3156, 2, 1},      {3158, 2, 180},
             {3160, 2, 10},    {3162, 2, 0},      {4512, 2, 3},      {4514, 2, 3},
             {4516, 2, 52},    {4532, 2, 1},      {4968, 2, 0},      {5576, 2, 0},
             {5580, 2, 255},   {6334, 2, 0},      {6722, 2, 0},      {6734, 2, 20},
             {6740, 4, 60},    {6748, 2, 1},      {8970, 2, 0}})
        EXPECT_EQ(LE(f, c.at, c.size), c.want) << "offset " << c.at;
    EXPECT_EQ(Str(f, 548), "0");
    EXPECT_EQ(Str(f, 550), "\\QD93\\");
    EXPECT_EQ(Str(f, 591), "\\YB\\");
    EXPECT_EQ(Str(f, 632), "\\VJ\\");
    EXPECT_EQ(Str(f, 673), "\\XW\\");
    // Unit names stand 11 bytes apart, a length byte and ten characters, with the text pushed to
    // the right. Entry 0 is ten blanks while entry 24 has length zero; the two are not the same in
    // the file.
    EXPECT_EQ(Str(f, 784), std::string(10, ' '));
    EXPECT_EQ(Str(f, 784 + 2 * 11), "        kg");
    EXPECT_EQ(Str(f, 784 + 22 * 11), "        " + std::string("Kč"_kam));
    EXPECT_EQ(Str(f, 784 + 23 * 11), "    hodiny");
    EXPECT_EQ(Str(f, 784 + 24 * 11), "");
    // The entries from 1128 on are 32 bytes apart: a length byte, 25 characters of name and, at
    // +26, a six-byte real.
    EXPECT_EQ(Str(f, 1128), PadRight(25, "Bez daně"_kam));
    EXPECT_EQ(Str(f, 1128 + 10 * 32), PadRight(25, "Plnění mimo tuzemsko §10"_kam));
    Real48 five;
    // Entry 4 has its rate at 1128 + 4 * 32 + 26 = 1282. The six bytes are copied out as they
    // stand; the same variable then takes the 23 of entry 5.
    std::memcpy(&five, f.data() + 1128 + 4 * 32 + 26, 6);
    EXPECT_EQ(five.ToDouble(), 5.0);
    std::memcpy(&five, f.data() + 1128 + 5 * 32 + 26, 6);
    EXPECT_EQ(five.ToDouble(), 23.0);
    EXPECT_EQ(Str(f, 1612), "6..");
    EXPECT_EQ(Str(f, 1796), " ");
    EXPECT_EQ(Str(f, 1920), " ");
    EXPECT_EQ(Str(f, 1996), "60/69");
    EXPECT_EQ(Str(f, 2650), "60,61");
    EXPECT_EQ(Str(f, 3182), "PKZIP -b -u ");
    EXPECT_EQ(Str(f, 3262), "PKUNZIP -o ");
    EXPECT_EQ(Str(f, 3342), "PKZIP -v ");
    EXPECT_EQ(Str(f, 3422), ".ZIP");
    EXPECT_EQ(Str(f, 5994), " ");
    // The intervals filled the empty groups once and are gone.
    EXPECT_EQ(f.substr(1616, 120), std::string(120, '\0'));
    // The groups chosen lie at the edges of the filled ranges, so a range one group too wide or
    // too narrow fails here: 20 and 99 must keep 0 beside 21 and 98. Accounts take four bytes,
    // which puts group 21 at 5166 + 84 = 5250.
    for (auto [group, account] : {std::pair{20, 0},
                                  {21, 601000},
                                  {29, 601000},
                                  {30, 642000},
                                  {94, 642000},
                                  {95, 604000},
                                  {97, 604000},
                                  {98, 324000},
                                  {99, 0}})
        EXPECT_EQ(LE(f, 5166 + 4 * static_cast<std::size_t>(group), 4), account)
            << "group " << group;
    // Text blocks: padded with blanks to their slot, a zero padding byte behind the odd ones.
    EXPECT_EQ(static_cast<std::uint8_t>(f[7412]), 76);
    EXPECT_EQ(f.substr(7413, 76), std::string(76, ' '));
    EXPECT_EQ(f[7489], '\0');
    // A 36-byte block has room for the length and 35 characters with no padding byte, unlike the
    // 78-byte ones, where 1 + 76 bytes leave one over.
    EXPECT_EQ(static_cast<std::uint8_t>(f[8292]), 35);
    EXPECT_EQ(static_cast<std::uint8_t>(f[8580]), 76);
    // Program values copied from the record.
    EXPECT_EQ(UnitNames[7], "        ks");
    EXPECT_EQ(ItemKeyConfig.defaultKeyType, 1);
    EXPECT_EQ(VatKinds[5].rate, 23.0);
    EXPECT_EQ(ParamRecord().warehouseCodes[1].Str(), "  /   ");  // in memory only
}

TEST_F(ParamFileTest, LoadingAgainKeepsTheFileAndTheRecord) {
    Load();
    const std::string first = ParamBytes();
    // Must be a copy: ParamRecord() returns the one record in memory, which the second load fills
    // again, and a reference would be compared with itself. The comparison by bytes also covers
    // those that no field names.
    TParamRecord before = ParamRecord();
    ResetConfiguration();
    Load();
    EXPECT_EQ(ParamBytes(), first);
    EXPECT_EQ(std::memcmp(&before, &ParamRecord(), sizeof before), 0);
}

TEST_F(ParamFileTest, StartWritesTheFileOnlyWhenItsBytesChange) {
    Load();
    const std::string stored = ParamBytes();
    ResetConfiguration();
    // Called for the count of writes, with no fault asked for. It comes after the first load so
    // that making the file is not counted.
    SetWriteFault(0, WriteFault::kNone);
    Load();
    EXPECT_EQ(WritesCounted(), 0);  // the file held the stored record already
    EXPECT_EQ(ParamBytes(), stored);
    // A byte the start resets, and bytes behind the file's end, are written over.
    std::string reset = stored;
    reset[446] = 3;
    // The second case has the stored 8972 bytes unchanged and four more behind them, so the start
    // must compare the length as well as the content to see a difference.
    for (const std::string& changed : {reset, stored + "junk"}) {
        WriteFileBytes(File("FIRMA/KS3PAR.000"), changed);
        ResetConfiguration();
        SetWriteFault(0, WriteFault::kNone);
        Load();
        EXPECT_GT(WritesCounted(), 0);
        EXPECT_EQ(ParamBytes(), stored);
    }
}

TEST_F(ParamFileTest, BytesNoFieldNamesSurviveARewrite) {
    Load();
    std::string f = ParamBytes();
    // Byte 0 lies in the range used for the lock, but locking does not depend on what the bytes
    // hold, so its content has to be kept like any other.
    f[0] = 'x';
    f[340] = 'y';   // 332..362
    f[7400] = 'z';  // 7372..7409
    f[8200] = 1;    // a material group kept out of revenues
    WriteFileBytes(File("FIRMA/KS3PAR.000"), f);
    ResetConfiguration();
    Load();
    const std::string again = ParamBytes();
    EXPECT_EQ(again[0], 'x');
    EXPECT_EQ(again[340], 'y');
    EXPECT_EQ(again[7400], 'z');
    // The table begins at 8192, so the byte set at 8200 is its entry 8.
    EXPECT_EQ(ParamValues.groupNotInRevenues[8], 1);
}

TEST_F(ParamFileTest, ShortOrDamagedFileKeepsWhatItLacks) {
    Load();
    std::string f = ParamBytes();
    // The low byte of the two-byte count at 142; the high byte is already zero, so the field reads
    // as 9.
    f[142] = 9;                        // nine warehouses
    f[7412] = static_cast<char>(255);  // a block that claims more than its slot
    // Leaves 7530 bytes. The second block starts at 7490 and has 40 of its 78 bytes, so it must be
    // treated as lacking and not be taken in part.
    f.resize(7412 + 78 + 40);          // the second block is cut in two
    WriteFileBytes(File("FIRMA/KS3PAR.000"), f);
    ParamValues.textBlocks[1] = "puvodni";
    // Opening reads the file and releasing closes it without writing, so the damaged file stays as
    // it is and the next opening reads afresh.
    EnsureParamFileOpen();
    ReleaseParamFile();
    EXPECT_EQ(ParamRecord().warehouseCount, 9);
    EXPECT_EQ(ParamValues.textBlocks[0].size(), 76u);
    EXPECT_EQ(ParamValues.textBlocks[1], "puvodni");

    // These 100 bytes end before the count at 142, which therefore keeps the 9 from the read
    // before.
    WriteFileBytes(File("FIRMA/KS3PAR.000"), std::string(100, 'q'));  // not even a record
    EnsureParamFileOpen();
    ReleaseParamFile();
    EXPECT_EQ(ParamRecord().warehouseCount, 9);
}

TEST_F(ParamFileTest, ArchiverBlockKeepsItsExtensionOptionsAndTheTextsAfterIt) {
    Load();
    const std::string before = ParamBytes();
    // The script reads the file without any of this program's code and prints the extension and
    // the options, so it checks the layout from outside.
    int exitCode = -1;
    const std::string path = File("FIRMA/KS3PAR.000");
    EXPECT_EQ(
        testing::ProgramOutput(
            {"/usr/bin/python3", KAVLEN_TEST_DATA_DIR "/read_archive_params.py", path}, &exitCode),
        ".ZIP 0\n");
    EXPECT_EQ(exitCode, 0);
    // 2 and 16 together are the 18 the script must print below.
    ParamRecord().archiveOptions = 2 | 16;
    ParamRecord().archiveDirectory = "$FIRMA\\$ROK";
    WriteParamFile();
    const std::string after = ParamBytes();
    EXPECT_EQ(testing::ProgramOutput(
                  {"/usr/bin/python3", KAVLEN_TEST_DATA_DIR "/read_archive_params.py", path}),
              ".ZIP 18\n");
    ASSERT_EQ(after.size(), before.size());
    // Two stretches must stay untouched, 3430 to 5993 and everything from 6083. Between them lie
    // the drive text at 5994 and the directory at 6010; a directory running over its slot would
    // show in the second stretch.
    EXPECT_EQ(after.substr(3430, 5994 - 3430), before.substr(3430, 5994 - 3430));
    EXPECT_EQ(Str(after, 5994), " ");  // the drive stays blank in the file
    EXPECT_EQ(Str(after, 6010), "$FIRMA\\$ROK");
    EXPECT_EQ(after.substr(6083), before.substr(6083));
}

TEST_F(ParamFileTest, OldFileMigratesOnce) {
    // Builds the old file by filling the record and writing it before any load. The reference
    // stays valid, so the checks after Load see the migrated values through it.
    TParamRecord& r = ParamRecord();
    r.archiveExtension = ".ARC";
    r.archiveCommand = "ARC a";
    ProgramOptionsLow = 1 | 4;  // eight-digit document numbers of old files
    r.currentMonth = 3;
    r.currentYear = 7;
    r.documentNumberingSwitch = 5;
    WriteParamFile();
    // The key already has a value, so the migration has to add to the list and not replace it.
    WriteFileBytes(File("FIRMA/KAVLEN.INI"), "[Global]\r\nPorizA=CisFak\r\n");
    Load();
    EXPECT_EQ(r.archiveCommand.Str(), "PKZIP -b -u ");
    EXPECT_EQ(r.archiveExtension.Str(), ".ZIP");
    EXPECT_EQ(r.documentNumberingSwitch, 0);
    // The old record knows only month 3 and the two-digit year 7; the migration makes both dates
    // the first day of that month, 1 March 2007.
    EXPECT_EQ(r.currentPeriodFirstDay, EncodeDateNum(1, 3, 2007));
    EXPECT_EQ(r.installationDate, EncodeDateNum(1, 3, 2007));
    EXPECT_EQ(DocumentNumberLength(), 8);
    EXPECT_EQ(LE(ParamBytes(), 1610, 2), 1);
    // The second start must find the migration done: CisDok8 stands in the list once, not twice.
    ResetConfiguration();
    Load();
    EXPECT_EQ(ReadFileBytes(File("FIRMA/KAVLEN.INI")), "[Global]\r\nPorizA=CisFak,CisDok8\r\n");
}

TEST_F(ParamFileTest, StartUpAppliesTheInstallationPeriod) {
    ParamRecord().currentMonth = 11;
    ParamRecord().currentYear = 6;
    WriteParamFile();
    int month = 0, year = 0;
    // Has to be installed before the load, whose last step calls it. The year arrives with two
    // digits, as the record holds it.
    ParamFileCalls.applyInstallationPeriod = [&](int m, int y) { month = m, year = y; };
    Load();
    EXPECT_EQ(month, 11);
    EXPECT_EQ(year, 6);
    EXPECT_EQ(PeriodSettings.installationMonth, 11);
}

TEST_F(ParamFileTest, ChangeWrittenUnderTheLockReachesTheOtherStation) {
    Load();
    testing::ChildProcess other("ParamStation");
    ASSERT_EQ(other.ReadLine(), "loaded");
    // Waiting for "locked" makes sure the child holds the lock before this station asks for it.
    other.WriteLine("lock");
    ASSERT_EQ(other.ReadLine(), "locked");
    // This station waits on the other's lock, then reads what it wrote.
    std::thread release([&other] {
        // LockParamFile blocks the main thread, so another thread must tell the child to write.
        // The pause lets the wait begin first; should the child finish earlier, the lock is simply
        // free and the result is the same.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.WriteLine("write 7");
    });
    ASSERT_TRUE(LockParamFile());
    release.join();
    EXPECT_EQ(other.ReadLine(), "written");
    EXPECT_EQ(ParamRecord().warehouseCount, 7);
    // Writing pads a text to its slot, so the short text comes back 76 characters long.
    EXPECT_EQ(ParamValues.textBlocks[2], PadRight(76, "druha stanice"));
    ParamRecord().warehouseCount = 4;
    WriteParamFile();
    // That the child gets the lock again shows that WriteParamFile gave it up here. The child
    // reads the file again under the lock, then replaces the 4 with 5.
    other.WriteLine("lock");
    ASSERT_EQ(other.ReadLine(), "locked");
    other.WriteLine("write 5");
    ASSERT_EQ(other.ReadLine(), "written");
    other.WriteLine("quit");
    EXPECT_EQ(other.Wait(), 0);
    EXPECT_EQ(LE(ParamBytes(), 142, 2), 5);
}

// Two stations start at once on a new installation: the one that made the
// file first, and has changed it since, keeps its change.
TEST_F(ParamFileTest, AStationStartingAtTheSameMomentKeepsTheFileAnotherMade) {
    // Started before this station's load, so that the child finds no file and stops just short of
    // making one.
    testing::ChildProcess late("ParamStation", {"held"});
    ASSERT_EQ(late.ReadLine(), "holding");
    Load();
    ASSERT_TRUE(LockParamFile());
    ParamRecord().warehouseCount = 7;
    WriteParamFile();
    late.WriteLine("go");
    ASSERT_EQ(late.ReadLine(), "loaded");
    late.WriteLine("quit");
    EXPECT_EQ(late.Wait(), 0);
    // The default count is 1, so a child that put its own new file over the existing one would
    // leave 1 here instead of 7.
    EXPECT_EQ(LE(ParamBytes(), 142, 2), 7);
}

TEST_F(ParamFileTest, ParameterFileHeldClosedByAnotherStationEndsTheStart) {
    Load();
    FileVar holder;
    int result = 0;
    OpenDenyWrite("F:\\FIRMA\\KS3PAR.000", holder, result);
    ASSERT_EQ(result, 0);
    // Must exist before the call to catch its message box. The end of the program reaches the test
    // as the exception ProgramEnded, so the recorded text can still be checked afterwards.
    MessageBoxScript script;
    std::int32_t value = 80000;
    EXPECT_THROW(OpenParamFile(value), ProgramEnded);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              PrepareBoxText("Soubor parametrů KS3PAR.000 blokován jinou stanicí"_kam));
    CloseIfOpen(holder);
}

// --- the text parameter file

struct ParCase {
    // Also becomes part of the test's name, where googletest accepts no blanks and no duplicates.
    const char* name;
    // Needs a drive, a colon and a backslash in front and a backslash at the end, since the test
    // cuts off exactly these to get the directory below the fixture's.
    std::string programDirectory;
    std::string lines;
    bool satellite, singlePlant, singleEntry, lastClosed;
    int lockSwitch;
};

class ParFileTest : public ParamFileTest, public ::testing::WithParamInterface<ParCase> {};

TEST_P(ParFileTest, Lines) {
    const ParCase& c = GetParam();
    ProgramDirectory = c.programDirectory;
    std::string dir = c.programDirectory.substr(3);
    dir.pop_back();
    std::filesystem::create_directories(File(dir));
    WriteFileBytes(File(dir + "/KAVLEN.PAR"), c.lines);
    // Not Load(), which would set another program directory and pass by the file just written.
    LoadConfiguration();
    EXPECT_EQ(SatelliteMode, c.satellite);
    EXPECT_EQ(SinglePlantMode, c.singlePlant);
    EXPECT_EQ(SingleEntryBookkeeping, c.singleEntry);
    EXPECT_EQ(PeriodSettings.lastClosedPeriodOn, c.lastClosed);
    EXPECT_EQ(PeriodSettings.periodLockSwitch, c.lockSwitch);
}

std::string Lines(std::initializer_list<std::pair<int, const char*>> set) {
    std::string out;
    for (int n = 1; n <= 26; ++n) {
        std::string line = "0";
        for (auto [k, v] : set)
            if (k == n) line = v;
        out += line + "\r\n";
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParFileTest,
    ::testing::Values(
        ParCase{"EightLinesLeaveTheFlagsOff", "C:\\PRG\\", "a\nb\nc\nd\ne\n12345678\nCZ1\nfirma\n",
                false, true, false, false, 0},
        ParCase{"LetterJ", "C:\\PRG\\", Lines({{9, "1"}, {13, "1"}, {16, "J"}, {26, "1"}}), true,
                true, true, true, 1},
        ParCase{"LowerCaseLetterChangesNothing", "C:\\PRGA3\\", Lines({{16, "j"}}), false, false,
                false, false, 0},
        ParCase{"PRGA3WithF", "C:\\PRGA3\\", Lines({{16, "F"}}), false, true, false, false, 0},
        ParCase{"LetterA", "C:\\PRG\\", Lines({{16, "A"}}), false, false, false, false, 0}),
    [](const ::testing::TestParamInfo<ParCase>& info) { return std::string(info.param.name); });

// The books are read afresh with each firm: one of double entry opened after
// a single-entry one is not taken for single-entry.
TEST_F(ParamFileTest, AFirmOpenedAfterASingleEntryOneKeepsItsDoubleEntryBooks) {
    WriteFileBytes(File("PRG/KAVLEN.PAR"), Lines({{16, "J"}}));
    LoadConfiguration();
    // Without this the last check would pass even if the first load had never turned the mode on.
    // No reset stands between the loads, so a flag left over would show.
    ASSERT_TRUE(SingleEntryBookkeeping);
    WriteFileBytes(File("PRG/KAVLEN.PAR"), Lines({{16, "A"}}));
    LoadConfiguration();
    EXPECT_FALSE(SingleEntryBookkeeping);
}

TEST_F(ParamFileTest, TextParameterFileValues) {
    std::string lines =
        Lines({{1, "Firma \xe1"}, {6, "12345678"}, {17, "200501"}, {22, "1"}, {25, "a"}});
    WriteFileBytes(File("PRG/KAVLEN.PAR"), lines);
    LoadConfiguration();
    EXPECT_EQ(ParamValues.firmHeadings[0], ConvertCP("Firma \xe1", 3, 2));
    EXPECT_EQ(ParamValues.firmId, "12345678");
    EXPECT_EQ(ItemKeyConfig.keyTypeStart[0], "200501");
    EXPECT_TRUE(ParamValues.partnerRegisterReadOnly);
    EXPECT_EQ(UILanguage, 1);
}

// The heading as a text editor writes it (UTF-8, with or without a byte-order
// mark), as the stored files have it (Kamenický) and as the file has always
// been written (KOI8-CS): each reads as the same screen text, cut to 30
// characters, not bytes.
TEST_F(ParamFileTest, HeadingTextsReadInTheFormTheFileWasWrittenIn) {
    // Seven accented letters take two bytes each in UTF-8, which makes 37 bytes. A cut after 30
    // bytes would lose the last word.
    const std::string name = "Železářství Novák, Dolní Újezd";  // 30 characters
    const std::string street = "Náměstí Čs. armády 1";
    // Just the first form is longer than 30 characters, by " a syn", and so shows the cut; the
    // others fit exactly.
    const struct {
        const char* form;
        std::string name, street;
    } cases[] = {
        {"UTF-8", name + " a syn", street},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + name, street},
        {"Kamenický", std::string("Železářství Novák, Dolní Újezd"_kam),
         std::string("Náměstí Čs. armády 1"_kam)},
        {"KOI8-CS", std::string("Železářství Novák, Dolní Újezd"_koi),
         std::string("Náměstí Čs. armády 1"_koi)},
    };
    for (const auto& c : cases) {
        WriteFileBytes(File("PRG/KAVLEN.PAR"), c.name + "\r\n" + c.street +
                                                   "\r\n\r\n\r\n\r\n12345678\r\n"
                                                   "CZ12345678\r\nNovak\r\n");
        LoadConfiguration();
        EXPECT_EQ(ParamValues.firmHeadings[0], "Železářství Novák, Dolní Újezd"_win.str())
            << c.form;
        EXPECT_EQ(ParamValues.firmHeadings[1], "Náměstí Čs. armády 1"_win.str()) << c.form;
        EXPECT_EQ(ParamValues.firmId, "12345678") << c.form;
        EXPECT_EQ(ParamValues.firmTaxNumber, "CZ12345678") << c.form;
    }
}

// Each firm keeps its own heading in its data directory; a firm without one
// reads the file beside the program.
TEST_F(ParamFileTest, FirmsOwnTextParameterFileComesBeforeTheProgramsOne) {
    WriteFileBytes(File("PRG/KAVLEN.PAR"), "Spolecna\r\n\r\n\r\n\r\n\r\n11111111\r\n");
    LoadConfiguration();
    EXPECT_EQ(ParamValues.firmHeadings[0], "Spolecna");
    // The name is in lower case on purpose: the firm's own file must be found whatever the case of
    // its name. The second load must also replace the values left by the first.
    WriteFileBytes(File("FIRMA/kavlen.par"), "Vlastni\r\n\r\n\r\n\r\n\r\n22222222\r\n");
    LoadConfiguration();
    EXPECT_EQ(ParamValues.firmHeadings[0], "Vlastni");
    EXPECT_EQ(ParamValues.firmId, "22222222");
}

TEST_F(ParamFileTest, MissingTextParameterFileIsReportedAndStartGoesOn) {
    MessageBoxScript script;
    ParamRecord().firmLine = "Firma z parametru";
    // Stored first because the load reads the record from the file. With no text file to replace
    // it, the record's firm line remains as the default.
    WriteParamFile();
    LoadConfiguration();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text,
              PrepareBoxText("Nenalezen soubor parametrů "_kam.str() + "C:\\PRG\\KAVLEN.PAR"));
    EXPECT_EQ(FirmLine, "Firma z parametru");
}

TEST_F(ParamFileTest, FirmTextsFromTheRecord) {
    TParamRecord& r = ParamRecord();
    // The code is split after its third digit and joined to the town by two blanks, giving "602 00
    // Brno"; office and tax number are joined by a hyphen.
    r.postalCode = 60200;
    r.town = "Brno";
    r.taxOfficeCode = 290;
    r.taxNumber = "123456";
    r.firmHeading1 = "Firma";
    FirmTextsFromRecord();
    EXPECT_EQ(ParamValues.firmHeadings[3], "602 00  Brno");
    EXPECT_EQ(ParamValues.firmHeadings[0], "        Firma");
    EXPECT_EQ(ParamValues.firmTaxNumber, "290-123456");
}

TEST_F(ParamFileTest, DirectoriesAndSite) {
    DataDirectory = "F:\\DATA\\FIRMA125";
    ProgramDirectory = "C:\\PRG\\";
    BuildDirectories();
    EXPECT_EQ(SiteCode, "125");
    EXPECT_FALSE(ParamValues.accountingTreeMode);

    DataDirectory = "F:\\ABC";
    ProgramDirectory = "C:\\X\\KAVL\\";
    BuildDirectories();
    EXPECT_EQ(SiteCode, "ABC");
    // BuildDirectories changes its own input: F:\ABC becomes F:\ABC\YBABC. A second call would
    // start from the changed path, so the directory must be set anew before each call.
    EXPECT_EQ(DataDirectory, "F:\\ABC\\YBABC");
    EXPECT_EQ(AccountingDataDirectory, "F:\\ABC\\YBABC\\");
    EXPECT_EQ(XwDataDirectory, "F:\\ABC\\XWABC\\");
    EXPECT_EQ(VjDataDirectory, "F:\\ABC\\");
    EXPECT_EQ(ProductFolder, "F:\\KV\\KVABC");
    EXPECT_EQ(LastDirName("C:\\A\\PRGA3\\"), "PRGA3");
}

TEST_F(ParamFileTest, ItemKeyTypeFromTheIni) {
    // "ANUM" begins with "AN" yet has a type of its own, so a match on the beginning alone would
    // confuse them. "radix" shows that lower case is accepted, and the unknown "X" must give 0.
    for (auto [value, type] :
         {std::pair{"radix", 3}, {"ANUM", 4}, {"AN", 2}, {"NUMER", 1}, {"X", 0}}) {
        // Cleared in each round, so that a type left from the round before cannot pass for the
        // result.
        ItemKeyConfig.overrideKeyType = 0;
        WriteFileBytes(File("FIRMA/KAVLEN.INI"), std::string("[Global]\nTypKlice=") + value + "\n");
        ReadItemKeyType();
        EXPECT_EQ(ItemKeyConfig.overrideKeyType, type) << value;
    }
}

}  // namespace
}  // namespace kavlen
