/*
 * Tests the name index, the item index and the limits file by posting lines or storing card
 * limits, then reading the small files back. Each case also drives a rebuild: the name index is
 * deleted and made afresh, the by-name file is overwritten with a wrong size, and the limits are
 * rebuilt from a .LUP file. The expected values after a rebuild show which data survives it.
 */
#include "stock/posting/card_indexes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/text/code_page_literal.h"
#include "platform/file_system.h"
#include "stock/posting/stock_card_test_support.h"

namespace kavlen {
namespace {

using testing::CardLine;

class CardIndexesTest : public testing::CardTest {
protected:
    // The live entries of the name index in its order: name (trimmed), item text.
    std::vector<std::string> NameEntries() {
        // The index must be open before it is dereferenced below; after DeleteNameIndexFiles this
        // call is also what brings it back.
        CardFile->EnsureNameIndex();
        std::vector<std::string> out;
        TCardNameIndex& index = *CardFile->NameIndex;
        for (std::int32_t n = 0; n < index.TotalRecords(); ++n) {
            CardNameIndexRecord r{};
            index.ReadInd(n, &r);
            // A rename leaves the old entry in the file marked dead, so the raw record count can
            // exceed the number of cards.
            if (r.position == kDeadNameEntry) continue;
            std::string name(r.key.View().substr(0, 30));
            // An all-blank name gives npos, and npos + 1 is 0, so the whole text is erased.
            name.erase(name.find_last_not_of(' ') + 1);
            out.push_back(name);
        }
        return out;
    }
};

TEST_F(CardIndexesTest, NameIndexFollowsCzechOrderAndRenames) {
    std::int32_t n = -1;
    const char* names[][2] = {
        {"1", "Chleba"}, {"2", "Houska"}, {"3", "Cukr"}, {"4", "Hrach"}, {"5", "Ivory"}};
    for (const auto& [item, name] : names) ASSERT_TRUE(Post(CardLine(1, 10, item, 1, 10, name), n));
    EXPECT_EQ(NameEntries(),
              (std::vector<std::string>{"CUKR", "HOUSKA", "HRACH", "CHLEBA", "IVORY"}))
        << "ch comes after every h";

    ASSERT_TRUE(Post(CardLine(2, 10, "2", 1, 10, "Alfa"), n));  // a receipt renames the card
    EXPECT_EQ(NameEntries(), (std::vector<std::string>{"ALFA", "CUKR", "HRACH", "CHLEBA", "IVORY"}))
        << "the old name's entry is gone";
    StockCardRecord card{};
    // Position 0 counts in name order here: ALFA comes first, and that is item 2, although item 1
    // was posted first.
    CardFile->ReadCardByPosition(0, card, true);
    EXPECT_TRUE(CardFile->Found);
    EXPECT_EQ(ItemKeyText(card.item.View()), ItemKeyText(TextToItemKey("2", ItemKeyType())));
    // The prefix HR is enough to land on HRACH, item 4; both sides are positions in the
    // name-ordered list.
    EXPECT_EQ(CardFile->FindByName("HR"), CardFile->CardListPosition(Card("4"), true));

    // A name index built afresh holds the same.
    CardFile->CloseNameIndex();
    DeleteNameIndexFiles(false);
    EXPECT_EQ(NameEntries(),
              (std::vector<std::string>{"ALFA", "CUKR", "HRACH", "CHLEBA", "IVORY"}));
}

TEST_F(CardIndexesTest, ItemIndexFollowsPostingsAndFindsByName) {
    {
        TItemIndexFile created;
        ASSERT_TRUE(created.Create());
        created.Done();
    }
    std::int32_t n = -1;
    ASSERT_TRUE(Post(CardLine(1, 10, "20", 4, 40, "Beta"), n));
    ASSERT_TRUE(Post(CardLine(1, 10, "10", 2, 30, "Alfa"), n));
    ASSERT_TRUE(Post(CardLine(1, 10, "30", 1, 5, "Gama"), n));
    // The fourth posting hits an item already indexed, so its entry is updated and the count stays
    // 3. Item 20 goes from 4 pieces to 3, and its average stays 40 / 4 = 10.
    ASSERT_TRUE(Post(CardLine(1, 60, "20", 1, 10, "Beta"), n));

    TItemIndexFile index;
    ASSERT_TRUE(index.Open(true));
    ASSERT_EQ(index.TotalRecords(), 3);
    ItemIndexRecord record{};
    index.FindItemRecord(ItemIndexKey(TextToItemKey("20", ItemKeyType()), testing::kCardWarehouse),
                         record);
    EXPECT_EQ(record.name.View(), "Beta");
    EXPECT_DOUBLE_EQ(record.balanceQuantity.ToDouble(), 3);
    EXPECT_DOUBLE_EQ(record.averagePrice.ToDouble(), 10);
    EXPECT_EQ(index.WarehouseAt(0), testing::kCardWarehouse);

    // By name the positions are Alfa 0, Beta 1, Gama 2; a text outside that range is clamped to
    // the nearest end.
    EXPECT_EQ(index.FindNamePosition("Aaa"), 0) << "below every name";
    EXPECT_EQ(index.FindNamePosition("Zzz"), 2) << "above every name: the last";
    EXPECT_EQ(index.FindNamePosition("beta"), 1);
    index.Done();

    // A by-name file of the wrong size is built again.
    ASSERT_EQ(
        ReplaceFileContents(CardIndexFileName(WorkingPeriod.MonthText, 2), std::string(35, 'x')),
        0);
    // The file now holds one 35-byte record against three items, so the open has to rebuild it;
    // FileSize counts records, not bytes.
    TItemIndexFile again;
    ASSERT_TRUE(again.Open(true));
    EXPECT_EQ(again.NameFile->FileSize(), 3);
}

TEST_F(CardIndexesTest, LimitsRebuildTakesTheLupRecordAndCardsKeepTheirActiveBit) {
    StockCardRecord card{};
    card.item = TextToItemKey("5", ItemKeyType());
    card.minimumStock = 2.0L;
    card.maximumStock = 20.0L;
    card.flags = 0x0C | 1;
    card.markup = 7;
    WriteCardLimits(card);
    // The copy keeps minimum 2, maximum 20, flags and markup 7 under another key, as the record
    // the .LUP file does not touch.
    StockCardRecord other = card;
    other.item = TextToItemKey("6", ItemKeyType());
    WriteCardLimits(other);

    LimitsRecord lup{};
    lup.item = card.item.View();
    lup.minimumStock = 9.0L;
    lup.maximumStock = 30.0L;
    // The temporary stream closes at the end of this statement, so the record is on disk before
    // the rebuild reads it.
    std::ofstream(HostPath(StockLimitsLupFileName(testing::CardWarehouseCode())), std::ios::binary)
        .write(reinterpret_cast<const char*>(&lup), sizeof lup);
    RebuildLimits(testing::CardWarehouseCode());
    EXPECT_FALSE(FileOrFolderExists(StockLimitsLupFileName(testing::CardWarehouseCode())));

    ASSERT_TRUE(OpenLimitsFile(testing::CardWarehouseCode()));
    // Still two records: the .LUP record replaced the one for item 5 instead of adding a third.
    EXPECT_EQ(LimitsFile->TotalRecords(), 2);
    StockCardRecord read{};
    read.item = card.item;
    read.flags = 0;  // a cancelled card stays cancelled
    ReadCardLimits(*LimitsFile, read);
    EXPECT_DOUBLE_EQ(read.minimumStock.ToDouble(), 9) << "the .LUP record wins";
    EXPECT_DOUBLE_EQ(read.maximumStock.ToDouble(), 0) << "with its maximum 0";
    EXPECT_EQ(read.flags & 1, 0);
    read.item = other.item;
    // Bit 0 comes from the card and the 0x0C bits from the limits record, so 1 going in gives
    // 0x0D.
    read.flags = 1;
    ReadCardLimits(*LimitsFile, read);
    EXPECT_DOUBLE_EQ(read.maximumStock.ToDouble(), 20);
    EXPECT_EQ(+read.flags, 0x0C | 1);
    EXPECT_EQ(+read.markup, 7);
}

}  // namespace
}  // namespace kavlen
