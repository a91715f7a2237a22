/*
 * Runs the look-ups against shared objects copied into a temporary program directory. The fixture
 * points ProgramDirectory there and switches to English; a test puts the libraries it wants in
 * place and then loads them. Language, directory and loaded libraries are process-wide, so the
 * teardown resets all three. An expected text such as "LangStr 3/4" names the routine, group and
 * number, which shows which library answered.
 */
#include "base/messages/ui_language.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A program directory with the test string libraries in it, and the English
// interface switched on.
class UiLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        programDir_ = tmp_.Path() + "/program";
        fs::create_directories(programDir_);
        savedProgramDirectory_ = ProgramDirectory;
        // The closing slash is needed, as the loader appends the file name without adding one.
        ProgramDirectory = programDir_ + "/";
        UILanguage = 1;
    }
    void TearDown() override {
        // The libraries sit in static objects that outlast the fixture; left loaded, they would
        // answer in the next test.
        FreeBaseStrings();
        FreeProgStrings();
        UILanguage = 0;
        ProgramDirectory = savedProgramDirectory_;
    }
    // Copies a built library; a file is replaced by a new one, never rewritten
    // in place, as a loaded library's file must not be.
    void PutLibrary(const std::string& folder, const char* name,
                    const char* built = KAVLEN_TEST_STRING_LIBRARY) {
        // fs::remove accepts a missing file, while fs::copy_file without options fails on an
        // existing one, so removing first serves both cases.
        fs::remove(folder + "/" + name);
        fs::copy_file(built, folder + "/" + name);
    }
    void PutBothLibraries() {
        // The same built file goes in under both names. It exports both routines, and the routine
        // asked for tells the two apart.
        PutLibrary(programDir_, kBaseStringsFile);
        PutLibrary(programDir_, kProgStringsFile);
    }
    void LoadBoth() {
        LoadBaseStrings();
        LoadProgStrings();
    }

    TempDir tmp_;
    std::string programDir_;
    std::string savedProgramDirectory_;
};

TEST_F(UiLanguageTest, CzechInterfaceNeverTouchesTheLibraries) {
    // With the files in place, a library that is not loaded can only be due to the language.
    PutBothLibraries();
    UILanguage = 0;
    LoadBoth();
    EXPECT_FALSE(BaseStringsLoaded());
    EXPECT_FALSE(ProgStringsLoaded());
    EXPECT_TRUE(IsCzechLanguage());
    EXPECT_TRUE(IsCzechUI());
    EXPECT_EQ(GetLibText(1, 5, "x"), "x");
    EXPECT_EQ(GetProgText(1, 5, "x"), "x");
}

TEST_F(UiLanguageTest, EnglishTextsComeFromTheirOwnLibrary) {
    PutBothLibraries();
    LoadBoth();
    ASSERT_TRUE(BaseStringsLoaded());
    ASSERT_TRUE(ProgStringsLoaded());
    EXPECT_FALSE(IsCzechUI());
    EXPECT_EQ(GetLibText(3, 4, "x"), "LangStr 3/4");
    EXPECT_EQ(GetProgText(3, 4, "x"), "StrLang 3/4");
    EXPECT_EQ(GetLibText(-7, 123456, "x"), "LangStr -7/123456");
    EXPECT_EQ(GetLibText(99, 1, "Czech"), "Czech") << "a key the library does not know";
    // The test library has 300 characters for group 98 and cuts them to the capacity itself. In
    // the next check the routine writes nothing, and it is the 300-character default that the
    // buffer cuts to 255.
    EXPECT_EQ(GetLibText(98, 1, "x"), std::string(255, 'x')) << "the capacity is 255";
    EXPECT_EQ(GetProgText(99, 1, std::string(300, 'c')), std::string(255, 'c'));

    // The libraries stay loaded while the language changes, so the switch to 2 below finds them
    // again without a new load.
    UILanguage = 0;
    EXPECT_EQ(GetLibText(3, 4, "x"), "x") << "the language is tested on every look-up";
    UILanguage = 2;
    EXPECT_EQ(GetLibText(3, 4, "x"), "LangStr 3/4") << "any value but 0 is English";

    FreeBaseStrings();
    EXPECT_FALSE(BaseStringsLoaded());
    EXPECT_EQ(GetLibText(3, 4, "x"), "x");
    // Freeing the base library leaves the program's one loaded.
    EXPECT_EQ(GetProgText(3, 4, "x"), "StrLang 3/4");
}

TEST_F(UiLanguageTest, MissingLibraryOrRoutineLeavesTheCzechText) {
    LoadBoth();
    EXPECT_FALSE(BaseStringsLoaded());
    EXPECT_EQ(GetLibText(3, 4, "x"), "x");
    EXPECT_EQ(GetProgText(3, 4, "x"), "x");

    // The bare build exports neither routine: it loads, the symbol look-up finds nothing, and the
    // default stays.
    PutLibrary(programDir_, kBaseStringsFile, KAVLEN_TEST_STRING_LIBRARY_BARE);
    PutLibrary(programDir_, kProgStringsFile, KAVLEN_TEST_STRING_LIBRARY_BARE);
    LoadBoth();
    EXPECT_TRUE(BaseStringsLoaded());
    EXPECT_EQ(GetLibText(3, 4, "x"), "x");
    EXPECT_EQ(GetProgText(3, 4, "x"), "x");

    FreeBaseStrings();  // a loaded library's file must not be rewritten in place
    testing::WriteFileBytes(programDir_ + "/" + kBaseStringsFile, "not a library");
    LoadBaseStrings();
    EXPECT_FALSE(BaseStringsLoaded());
    EXPECT_EQ(GetLibText(3, 4, "x"), "x");
}

TEST_F(UiLanguageTest, LibrariesOutsideTheProgramDirectoryNeverLoad) {
    // Planted in the current directory (the shared data directory) and next
    // to nothing else: an empty or relative program directory loads nothing.
    const std::string dataDir = tmp_.Path() + "/data";
    fs::create_directories(dataDir);
    PutLibrary(dataDir, kBaseStringsFile);
    PutLibrary(dataDir, kProgStringsFile);
    const fs::path oldCwd = fs::current_path();
    fs::current_path(dataDir);
    // The current directory holds both libraries, so "" and "./" would find them if a relative
    // path were ever opened.
    for (const char* dir : {"", ".\\", "./", "data\\..\\data\\"}) {
        ProgramDirectory = dir;
        LoadBoth();
        EXPECT_FALSE(BaseStringsLoaded()) << '"' << dir << '"';
        EXPECT_FALSE(ProgStringsLoaded()) << '"' << dir << '"';
        EXPECT_EQ(GetLibText(3, 4, "x"), "x");
    }
    // The path is absolute now but its directory is empty, while the current directory still holds
    // copies; this shows that there is no fallback to it.
    ProgramDirectory = programDir_ + "/";  // holds no libraries
    LoadBoth();
    EXPECT_FALSE(BaseStringsLoaded());
    // The checks above are EXPECT, not ASSERT, so a failed one does not return early and leave the
    // process in dataDir.
    fs::current_path(oldCwd);
}

TEST_F(UiLanguageTest, ProgramDirectoryInProgramSpelling) {
    const std::string drive = tmp_.Path() + "/c";
    fs::create_directories(drive + "/Kavlen");
    PutLibrary(drive + "/Kavlen", "gstr_a.so");  // found whatever the case of its name
    setenv("KAVLEN_DRIVES", ("C=" + drive).c_str(), 1);
    // The drive map is reloaded after the variable changes, and again at the end so that later
    // tests do not see this drive.
    ReloadDriveMap();
    // Both the directory and the file name differ in case from what is on disk: KAVLEN against
    // Kavlen, GStr_A.so against gstr_a.so.
    ProgramDirectory = "C:\\KAVLEN\\";
    LoadBaseStrings();
    EXPECT_TRUE(BaseStringsLoaded());
    EXPECT_EQ(GetLibText(1, 0, "chyba"), "error number");
    unsetenv("KAVLEN_DRIVES");
    ReloadDriveMap();
}

TEST_F(UiLanguageTest, CapitalisedProgramText) {
    PutBothLibraries();
    LoadBoth();
    EXPECT_EQ(GetProgTextCap(7, 1, "x"), "Lower case");
    UILanguage = 0;
    EXPECT_EQ(GetProgTextCap(7, 1, "abc"), "Abc");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
    // of "aj" is one.
    EXPECT_EQ(GetProgTextCap(7, 1,
                             "\xE8"
                             "aj"),
              "\xE8"
              "aj")
        << "plain rule: a to z only";
    // An empty text has no first character to replace, so it must come back unchanged.
    EXPECT_EQ(GetProgTextCap(7, 1, ""), "");
}

TEST_F(UiLanguageTest, TranslatingCaptionsAndItems) {
    PutBothLibraries();
    LoadBoth();

    std::string caption = "Soubor";
    TranslateLabel(4, 10, caption);
    EXPECT_EQ(caption, "StrLang 4/10");
    caption = "Soubor";
    // The routine writes nothing for group 99, so the caption comes back as its own default.
    TranslateLabel(99, 10, caption);
    EXPECT_EQ(caption, "Soubor");

    std::vector<std::string> list{"a", "b", "c", "d", "e"};
    // Piece 0 is "First", piece 1 is empty and keeps "b", piece 2 is "Third"; "Rest" has no ";"
    // after it, so "d" stays.
    TranslateListBoxItems(9, 1, list);  // "First;;Third;Rest"
    EXPECT_EQ(list, (std::vector<std::string>{"First", "b", "Third", "d", "e"}));
    std::vector<std::string> shortList{"a"};
    TranslateListBoxItems(9, 1, shortList);
    EXPECT_EQ(shortList, std::vector<std::string>{"First"});

    std::vector<std::string> radio{"Ano", "Ne", "Snad"};
    TranslateRadioItems(5, 1, radio);  // "Yes;No"
    EXPECT_EQ(radio, (std::vector<std::string>{"Yes", "No", "Snad"}));
    radio = {"a", "b", "c"};
    // The middle piece is empty once its leading space is dropped, so "b" stays, yet "Three" still
    // goes to item 2 and not to item 1.
    TranslateRadioItems(5, 2, radio);  // " One; ;Three"
    EXPECT_EQ(radio, (std::vector<std::string>{"One", "b", "Three"}));

    UILanguage = 0;
    list = {"a", "b"};
    // In Czech both routines get their empty default as the text, so no item is replaced.
    TranslateListBoxItems(9, 1, list);
    TranslateRadioItems(5, 1, list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
}

TEST_F(UiLanguageTest, ProgramErrorBox) {
    PutBothLibraries();
    MessageBoxScript script;
    UILanguage = 0;
    LoadBoth();
    ShowProgramError(1);
    ShowProgramError(2);
    UILanguage = 1;
    // The load before this one returned at once in Czech, so the libraries have to be loaded again
    // after the switch.
    LoadBoth();
    ShowProgramError(1);
    ShowProgramError(99);
    // ASSERT stops the test here on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(script.Boxes().size(), 4u);
    EXPECT_EQ(script.Boxes()[0].text, "Faktura nenalezena");
    EXPECT_EQ(script.Boxes()[0].type, kErrorBox);
    EXPECT_EQ(script.Boxes()[1].text, "");
    // Here 99 is the number within group 1001, so the library does answer; only group 99 leaves
    // the default.
    EXPECT_EQ(script.Boxes()[3].text, "StrLang 1001/99");
    EXPECT_TRUE(script.Boxes()[2].platformDialog);
    EXPECT_EQ(script.Boxes()[2].text, "Invoice not found");
}

TEST(ProgramErrorTextTest, OnlyNumberOneHasAText) {
    EXPECT_EQ(ProgramErrorText(1), "Faktura nenalezena");
    for (std::int32_t number : {0, 2, -1, 1001, INT32_MIN, INT32_MAX})
        EXPECT_EQ(ProgramErrorText(number), "");
}

}  // namespace
}  // namespace kavlen
