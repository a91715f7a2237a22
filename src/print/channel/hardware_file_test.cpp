/*
 * Checks how the printer set-up file is made, read and saved, by comparing its raw bytes with the
 * values the program then holds. Most tests first let LoadHardwareFile write a built-in file,
 * change single bytes at fixed offsets, load again and look at the globals and records. The layout
 * they rely on is an 18-byte header, three set-ups of 1003 bytes each, a port word and two drive
 * bytes. Because the loaded values live in shared buffers, a test that wants a second start calls
 * ResetHardwareBuffers before loading again.
 */
#include "print/channel/hardware_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/messages/message_box_script.h"
#include "platform/host_path.h"
#include "print/channel/print_test_fixture.h"
#include "testing/crash_walk.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

class HardwareFileTest : public PrintTest {
protected:
    std::string File() const { return ProgramFile("HardWare.INI"); }
    // Reads two bytes, low byte first. The casts to unsigned matter: a plain char holding 0xff
    // could widen to -1 and fill the upper bits of the result.
    static std::uint16_t Word(const std::string& bytes, std::size_t offset) {
        return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                          static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
    }
    // Reads a string whose first byte is its length, so bytes 02 1b 40 give the two characters 1b
    // 40. Whatever lies behind the counted characters is left out of the comparison.
    static std::string Slot(const std::string& bytes, std::size_t offset) {
        return bytes.substr(offset + 1, static_cast<std::uint8_t>(bytes[offset]));
    }
};

TEST_F(HardwareFileTest, FirstStartWritesTheBuiltInSetupThreeTimes) {
    LoadHardwareFile();
    std::string bytes = ReadFileBytes(File());
    // 18 header bytes + 3 * 1003 set-up bytes + 2 port bytes + 2 drive bytes = 3031.
    ASSERT_EQ(bytes.size(), 3031u);
    EXPECT_EQ(bytes.substr(0, 10), std::string("\0\0\0\0\1\0\0\0\0\0", 10));
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        // The set-ups start at 18, 1021 and 2024, and the third ends at 3027, where the port word
        // begins.
        const std::size_t base = 18 + n * 1003;
        EXPECT_EQ(Slot(bytes, base + 0), "\x1b@");
        EXPECT_EQ(Slot(bytes, base + 61), "");  // User1
        // The length is given because the string ends in a zero byte, which a plain literal
        // comparison would drop.
        EXPECT_EQ(Slot(bytes, base + 184), std::string("\x1bx\0", 3));
        EXPECT_EQ(Slot(bytes, base + 225), "\x1bP");
        EXPECT_EQ(Slot(bytes, base + 266), "\x1bM");
        EXPECT_EQ(Slot(bytes, base + 307), "\x0f\x1bP");
        EXPECT_EQ(Slot(bytes, base + 348), "\x12");
        EXPECT_EQ(Slot(bytes, base + 389), "\x0e");
        EXPECT_EQ(Slot(bytes, base + 430), "\x14");
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // \x escape; the same holds for F below.
        EXPECT_EQ(Slot(bytes, base + 471),
                  "\x1b"
                  "E");
        EXPECT_EQ(Slot(bytes, base + 512),
                  "\x1b"
                  "F");
        EXPECT_EQ(Word(bytes, base + 553), 80);
        EXPECT_EQ(Word(bytes, base + 555), 64);
        EXPECT_EQ(Word(bytes, base + 557), 0);
        EXPECT_EQ(Word(bytes, base + 603), 0);
        EXPECT_EQ(Word(bytes, base + 646), 0);
        // Covers the bytes between the slots too, which the single checks above do not look at.
        EXPECT_EQ(bytes.substr(base, 1003), bytes.substr(18, 1003));
    }
    EXPECT_EQ(Word(bytes, 3027), 0);
    EXPECT_EQ(bytes.substr(3029), "  ");

    PrinterSetupRecord installed;
    // The load must also leave the built-in set-up in force, not only on disk.
    GetPrinterSetup(installed);
    EXPECT_EQ(installed.Cond.View(), "\x0f\x1bP");
    EXPECT_EQ(PageWidth, 80);
    EXPECT_EQ(PageLength, 64);
}

// The file a first start makes: a failed write leaves none (the next start
// makes it again), never a short one that every start would refuse.
TEST_F(HardwareFileTest, AFailedWriteOfTheFirstStartsFileLeavesNoneOrTheWholeFile) {
    MessageBoxScript boxes;
    // With nullopt as the old state, the only outcomes accepted are no file or the complete one.
    // The buffers are reset inside the step so that the load starts as a first start does.
    testing::ExpectFailedWritesLeaveOldOrNew(HostPath(File()), std::nullopt, [] {
        ResetHardwareBuffers();
        LoadHardwareFile();
    });
}

// Puts out-of-range values into a good file and expects the load to correct them in memory: port
// word 0xffff becomes 7, so just the three lowest bits survive.
TEST_F(HardwareFileTest, PortMaskAndHeaderAreNormalisedOnLoad) {
    LoadHardwareFile();
    std::string bytes = ReadFileBytes(File());
    bytes[3027] = '\xff';
    bytes[3028] = '\xff';
    // Only the first drive byte is changed; the second keeps the blank of the built-in file, which
    // shows that the two are read separately.
    bytes[3029] = 'F';
    bytes[8] = 15;         // reserved word below 16 reads as 0
    bytes[12] = 7;         // cash-desk word reads as 1
    bytes[18 + 553] = 96;  // set-up 1 is 96 wide
    // The file is found whatever the case of its name, and not made again.
    std::remove(File().c_str());
    const std::string lower = ProgramFile("hardware.ini");
    WriteFileBytes(lower, bytes);
    ResetHardwareBuffers();
    LoadHardwareFile();
    // Had the load missed the lower-case name, it would have made HardWare.INI anew and the width
    // would be 80 instead of 96.
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(PageWidth, 96);
    EXPECT_EQ(ActivePorts, 7);
    char first = 0, second = 0;
    GetArchiveDriveBytes(first, second);
    EXPECT_EQ(first, 'F');
    EXPECT_EQ(second, ' ');
    EXPECT_EQ(CzechSettings.reserved2, 0);
    std::array<std::uint8_t, 8> extra{};
    GetHardwareExtra(extra);
    EXPECT_EQ(extra[2], 1);
    // Saving writes the corrected mask back, so the word on disk changes from 0xffff to 7, in the
    // file under its lower-case name.
    ASSERT_EQ(SaveHardwarePortFlags(), 0);
    EXPECT_EQ(Word(ReadFileBytes(lower), 3027), 7);
}

// Fills one set-up with values that differ from the built-in ones, then loads, stores and saves
// it. The final comparison takes in the whole file, so the header and the other two set-ups must
// come through untouched as well.
TEST_F(HardwareFileTest, ChangedSetupRoundTripsByteForByte) {
    LoadHardwareFile();
    std::string bytes = ReadFileBytes(File());
    const std::size_t base = 18 + 1003;  // set-up 2
    // Length byte 3 followed by three characters, one more than the built-in string has.
    std::string init = "\x03\x1b\x40\x1b";
    bytes.replace(base, init.size(), init);
    // Pica has two counted characters, so this byte is not part of the string, yet a save must
    // keep it.
    bytes[base + 225 + 10] = '\x77';  // a stale byte behind the Pica string
    bytes[base + 553] = 120;          // width 120
    bytes[base + 557] = 3;            // interní download
    bytes[base + 559] = 1;            // EPSON LQ
    // Values 1 to 42, all different, so that a shifted or shortened copy of this block would show.
    for (int i = 0; i < 42; ++i) bytes[base + 561 + i] = static_cast<char>(i + 1);
    bytes[base + 603] = 4;  // indent
    // This field has no length byte: the text starts at its first byte and ends at the zero.
    std::memcpy(&bytes[base + 605], "carried\0", 8);
    bytes[base + 646] = 1;  // max. 132
    WriteFileBytes(File(), bytes);

    LoadPrinterSetup(2);
    PrinterSetupRecord setup;
    GetPrinterSetup(setup);
    EXPECT_EQ(setup.Init.View(), "\x1b\x40\x1b");
    EXPECT_EQ(setup.pageWidth, 120);
    EXPECT_EQ(setup.leftIndent, 4);
    EXPECT_TRUE(setup.MaxSize132);
    EXPECT_EQ(setup.reservedText, "carried");
    EXPECT_EQ(CzechSettings.mode, kCzechDownload);
    EXPECT_EQ(CzechSettings.variant, kDownloadEpsonLq);

    StorePrinterSetup();
    ASSERT_EQ(SavePrinterSetup(2), 0);
    EXPECT_EQ(ReadFileBytes(File()), bytes);

    // Set-ups are numbered 1 to 3, so 4 must leave the set-up in force as it is, with its width of
    // 120.
    LoadPrinterSetup(4);  // nothing
    GetPrinterSetup(setup);
    EXPECT_EQ(setup.pageWidth, 120);
}

TEST_F(HardwareFileTest, ShortFileIsReportedAndTheBuiltInSetupStays) {
    // Every byte is 7, so a load that used the part present would find an Init string of seven 07
    // characters instead of the built-in one checked below.
    WriteFileBytes(File(), std::string(100, '\x07'));
    LoadHardwareFile();
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_NE(boxes_.Boxes()[0].text.find("HardWare.INI"), std::string::npos);
    PrinterSetupRecord setup;
    GetPrinterSetup(setup);
    EXPECT_EQ(setup.Init.View(), "\x1b@");
    EXPECT_EQ(CzechSettings.mode, kCzechNone);
    EXPECT_EQ(ActivePorts, 0);
    // The cash-desk block's word is 1 as after a good read, also when saved.
    std::array<std::uint8_t, 8> extra{};
    GetHardwareExtra(extra);
    EXPECT_EQ(extra[2], 1);
    EXPECT_EQ(extra[3], 0);
}

}  // namespace
}  // namespace kavlen
