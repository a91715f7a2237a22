#include "stock/documents/document_header_rules.h"

#include <gtest/gtest.h>

#include "base/text/code_page_literal.h"
#include "stock/documents/document_test_support.h"

namespace kavlen {
namespace {

TEST(DocumentHeaderRules, Dates) {
    struct Case {
        int dayMonth, workingMonth, year;
        std::string error;
    } cases[] = {
        {1503, 3, 2026, ""},
        {3103, 3, 2026, ""},
        {3002, 2, 2024, "Neexistující datum!"_kam.str()},
        {2902, 2, 2023, "Neexistující datum!"_kam.str()},  // not a leap year
        {2902, 2, 2024, ""},
        {1513, 3, 2026, "Neexistující datum!"_kam.str()},
        {3, 3, 2026, "Neexistující datum!"_kam.str()},  // day 0
        {1504, 3, 2026, "Pohyb mimo aktuální měsíc!"_kam.str()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HeaderDateError(c.dayMonth, c.workingMonth, c.year), c.error)
            << c.dayMonth << " in " << c.year;
}

TEST(DocumentHeaderRules, OnlyUninvoicedReceiptsStayBelowAMillion) {
    EXPECT_FALSE(NumberFitsCharacteristic(1000000, 2));
    EXPECT_TRUE(NumberFitsCharacteristic(999999, 2));
    for (int c : {0, 1, 3, 4, 5, 9}) EXPECT_TRUE(NumberFitsCharacteristic(1000000, c)) << c;
}

TEST(DocumentHeaderRules, FieldsByMovementType) {
    auto has = [](std::uint32_t shown, int field) { return (shown & (1u << field)) != 0; };
    // A received invoice: invoice number and invoiced price, no firm without mask bit 1.
    std::uint32_t s = HeaderFieldsShown(10, 1, 0, false);
    EXPECT_TRUE(has(s, kHfInvoice));
    EXPECT_TRUE(has(s, kHfPrice));
    EXPECT_FALSE(has(s, kHfFirm));
    // A cash sale with a cash desk (bit 16): the discount field and the cash desk, no cash
    // document.
    s = HeaderFieldsShown(52, 5, 16 | 1, false);
    EXPECT_TRUE(has(s, kHfPrice));
    EXPECT_TRUE(has(s, kHfInvoice));
    EXPECT_TRUE(has(s, kHfFirm));
    EXPECT_FALSE(has(s, kHfCashDocument));
    // A cash sale with bit 4 only: the cash document instead of the invoice number.
    s = HeaderFieldsShown(52, 5, 4, false);
    EXPECT_FALSE(has(s, kHfInvoice));
    EXPECT_TRUE(has(s, kHfCashDocument));
    // A reversal with the pairing bit; a transfer with bit 16 shows no invoice.
    EXPECT_TRUE(has(HeaderFieldsShown(3, 3, 32, false), kHfPairing));
    EXPECT_FALSE(has(HeaderFieldsShown(80, 0, 16, false), kHfInvoice));
    // Small assets: the responsibility place; type 42 always a firm.
    EXPECT_TRUE(has(HeaderFieldsShown(70, 7, 0, false), kHfCentre));
    EXPECT_TRUE(has(HeaderFieldsShown(42, 0, 0, false), kHfFirm));
    EXPECT_TRUE(has(HeaderFieldsShown(1, 0, 0, true), kHfFirm)) << "packaging groups";
    EXPECT_TRUE(has(HeaderFieldsShown(55, 0, 8, false), kHfDeliveryNote));
}

TEST(DocumentHeaderRules, PairingMonth) {
    int month = 0, year = 0;
    PairingPeriod(123, 3, 26, month, year);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 26);
    PairingPeriod(12000123, 3, 26, month, year);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(year, 25) << "a month after the working one is of the year before";
    PairingPeriod(2000123, 3, 26, month, year);
    EXPECT_EQ(year, 26);
}

class PairedReceiptTest : public testing::DocumentTest {};

// December of the previous year under station "B": the receipt of warehouse
// 1001 numbered 123 is found; a held one, one of another warehouse and one
// of another characteristic are not.
TEST_F(PairedReceiptTest, FindsTheReceiptOfAnotherStationInDecemberOfTheYearBefore) {
    testing::UseMovementTypes({{5, 2}, {6, 0}});
    const std::string dir = YearDataDir("25");
    std::filesystem::create_directories(HostPath(dir));
    const std::string data = DocumentFileName("12", "25", "B");
    std::vector<DocumentRecord> records = {testing::Movement(123, 1, 5, 1001),
                                           testing::Movement(123, 1, 5, 1002),
                                           testing::Movement(123, 1, 6, 1001)};
    {
        std::ofstream out(HostPath(data), std::ios::binary);
        for (const auto& r : records) out.write(reinterpret_cast<const char*>(&r), sizeof r);
    }
    const DocumentIndexRecord entries[] = {{123, 1001, 0, 1, 0},
                                           {123, 1002, 1, 1, 0},
                                           {123, 1001, 2, 1, 0},
                                           {123, 1001 + kHeldMark, 0, 1, 0}};
    std::ofstream(HostPath(DocumentIndexFileName(data)), std::ios::binary)
        .write(reinterpret_cast<const char*>(entries), sizeof entries);
    const auto found = FindPairedReceipts(12000123, 1001, 3, 26);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].station, 11);
    EXPECT_EQ(found[0].record, 0);
    EXPECT_TRUE(FindPairedReceipts(123, 1001, 3, 26).empty()) << "the working month has none";
}

}  // namespace
}  // namespace kavlen
