/*
 * Checks the label printer from the INI text to the bytes that arrive at the port. The fixture
 * writes a KAVLEN.INI into a temporary directory, loads it and makes cards, and the tests compare
 * the port's file, the recorded message boxes or the global settings with what the entries ask
 * for. Further tests cover the order of labels and print channel output on a shared port, the
 * choice between two INI files, and the table of shelf numbers built from real card files.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"
#include "platform/host_path.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/printer_ports.h"
#include "stock/prints/label_printer.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

// The settings under test are globals, so the fixture sets them before each test and clears them
// after it.
class LabelPrinterTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        std::filesystem::create_directories(tmp_.File("FIRMA"));
        DataDirectory = "C:\\FIRMA\\";
        // Loading sets these two values but never resets them, so without this a test would see
        // what an earlier one left.
        ItemCodeLength = 8;
        LabelPrinterConfigured = false;
    }
    void TearDown() override {
        ItemKeyConfig.iniMaterialGroupStorage = 0;
        LabelSettings = LabelPrinterSettings{};
        PrintTest::TearDown();
    }
    // Replaces the whole INI file and loads it, so each call in a test starts from fresh settings
    // plus the given section.
    void Configure(const std::string& section) {
        WriteFileBytes(tmp_.File("FIRMA/KAVLEN.INI"), "[Global]\r\nWIN=LPT\r\n" + section);
        LoadLabelPrinterSettings();
    }
    static StockCardRecord Card(std::string_view name, std::int16_t shelf) {
        StockCardRecord card{};
        card.item = "00001";
        card.name = name;
        // ShelfNumber() takes the shelf from the weight field.
        card.weight = shelf;
        return card;
    }
};

TEST_F(LabelPrinterTest, FixtureGivesTheEpl2LinesWithTheNameEscaped) {
    // Covers two INIT entries, "regal" in small letters, blanks after commas and a NAZEV without
    // multipliers, which stay 1.
    Configure(
        "[LabelPrinter]\r\n"
        "LPT=2\r\n"
        "INIT=N\r\n"
        "INIT=q400|\r\n"
        "EAN13=859123456,regal,3\r\n"
        "CARKOD=20,10,E30,2,4,80,B\r\n"
        "CISKOD=20,100,3,1,1\r\n"
        "NAZEV=20, 130, 2\r\n"
        "REGAL=300,130,4,2,2\r\n"
        "KODCZ=2\r\n");
    EXPECT_TRUE(LabelPrinterConfigured);
    EXPECT_TRUE(LabelUsesShelfNumbers());
    // A name with quotes, a backslash and a control byte cannot end the
    // quoted text and start a command of its own.
    ASSERT_TRUE(PrintItemLabel(Card("Mléko \"Extra\"\x1b\r\nP999 1\\2   "_kam, 45), 3));
    // The code is prefix 859123456, shelf 045 and check digit 0: the odd places add up to 33, the
    // even ones to 19, and 33 + 3 * 19 = 90 needs nothing more to reach a multiple of ten. The
    // escape byte and the line end vanish from the name, so P999 stays inside the quotes.
    EXPECT_EQ(ReadFileBytes(PortFile(2)),
              "Nq400\r\n"
              "B20,10,0,E30,2,4,80,B,\"8591234560450\"\r\n"
              "A20,100,0,3,1,1,N,\"8591234560450\"\r\n"
              "A20,130,0,2,1,1,N,\"Ml\xE9ko \\\"Extra\\\"P999 1\\\\2\"\r\n"
              "A300,130,0,4,2,2,N,\"   45\"\r\n"
              "P3\r\n");
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(LabelPrinterTest, LabelsLeaveThePrintChannelOpen) {
    Configure("[LabelPrinter]\r\nLPT= 2\r\n");
    // The channel writes to a file while the label goes to LPT2, so the file must hold its two
    // lines side by side with no trace of the label.
    ASSERT_EQ(OpenFileOutput(tmp_.File("sestava.txt")), 0);
    PrintLine("Prvni");
    ASSERT_TRUE(PrintItemLabel(Card("A", 1), 1));
    PrintLine("Druha");
    ClosePrintOutput();
    EXPECT_NE(ReadFileBytes(tmp_.File("sestava.txt")).find("Prvni\r\nDruha\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(PortFile(2)), "\r\nP1\r\n");
}

// A printer hanging on the port the print channel prints to gets the
// channel's earlier lines before the label, and its later lines after it.
TEST_F(LabelPrinterTest, LabelFollowsWhatTheChannelSentTheSamePortBefore) {
    const std::string device = tmp_.File("lpt2.fifo");
    // A pipe keeps the bytes in the order they arrive through both handles and is not emptied by
    // opening it again, as a plain file would be.
    ASSERT_EQ(::mkfifo(device.c_str(), 0600), 0);
    // The reader is opened first and without blocking: opening a pipe for writing alone waits
    // until somebody has it open for reading.
    const int reader = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    MapPorts("[Ports]\nLPT2=" + device + "\n");
    Configure("[LabelPrinter]\r\nLPT=2\r\n");
    ASSERT_EQ(OpenPrintOutput("LPT2:"), 0);
    PrintLine("Prvni");
    ASSERT_TRUE(PrintItemLabel(Card("A", 1), 1));
    PrintLine("Druha");
    ClosePrintOutput();
    std::string received;
    char buffer[4096];
    // With the channel and the label's handle closed, read returns 0 once the pipe is drained,
    // which ends the loop.
    for (ssize_t n; (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(n));
    ::close(reader);
    // The channel's own start bytes come first, then its first line, the label (an empty line and
    // P1) and the second line.
    EXPECT_EQ(received, "\x1b@\x1bPPrvni\r\n\r\nP1\r\nDruha\r\n");
}

// For shelf 123 in four digits, 85912345 and 0123 make 859123450123. The odd places add up to 25
// and the even ones to 18, so 25 + 54 = 79 and the check digit is 1.
TEST_F(LabelPrinterTest, BarcodeTextPadsTheShelfNumberAndAddsTheCheckDigit) {
    struct Case {
        const char* ean13;
        std::int16_t shelf;
        const char* text;  // empty: refused
    } cases[] = {
        {"859123456,REGAL,3", 45, "8591234560450"},
        {"85912345,REGAL,4", 123, "8591234501231"},  // four digits even below 1000
        {"85912345,REGAL,4", 1234, "8591234512343"},
        {"8591234567,REGAL,2", 7, "8591234567077"},
        {"859123456789", 45, "8591234567893"},   // no shelf numbers: the prefix alone
        {"4006381333931", 45, "4006381333931"},  // thirteen characters stay as they are
        {"85912345,REGAL,4", 12345, ""},         // does not fit the digits
        {"859123456,REGAL,3", -5, ""},
        {"859123456,REGAL,4", 45, ""},  // 9 + 4 digits make no EAN-13
        {"8591234X5,REGAL,3", 45, ""},
    };
    for (const Case& c : cases) {
        Configure(std::string("[LabelPrinter]\r\nEAN13=") + c.ean13 + "\r\n");
        // The old text makes sure that a refusal empties it. The problem must be filled exactly
        // when the code is refused.
        std::string text = "old", problem;
        EXPECT_EQ(LabelBarcodeText(Card("A", c.shelf), text, &problem), *c.text != 0)
            << c.ean13 << " " << c.shelf;
        EXPECT_EQ(text, c.text) << c.ean13 << " " << c.shelf;
        EXPECT_EQ(problem.empty(), *c.text != 0) << c.ean13;
    }
    Configure("[LabelPrinter]\r\nCISKOD=1,1\r\n");
    std::string text = "old";
    EXPECT_TRUE(LabelBarcodeText(Card("A", 1), text));
    EXPECT_EQ(text, "00001") << "no prefix: the item's own code";
}

TEST_F(LabelPrinterTest, BadSettingsRefuseTheLabelAndSendNothing) {
    // Nine prefix digits and four shelf digits make 13 instead of 12, so the label is refused
    // before its port is opened and no file appears for LPT1.
    Configure("[LabelPrinter]\r\nEAN13=859123456,REGAL,4\r\nCARKOD=1,1,E30\r\n");
    EXPECT_FALSE(PrintItemLabel(Card("A", 45), 1));
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_NE(boxes_.Boxes()[0].text.find("EAN13"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(PortFile(1)));

    // This section asks for neither barcode nor number, so the label itself can be built, and the
    // refusal comes from the port table.
    Configure("[LabelPrinter]\r\nLPT=3\r\n");
    EXPECT_FALSE(PrintItemLabel(Card("A", 45), 1));
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    EXPECT_EQ(boxes_.Boxes()[1].text, UnmappedPortMessage("LPT3"));
}

TEST_F(LabelPrinterTest, SettingsKeysAndDefaults) {
    // No section: defaults, the init text and the print command to LPT1.
    Configure("");
    EXPECT_FALSE(LabelPrinterConfigured);
    ASSERT_TRUE(PrintItemLabel(Card("A", 1), 1));
    EXPECT_EQ(ReadFileBytes(PortFile(1)), "\r\nP1\r\n");

    // A barcode field of four elements; a name without KODCZ loses its accents.
    ItemKeyConfig.iniMaterialGroupStorage = 1;  // [Global] ULOZENIMS
    MapPorts("[Ports]\nCOM2=" + tmp_.File("serial") + "\n");
    // CARKOD has four elements here: x 5, y 6, type "1" and narrow 3. Wide and height stay 0 and
    // the last parameter is N.
    Configure(
        "[LabelPrinter]\r\nCOM=2\r\nEAN13=859123456789\r\nCARKOD=5, 6,1,3\r\nNAZEV=1\r\nDELKAKODU=10\r\n");
    EXPECT_EQ(LabelSettings.port, "COM2");
    EXPECT_EQ(ItemCodeLength, 12);  // material groups kept per item add two
    ASSERT_TRUE(PrintItemLabel(Card("Žluťoučký kůň"_kam, 1), 2));
    EXPECT_EQ(ReadFileBytes(tmp_.File("serial")),
              "\r\n"
              "B5,6,0,1,3,0,0,N,\"8591234567893\"\r\n"
              "A1,1,0,1,1,1,N,\"Zlutoucky kun\"\r\n"
              "P2\r\n");

    // KODCZ=3 ends as 4, and the port is cut to four characters.
    Configure("[LabelPrinter]\r\nKODCZ=3\r\nDELKAKODU=9\r\nLPT=12345\r\n");
    EXPECT_EQ(LabelSettings.nameCodePage, 4);
    EXPECT_EQ(LabelSettings.port, "LPT1");
    // Storage mode 2 adds nothing to the code length, unlike mode 1 above.
    ItemKeyConfig.iniMaterialGroupStorage = 2;
    Configure("[LabelPrinter]\r\nDELKAKODU=9\r\n");
    EXPECT_EQ(ItemCodeLength, 9);
}

TEST_F(LabelPrinterTest, DriveCCopyOfTheSectionComesFirst) {
    setenv("KAVLEN_DRIVES", ("C=" + tmp_.Path() + ";F=" + tmp_.File("f")).c_str(), 1);
    // The drive map has to be read again after the environment changes; C and F now lead to two
    // separate directories.
    ReloadDriveMap();
    std::filesystem::create_directories(tmp_.File("f/FIRMA"));
    DataDirectory = "F:\\FIRMA\\";
    WriteFileBytes(tmp_.File("f/FIRMA/KAVLEN.INI"), "[LabelPrinter]\r\nLPT=2\r\n");
    // The section on drive C exists but has no entries, so the one on F must be used until C gets
    // an entry below.
    WriteFileBytes(tmp_.File("FIRMA/KAVLEN.INI"), "[LabelPrinter]\r\n[Global]\r\n");
    LoadLabelPrinterSettings();
    EXPECT_EQ(LabelSettings.port, "LPT2");  // drive C's section is empty
    WriteFileBytes(tmp_.File("FIRMA/KAVLEN.INI"), "[LabelPrinter]\r\nLPT=3\r\n");
    LoadLabelPrinterSettings();
    EXPECT_EQ(LabelSettings.port, "LPT3");
}

TEST_F(LabelPrinterTest, UsedShelfNumbersOfTheWarehousesCardFile) {
    Configure("[LabelPrinter]\r\nEAN13=859123456,REGAL,3\r\n");
    // Makes a card file with one card for each shelf number given, the cards numbered from 1 so
    // that no two share an item code.
    auto makeCards = [this](const std::string& name, std::vector<std::int16_t> shelves) {
        auto file = std::make_unique<TIndexedFile>();
        std::uint8_t header[sizeof(StockCardRecord)] = {};
        file->InitOrCreate("C:\\FIRMA\\" + name, sizeof(StockCardRecord), 50, header);
        file->LockWhole();
        int n = 0;
        for (std::int16_t shelf : shelves) {
            StockCardRecord card = Card("A", shelf);
            card.item = std::to_string(++n);
            card.flags = 1;
            file->Store(&card, false);
        }
        file->UnlockWhole();
        return file;
    };
    auto first = makeCards("KVM01001.M01", {5, 1234, 2000, 0, 999});
    auto second = makeCards("KVM01002.M01", {7});
    RebuildUsedShelfNumbers(1001, first.get());
    // 1234 was stored and takes place 123, so 123 and 1234 both read as taken; 2000 takes place
    // 200.
    for (int taken : {5, 123, 1234, 200, 999}) EXPECT_FALSE(IsShelfNumberFree(taken)) << taken;
    // 0, -3 and 1000 lie outside the table, 1001 maps to the untaken 100, and 7 is used in the
    // other warehouse alone.
    for (int free : {0, 6, 1000, 1001, -3, 7}) EXPECT_TRUE(IsShelfNumberFree(free)) << free;
    TakeShelfNumber(6);
    ReleaseShelfNumber(5);
    EXPECT_FALSE(IsShelfNumberFree(6));
    EXPECT_TRUE(IsShelfNumberFree(5));
    TakeShelfNumber(4567);  // counts as 456, as the rebuild counts it
    EXPECT_FALSE(IsShelfNumberFree(4567));
    EXPECT_FALSE(IsShelfNumberFree(456));
    ReleaseShelfNumber(4567);
    EXPECT_TRUE(IsShelfNumberFree(456));
    // A second rebuild from the file would free 6 again, since no card carries it.
    RebuildUsedShelfNumbers(1001, first.get());  // the same warehouse: the table stays
    EXPECT_FALSE(IsShelfNumberFree(6));

    RebuildUsedShelfNumbers(1002, second.get());  // another warehouse: only its numbers count
    EXPECT_FALSE(IsShelfNumberFree(7));
    EXPECT_TRUE(IsShelfNumberFree(123));
    EXPECT_TRUE(IsShelfNumberFree(6));

    // Loading without REGAL turns numbering off, so taking 7 leaves no mark and the question
    // answers free at once.
    Configure("[LabelPrinter]\r\nEAN13=859123456789\r\n");
    TakeShelfNumber(7);
    EXPECT_TRUE(IsShelfNumberFree(7));  // without shelf numbering every number is free
}

}  // namespace
}  // namespace kavlen
