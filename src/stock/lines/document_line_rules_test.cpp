/*
 * Exercises the line rules at their limits: the 255-line and two-line caps, the refused commands
 * per flag and state, the transfer tolerance, the name search, packaging and extra costs. Lines
 * are built with CardLine, and message boxes are recorded by a MessageBoxScript so that their
 * number and text can be checked. One further test ties the PlainUpperTable lookup to
 * PlainUpperText.
 */
#include "stock/lines/document_line_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

class DocumentLineRulesTest : public testing::CardTest {};

TEST_F(DocumentLineRulesTest, RoomForANewLine) {
    struct Case {
        int type, count;
        bool room;
        std::string box;
    };
    // A document of 254 lines still takes one more, and 255 is full. The expected text of the full
    // document has no \x03 bytes, although the rule passes them to the box.
    const Case cases[] = {
        {50, 254, true, ""},
        {50, 255, false, std::string("Doklad je již plný\rzaložte nový doklad"_win)},
        {81, 1, true, ""},
        {81, 2, false, std::string("Doklad smí mít jen 2 věty!"_win)},
        {41, 2, false, std::string("Doklad smí mít jen 2 věty!"_win)},
        {83, 2, false, std::string("Doklad smí mít jen 2 věty!"_win)},
        {43, 2, false, std::string("Doklad smí mít jen 2 věty!"_win)},
    };
    for (const Case& c : cases) {
        // A new script for each case starts the box count at zero.
        MessageBoxScript script;
        EXPECT_EQ(RoomForNewLine(c.type, c.count), c.room) << c.type << "/" << c.count;
        // An assertion rather than an expectation, because the next line reads Boxes()[0] and
        // needs it to exist.
        ASSERT_EQ(script.Boxes().size(), c.box.empty() ? 0u : 1u) << c.type << "/" << c.count;
        if (!c.box.empty()) EXPECT_EQ(script.Boxes()[0].text, c.box);
    }
    MessageBoxScript script;
    EXPECT_TRUE(RoomForAddedRecord(254));
    EXPECT_FALSE(RoomForAddedRecord(255));
    // The first recorded box must come from the call with 255, since the accepted 254 shows none.
    EXPECT_EQ(script.Boxes()[0].text, std::string("Doklad smí mít max. 255 vět."_win));
}

TEST_F(DocumentLineRulesTest, CommandsRefusedPerLine) {
    // Builds a line of the given type with the movement flag plus the flags under test; the cast
    // fits them into the record's 16-bit field.
    const auto line = [](int type, int flags) {
        DocumentRecord r = CardLine(1, type, "1", 1, 1);
        r.flags = static_cast<std::int16_t>(kDocMovement | flags);
        return r;
    };
    using S = std::set<int>;
    EXPECT_EQ(LineDisabledCommands({}, 0, {}), (S{200, 202}))
        << "an empty list takes only a new line";
    // Two lines of type 81 are enough here, because the rule reads only the first line's type and
    // the count.
    EXPECT_EQ(LineDisabledCommands({line(81, 0), line(81, 0)}, 0, {}), S{201})
        << "a complete item transfer";
    EXPECT_EQ(LineDisabledCommands({line(50, kDocDependentLine)}, 0, {}), S{202});
    // The state is filled by position: deletions forbidden, cash book state, other cashier's line.
    EXPECT_EQ(LineDisabledCommands({line(50, 0)}, 0, {true, 0, false}), S{202});
    EXPECT_EQ(LineDisabledCommands({line(50, kDocWrittenOnly)}, 0, {}), (S{200, 202}));
    EXPECT_EQ(LineDisabledCommands({line(50, kDocTransferred)}, 0, {}), (S{201, 202}));
    EXPECT_EQ(LineDisabledCommands({line(50, kDocInvoiceBlocked)}, 0, {}), (S{201, 202}));
    // Cash book state 1 refuses only the delete, while state 3 below refuses a new line as well.
    EXPECT_EQ(LineDisabledCommands({line(50, 0)}, 0, {false, 1, false}), S{202});
    EXPECT_EQ(LineDisabledCommands({line(50, 0)}, 0, {false, 3, false}), (S{201, 202}));
    EXPECT_EQ(LineDisabledCommands({line(50, 0)}, 0, {}), S{});
}

TEST_F(DocumentLineRulesTest, TransferSidesAndFind) {
    // The amounts differ by 0.005, which is within the tolerance; the 0.01 set below is not.
    DocumentRecord a = CardLine(1, 81, "1", 5, 50), b = CardLine(1, 41, "1", 5, 50.005);
    EXPECT_TRUE(TransferSidesAgree({a, b}, false));
    b.amount = 50.01;
    EXPECT_FALSE(TransferSidesAgree({a, b}, false));
    EXPECT_TRUE(TransferSidesAgree({a, b}, true)) << "site 201 compares quantities";
    // A single line has no other side to differ from, so it agrees.
    EXPECT_TRUE(TransferSidesAgree({a}, false));

    // Two names contain the same word with different case and accents, so finding both shows that
    // stored names are reduced before the comparison.
    std::vector<DocumentRecord> lines = {CardLine(1, 50, "1", 1, 1, "Šroubek"_kam),
                                         CardLine(1, 50, "2", 1, 1, "Matka"),
                                         CardLine(1, 50, "3", 1, 1, "šroub velký"_kam)};
    EXPECT_EQ(FindLineByName(lines, -1, "SROUB"), 0);
    EXPECT_EQ(FindLineByName(lines, 0, "SROUB"), 2) << "the search starts below the current line";
    EXPECT_EQ(FindLineByName(lines, 2, "SROUB"), -1) << "and does not wrap";
    EXPECT_EQ(FindLineByName(lines, -1, "mat"), 1);
    EXPECT_TRUE(LinesHaveItem(lines, lines[1].item.View()));
    // The item is taken from a built line, not from the literal "4", because the comparison is
    // with the item as stored.
    EXPECT_FALSE(LinesHaveItem(lines, CardLine(1, 50, "4", 1, 1).item.View()));
}

TEST(PlainUpperTableTest, ATextThroughTheTableIsItsPlainUpperText) {
    // Every page the program converts from, one it does not know, and texts of
    // every byte, shorter and longer than the conversion's 16-byte stride.
    for (const int page : {int{kKamenicky}, 1, int{kWin1250}, int{kKoi8Cs}, 9}) {
        const std::array<char, 256> table = PlainUpperTable(page);
        // Starting bytes are 5 apart and the longer texts overlap, so every byte value is tried on
        // every page; the modulo below wraps from 255 to 0.
        for (int first = 0; first < 256; first += 5) {
            for (const std::size_t size : {std::size_t{1}, std::size_t{12}, std::size_t{40}}) {
                std::string text, mapped;
                for (std::size_t i = 0; i < size; ++i) {
                    text += static_cast<char>((first + static_cast<int>(i)) % 256);
                    mapped += table[static_cast<unsigned char>(text.back())];
                }
                // Looking up byte by byte can equal the converted text only while the conversion
                // gives exactly one byte for each byte.
                ASSERT_EQ(mapped, PlainUpperText(text, page))
                    << "page " << page << ", from byte " << first << ", " << size << " bytes";
            }
        }
    }
    // The letter is a single byte in this code page, so its first byte is the whole table index.
    EXPECT_EQ(PlainUpperTable(kKamenicky)[static_cast<unsigned char>("š"_kam.str()[0])], 'S');
}

TEST_F(DocumentLineRulesTest, PackagesAndExtraCosts) {
    // 25 pieces in packages of 12 fill two and the remainder is dropped; 10 pieces do not fill a
    // package of 11. A package size of 0 gives 0 instead of a division.
    EXPECT_EQ(PackagingQuantity(25, 12), 2);
    EXPECT_EQ(PackagingQuantity(10, 11), 0);
    EXPECT_EQ(PackagingQuantity(10, 0), 0);

    double k = 0;
    // The zero total does no harm here, because a percentage never reads it; k becomes 0.1.
    ASSERT_TRUE(ExtraCostsFactor(true, 10, 0, k));
    DocumentRecord line = CardLine(1, 10, "1", 3, 100);
    ASSERT_TRUE(SpreadExtraCosts(line, k));
    EXPECT_NEAR(line.unitPrice.ToDouble(), 36.67, 1e-9);
    // The amount follows the rounded unit price, 3 × 36.67 = 110.01, and not the exact 110.
    EXPECT_NEAR(line.amount.ToDouble(), 110.01, 1e-9);
    DocumentRecord empty = CardLine(1, 10, "1", 0, 5);
    EXPECT_FALSE(SpreadExtraCosts(empty, k)) << "a line without quantity is skipped";
    EXPECT_DOUBLE_EQ(empty.amount.ToDouble(), 5);

    MessageBoxScript script;
    EXPECT_FALSE(ExtraCostsFactor(false, 100, 0, k)) << "crowns on a zero total";
    // Minus 100 % gives k = -1, which is the first value refused.
    EXPECT_FALSE(ExtraCostsFactor(true, -100, 0, k));
    // -50 / 1000 = -0.05, a 5 % discount, well above the limit.
    EXPECT_TRUE(ExtraCostsFactor(false, -50, 1000, k));
    EXPECT_DOUBLE_EQ(k, -0.05);
    // One box for each of the two refusals; the accepted call adds none.
    EXPECT_EQ(script.Boxes().size(), 2u);
}

}  // namespace
}  // namespace kavlen
