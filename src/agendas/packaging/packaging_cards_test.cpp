// The packaging card file and the posting of document lines onto it, read
// back by a reader of the file's bytes.

#include "agendas/packaging/packaging_cards.h"

#include <gtest/gtest.h>

#include "agendas/packaging/packaging_test_support.h"
#include "platform/file_system.h"

namespace kavlen {
namespace {

using testing::CardFileHost;
using testing::FileBytes;
using testing::PackagingLine;
using testing::ReadCards;

class PackagingCardsTest : public testing::PackagingTest {};

TEST_F(PackagingCardsTest, KeyPacksPartnerAndWarehouseAsBcdThenTheItem) {
    const std::string key = PackagingCardKey(12, 1001, "K1");
    EXPECT_EQ(key, std::string("\x00\x12\x01\x00\x1F"
                               "K1",
                               7));
    EXPECT_EQ(PackagingKeyPartner(key), 12);
    EXPECT_EQ(PackagingKeyWarehouse(key), 1001);
    EXPECT_EQ(PackagingKeyItem(key), "K1");
    // Cut to 15; a damaged short key reads as zeros.
    EXPECT_EQ(PackagingCardKey(9999, 40999, "ABCDEFGHIJKL").size(), 15u);
    EXPECT_EQ(PackagingKeyPartner(std::string("\x01", 1)), 100);
    EXPECT_EQ(PackagingKeyItem("abc"), "");
}

// Each step of a line's life, as the line code posts it, and the card the
// file then holds.
TEST_F(PackagingCardsTest, PostingFollowsNewChangedAndDeletedLines) {
    const std::string host = CardFileHost();
    const DocumentRecord receipt = PackagingLine(10, 12, "K1", 5, 50);
    ASSERT_FALSE(std::filesystem::exists(host));
    PostPackagingLine(receipt, receipt, 201);
    EXPECT_EQ(
        ReadCards(host),
        (std::vector<std::string>{"001201001f4b31 7 0.00 0.00 5.00 50.00 0.00 0.00 0.00 0.00"}));

    // Changed with the same values: not a byte moves.
    const std::string before = FileBytes(host);
    PostPackagingLine(receipt, receipt, 200);
    EXPECT_EQ(FileBytes(host), before);

    DocumentRecord changed = receipt;
    changed.quantity = 8;
    changed.amount = 80;
    PostPackagingLine(receipt, changed, 200);
    EXPECT_EQ(
        ReadCards(host),
        (std::vector<std::string>{"001201001f4b31 7 0.00 0.00 8.00 80.00 0.00 0.00 0.00 0.00"}));

    // Deleted: the exact reversal, and the card stays.
    PostPackagingLine(changed, changed, 202);
    EXPECT_EQ(
        ReadCards(host),
        (std::vector<std::string>{"001201001f4b31 7 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00"}));

    // Partner 0, and an item that is no packaging: the file is untouched.
    const std::string zeroCard = FileBytes(host);
    const DocumentRecord noPartner = PackagingLine(10, 0, "K1", 5, 50);
    PostPackagingLine(noPartner, noPartner, 201);
    const DocumentRecord goods = PackagingLine(10, 12, "ZBOZI", 5, 50);
    PostPackagingLine(goods, goods, 201);
    EXPECT_EQ(FileBytes(host), zeroCard);

    // An issue of 3 at 25.50 on the provided side.
    const DocumentRecord issue = PackagingLine(55, 12, "K1", 3, 30, 25.5);
    PostPackagingLine(issue, issue, 201);
    EXPECT_EQ(
        ReadCards(host),
        (std::vector<std::string>{"001201001f4b31 7 0.00 0.00 0.00 0.00 0.00 0.00 3.00 76.50"}));

    // A type-2 opening replaces every value; a type-1 one adds to it.
    const DocumentRecord opening = PackagingLine(2, 12, "K1", 4, 40);
    PostPackagingLine(opening, opening, 201);
    EXPECT_EQ(
        ReadCards(host),
        (std::vector<std::string>{"001201001f4b31 7 4.00 40.00 0.00 0.00 0.00 0.00 0.00 0.00"}));
    DocumentRecord provided = PackagingLine(1, 12, "K1", -6, -60);
    provided.discount = 1;  // the provided side, entered with the sign reversed
    PostPackagingLine(provided, provided, 201);
    EXPECT_EQ(
        ReadCards(host),
        (std::vector<std::string>{"001201001f4b31 7 4.00 40.00 0.00 0.00 6.00 60.00 0.00 0.00"}));
}

TEST_F(PackagingCardsTest, ALineMovedToAnotherItemLeavesEachCardItsOwn) {
    const DocumentRecord k1 = PackagingLine(10, 12, "K1", 5, 50);
    PostPackagingLine(k1, k1, 201);
    DocumentRecord k2 = k1;
    k2.item.Assign("K2", true);
    PostPackagingLine(k1, k2, 200);
    EXPECT_EQ(
        ReadCards(CardFileHost()),
        (std::vector<std::string>{"001201001f4b31 7 0.00 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
                                  "001201001f4b32 7 0.00 0.00 5.00 50.00 0.00 0.00 0.00 0.00"}));
}

TEST_F(PackagingCardsTest, WithoutPackagingGroupsNothingIsPosted) {
    BusinessConfig.receivedPackagingGroup = 0;  // the items alone make no packaging accounts
    const DocumentRecord receipt = PackagingLine(10, 12, "K1", 5, 50);
    PostPackagingLine(receipt, receipt, 201);
    EXPECT_FALSE(std::filesystem::exists(CardFileHost()));
}

}  // namespace
}  // namespace kavlen
