/*
 * Stores links out of order, twice and without a supplier, then checks which keys come back for
 * one supplier and warehouse and how many records the file holds.
 */
#include "stock/documents/item_partner_file.h"

#include <gtest/gtest.h>

#include "core/program/item_keys.h"
#include "stock/documents/document_test_support.h"

namespace kavlen {
namespace {

class ItemPartnerFileTest : public testing::DocumentTest {};

TEST_F(ItemPartnerFileTest, LinksAreUniqueAndGroupedBySupplierAndWarehouse) {
    const auto item = [](const char* text) { return TextToItemKey(text, ItemKeyType()); };
    StoreItemSupplier(1001, item("300"), 12);
    StoreItemSupplier(1002, item("100"), 12);
    StoreItemSupplier(1001, item("100"), 12);
    StoreItemSupplier(1001, item("200"), 7);
    StoreItemSupplier(1001, item("100"), 12);  // again: not written
    StoreItemSupplier(1001, item("900"), 0);   // no supplier: nothing
    const std::vector<std::string> keys = SupplierItems(12, 1001);
    ASSERT_EQ(keys.size(), 2u);
    // Item 300 was stored before item 100, so this order comes from the key and not from the order
    // of storing.
    EXPECT_EQ(keys[0], ItemPartnerKey(12, 1001, item("100")));
    EXPECT_EQ(keys[1], ItemPartnerKey(12, 1001, item("300")));
    EXPECT_EQ(keys[0].substr(0, 9), "001201001");
    EXPECT_EQ(SupplierGoodsKeySupplier(keys[0]), 12);
    TItemPartnerFile file;
    ASSERT_TRUE(file.Init());
    // Six calls leave four records: three for supplier 12 and one for supplier 7.
    EXPECT_EQ(file.TotalRecords(), 4);
}

}  // namespace
}  // namespace kavlen
