/*
 * Checks the text layout with one name over 12 characters and one empty entry, then the width of
 * two real windows built from such texts.
 */
#include "windows/period/archive/zip_contents_window.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace kavlen {
namespace {

TEST(ZipContentsTest, LongNamesWidenTheWindowAndEmptyEntriesShowNoCompression) {
    // 44 years after 1980, March 15, at 14:30.
    const std::uint32_t stamp = (44u << 9 | 3u << 5 | 15u) << 16 | (14u << 11 | 30u << 5);
    const ZipContentsText text =
        ZipContentsLines({{"DLOUHYNAZEV1.TXT", stamp, 0, 0}, {"KVC01.DAT", stamp, 1000, 250}});
    // The longer name has 16 characters, 4 over the usual 12, at 8 pixels each.
    EXPECT_EQ(text.extraWidth, 32);
    EXPECT_EQ(text.heading.substr(0, 12), " Soubor     ");
    EXPECT_EQ(text.heading.size(), 61u + 4u);
    ASSERT_EQ(text.lines.size(), 3u);
    EXPECT_EQ(text.lines[0], " DLOUHYNAZEV1.TXT 15.03.2024 14:30           0         0     0%");
    EXPECT_EQ(text.lines[1], " KVC01.DAT        15.03.2024 14:30        1000       250    75%");
    EXPECT_EQ(text.lines[2], "    2" + std::string(31, ' ') + "      1000       250    75%");
    // A 9-character name adds nothing, so this window has the base width.
    TArchiv narrow("A.ZIP", ZipContentsLines({{"KVC01.DAT", stamp, 1, 1}}));
    TArchiv wide("A.ZIP", text);
    EXPECT_EQ(wide.width() - narrow.width(), 32);
    EXPECT_EQ(wide.ListBox->count(), 3);
}

}  // namespace
}  // namespace kavlen
