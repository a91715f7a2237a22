/*
 * Checks the option word through its starting value, masks of several bits, the split into two
 * halves and the modes that do nothing, then the radix pad character by site and period. The tests
 * change globals such as the option words and SiteCode, so the order of steps within each one
 * matters.
 */
#include "core/program/core_test_fixture.h"

namespace kavlen {
namespace {

using ProgramOptionsTest = testing::CoreTest;

TEST_F(ProgramOptionsTest, StartsWithOnlyTheRunningBackup) {
    EXPECT_EQ(ProgramOptionWord(), 1u);
    EXPECT_TRUE(ProgramOptionOn(kOptAutoBackup));
    EXPECT_TRUE(ProgramOptionOff(kOptItemsByName));
}

TEST_F(ProgramOptionsTest, SeveralBitsAnswerAnyForOnAndNoneForOff) {
    SetProgramOption(kOptAutoBackup, 0);
    SetProgramOption(kOptQuantity3Decimals, 1);
    // Only the second of the two bits is set, which is enough for On and enough to deny Off.
    std::int32_t mask = kOptLineDiscounts | kOptQuantity3Decimals;
    EXPECT_TRUE(ProgramOptionOn(mask));
    EXPECT_FALSE(ProgramOptionOff(mask));
    EXPECT_FALSE(TestProgramOption(mask, 2));
    SetProgramOption(mask, 0);
    EXPECT_FALSE(ProgramOptionOn(mask));
    EXPECT_TRUE(ProgramOptionOff(mask));
}

TEST_F(ProgramOptionsTest, HighBitsLandInTheHighWordAndOtherModesChangeNothing) {
    SetProgramOption(kOptStockPrice3Decimals, 1);  // bit 20
    // Bit 20 is bit 4 of the high word, hence 0x0010.
    EXPECT_EQ(ProgramOptionsHigh, 0x0010);
    EXPECT_EQ(ProgramOptionsLow, 1);
    // A full mask would show any change at once, yet mode 2 must leave the word alone.
    SetProgramOption(static_cast<std::int32_t>(0xFFFFFFFF), 2);
    EXPECT_EQ(ProgramOptionWord(), 0x00100001u);
    SetProgramOption(static_cast<std::int32_t>(0x80000000), 1);  // the top bit too
    // 0x8000 from the top bit joins the 0x0010 set earlier.
    EXPECT_EQ(ProgramOptionsHigh, 0x8010);
}

TEST_F(ProgramOptionsTest, RadixPadCharFollowsTheSiteAndPeriod) {
    struct Case {
        const char* site;
        int month, year;
        char pad;
    };
    // The two 2004 rows for site 438 stand on either side of the switch from blank to zero.
    for (const Case& c :
         {Case{"", 6, 2004, ' '}, Case{"220", 1, 1999, '0'}, Case{"438", 5, 2004, ' '},
          Case{"438", 6, 2004, '0'}, Case{"438", 1, 2010, '0'}}) {
        SiteCode = c.site;
        testing::SetPeriod(c.month, c.year);
        EXPECT_EQ(RadixPadChar(), c.pad) << c.site << " " << c.month << "." << c.year;
    }
}

}  // namespace
}  // namespace kavlen
