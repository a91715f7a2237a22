#include "base/text_block_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/in_out_error.h"
#include "base/messages/message_box_script.h"
#include "platform/file_handle.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

struct Block {
    std::uint16_t number;
    std::vector<std::string> lines;
};

void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
}

// A text-block file as the layout has it: the directory offset, the blocks'
// lines, then one directory entry per block in the order given.
std::string TextBlockFile(const std::vector<Block>& blocks) {
    std::string body;
    std::vector<std::uint32_t> offsets;
    for (const Block& block : blocks) {
        offsets.push_back(static_cast<std::uint32_t>(4 + body.size()));
        for (const std::string& line : block.lines) {
            body += static_cast<char>(line.size());
            body += line;
        }
    }
    std::string bytes;
    PutLittleEndian(bytes, static_cast<std::uint32_t>(4 + body.size()), 4);
    bytes += body;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        PutLittleEndian(bytes, blocks[i].number, 2);
        PutLittleEndian(bytes, 0xBEEF, 2);  // not used by the program
        PutLittleEndian(bytes, offsets[i], 4);
    }
    return bytes;
}

std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back(prefix + std::to_string(i));
    return lines;
}

template <std::size_t N>
std::array<std::string, N> Filled(const std::string& text) {
    std::array<std::string, N> lines;
    lines.fill(text);
    return lines;
}

class TextBlockFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDirectory_ = ProgramDirectory;
        ProgramDirectory = dir_.Path() + "/";
    }
    void TearDown() override {
        ProgramDirectory = savedDirectory_;
        ReadOnlyMode = 0;
        FileMode = kOpenReadWrite | kShareDenyNone;
    }
    std::string ResFile() const { return dir_.File("KAVLEN.RES"); }

    TempDir dir_;
    MessageBoxScript boxes_;

private:
    std::string savedDirectory_;
};

TEST_F(TextBlockFileTest, ReadersTakeTheirBlocksLinesAndWidths) {
    std::vector<std::string> invoice = Numbered("faktura ", 27);
    invoice[0] = "Dekuj";
    invoice[1] = std::string(120, 'x');
    std::vector<std::string> notes = Numbered("pozn ", 6);
    notes[2] = std::string(100, 'n');
    WriteFileBytes(ResFile(), TextBlockFile({
                                  {3, notes},
                                  {1, invoice},
                                  {2, Numbered("prvni ", 21)},
                                  {2, Numbered("druha ", 21)},  // the first entry wins
                                  {5, {std::string(140, 'a'), "b", "", "d"}},
                                  {9, {"Zauctovani"}},
                                  {13, {"Denik 13"}},
                                  {14, {"Denik 14"}},
                                  {16, {"Sloupec 16"}},
                                  {17, Numbered(std::string(50, 's'), 8)},
                                  {18, Numbered(std::string(50, 't'), 8)},
                                  {65535, {"posledni"}},
                              }));
    TResKavlen texts;
    EXPECT_TRUE(texts.Opened());
    texts.Close();
    EXPECT_EQ(texts.Count(), 11) << "one entry per block number";

    std::array<std::string, 27> header;
    ReadInvoiceHeaderTexts(texts, header);
    EXPECT_EQ(header[0], "Dekuj" + std::string(93, ' '));
    EXPECT_EQ(header[1], std::string(98, 'x'));
    EXPECT_EQ(header[26], "faktura 27" + std::string(88, ' '));

    std::array<std::string, 21> closing;
    ReadDocumentClosingTexts(texts, closing);
    EXPECT_EQ(closing[0], "prvni 1");
    EXPECT_EQ(closing[20], "prvni 21");

    std::array<std::string, 6> stockNotes;
    ReadStockDocumentNotes(texts, stockNotes);
    EXPECT_EQ(stockNotes[2], std::string(92, 'n'));
    EXPECT_EQ(stockNotes[5], "pozn 6");

    std::array<std::string, 4> layout;
    ReadStockDocumentLayoutTexts(texts, 5, layout);
    EXPECT_EQ(layout, (std::array<std::string, 4>{std::string(132, 'a'), "b", "", "d"}));

    std::array<std::string, 8> status;
    ReadStockStatusTexts(texts, status);
    EXPECT_EQ(status[7], std::string(48, 's'));
    ReadStockStatusColumnTexts(texts, status);
    EXPECT_EQ(status[0], std::string(50, 't') + "1");
    EXPECT_EQ(status[7], std::string(50, 't') + "8");

    std::string line = "beze zmeny";
    ReadPostingRuleCaption(texts, 9, line, 5);
    EXPECT_EQ(line, "Zauct") << "cut to the caller's length";
    ReadStockJournalTitle(texts, 1, line, 40);
    EXPECT_EQ(line, "Denik 14");
    ReadStockJournalTitle(texts, 0, line, 40);
    EXPECT_EQ(line, "Denik 13");
    ReadStockJournalTitle(texts, 2, line, 40);
    EXPECT_EQ(line, "Denik 13") << "choice 2 reads nothing";
    ReadStockJournalCaption(texts, 1, line, 40);
    EXPECT_EQ(line, "Sloupec 16");
}

TEST_F(TextBlockFileTest, AbsentBlocksLeaveTheCallersTextsAsTheyWere) {
    const std::string empty = TextBlockFile({});
    ASSERT_EQ(empty.size(), 4u) << "directory offset equal to the size: no blocks";
    for (const std::string& bytes : {empty, TextBlockFile({{7, {"jen sedm"}}})}) {
        WriteFileBytes(ResFile(), bytes);
        TResKavlen texts;
        texts.Close();
        auto slip = Filled<21>("puvodni");
        ReadSalesSlipTexts(texts, slip);
        EXPECT_EQ(slip, Filled<21>("puvodni"));
        auto header = Filled<27>("puvodni");
        ReadInvoiceHeaderTexts(texts, header);
        EXPECT_EQ(header, Filled<27>("puvodni"));
        std::string line = "puvodni";
        ReadPostingRuleCaption(texts, 8, line, 20);
        ReadStockJournalCaption(texts, 0, line, 20);
        EXPECT_EQ(line, "puvodni");
    }
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(TextBlockFileTest, SelectingPositionsTheFile) {
    WriteFileBytes(ResFile(), TextBlockFile({{4, {"ctyri", "dal"}}, {6, {"sest"}}}));
    TTxtResources texts(ResFile());
    ASSERT_TRUE(texts.Opened());
    EXPECT_EQ(texts.DirectoryOffset(), 4u + 6 + 4 + 5);
    ASSERT_TRUE(texts.SelectBlock(6));
    EXPECT_EQ(texts.CurrentEntry()->block, 6);
    EXPECT_EQ(texts.ReadLine(), "sest");
    ASSERT_TRUE(texts.SelectBlock(4));
    EXPECT_EQ(texts.ReadLine(), "ctyri");
    EXPECT_EQ(texts.ReadLine(), "dal");
    EXPECT_FALSE(texts.SelectBlock(5));
    EXPECT_EQ(texts.CurrentEntry(), nullptr);
    EXPECT_EQ(texts.ReadLine(), "ctyri") << "a block not found leaves the file at offset 4";
}

TEST_F(TextBlockFileTest, MissingFileIsReportedAndStartUpGoesOn) {
    TResKavlen texts;
    EXPECT_FALSE(texts.Opened());
    EXPECT_EQ(texts.Count(), 0);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].text, dir_.Path() + "/KAVLEN.RES nenalezen");
    texts.Close();

    auto lines = Filled<6>("puvodni");
    try {
        ReadStockDocumentNotes(texts, lines);
        FAIL() << "a reader that cannot open the file raises the input/output error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.ErrorCode(), 2);
        EXPECT_EQ(error.FileName(), dir_.Path() + "/KAVLEN.RES");
    }
    EXPECT_EQ(lines, Filled<6>("puvodni"));
    EXPECT_EQ(FileMode, kOpenReadWrite | kShareDenyNone) << "the open mode is restored";
}

TEST_F(TextBlockFileTest, DamagedDirectoryIsReportedAndLeftEmpty) {
    const std::string good = TextBlockFile({{1, {"a", "b"}}, {2, {"c"}}});  // directory at 10
    auto with = [&](std::size_t at, std::string patch) {
        std::string damaged = good;
        damaged.replace(at, patch.size(), patch);
        return damaged;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"shorter than the directory offset", good.substr(0, 3)},
        {"directory offset beyond the file", with(0, std::string("\xff\x00\x00\x00", 4))},
        {"directory offset of 4 billion", with(0, std::string("\xff\xff\xff\xff", 4))},
        {"directory offset inside itself", with(0, std::string("\x02\x00\x00\x00", 4))},
        {"directory cut inside an entry", good.substr(0, good.size() - 3)},
        {"entry beyond the blocks", with(10 + 4, std::string("\x00\x00\x01\x00", 4))},
        {"entry inside the directory offset", with(18 + 4, std::string("\x01\x00\x00\x00", 4))},
    };
    for (const auto& c : cases) {
        WriteFileBytes(ResFile(), c.bytes);
        const std::size_t before = boxes_.Boxes().size();
        TResKavlen texts;
        texts.Close();
        EXPECT_EQ(texts.Count(), 0) << c.what;
        ASSERT_EQ(boxes_.Boxes().size(), before + 1) << c.what;
        EXPECT_NE(boxes_.Boxes().back().text.find(dir_.Path() + "/KAVLEN.RES:"), std::string::npos)
            << c.what << ": " << boxes_.Boxes().back().text;
        auto lines = Filled<4>("puvodni");
        ReadStockDocumentLayoutTexts(texts, 4, lines);
        EXPECT_EQ(lines, Filled<4>("puvodni")) << c.what;
    }
}

TEST_F(TextBlockFileTest, LinesRunningPastTheEndRaiseTheInputOutputError) {
    // Block 17 has two lines where the reader wants eight: the rest is read
    // from the directory's bytes and then runs out of file.
    WriteFileBytes(ResFile(), TextBlockFile({{17, {"prvni", "druhy"}}}));
    TResKavlen texts;
    texts.Close();
    auto lines = Filled<8>("puvodni");
    EXPECT_THROW(ReadStockStatusTexts(texts, lines), EInOutError);
    EXPECT_EQ(lines, Filled<8>("puvodni")) << "nothing is half-read";

    // The file is cut after the directory was read: the run sees only the texts.
    WriteFileBytes(ResFile(), TextBlockFile({{18, Numbered("radek ", 8)}}));
    TResKavlen cut;
    cut.Close();
    std::filesystem::resize_file(ResFile(), 20);
    EXPECT_THROW(ReadStockStatusColumnTexts(cut, lines), EInOutError);
    EXPECT_EQ(lines, Filled<8>("puvodni"));
    EXPECT_EQ(FileMode, kOpenReadWrite | kShareDenyNone);
}

TEST_F(TextBlockFileTest, ReadOnlyModeOpensTheFileForReadingOnly) {
    WriteFileBytes(ResFile(), TextBlockFile({{3, Numbered("pozn ", 6)}}));
    const int programMode = FileMode;
    // Whether the file is open for writing shows in another open that denies
    // others the right to write.
    auto othersMayDenyWriting = [&] {
        FileHandle other;
        return other.Open(ResFile(), kOpenRead | kShareDenyWrite) == 0;
    };

    TResKavlen normal;
    EXPECT_FALSE(othersMayDenyWriting()) << "the default mode reads and writes";
    normal.Close();
    EXPECT_EQ(FileMode, programMode);

    ReadOnlyMode = 1;
    TResKavlen readOnly;
    EXPECT_TRUE(readOnly.Opened());
    EXPECT_TRUE(othersMayDenyWriting());
    readOnly.Close();
    EXPECT_EQ(FileMode, programMode) << "the mode is restored when the file closes";

    ASSERT_EQ(readOnly.Open(), 0);
    EXPECT_TRUE(othersMayDenyWriting());
    readOnly.Close();

    auto notes = Filled<6>("");
    ReadStockDocumentNotes(readOnly, notes);
    EXPECT_EQ(notes[5], "pozn 6");
    EXPECT_EQ(FileMode, programMode) << "and after each reader";
    EXPECT_EQ(ReadFileBytes(ResFile()), TextBlockFile({{3, Numbered("pozn ", 6)}}));
}

}  // namespace
}  // namespace kavlen
