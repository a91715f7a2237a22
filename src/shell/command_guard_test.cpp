#include "shell/command_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "shell/main_menu_model.h"
#include "testing/program_output.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

class CommandGuardTest : public ::testing::Test {
protected:
    void SetUp() override { ErrorLogFileName = tmp_.File("Errors.Txt"); }
    void TearDown() override { ErrorLogFileName.clear(); }
    testing::TempDir tmp_;
    MessageBoxScript script_;
};

// An exception out of a command is shown with the command's name, logged,
// and the program goes on; a command that ends well shows nothing.
TEST_F(CommandGuardTest, AnExceptionOfACommandIsShownLoggedAndTheProgramGoesOn) {
    const int tag = MenuItems()[static_cast<std::size_t>(MenuItemIndex("Konec"))].tag;
    const std::string name = CommandName(tag);
    EXPECT_EQ(name, "\"Konec\"");
    EXPECT_TRUE(RunGuarded(name, [] {}));
    EXPECT_FALSE(RunGuarded(name, [] { throw std::out_of_range("stoi\n\x9A"); }));
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text,
              "Příkaz \"Konec\" byl přerušen chybou: stoi??\rProgram pokračuje dál."_win.str());
    const std::string log = testing::ReadFileBytes(ErrorLogFileName);
    EXPECT_NE(log.find(" přerušen: stoi??"_win.str()), std::string::npos) << log;
    EXPECT_FALSE(RunGuarded(CommandName(77777), [] { throw 5; }));
    EXPECT_EQ(
        script_.Boxes().back().text,
        "Příkaz č. 77777 byl přerušen chybou: neznámá výjimka\rProgram pokračuje dál."_win.str());
    // The scripted end of the program is no failure of a command.
    EXPECT_THROW(RunGuarded(name, [] { LibFatalError("konec"); }), ProgramEnded);
}

}  // namespace
}  // namespace kavlen
