/*
 * Checks the INI writer by comparing whole files byte for byte, so a stray change to a comment,
 * blank line or line end fails as surely as a wrong value. A table of single edits runs against
 * one fixed text; separate tests cover file creation, Unix line ends, permissions and a missing
 * folder. The last test turns to the reader's list of entries.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/files/text_ini.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The blanks around Delay test the key matching, the empty line after PorizA tests where a new
// entry goes, and the [Jazyk] header with a comment must not match.
const std::string kFile =
    "; settings of the firm\r\n"
    "[Global]\r\n"
    "WIN=LPT\r\n"
    "  Delay = 5\r\n"
    "; a comment between entries\r\n"
    "PorizA=CisFak\r\n"
    "\r\n"
    "[Jazyk] ; not the section\r\n"
    "X=1\r\n"
    "[KS3Par]\r\n"
    "ProgramParametr=Param:1\r\n";

// One edit and the complete file expected after it, not just the changed line.
struct WriteCase {
    const char* name;
    const char* section;
    const char* key;
    const char* value;  // nullptr deletes
    std::string want;
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {
protected:
    TempDir tmp_;
    std::string path_ = tmp_.File("KAVLEN.INI");
};

TEST_P(IniWriteTest, ChangesOnlyItsLine) {
    const WriteCase& c = GetParam();
    WriteFileBytes(path_, kFile);
    bool ok = c.value ? WriteIniString(path_, c.section, c.key, c.value)
                      : DeleteIniKey(path_, c.section, c.key);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ReadFileBytes(path_), c.want);
}

// Gives kFile with the first occurrence of `from` exchanged. `from` must occur in it exactly, line
// ends included; otherwise find returns npos and replace throws.
std::string Replace(const std::string& from, const std::string& to) {
    std::string s = kFile;
    s.replace(s.find(from), from.size(), to);
    return s;
}

// A changed line is written anew from the caller's key and value, so "  Delay = 5" becomes
// "delay=6" without its blanks. ScaleBy lands before the empty line that ends [Global]. The lambda
// makes each name part of a test name, so names must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"ReplacesTheKeyWhateverItsCaseAndBlanks", "GLOBAL", "delay", "6",
                  Replace("  Delay = 5\r\n", "delay=6\r\n")},
        WriteCase{"NewKeyGoesBehindTheSectionsLastEntry", "global", "ScaleBy", "120",
                  Replace("PorizA=CisFak\r\n", "PorizA=CisFak\r\nScaleBy=120\r\n")},
        WriteCase{"NewKeyInTheLastSection", "ks3par", "Ceny", "PocCen:3",
                  kFile + "Ceny=PocCen:3\r\n"},
        WriteCase{"NewSectionAtTheEnd", "HlaviPati", "Paticka", "'$$$$$$$$$$'",
                  kFile + "[HlaviPati]\r\nPaticka='$$$$$$$$$$'\r\n"},
        WriteCase{"SectionWithACommentIsAnotherSection", "Jazyk", "X", "2",
                  kFile + "[Jazyk]\r\nX=2\r\n"},
        WriteCase{"DeletesTheLine", "Global", "WIN", nullptr, Replace("WIN=LPT\r\n", "")},
        WriteCase{"DeletingAMissingKeyChangesNothing", "Global", "None", nullptr, kFile},
        WriteCase{"BackslashesAndCommasStay", "Global", "WIN", "Logo:C:\\A\\B.BMP,LPT",
                  Replace("WIN=LPT", "WIN=Logo:C:\\A\\B.BMP,LPT")}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

TEST(IniWriter, MissingFileIsCreatedAndLineEndsOfTheFileAreKept) {
    TempDir tmp;
    const std::string path = tmp.File("NEW.INI");
    EXPECT_TRUE(WriteIniString(path, "Global", "ScaleBy", "100"));
    EXPECT_EQ(ReadFileBytes(path), "[Global]\r\nScaleBy=100\r\n");

    WriteFileBytes(path, "[A]\nx=1");  // Unix line ends, no end on the last line
    EXPECT_TRUE(WriteIniString(path, "A", "y", "2"));
    // The unfinished last line first gets the file's own line end; without it the entries would
    // run together as "x=1y=2".
    EXPECT_EQ(ReadFileBytes(path), "[A]\nx=1\ny=2\n");
    std::string value;
    EXPECT_TRUE(ReadIniValue(path, "a", "Y", 255, value));
    EXPECT_EQ(value, "2");
}

TEST(IniWriter, KeepsThePermissionsAndFailsWithoutItsFolder) {
    TempDir tmp;
    const std::string path = tmp.File("KAVLEN.INI");
    WriteFileBytes(path, "[Global]\r\n");
    // The write puts a new file in the old one's place, so the mode survives only when it is
    // carried over.
    chmod(path.c_str(), 0640);
    EXPECT_TRUE(WriteIniString(path, "Global", "A", "1"));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(WriteIniString(tmp.File("missing/KAVLEN.INI"), "Global", "A", "1"));
}

TEST(IniWriter, EntriesInFileOrderWithValuesAsWritten) {
    TempDir tmp;
    const std::string path = tmp.File("KAVLEN.INI");
    WriteFileBytes(path, "[Global]\r\nCisUziv=a\r\nFTP=Host,User,PaSS\r\n[X]\r\nY=1\r\n");
    auto entries = ReadIniEntries(path, "GLOBAL");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"CISUZIV", "a"}));
    // Values keep their case here, whereas ReadIniValue would give "HOST,USER,PASS".
    EXPECT_EQ(entries[1].second, "Host,User,PaSS");
    EXPECT_TRUE(ReadIniEntries(path, "None").empty());
    EXPECT_TRUE(ReadIniEntries(tmp.File("none.ini"), "Global").empty());
}

}  // namespace
}  // namespace kavlen
