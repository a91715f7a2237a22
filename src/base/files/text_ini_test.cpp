/*
 * Checks the INI reader against files in a temporary folder: which section and key win, how values
 * are cut and put in capitals, how long a read scope keeps old text, and how buffers are bounded.
 * The fixture writes the same sample file before each test, so a test may overwrite it freely.
 * Sizes are exact byte counts, so a change to the sample text has to be carried into the expected
 * numbers.
 */
#include "base/files/text_ini.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

class TextIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample holds near misses: the header followed by a comment does not match "jazyk",
        // while the one with trailing blanks does and wins over the later [jazyk]. The blank line
        // and the line without "=" yield no entries.
        WriteFileBytes(path_,
                       "[Global]\r\n"
                       "WIN=LPT,NOBEEP\r\n"
                       "[Jazyk] ; comment\r\n"
                       "DESTINATION=kamenik\r\n"
                       "[JAZYK]   \r\n"
                       "\r\n"
                       "no equals sign\r\n"
                       "destination=latin2   \r\n"
                       "DESTINATION=second\r\n"
                       "Path = C:\\DATA\\,F:\\X\n"
                       "[Other]\n"
                       "DESTINATION=other\n"
                       "[jazyk]\n"
                       "DESTINATION=third\n");
    }
    TempDir tmp_;
    // Initialised from tmp_, so it must stay declared after it.
    std::string path_ = tmp_.File("KAVLEN.INI");
};

TEST_F(TextIniTest, ReadsTheFirstMatchingSectionInCountAndFillMode) {
    std::int32_t size = -1;
    ReadIniSection(path_, "jazyk", nullptr, size);
    // The explicit length keeps the embedded zeros, at the first of which a plain literal would
    // end: 19 + 19 + 21 bytes for the three entries and 1 for the closing zero make 60.
    const std::string expected =
        std::string("destination=latin2\0DESTINATION=second\0Path = C:\\DATA\\,F:\\X\0\0", 60);
    EXPECT_EQ(size, static_cast<std::int32_t>(expected.size()));

    std::vector<char> buffer(static_cast<std::size_t>(size));
    ReadIniSection(path_, "jazyk", buffer.data(), size);
    EXPECT_EQ(std::string(buffer.data(), buffer.size()), expected);

    const char* entry = buffer.data();
    std::string key, value;
    NextIniEntry(entry, key, 255, 255, value);
    EXPECT_EQ(key, "DESTINATION");
    EXPECT_EQ(value, "latin2");
    NextIniEntry(entry, key, 255, 255, value);
    NextIniEntry(entry, key, 255, 255, value);
    EXPECT_EQ(key, "PATH ");  // nothing trimmed around "="
    EXPECT_EQ(value, " C:\\DATA\\,F:\\X");
    const char* end = entry;
    NextIniEntry(entry, key, 255, 255, value);
    EXPECT_EQ(entry, end);
    EXPECT_EQ(key, "");
}

TEST_F(TextIniTest, ReadIniValueGivesTheFirstKeyInCapitals) {
    std::string value;
    EXPECT_TRUE(ReadIniValue(path_, "jazyk", "destination", 255, value));
    EXPECT_EQ(value, "LATIN2");
    // Capacity 3 cuts "LPT,NOBEEP" to "LPT".
    EXPECT_TRUE(ReadIniValue(path_, "GLOBAL", "win", 3, value));
    EXPECT_EQ(value, "LPT");
    EXPECT_FALSE(ReadIniValue(path_, "Jazyk", "missing", 255, value));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(ReadIniValue(tmp_.File("NONE.INI"), "Jazyk", "DESTINATION", 255, value));
    // A file is found whatever the case of its name; a last line needs no line end.
    EXPECT_TRUE(ReadIniValue(tmp_.File("kavlen.ini"), "Other", "Destination", 255, value));
    EXPECT_EQ(value, "OTHER");
    WriteFileBytes(tmp_.File("LAST.INI"), "[A]\r\nK=first\r\n[B]\nK=no end  ");
    EXPECT_TRUE(ReadIniValue(tmp_.File("LAST.INI"), "b", "k", 255, value));
    EXPECT_EQ(value, "NO END");
    EXPECT_EQ(ReadIniEntries(tmp_.File("LAST.INI"), "A"),
              (std::vector<std::pair<std::string, std::string>>{{"K", "first"}}));
}

// Inside a read scope a file is read once, its absence too; the program's own
// writes are read back at once, and every change once the scope ends.
TEST_F(TextIniTest, AReadScopeKeepsEachFileUntilItEndsOrTheProgramWrites) {
    const std::string missing = tmp_.File("NEW.INI");
    std::string value;
    {
        IniReadScope scope;
        ASSERT_TRUE(ReadIniValue(path_, "Global", "WIN", 255, value));
        EXPECT_FALSE(ReadIniValue(missing, "A", "K", 255, value));
        // Changes the disk without the reader's knowledge, so that later reads show whether they
        // came from the kept text.
        WriteFileBytes(path_, "[Global]\r\nWIN=CHANGED\r\n");
        WriteFileBytes(missing, "[A]\r\nK=1\r\n");
        {
            IniReadScope inner;
            EXPECT_TRUE(ReadIniValue(path_, "Global", "WIN", 255, value));
            EXPECT_EQ(value, "LPT,NOBEEP");
        }
        // The end of the inner scope must not drop what the outer one keeps.
        EXPECT_FALSE(ReadIniValue(missing, "A", "K", 255, value));  // still kept
        ASSERT_TRUE(WriteIniString(path_, "Global", "Delay", "5"));
        std::int32_t size = 0;
        ReadIniSection(path_, "Global", nullptr, size);
        // sizeof also counts the literal's own ending zero, which stands for the list's final one:
        // 12 + 8 + 1 = 21. A write based on the kept "WIN=LPT,NOBEEP" would give a larger size, so
        // this also shows that the writer started from the text on disk.
        EXPECT_EQ(size, static_cast<std::int32_t>(sizeof "WIN=CHANGED\0Delay=5\0"));
        EXPECT_TRUE(ReadIniValue(missing, "A", "K", 255, value));
        EXPECT_EQ(value, "1");
        WriteFileBytes(path_, "[Global]\r\nWIN=AGAIN\r\n");
    }
    EXPECT_TRUE(ReadIniValue(path_, "Global", "WIN", 255, value));
    EXPECT_EQ(value, "AGAIN");
}

TEST_F(TextIniTest, SmallBuffersAndMissingFilesStayInBounds) {
    std::int32_t size = -1;
    ReadIniSection(tmp_.File("NONE.INI"), "Jazyk", nullptr, size);
    EXPECT_EQ(size, 0);

    // Room for the first entry only: the reading stops before the second.
    char small[22];
    std::fill(std::begin(small), std::end(small), 'x');
    // The first entry takes 19 bytes and the final zero 1, so 20 of the 22 are used; a second
    // entry would need 39.
    size = sizeof small;
    ReadIniSection(path_, "Jazyk", small, size);
    EXPECT_EQ(std::string(small, 20), std::string("destination=latin2\0\0", 20));
    EXPECT_EQ(size, 20);

    char none[1] = {'x'};
    size = 0;
    ReadIniSection(path_, "Jazyk", none, size);  // a buffer of no bytes is never written
    EXPECT_EQ(none[0], 'x');
}

}  // namespace
}  // namespace kavlen
