/*
 * Drives the print channel through its public functions and compares the bytes that arrive with
 * the expected ones. The fixture maps LPT1 and LPT2 to plain files, so what a port received can be
 * read back; LPT3 stays unmapped. The usual path is to set the Czech mode, open, print, close and
 * then read: the channel gathers output in memory, so the close has to come before the read. The
 * settings are process-wide, and the fixture puts them back to their start values before a test
 * runs. One test puts a FIFO behind a port to make a write fail midway.
 */
#include "print/channel/print_channel.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "base/text/code_page_literal.h"
#include "print/channel/czech_printer.h"
#include "print/channel/print_test_fixture.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;

const std::string kInit = "\x1b@";
const std::string kPica = "\x1bP";
// The explicit length keeps the final zero byte, which a conversion from a plain literal would cut
// off: ESC t 1 and ESC % 0 make six bytes.
const std::string kRom = std::string("\x1bt1\x1b%\0", 6);
const std::string kDownloadSet = "\x1bt2";

class PrintChannelTest : public PrintTest {};

TEST_F(PrintChannelTest, PortGetsInitPicaAndLinesAsSent) {
    ASSERT_EQ(OpenPrintOutput("LPT2:"), 0);
    EXPECT_FALSE(IsGraphicPrinter());
    EXPECT_TRUE(OutputIsPrinterPort());
    PrintLine("Sklad\t1");
    PrintText(std::string("a\x0c", 2));
    PrintTextNoFeed("b");
    PrintDoubleRule(5);
    PrintSingleRule(3);
    PrintColumnSeparator();
    PrintNewPage();
    ClosePrintOutput();
    // The tab went out as one space, the form feed inside the text stayed, and PrintTextNoFeed
    // ended with a carriage return alone. The literal is split after \x0c because the b would
    // otherwise be read as one more hex digit.
    EXPECT_EQ(ReadFileBytes(PortFile(2)), kInit + kPica +
                                              "Sklad 1\r\na\x0c"
                                              "b\r=====---I\x0c");
}

// A disk file gets the Init string but no Pica string after it, and Č stays the byte it was in the
// caller's text.
TEST_F(PrintChannelTest, DiskFileGetsInitAndTheBytesUnconverted) {
    std::filesystem::create_directories(tmp_.File("WORK"));
    ASSERT_EQ(OpenPrintOutput("C:\\WORK\\SESTAVA.LST"), 0);
    EXPECT_FALSE(OutputIsPrinterPort());
    PrintLine("aČb"_win);
    // Control bytes other than the form feed become spaces; the rest stay.
    std::string every, kept = std::string(12, ' ') + "\x0c" + std::string(19, ' ');
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    // Twelve spaces, the form feed and 19 spaces stand for the bytes 0 to 31, so the unchanged
    // part begins at 32.
    kept += every.substr(32);
    PrintLine(every);
    ClosePrintOutput();
    EXPECT_EQ(ReadFileBytes(tmp_.File("WORK/SESTAVA.LST")),
              kInit + std::string("aČb"_win) + "\r\n" + kept + "\r\n");
}

struct CzechCase {
    const char* name;
    std::uint16_t mode;
    std::string bytes;  // what "aČb" becomes on the port
};

class CzechModeTest : public PrintTest, public ::testing::WithParamInterface<CzechCase> {};

// The letters a and b come out the same in all four modes, so a failing case points at the
// conversion of Č.
TEST_P(CzechModeTest, PortReceivesTheModesBytes) {
    CzechSettings.mode = GetParam().mode;
    ASSERT_EQ(OpenPrintOutput("LPT1:"), 0);
    PrintText("aČb"_win);
    ClosePrintOutput();
    EXPECT_EQ(ReadFileBytes(PortFile(1)), kInit + kPica + GetParam().bytes);
}

// The expected strings are split before b, since "\x80b" would be one hex escape too large for a
// char. The lambda turns the name into the test's suffix, so it has to stay letters and digits.
INSTANTIATE_TEST_SUITE_P(Modes, CzechModeTest,
                         ::testing::Values(CzechCase{"WithoutAccents", kCzechNone, "aCb"},
                                           CzechCase{"Kamenicky", kCzechKamenicky,
                                                     "a\x80"
                                                     "b"},
                                           CzechCase{"Latin2", kCzechLatin2,
                                                     "a\xac"
                                                     "b"},
                                           CzechCase{"Koi8", kCzechKoi8,
                                                     "a\xe3"
                                                     "b"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The download set is selected just before a letter that needs it and the printer's own table just
// after, so plain text and é need no switch of their own.
TEST_F(PrintChannelTest, DownloadFollowsInitAndLqSwitchesSetsAroundCzechLetters) {
    CzechSettings.mode = kCzechDownload;
    CzechSettings.variant = kDownloadEpsonLq;
    ASSERT_EQ(OpenPrintOutput("LPT1:"), 0);
    PrintText("aČb"_win);
    PrintText("é"_win);  // built into the printer: printed from its own table
    ClosePrintOutput();
    std::string bytes = ReadFileBytes(PortFile(1));

    // 18 bytes: 10 of reset and style commands, 5 that begin with ESC : and 3 for ESC t 2. They
    // are the 10 + 5 + 3 in the length below.
    std::string head = kInit + std::string("\x1b@\x1bx\0\x1bP\x1bp\0\x1b:\0\0\0\x1bt2", 18);
    ASSERT_EQ(bytes.substr(0, head.size()), head);
    // Č first: one character defined at 0, left space 2, 10 columns, then its shape.
    const std::string firstGlyph =
        std::string("\x1b&\0\0\0\x02\x0a\0", 8) +
        std::string(
            "\x03\xff\x80\x8c\x00\x60\x50\x00\x10\x28\x00\x20\x50\x00\x10"
            "\x8c\x00\x60\x03\x01\x80",
            21) +
        std::string(9, '\0');
    EXPECT_EQ(bytes.substr(head.size(), firstGlyph.size()), firstGlyph);
    // Each of the 34 letters takes an 8-byte command and 30 bytes of shape, 10 columns of 3 bytes.
    // With the 18 bytes before and 5 after them that is 18 + 1292 + 5 = 1315.
    const std::size_t download = 10 + 5 + 3 + 34 * (8 + 30) + 5;
    const std::size_t afterDownload = kInit.size() + download;
    EXPECT_EQ(bytes.substr(afterDownload - 5, 5),
              "\x1b"
              "6\x1b%\x01");
    EXPECT_EQ(bytes.substr(afterDownload),
              kPica + kRom + "a" + kDownloadSet + "\x80" + kRom + "b" + "\x82");
}

TEST_F(PrintChannelTest, FxDownloadMarksEveryLetterAndTheCzechOnesPrintUnswitched) {
    CzechSettings.mode = kCzechDownload;
    CzechSettings.variant = kDownloadEpsonFx;
    ASSERT_EQ(OpenPrintOutput("LPT1:"), 0);
    PrintText("aČb"_win);
    ClosePrintOutput();
    std::string bytes = ReadFileBytes(PortFile(1));
    // Here a letter takes 6 bytes of command and 11 of shape, so the download is 18 + 34 * 17 + 5
    // = 601 bytes. The size is asserted first because the substr calls below rely on it.
    const std::size_t download = 10 + 5 + 3 + 34 * (6 + 11) + 5;
    ASSERT_EQ(bytes.size(), kInit.size() + download + kPica.size() + kRom.size() + 3);
    // The FX variant has ESC I 1 in the place where the LQ variant sends ESC t 2.
    EXPECT_EQ(bytes.substr(kInit.size() + 15, 3), "\x1bI1");
    // ý is sent with the descender attribute 0, every other letter with 128.
    std::size_t y = bytes.find(std::string("\x1b&\0\x98\x98", 5));
    ASSERT_NE(y, std::string::npos);
    EXPECT_EQ(bytes[y + 5], '\0');
    EXPECT_EQ(bytes.substr(kInit.size() + 18, 6), std::string("\x1b&\0\x80\x80\x80", 6));
    EXPECT_EQ(bytes.substr(bytes.size() - kRom.size() - 3), kRom +
                                                                "a\x80"
                                                                "b");
    EXPECT_TRUE(CharacterDownloaded(0x80));
    EXPECT_FALSE(CharacterDownloaded(0x82));  // é is never downloaded
}

TEST_F(PrintChannelTest, OtherModesSendNoDownload) {
    CzechSettings.mode = kCzechLatin2;
    ASSERT_EQ(OpenPrintOutput("LPT1:"), 0);
    ClosePrintOutput();
    EXPECT_EQ(ReadFileBytes(PortFile(1)), kInit + kPica);
}

// 100 columns exceed the set-up's 80 and bring condensed on plus Pica; 80 columns bring condensed
// off. In the combined style condensed off goes out before bold, whatever the order of the flags,
// and User1 adds nothing because the built-in set-up leaves it empty.
TEST_F(PrintChannelTest, WideLinesSwitchToCondensedAndBack) {
    ASSERT_EQ(OpenPrintOutput("LPT2:"), 0);
    SetLSTFontCols(100);
    SetLSTFontCols(80);
    SetLSTFont(kStyleBold | kStyleCondensedOff | kStyleUser1);  // in the fixed order
    ClosePrintOutput();
    EXPECT_EQ(ReadFileBytes(PortFile(2)), kInit + kPica + "\x0f\x1bP" + "\x12" +
                                              "\x12\x1b"
                                              "E");
}

// The name is given in lower case, yet the message shows it as LPT3:. The box count is asserted
// before the first box is read.
TEST_F(PrintChannelTest, UnmappedPortIsAClearErrorAndLeavesTheChannelClosed) {
    EXPECT_EQ(OpenPrintOutput("lpt3:"), kPortNotMapped);
    EXPECT_FALSE(PrintOutputOpen());
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_NE(boxes_.Boxes()[0].text.find("LPT3:"), std::string::npos);
    EXPECT_NE(boxes_.Boxes()[0].text.find("[Ports]"), std::string::npos);
}

TEST_F(PrintChannelTest, PortTableIsTheOnlyWayToADevice) {
    MapPorts("[Ports]\nLPT1=relative/path\nLPT2=/dev/full\n");
    EXPECT_EQ(OpenPrintOutput("LPT1:"), kPortNotMapped);  // only a path of this machine
    // /dev/full opens normally and refuses the first write, so a positive error number here shows
    // that Init is written during the opening and not left in memory.
    EXPECT_GT(OpenPrintOutput("LPT2:"), 0);               // the Init string cannot be written
    EXPECT_FALSE(PrintOutputOpen());
}

TEST_F(PrintChannelTest, WriteFailureEndsTheOperation) {
    MapPorts("[Ports]\nLPT1=" + PortFile(1) + "\n");
    ASSERT_EQ(OpenPrintOutput("LPT1:"), 0);
    ClosePrintOutput();
    EXPECT_THROW(PrintLine("closed"), EInOutError);
}

// Report lines that fail to go out while a style is being sent are the
// report's failure, not the style's: they are not dropped behind a style box.
TEST_F(PrintChannelTest, AStyleChangeNeverSwallowsTheFailureOfEarlierLines) {
    const std::string device = tmp_.File("lpt2.fifo");
    ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
    // The reading end is opened first, without blocking, because a FIFO opened for writing needs a
    // reader. The pipe is then enlarged to 1 MiB so that the whole output fits while nobody reads.
    int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 1 << 20), 0);
    MapPorts("[Ports]\nLPT2=" + device + "\n");
    ASSERT_EQ(OpenPrintOutput("LPT2:"), 0);
    // The printer goes away for a moment: a write now fails.
    ::close(reader);
    // Without this the write to a pipe that has no reader would kill the test process by SIGPIPE;
    // ignored, it comes back as a failed write.
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    // If the two bytes of Pica still wait in memory, the page brings them to 65535, one short of
    // 64 KiB, and the two bytes of the bold command set off the write.
    const std::string page(65533, 'a');
    std::string sent;
    try {
        PrintText(page);
        SetLSTFont(kStyleBold);
        sent = kInit + kPica + page +
               "\x1b"
               "E";
    } catch (const EInOutError&) {
        sent = kInit;  // the failure reached the report: it stops here
    }
    // The channel still holds the writing end, so the bytes that got into the pipe earlier are
    // kept for the new reader.
    reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    try {
        PrintLine("x");
        ClosePrintOutput();
        sent += "x\r\n";
    } catch (const EInOutError&) {
        ClosePrintOutput();
    }
    std::signal(SIGPIPE, oldPipe);
    std::string received;
    std::string buffer(1 << 16, '\0');
    // The channel is closed by now, so read answers 0 once the pipe is empty and the loop ends.
    for (ssize_t n; (n = ::read(reader, buffer.data(), buffer.size())) > 0;)
        received.append(buffer.data(), static_cast<std::size_t>(n));
    ::close(reader);
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_EQ(received.size(), sent.size());
    // Compared as a bool so that a failure does not print two strings of 64 KiB.
    EXPECT_TRUE(received == sent);
}

TEST_F(PrintChannelTest, StartSwitchOpensTheChannelOnAFile) {
    const char* withFile[] = {"kavlen", "/x", "$P:C:\\OUT.TXT"};
    ApplyPrintStartSwitch(3, withFile, "C:\\APP\\PROG.EXE");
    EXPECT_TRUE(OutputForcedToStartFile);
    PrintLine("x");
    ClosePrintOutput();
    EXPECT_EQ(ReadFileBytes(tmp_.File("OUT.TXT")), kInit + "x\r\n");

    std::filesystem::create_directories(tmp_.File("APP"));
    const char* bare[] = {"kavlen", "$p"};
    // The bare switch, here in lower case, takes the program file's name and replaces .EXE by
    // .PRN.
    ApplyPrintStartSwitch(2, bare, "C:\\APP\\PROG.EXE");
    ClosePrintOutput();
    EXPECT_EQ(ReadFileBytes(tmp_.File("APP/PROG.PRN")), kInit);
}

TEST(PrintGeometry, HelpersAsDefined) {
    EXPECT_EQ(PixelsToMm(600, 600), 25);
    // 4961 dots at 600 dpi are 4961 / 600 * 25.4 = 210.02 mm, the width of A4.
    EXPECT_EQ(PixelsToMm(4961, 600), 210);
    PrintRect rect{10, 20, 30, 40};
    OffsetRectBy(rect, 1, 2);
    // The offset gives 11, 22, 31, 42; inflating then moves the left and top edges out by 3 and 4
    // and the right and bottom edges by the same amounts.
    InflateRectBy(rect, 3, 4);
    EXPECT_EQ(rect.left, 8);
    EXPECT_EQ(rect.top, 18);
    EXPECT_EQ(rect.right, 34);
    EXPECT_EQ(rect.bottom, 46);
}

}  // namespace
}  // namespace kavlen
