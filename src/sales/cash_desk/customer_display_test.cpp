// The customer display: amounts as the display shows them, the settings, and
// the display program getting its words one by one.
#include "sales/cash_desk/customer_display.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The settings are passed in directly, so the global stays untouched here. The point counts in
// neither width nor decimals, which is why the expected texts with decimals are 11 characters long
// and the one without is 10.
TEST(CustomerDisplay, AmountText) {
    DisplaySettings s;
    s.characters = 10;
    s.decimals = 2;
    EXPECT_EQ(DisplayAmountText(123.45, s), "     123.45");
    EXPECT_EQ(DisplayAmountText(0.50, s), "        .50");
    s.decimals = 0;
    EXPECT_EQ(DisplayAmountText(7, s), "       700");
}

TEST(CustomerDisplay, ProgramGetsItsArgumentsAsSeparateWords) {
    TempDir dir;
    const std::string program = dir.File("pole.sh");
    // The script brackets each argument it receives, so the output file shows where one word ends
    // and the next begins.
    WriteFileBytes(program, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" +
                                dir.File("out") + "\"\n");
    ::chmod(program.c_str(), 0755);
    // The blanks after "-p 2" check that the value is trimmed before it is split. The program path
    // must fit in 40 characters, or the loader would cut it.
    WriteFileBytes(dir.File("KAVLEN.INI"), "[Zakaznik_displej]\r\nPROGRAM=" + program +
                                               " -p 2  \r\nZNAKY=10\r\n"
                                               "DESMISTA=2\r\nJAZYK=LAT\r\n");
    // The settings are global, so they are cleared before and after to keep the tests independent.
    CustomerDisplay = {};
    LoadDisplaySettings(dir.File("KAVLEN.INI"));
    EXPECT_EQ(CustomerDisplay.fixedArguments, "-p 2");
    EXPECT_EQ(CustomerDisplay.codePage, 1);
    DisplayAmount(123.45);
    EXPECT_EQ(ReadFileBytes(dir.File("out")), "[-p][2][     123.45]");
    // A text that a shell would run stays one harmless argument.
    EXPECT_EQ(DisplayText("a; touch " + dir.File("pwned")), 0);
    EXPECT_EQ(ReadFileBytes(dir.File("out")), "[-p][2][a; touch " + dir.File("pwned") + "]");
    // The output file must exist, which shows that the program did run and gives the missing
    // second file its meaning.
    EXPECT_NE(::access(dir.File("out").c_str(), F_OK), -1);
    EXPECT_EQ(::access(dir.File("pwned").c_str(), F_OK), -1);
    CustomerDisplay = {};
}

TEST(CustomerDisplay, NothingRunsWithoutAnAbsoluteExistingProgram) {
    DisplaySettings s;
    EXPECT_EQ(DisplayProgramPath(s), "");
    s.program = "pole.exe";
    EXPECT_EQ(DisplayProgramPath(s), "");
    s.program = "..\\pole.exe";
    EXPECT_EQ(DisplayProgramPath(s), "");
    CustomerDisplay = {};
    CustomerDisplay.program = "/nonexistent/pole";
    // A missing program counts as nothing to do, hence 0 and not a start error.
    EXPECT_EQ(DisplayText("1"), 0);
    CustomerDisplay = {};
}

}  // namespace
}  // namespace kavlen
