/*
 * Compares the error texts with a reference file in both code pages, then checks the English
 * replacement and the error log. The reference is UTF-8 and is converted by a small chart of its
 * own, so the expected bytes do not come from the code under test. The language, program
 * directory, log name and drive map are shared by the whole process, so the tests that change them
 * put them back. Log tests write into a temporary folder and read the raw bytes.
 */
#include "base/messages/error_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "base/files/program_values.h"
#include "base/messages/ui_language.h"
#include "base/numbers/date_num.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempDir;

// The accented letters of the error texts in the two code pages, from the
// published Kamenický and Windows-1250 charts.
std::string FromUtf8(const std::string& utf8, bool kamenicky) {
    // Keyed by the UTF-8 bytes of a letter; the first value is the Kamenický byte, the second the
    // CP1250 byte.
    static const std::map<std::string, std::pair<char, char>> kLetters = {
        {"á", {'\xA0', '\xE1'}}, {"é", {'\x82', '\xE9'}}, {"í", {'\xA1', '\xED'}},
        {"ý", {'\x98', '\xFD'}}, {"č", {'\x87', '\xE8'}}, {"ě", {'\x88', '\xEC'}},
        {"ř", {'\xA9', '\xF8'}}, {"š", {'\xA8', '\x9A'}}, {"ť", {'\x9F', '\x9D'}},
        {"ů", {'\x96', '\xF9'}}, {"ž", {'\x91', '\x9E'}},
    };
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        // Plain ASCII has the same byte in all three encodings. The cast is needed because a
        // signed char would make accented bytes negative and send them down this branch.
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            out += utf8[i++];
            continue;
        }
        // The letters of the chart take two bytes each in UTF-8, hence the length here and the
        // step of 2 below.
        auto it = kLetters.find(utf8.substr(i, 2));
        if (it == kLetters.end()) {
            // ADD_FAILURE marks the test as failed but does not leave the function, so the part
            // converted so far is returned.
            ADD_FAILURE() << "letter missing from the test's chart in " << utf8;
            return out;
        }
        out += kamenicky ? it->second.first : it->second.second;
        i += 2;
    }
    return out;
}

struct ReferenceText {
    std::string program;  // UTF-8
    std::string library;  // UTF-8
};

// Reads lines of the form code|program text|library text. A file that cannot be opened gives an
// empty table, and a repeated code overwrites its earlier row; the caller's check for 90 entries
// catches both.
std::map<std::int32_t, ReferenceText> ReferenceTable() {
    std::ifstream in(std::string(KAVLEN_TEST_DATA_DIR) + "/error_texts.txt");
    std::map<std::int32_t, ReferenceText> table;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t a = line.find('|'), b = line.find('|', a + 1);
        table[std::stoi(line.substr(0, a))] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
    }
    return table;
}

const std::string kProgramPrefix = "chyba \x87\xA1slo ";  // Kamenický
const std::string kLibraryPrefix = "chyba \xE8\xEDslo ";  // CP1250

TEST(ErrorTextTest, EveryTableTextAndTheFallback) {
    const auto table = ReferenceTable();
    ASSERT_EQ(table.size(), 90u);
    int checked = 0;
    // The range takes in negative codes, the gaps in the table, the device errors and numbers
    // beyond the last text.
    for (std::int32_t code = -300; code <= 400; ++code) {
        std::int32_t mapped = code >= 150 && code <= 199 ? code - 131 : code;
        auto it = table.find(mapped);
        std::string digits = std::to_string(code).substr(0, 4);
        if (it != table.end()) {
            EXPECT_EQ(ErrorNumberText(code), FromUtf8(it->second.program, true)) << code;
            EXPECT_EQ(LibErrorNumberText(code), FromUtf8(it->second.library, false)) << code;
            ++checked;
        } else {
            EXPECT_EQ(ErrorNumberText(code), kProgramPrefix + digits) << code;
            EXPECT_EQ(LibErrorNumberText(code), kLibraryPrefix + digits) << code;
        }
    }
    // To the 90 table codes come the 50 device codes, less the 13 that map to 37 to 49, where the
    // table has a gap.
    EXPECT_EQ(checked, 90 + 50 - 13) << "the table and the device errors with a text";
}

TEST(ErrorTextTest, NotableCodes) {
    EXPECT_EQ(ErrorNumberText(0), kProgramPrefix + "0");
    EXPECT_EQ(ErrorNumberText(-1), kProgramPrefix + "-1");
    EXPECT_EQ(ErrorNumberText(217), kProgramPrefix + "217");
    EXPECT_EQ(ErrorNumberText(12345), kProgramPrefix + "1234");
    EXPECT_EQ(ErrorNumberText(-1234), kProgramPrefix + "-123");
    // The sign counts as one of the four characters, so -2147483648 leaves "-214".
    EXPECT_EQ(ErrorNumberText(INT32_MIN), kProgramPrefix + "-214");
    EXPECT_EQ(LibErrorNumberText(INT32_MAX), kLibraryPrefix + "2147");
    EXPECT_EQ(ErrorNumberText(168), kProgramPrefix + "168") << "the code as passed in, not 37";
    EXPECT_EQ(ErrorNumberText(14), kProgramPrefix + "14");
    EXPECT_EQ(ErrorNumberText(5), ErrorNumberText(65));
    EXPECT_EQ(ErrorNumberText(53), ErrorNumberText(67));
    // 150 maps to 19 and, below, 162 to 31.
    EXPECT_EQ(ErrorNumberText(150), "disketa chr\xA0n\x88na proti z\xA0pisu");
    EXPECT_EQ(ErrorNumberText(162), "chyba hardware");
    // The literal is split because the "e" after \xA8 is a hexadecimal digit and would be taken
    // into the escape.
    EXPECT_EQ(ErrorNumberText(6),
              "poru\xA8"
              "en FileHandle souboru");
    EXPECT_EQ(LibErrorNumberText(6),
              "poru\x9A"
              "en\xED FileHandle souboru");
    // The prefix has 12 bytes and at most four characters of the number follow.
    EXPECT_LE(LibErrorNumberText(INT32_MIN).size(), 16u);
}

class ErrorTextEnglishTest : public ::testing::Test {
protected:
    // An empty temporary folder becomes the program directory, so each test decides whether a
    // string library can be found.
    void SetUp() override {
        saved_ = ProgramDirectory;
        ProgramDirectory = tmp_.Path() + "/";
        UILanguage = 1;
    }
    // Loaded strings and the language setting would otherwise carry over into later tests and
    // change their expected texts.
    void TearDown() override {
        FreeBaseStrings();
        UILanguage = 0;
        ProgramDirectory = saved_;
    }
    TempDir tmp_;
    std::string saved_;
};

TEST_F(ErrorTextEnglishTest, WithoutTheLibraryTheCzechTextsStand) {
    LoadBaseStrings();
    ASSERT_FALSE(BaseStringsLoaded());
    EXPECT_EQ(ErrorNumberText(2), "soubor nenalezen");
    EXPECT_EQ(ErrorNumberText(14), kProgramPrefix + "14");
}

TEST_F(ErrorTextEnglishTest, TheLibraryGivesGroupTwoByMappedCode) {
    // The library has to be in place before LoadBaseStrings runs.
    fs::copy_file(KAVLEN_TEST_STRING_LIBRARY, tmp_.File(kBaseStringsFile));
    LoadBaseStrings();
    ASSERT_TRUE(BaseStringsLoaded());
    EXPECT_EQ(ErrorNumberText(2), "LangStr 2/2");
    // 155 - 131 = 24, and the library is asked for that number.
    EXPECT_EQ(ErrorNumberText(155), "LangStr 2/24");
    EXPECT_EQ(ErrorNumberText(14), "error number 14") << "only the prefix is looked up";
    EXPECT_EQ(ErrorNumberText(168), "error number 168");
    EXPECT_EQ(LibErrorNumberText(2), "soubor nenalezen") << "the library table is never translated";
    EXPECT_EQ(LibErrorNumberText(14), kLibraryPrefix + "14");
}

class ErrorLogTest : public ::testing::Test {
protected:
    // Without this, a name left by one test would switch the log on for OffUnlessNamed, depending
    // on the order of the tests.
    void TearDown() override { ErrorLogFileName.clear(); }
    TempDir tmp_;
};

TEST_F(ErrorLogTest, OffUnlessNamed) {
    EXPECT_TRUE(ErrorLogFileName.empty());
    EXPECT_TRUE(WriteErrorLog("nic"));
}

TEST_F(ErrorLogTest, LinesAreDatedAndAppended) {
    ErrorLogFileName = tmp_.File("Errors.Txt");
    // The accented bytes must come out in CP1250, while the line break and \x01 become three
    // spaces, which leaves the entry on one line.
    ASSERT_TRUE(WriteErrorLog("chyba \x87\xA1slo\r\n5\x01!"));
    ASSERT_TRUE(WriteErrorLog("druh\xA0"));
    const std::string log = ReadFileBytes(ErrorLogFileName);
    // date time text (screen code page, control characters as spaces) program-file date
    const std::regex line(
        "(\\d\\d\\.\\d\\d\\.\\d\\d) \\d\\d:\\d\\d:\\d\\d chyba \xE8\xEDslo  5 ! \\d\\d\\.\\d\\d\\.\\d\\d\r\n"
        "\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d druh\xE1 \\d\\d\\.\\d\\d\\.\\d\\d\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(log, m, line)) << log;
    EXPECT_EQ(m[1].str(), DateNumToShortText(TodayNum()));
}

TEST_F(ErrorLogTest, ProgramSpellingAndFailure) {
    setenv("KAVLEN_DRIVES", ("C=" + tmp_.Path()).c_str(), 1);
    // Makes the changed variable take effect, so that drive C leads to the temporary folder.
    ReloadDriveMap();
    ErrorLogFileName = "C:\\Errors.Txt";
    EXPECT_TRUE(WriteErrorLog("x"));
    EXPECT_TRUE(fs::exists(tmp_.File("Errors.Txt")));
    // Opening the log can create a file but not a folder, so this path must fail.
    ErrorLogFileName = "C:\\NoSuchFolder\\Errors.Txt";
    EXPECT_FALSE(WriteErrorLog("x"));
    // Removes the drive again and reloads, so that later tests do not see the mapping.
    unsetenv("KAVLEN_DRIVES");
    ReloadDriveMap();
}

TEST_F(ErrorLogTest, FileHandles) {
    ErrorLogFileName = tmp_.File("Errors.Txt");
    FileVar file;
    // The run of 100 letters makes the name longer than the 80 characters a handle entry may have.
    AssignFile(file, tmp_.File(std::string(100, 'N') + ".DAT"));
    LogFileHandle(file);
    EXPECT_FALSE(fs::exists(ErrorLogFileName)) << "a closed file logs nothing";

    ASSERT_EQ(RewriteFile(file), 0);
    LogFileHandle(file);
    const std::string handle = std::to_string(file.handle.Descriptor());
    // Builds the padding by hand, which requires a descriptor of at most three digits.
    const std::string expected =
        ("Handle:" + std::string(3 - handle.size(), ' ') + handle + "   " + file.name)
            .substr(0, 80);
    const std::string log = ReadFileBytes(ErrorLogFileName);
    EXPECT_NE(log.find(" " + expected + " "), std::string::npos) << log;
    // With the cut falling inside the run of N, one more N after the expected text would mean that
    // the entry was cut too late.
    EXPECT_EQ(log.find(expected + "N"), std::string::npos) << "cut at 80 characters";
    CloseFile(file);
}

}  // namespace
}  // namespace kavlen
