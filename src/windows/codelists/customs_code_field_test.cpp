// The tariff-code field check: eight characters pass and show the statistical
// field when the code has statistical codes; an empty code passes only where
// it is allowed; the rest is refused with its message.

#include "windows/codelists/customs_code_field.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/own_lists/customs_codes.h"
#include "core/program/core_test_fixture.h"
#include "ui/dialogs/edit_dialog.h"
#include "windows/codelists/dialog_fields.h"

namespace kavlen {
namespace {

// Gives each test a mapped drive whose PRG directory is the program directory, so that a list file
// written there is the one LoadStatisticalCodes finds.
class CustomsCodeFieldTest : public testing::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        ProgramDirectory = "C:\\PRG\\";
        std::filesystem::create_directories(drives.File("PRG"));
    }
    void TearDown() override {
        // The list is program-wide, so codes left loaded here would still be seen by the next
        // test.
        FreeStatisticalCodes();
        CoreTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream(drives.File(relative), std::ios::binary) << bytes;
    }
    testing::MappedDrives drives;
};

TEST_F(CustomsCodeFieldTest, EightCharactersPassAndTheStatisticalFieldFollowsTheCode) {
    // Only 01012100 is listed; 02011000 also has eight characters, which tests the list lookup
    // apart from the length.
    Write("PRG/CIS_STAT.TXT", "01012100|10|a\r\n");
    LoadStatisticalCodes();
    TEditDialog dialog(nullptr, 14);
    using namespace codelist_dialog;
    // Creation order numbers the fields: the code is field 1 and the statistical field is field 2,
    // matching the n = 1 of the call.
    TInpStr* code = Field(&dialog, ioString, 10, 10, 10, nullptr);
    TInpStr* stat = Field(&dialog, ioString, 2, 10, 40, nullptr);
    dialog.EnsureBuilt();
    MessageBoxScript script;
    struct Case {
        std::string typed;
        bool allowEmpty;
        bool passes;
        bool statEnabled;
    };
    // "0101 21 00" shrinks to eight characters and passes, while "010121" has six and fails
    // although an empty code would be allowed.
    for (const Case& c : {Case{"0101 21 00", false, true, true},
                          Case{"02011000", false, true, false}, Case{"010121", true, false, false},
                          Case{"", true, true, false}, Case{"", false, false, false}}) {
        code->ShowText(c.typed);
        // Enabled again before each case, so a disabled field can only come from this call and not
        // from the case before.
        stat->Enable();
        // The script gathers boxes over all cases, so each case compares against its own starting
        // count.
        const std::size_t boxes = script.Boxes().size();
        EXPECT_EQ(ValidateCustomsCodeField(1, dialog, c.allowEmpty), c.passes) << c.typed;
        if (c.passes) {
            EXPECT_EQ(stat->isEnabled(), c.statEnabled) << c.typed;
            EXPECT_EQ(script.Boxes().size(), boxes);
        } else {
            ASSERT_EQ(script.Boxes().size(), boxes + 1) << c.typed;
            EXPECT_EQ(script.Boxes().back().text, "Vyplňte na 8 míst."_win.str());
        }
        EXPECT_EQ(code->ScreenText(), c.typed) << "the field's own text stays";
    }
}

}  // namespace
}  // namespace kavlen
