/*
 * Checks the re-coding of a small December through bridge texts written by each test, including a
 * failed write, colliding keys and the January built from the result. The fixture makes a December
 * 2026 of three cards for warehouse 01/001. A test writes its bridge, runs the call and then looks
 * at the card files, the bridge index or the message boxes caught by the script.
 */
#include "period/closing/transfer_bridge.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/messages/message_box_script.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page_literal.h"
#include "core/program/core_test_fixture.h"
#include "core/program/item_keys.h"
#include "period/closing/passing_card_file.h"
#include "period/closing/warehouse_carry_over.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "stock/posting/stock_card_file.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;

StockCardRecord Card(std::string_view key, long double quantity) {
    StockCardRecord c{};
    c.item = TextToItemKey(key, 1);
    // The low flag bit marks the card for carrying; without it SelectCardForNewPeriod would leave
    // an ordinary card out of January.
    c.flags = 1;
    c.name.Assign(std::string("Karta ") + std::string(key), true);
    c.balanceQuantity = quantity;
    for (int k = 0; k < 12; ++k) c.monthLinks[k] = -1;
    c.tail = -1;
    return c;
}

class TransferBridgeTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        testing::SetPeriod(12, 2026);
        std::filesystem::create_directories(drives_.File("FIRMA/DATA.R26"));
        std::vector<StockCardRecord> cards{Card("100", 1), Card("200", 2), Card("300", 3)};
        TPassingCardFile december;
        ASSERT_TRUE(december.Begin("01/001", 12, 26));
        for (const StockCardRecord& c : cards) december.Append(c);
        ASSERT_TRUE(december.Commit());
    }
    // MUSTEK.TXT from UTF-8 text, converted by iconv as a user would make it.
    void WriteBridge(const std::string& utf8) {
        const std::string source = drives_.File("bridge.utf8");
        WriteFileBytes(source, utf8);
        // Starts at a failing value, so the assertion below holds only if the converter ran and
        // ended with 0.
        int exitCode = -1;
        const std::string cp852 =
            testing::ProgramOutput({"iconv", "-f", "UTF-8", "-t", "CP852", source}, &exitCode);
        ASSERT_EQ(exitCode, 0);
        WriteFileBytes(HostPath(BridgeTextName(26)), cp852);
    }
    // "<key text> <name>" of the month-13 cards in key order.
    std::vector<std::string> Month13() {
        TStockCardFile file;
        std::vector<std::string> out;
        // A file that does not open gives an empty list, which then fails the comparison in the
        // test.
        if (!file.Init("01/001", "13", "26")) return out;
        StockCardRecord c{};
        if (!file.First())
            while (!file.Eof() && file.OK()) {
                file.ReadSE(&c);
                std::string name = c.name.Str();
                while (!name.empty() && name.back() == ' ') name.pop_back();
                out.push_back(ItemKeyText(c.item.View()).substr(0, 3) + " " + name);
            }
        file.Done();
        return out;
    }
    testing::MappedDrives drives_;
};

TEST_F(TransferBridgeTest, DecemberIsRecodedIntoMonth13) {
    // Only the first line counts for warehouse 01/001: the second is for 1002, the third has no
    // new number and the last is blank.
    WriteBridge("0\t100\t900\tNový název\n01002\t200\t901\tJiný sklad\n\t300\t\tBez čísla\n   \n");
    const std::string december = ReadFileBytes(HostPath(CardFileNameOf("01/001", 12, 26)));
    MessageBoxScript boxes;
    ASSERT_TRUE(RecodeWarehouse("01/001", BridgeTextName(26), 26));
    // 100 has become 900 and so stands behind 200 and 300, under the name from the bridge.
    EXPECT_EQ(Month13(), (std::vector<std::string>{"200 Karta 200", "300 Karta 300",
                                                   "900 " + std::string("Nový název"_kam)}));
    EXPECT_EQ(ReadFileBytes(HostPath(CardFileNameOf("01/001", 12, 26))), december)
        << "December untouched";
    EXPECT_TRUE(boxes.Boxes().empty());
    // The bridge index lies in the data directory, keyed by the old key, this warehouse's
    // lines only.
    EXPECT_FALSE(std::filesystem::exists(drives_.File("FIRMAMUSTEK.M00")));
    TIndexedFile index;
    std::uint8_t header[sizeof(MustekRecord)] = {};
    index.ResetIS(drives_.File("FIRMA/MUSTEK.M00"), header);
    ASSERT_TRUE(index.OK()) << index.ErrorMessage;
    EXPECT_EQ(index.TotalRecords(), 1);
    MustekRecord r{};
    // Only the key is filled in; ReadIS finds the record by it and fills the rest.
    r.oldKey = TextToItemKey("100", 1);
    bool found = false;
    index.ReadIS(&r, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(ItemKeyText(r.newKey.View()).substr(0, 3), "900");
    index.CloseIS();
}

TEST_F(TransferBridgeTest, AFailedBridgeIndexIsReportedAndMonth13StaysUnwritten) {
    WriteBridge("0\t100\t900\tNový\n");
    MessageBoxScript boxes;
    // Armed after the bridge text is written and lifted right after the call, so the fault meets
    // only the writes of RecodeWarehouse.
    SetWriteFault(1, WriteFault::kFail);
    EXPECT_FALSE(RecodeWarehouse("01/001", BridgeTextName(26), 26));
    SetWriteFault(0, WriteFault::kNone);
    EXPECT_FALSE(std::filesystem::exists(HostPath(CardFileNameOf("01/001", 13, 26))));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("MUSTEK.M00"), std::string::npos);
}

TEST_F(TransferBridgeTest, CollidingKeysStopBeforeAnythingIsWritten) {
    // The first line turns 300 into the existing 200. The second would avoid that with 800 but is
    // dropped, since the first line of an old number wins.
    WriteBridge("0\t300\t200\tSrážka\n0\t300\t800\tDruhý řádek\n");
    MessageBoxScript boxes;
    std::string key;
    EXPECT_TRUE(BridgeCollides("01/001", BridgeTextName(26), 26, key));
    EXPECT_EQ(key.substr(0, 3), "200");
    std::string collision;
    EXPECT_FALSE(RecodeWarehouse("01/001", BridgeTextName(26), 26, &collision));
    EXPECT_FALSE(std::filesystem::exists(HostPath(CardFileNameOf("01/001", 13, 26))));
    // Each of the two calls reports the duplicate line, but only RecodeWarehouse shows the
    // collision: 2 + 1 = 3.
    ASSERT_EQ(boxes.Boxes().size(),
              3u);  // the duplicate bridge line, then the collision (shown twice: test and run)
    EXPECT_NE(boxes.Boxes()[0].text.find("Vyřazeno - duplicita"_win.str()), std::string::npos);
    EXPECT_NE(boxes.Boxes()[2].text.find("Nelze vytvořit 2 stejné karty !!!"_win.str()),
              std::string::npos);
}

TEST_F(TransferBridgeTest, JanuaryIsBuiltFromMonth13) {
    WriteBridge("0\t100\t900\tNový\n");
    MessageBoxScript boxes;
    TReorgSkladu carry;
    ASSERT_TRUE(carry.Init(kKeepAllCards, "01/001", 1, 27));
    // Init stepped from January 2027 back to December 2026, found the bridge text and switched to
    // month 13.
    EXPECT_EQ(carry.OldMonth, 13);
    bool negative = false;
    ASSERT_TRUE(carry.CarryCards(negative));
    carry.Done();
    TStockCardFile january;
    ASSERT_TRUE(january.InitKeyed("01/001", "01", "27"));
    january.ReadCard(TextToItemKey("900", 1));
    EXPECT_TRUE(january.Found);
    january.Done();
}

}  // namespace
}  // namespace kavlen
