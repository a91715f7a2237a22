/*
 * Checks GroupedNumber against a table of values, widths and expected texts, among them zero, the
 * first grouped number 1000, texts that exactly fill the width, a width of 0 and a negative value.
 */
#include "windows/tools/file_status.h"

#include <gtest/gtest.h>

namespace kavlen {
namespace {

TEST(FileStatusTest, NumbersAreGroupedByThreeWithABlankAndPaddedOnTheLeft) {
    const struct {
        std::int64_t value;
        int width;
        const char* text;
    } cases[] = {
        {0, 3, "  0"},          {999, 3, "999"},
        {1000, 6, " 1 000"},    {1234567, 15, "      1 234 567"},
        {123456, 7, "123 456"}, {12345678901LL, 0, "12 345 678 901"},
        {-1234, 6, "-1 234"},
    };
    for (const auto& c : cases) EXPECT_EQ(GroupedNumber(c.value, c.width), c.text) << c.value;
}

}  // namespace
}  // namespace kavlen
