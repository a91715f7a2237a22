/*
 * Checks the path routines against literal paths: a table runs each path through both SplitPath
 * and DosSplitPath, and single calls cover the small routines. ProgramFileOnDrive depends on
 * global values, so its check changes ProgramDirectory and puts it back.
 */
#include "base/files/path_parts.h"

#include <gtest/gtest.h>

#include "base/files/program_values.h"

namespace kavlen {
namespace {

// Both splitters must give the same directory, hence one dir for the two sets of results.
struct SplitCase {
    const char* path;
    const char *dir, *name, *ext;  // SplitPath
    const char *dosName, *dosExt;  // DosSplitPath
};

TEST(PathParts, SplitPathAndDosSplitPath) {
    const SplitCase cases[] = {
        {"C:\\DATA\\KVC01.DAT", "C:\\DATA\\", "KVC01", ".DAT", "KVC01", ".DAT"},
        {"KVC01.DAT", "", "KVC01", ".DAT", "KVC01", ".DAT"},
        {"A.B.C", "", "A", ".C", "A", ".B.C"},
        {"F:NAZVY11", "F:", "NAZVY11", "", "NAZVY11", ""},
        {"\\MODO\\LONGFILENAME.X01", "\\MODO\\", "LONGFILE", ".X01", "LONGFILE", ".X01"},
        {"AB.CDEFG", "", "AB", ".CDEFG", "ABFG", ".CDE"},
        {"C:\\DIR.X\\FILE", "C:\\DIR.X\\", "FILE", "", "FILE", ""},
    };
    for (const auto& c : cases) {
        PathParts p = SplitPath(c.path);
        EXPECT_EQ(p.dir, c.dir) << c.path;
        EXPECT_EQ(p.name, c.name) << c.path;
        // The table may hold the longer text from the last dot; it is cut to 4 here, so ".CDEFG"
        // stands for ".CDE".
        EXPECT_EQ(p.ext, std::string(c.ext).substr(0, 4)) << c.path;
        PathParts d = DosSplitPath(c.path);
        EXPECT_EQ(d.dir, c.dir) << c.path;
        EXPECT_EQ(d.name, c.dosName) << c.path;
        EXPECT_EQ(d.ext, c.dosExt) << c.path;
    }
    // The directory is held to 67 characters, still ending in "\".
    std::string deep = "C:\\" + std::string(80, 'D') + "\\X.DAT";
    EXPECT_EQ(SplitPath(deep).dir.size(), 67u);
    EXPECT_EQ(SplitPath(deep).dir.back(), '\\');
    // Taking off the 5 characters of "X.DAT" leaves all 84 of the directory, which FileDirectory
    // does not shorten.
    EXPECT_EQ(FileDirectory(deep), deep.substr(0, deep.size() - 5));
}

TEST(PathParts, SmallPathRoutines) {
    EXPECT_EQ(DriveLetterOf("f:\\data"), "F");
    EXPECT_EQ(DriveLetterOf("\\data"), "");
    EXPECT_EQ(DirWithoutDrive("C:\\DATA\\X.DAT"), "\\DATA\\");
    EXPECT_EQ(FileBaseName("C:\\DATA\\KVC01.DAT.BAK"), "KVC01");
    EXPECT_EQ(FileExtNoDot("C:\\D.X\\KVC01.DATA"), "DAT");
    EXPECT_EQ(FileExtNoDot("C:\\D.X\\KVC01"), "");
    EXPECT_EQ(AddBackslash("C:\\DATA"), "C:\\DATA\\");
    EXPECT_EQ(AddBackslash("C:\\DATA\\"), "C:\\DATA\\");
    EXPECT_EQ(AddBackslash(""), "");

    std::string saved = ProgramDirectory;
    ProgramDirectory = "F:\\Kavlen\\Prog\\";
    // Expects WorkDriveLetter to be "C"; the directory is capitalised but the file name keeps its
    // case.
    EXPECT_EQ(ProgramFileOnDrive("Kavlen.Col"), "C:\\KAVLEN\\PROG\\Kavlen.Col");
    ProgramDirectory = saved;

    for (const char* yes : {"A", "_x1", "Name with spaces", "z9"})
        EXPECT_TRUE(IsIdentifier(yes)) << yes;
    // " A" fails on its first character, although a space is accepted later in the text.
    for (const char* no : {"", "1A", " A", "A-B", "Č"}) EXPECT_FALSE(IsIdentifier(no)) << no;
}

}  // namespace
}  // namespace kavlen
