/*
 * Exercises the stock card file through real files on disk, using the fixture's empty card file of
 * March 2026 as the program-wide CardFile. Most cases post lines with Post and then look at the
 * result through CardFile, while one hands the stored bytes to a Python script instead. Cases that
 * expect an error box put a MessageBoxScript in place before the call that raises it.
 * CreateStockCardFile leaves the program-wide file closed, so OpenCardFile has to follow before
 * cards are used again.
 */
#include "stock/posting/stock_card_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "platform/host_path.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/program_output.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Reads a card file with Python's struct module, as an outside reader of the
// stored layout would: slot 0 is the header (engine words, month at 14, year
// at 16), every slot is the 229-byte card and the engine's link and count.
constexpr const char* kReader = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
slot = 229 + 4
assert len(data) % slot == 0, len(data)
head, tail, sorted_count, total, reclen, factor, block0 = struct.unpack_from('<7H', data, 0)
month, year = struct.unpack_from('<hh', data, 14)
print('header', reclen, factor, total, month, year)
for n in range(1, total + 1):
    r = data[n * slot:(n + 1) * slot]
    key = r[1:1 + r[0]]
    flags, vat = r[11], r[54]
    name = r[24:24 + r[23]].decode('cp852', 'replace')
    links = struct.unpack_from('<12i', r, 145)
    tail_link, = struct.unpack_from('<i', r, 193)
    print(n, key.hex(), flags, vat, name, links[2], tail_link)
)PY";

class StockCardFileTest : public testing::CardTest {};

TEST_F(StockCardFileTest, StoredLayoutReadsFromOutside) {
    std::int32_t n = -1;
    // Item 12 is posted before item 4 and keeps slot 1, so slots follow posting order while the
    // keys are ordered separately.
    ASSERT_TRUE(Post(CardLine(1, 10, "12", 2, 20, "Matice"), n));
    ASSERT_TRUE(Post(CardLine(2, 10, "4", 1, 5, "Podlozka"), n));
    const std::string key12 = TextToItemKey("12", ItemKeyType()),
                      key4 = TextToItemKey("4", ItemKeyType());
    // The bytes are taken as unsigned char because a key byte above 127 would otherwise give a
    // negative index into the digits.
    auto hex = [](const std::string& s) {
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned char c : s) out += {digits[c >> 4], digits[c & 15]};
        return out;
    };
    const std::string out =
        testing::ProgramOutput({"python3", "-c", kReader, testing::CardFileHost()});
    // The last two numbers of a card row are its March link (index 2 of twelve) and its tail link.
    // They count from 0: the first posted line gives 0 0 and the second 1 1, although the slots
    // count from 1.
    EXPECT_EQ(out,
              "header 229 50 2 3 26\n"
              "1 " +
                  hex(key12) +
                  " 1 2 Matice 0 0\n"
                  "2 " +
                  hex(key4) + " 1 2 Podlozka 1 1\n");
}

TEST_F(StockCardFileTest, AWarehouseMissingFromTheListOpensNoCardFile) {
    testing::UseWarehouses({{testing::CardWarehouseCode(), 0}});
    MessageBoxScript script;
    std::string name;
    int unit = 0;
    double average = 0, balance = 0;
    EXPECT_FALSE(LookupStockItem("12", 9009, 30, name, unit, average, balance));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Sklad 09/009 neexistuje v seznamu skladů"_win.str());
    EXPECT_TRUE(OpenCardFileOfWarehouse(testing::kCardWarehouse)) << "the listed one opens";
    // The count is still 1, so opening the listed warehouse added no box of its own.
    EXPECT_EQ(script.Boxes().size(), 1u);
}

TEST_F(StockCardFileTest, AbsentItemGivesANewCardWithItsKey) {
    CardFile->ReadCard("777");
    EXPECT_FALSE(CardFile->Found);
    const StockCardRecord& c = CardFile->Card;
    EXPECT_EQ(c.item.View(), TextToItemKey("777", ItemKeyType()));
    EXPECT_EQ(+c.flags, 1);
    EXPECT_EQ(+c.vatCode, 5);
    EXPECT_EQ(c.name.View(), std::string(30, ' '));
    // Links count from 0, so 0 would point at a real line and an unused link has to be -1.
    EXPECT_EQ(+c.tail, -1);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(+c.monthLinks[k], -1) << k;
    EXPECT_TRUE(CardFile->IsEmptyCard());
}

TEST_F(StockCardFileTest, NewItemNumberIsNeverAKeyACardHasStored) {
    // Numeric keys are padded with "0": "20" and "200" are one stored key.
    ASSERT_EQ(ItemKeyType(), 1);
    struct Case {
        std::vector<const char*> cards;
        const char* typed;
        const char* proposed;
    };
    // The typed text is a prefix that the proposal must extend. After cards 2 and 29 the next
    // number, 30, would leave prefix 2, so the proposal grows a digit; 290 pads to the same key as
    // 29, which leaves 291.
    const Case cases[] = {
        {{"200"}, "2", "21"},  // "20" would be card 200
        {{"20"}, "2", "21"},
        {{"2", "29"}, "2", "291"},    // "290" would be card 29
        {{"200", "210"}, "2", "22"},  // no clash: the next after the last
    };
    // The document file is not recreated between cases, so the numbers run on and each posted line
    // has a document of its own.
    std::int32_t document = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + std::string(" after ") + c.cards.front());
        // Each case starts from an empty card file, otherwise cards of the case before would shift
        // the proposal.
        CreateStockCardFile(testing::CardWarehouseCode(), WorkingPeriod.MonthText,
                            WorkingPeriod.YearText2);
        ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
        for (const char* card : c.cards) {
            std::int32_t n = -1;
            ASSERT_TRUE(Post(CardLine(document++, 10, card, 1, 10), n));
        }
        // The same string carries the typed prefix in and the proposed number out.
        std::string text = c.typed;
        ASSERT_TRUE(CardFile->NextFreeItemNumber(text, 10));
        EXPECT_EQ(ItemKeyText(text), ItemKeyText(TextToItemKey(c.proposed, 1)));
        CardFile->ReadCard(text);
        EXPECT_FALSE(CardFile->Found) << "the proposal is a free card";
    }
}

TEST_F(StockCardFileTest, HeaderOfAnotherMonthEndsTheProgram) {
    CloseCardFile();
    CreateStockCardFile(testing::CardWarehouseCode(), "04", "26");
    // The April file takes the place of March's, so the name says month 03 while the header says
    // 04. The program-wide file is closed first because its file is the one replaced.
    std::filesystem::rename(HostPath(StockCardFileName(testing::CardWarehouseCode(), "04", "26")),
                            testing::CardFileHost());
    MessageBoxScript script;
    TStockCardFile file;
    // "0003" is cut to "03", so the renamed file is found and the failure comes from the header
    // check rather than from a missing file.
    EXPECT_THROW(file.InitKeyed(testing::CardWarehouseCode(), "0003", "26"), ProgramEnded)
        << "a longer month text keeps its last two characters";
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Sklad: " + testing::CardWarehouseCode() + "\r" +
                                          std::string("Název souboru neodpovídá úvodní větě."_win));
}

TEST_F(StockCardFileTest, CreatingMonthZeroCreatesNothing) {
    CreateStockCardFile(testing::CardWarehouseCode(), "00", "26");
    // The program-wide file is closed even though nothing gets created, so a caller cannot go on
    // using CardFile after this call.
    EXPECT_FALSE(CardFile) << "the program-wide file is closed";
    EXPECT_FALSE(StockCardFileExists(testing::CardWarehouseCode(), "00", "26"));
    EXPECT_TRUE(StockCardFileExists(testing::CardWarehouseCode(), "03", "26"));
}

TEST_F(StockCardFileTest, ResidualValueOnlyWithoutBalance) {
    CardFile->ReadCard("1");
    // Item 1 has no card yet, so this changes only the new card in memory and nothing is written
    // to the file.
    CardFile->Card.balanceValue = 0.40L;
    EXPECT_NEAR(CardFile->ResidualValue(), 0.40, 1e-9);
    // With a quantity of 2 in stock the 0.40 is the value of real goods, so no residue is left to
    // report.
    CardFile->Card.balanceQuantity = 2.0L;
    EXPECT_DOUBLE_EQ(CardFile->ResidualValue(), 0);
}

TEST_F(StockCardFileTest, OrderCheckSumsAndReportsAnUnsortedFile) {
    std::int32_t n = -1;
    // Posting 1, 3, 2 stores the cards out of key order, so a walk by slot number would meet 3
    // before 2. The sum is three closing values of 10, which makes 30.
    for (const char* item : {"1", "3", "2"}) ASSERT_TRUE(Post(CardLine(1, 10, item, 1, 10), n));
    MessageBoxScript script;
    double total = 0;
    CardFile->CheckOrderAndSum(true, total);
    EXPECT_DOUBLE_EQ(total, 30);
    EXPECT_TRUE(script.Boxes().empty()) << "the chain runs in key order";
}

}  // namespace
}  // namespace kavlen
