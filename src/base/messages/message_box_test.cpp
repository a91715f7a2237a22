/*
 * Checks the message boxes, the question and error family, the input box and the fatal end, mostly
 * through MessageBoxScript, which records requests and supplies answers. The fixture's script_
 * lasts for a whole test; a local script takes the hooks over for its own scope and then hands
 * them back. The headless test empties the window hooks, and the process test runs real children,
 * where a fatal end reaches std::exit instead of an exception. Settings such as ScaleBy and
 * UILanguage are program-wide, so the fixture resets them after each of its tests.
 */
#include "base/messages/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/host_path.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace {

using testing::ChildProcess;

// Restores the program-wide settings the tests change.
class MessageBoxTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so a changed setting cannot leak into the next one.
    void TearDown() override {
        NoBeepFlag = 0;
        ScaleBy = 100;
        ScreenCodePage = 2;
        UILanguage = 0;
    }
    MessageBoxScript script_;
};

// The nested script catches the box, so nothing is added to the boxes of script_. LibMessageBox is
// used because it builds the Czech row whatever the interface language.
std::vector<BoxButton> Row(std::uint16_t buttons) {
    MessageBoxScript script;
    LibMessageBox("x", kInformationBox, buttons, 0);
    return script.Boxes().at(0).row;
}

TEST_F(MessageBoxTest, ButtonRowFollowsTheTableOrderWithCancelOnNoAndCancel) {
    const BoxButton no{"&Ne"_win, kResultNo, true};
    const BoxButton yes{"&Ano"_win, kResultYes, false};
    const BoxButton ok{"V &pořádku"_win, kResultOk, false};
    const BoxButton cancel{"&Zrušit"_win, kResultCancel, true};
    EXPECT_EQ(Row(0), (std::vector<BoxButton>{}));
    EXPECT_EQ(Row(kButtonsYesNo), (std::vector<BoxButton>{no, yes}));
    EXPECT_EQ(Row(kButtonsOkCancel), (std::vector<BoxButton>{ok, cancel}));
    EXPECT_EQ(Row(15), (std::vector<BoxButton>{no, yes, ok, cancel}));
    EXPECT_EQ(Row(kButtonYes | kButtonCancel), (std::vector<BoxButton>{yes, cancel}));
}

TEST_F(MessageBoxTest, EscapeAnswersTheFirstCancelButtonElseTheWindowButton) {
    // platformDialog stays false, so the row decides. 15 holds both No and Cancel, and No comes
    // first; OK alone and an empty row have no cancel button and fall back to kResultCancel.
    for (auto [buttons, expected] :
         {std::pair<std::uint16_t, std::int16_t>{kButtonsYesNo, kResultNo},
          {kButtonsOkCancel, kResultCancel},
          {15, kResultNo},
          {kButtonOk, kResultCancel},
          {0, kResultCancel}}) {
        MessageBoxRequest request;
        request.row = Row(buttons);
        EXPECT_EQ(EscapeResult(request), expected) << buttons;
    }
}

// One row of the family table: the call, the box it shows, whether it beeps
// and what it answers for a scripted answer.
struct FamilyCase {
    const char* name;
    std::function<bool(std::string_view)> call;
    // True for the functions that pass the text through PrepareBoxText; false for the raw ones,
    // whose text must arrive unchanged.
    bool converts;
    std::uint8_t type;
    std::uint16_t buttons;
    bool beeps;
    std::int16_t answer;
    bool expected;
};

TEST_F(MessageBoxTest, FamilyShowsItsTypeButtonsAndBeepAndReadsTheAnswer) {
    // Wraps the void functions to fit the bool signature of FamilyCase::call, so their expected
    // value is false.
    auto none = [](void (*f)(std::string_view)) {
        return [f](std::string_view text) {
            f(text);
            return false;
        };
    };
    // 3 is kButtonsYesNo and 12 is kButtonsOkCancel. The "closed" case answers kResultCancel to a
    // Yes/No box, which must also count as not confirmed.
    const FamilyCase cases[] = {
        {"ShowErrorBox", none(ShowErrorBox), true, kErrorBox, kButtonOk, true, kResultOk, false},
        {"ShowErrorBoxRaw", none(ShowErrorBoxRaw), false, kErrorBox, kButtonOk, true, kResultOk,
         false},
        {"AskYesNo yes", AskYesNo, true, kConfirmationBox, 3, false, kResultYes, true},
        {"AskYesNo no", AskYesNo, true, kConfirmationBox, 3, false, kResultNo, false},
        {"AskYesNo closed", AskYesNo, true, kConfirmationBox, 3, false, kResultCancel, false},
        {"AskYesNoRaw", AskYesNoRaw, false, kConfirmationBox, 3, false, kResultYes, true},
        {"WarnOkCancel ok", WarnOkCancel, true, kWarningBox, 12, true, kResultOk, true},
        {"WarnOkCancel cancel", WarnOkCancel, true, kWarningBox, 12, true, kResultCancel, false},
        {"WarnOkCancelRaw", WarnOkCancelRaw, false, kWarningBox, 12, true, kResultOk, true},
        {"ConfirmOkCancel", ConfirmOkCancel, true, kConfirmationBox, 12, false, kResultOk, true},
        {"ConfirmOkCancel cancel", ConfirmOkCancel, true, kConfirmationBox, 12, false,
         kResultCancel, false},
        {"ConfirmOkCancelRaw", ConfirmOkCancelRaw, false, kConfirmationBox, 12, false, kResultOk,
         true},
    };
    // The leading character 3 tells the two paths apart: converting functions drop it and change
    // the code page, raw ones keep each byte.
    constexpr std::string_view kStored = "\x03Smazat doklad č. 5?"_kam;
    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh script for each case starts the box list and the beep count at zero, and a
        // leftover answer cannot reach the next case.
        MessageBoxScript script;
        script.Answer(c.answer);
        EXPECT_EQ(c.call(kStored), c.expected);
        ASSERT_EQ(script.Boxes().size(), 1u);
        const MessageBoxRequest& box = script.Boxes()[0];
        EXPECT_FALSE(box.platformDialog);
        EXPECT_EQ(box.text, c.converts ? "Smazat doklad č. 5?"_win.str() : std::string(kStored));
        EXPECT_EQ(box.type, c.type);
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.helpContext, 0);
        EXPECT_EQ(script.Beeps(), c.beeps ? 1 : 0);
        if (c.beeps) {
            EXPECT_EQ(script.LastBeepHz(), 492u);
            EXPECT_EQ(script.LastBeepMs(), 300u);
        }
    }
}

TEST_F(MessageBoxTest, CaptionsByTypeAreInTheScreenCodePage) {
    const std::string_view captions[] = {"Varování"_win, "Chyba"_win, "Informace"_win,
                                         "Potvrzení"_win};
    for (std::uint8_t type = 0; type < 4; ++type) {
        MessageBoxCz("text", type, kButtonOk, 77);
        EXPECT_EQ(script_.Boxes().back().caption, captions[type]);
        EXPECT_EQ(script_.Boxes().back().helpContext, 77);
    }
    // A Kamenický screen: captions, buttons and converted texts follow it.
    ScreenCodePage = 0;
    // With the screen in the stored text's own code page, the conversion leaves the letters as
    // they were.
    ShowErrorBox("Účet nenalezen"_kam);
    EXPECT_EQ(script_.Boxes().back().caption, "Chyba"_kam.str());
    EXPECT_EQ(script_.Boxes().back().text, "Účet nenalezen"_kam.str());
    EXPECT_EQ(script_.Boxes().back().row.at(0).caption, "V &pořádku"_kam.str());
    // An unknown type has no caption but still shows its text.
    MessageBoxCz("text", 9, kButtonOk, 0);
    EXPECT_EQ(script_.Boxes().back().caption, "");
}

TEST_F(MessageBoxTest, NoBeepFlagSilencesTheProgramBoxButNotTheLibraryCopy) {
    NoBeepFlag = 1;
    ShowErrorBox("a");
    WarnOkCancel("b");
    EXPECT_EQ(script_.Beeps(), 0);
    // NoBeepFlag is still 1 here: LibShowErrorBox calls Beep directly instead of going through
    // ErrorBeep.
    LibShowErrorBox("c");
    EXPECT_EQ(script_.Beeps(), 1);
}

TEST_F(MessageBoxTest, WindowScaleReachesTheProgramBoxesButNotTheLibraryCopy) {
    ScaleBy = 150;
    std::string value;
    MessageBoxCz("a", kInformationBox, kButtonOk, 0);
    LibMessageBox("b", kInformationBox, kButtonOk, 0);
    InputTextBox("c", "d", value, 10, 0);
    EXPECT_EQ(script_.Boxes().at(0).scalePercent, 150);
    EXPECT_EQ(script_.Boxes().at(1).scalePercent, 100);
    EXPECT_EQ(script_.InputBoxes().at(0).scalePercent, 150);
}

TEST_F(MessageBoxTest, EnglishInterfaceUsesThePlatformDialogExceptInTheLibraryCopy) {
    UILanguage = 1;
    ScaleBy = 120;
    // Only the first box gets a scripted answer; the two error boxes below take the Esc answer,
    // which their functions ignore.
    script_.Answer(kResultYes);
    EXPECT_TRUE(AskYesNo("Smazat?"_kam));
    // The literal is split after the 3 because a hex escape takes in every hex digit that follows
    // and would swallow the C of "Chyba".
    ShowErrorBox(
        "\x03"
        "Chyba čtení"_kam);
    const MessageBoxRequest& question = script_.Boxes().at(0);
    EXPECT_TRUE(question.platformDialog);
    EXPECT_EQ(question.buttons, kButtonsYesNo);
    EXPECT_EQ(question.type, kConfirmationBox);
    EXPECT_TRUE(question.row.empty());
    EXPECT_EQ(question.scalePercent, 100);
    EXPECT_EQ(script_.Boxes().at(1).text, "Chyba čtení"_win.str());
    EXPECT_EQ(script_.Beeps(), 1);

    LibShowErrorBox("Chyba"_win);
    const MessageBoxRequest& lib = script_.Boxes().at(2);
    EXPECT_FALSE(lib.platformDialog);
    EXPECT_EQ(lib.caption, "Chyba"_win.str());
    ASSERT_EQ(lib.row.size(), 1u);
    EXPECT_EQ(lib.row[0].caption, "V &pořádku"_win.str());
}

TEST_F(MessageBoxTest, FatalErrorShowsTheBoxThenEndsWithCodeOne) {
    // A catch is used here instead of EXPECT_THROW so that the exit code can be read.
    try {
        FatalError("\x03Soubor je poškozen"_kam);
        FAIL() << "FatalError returned";
    } catch (const ProgramEnded& end) {
        EXPECT_EQ(end.exitCode, 1);
    }
    // The box is on record although the exception left FatalError, which shows that the message
    // comes before the end.
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "Soubor je poškozen"_win.str());
    EXPECT_EQ(script_.Boxes()[0].type, kErrorBox);
    EXPECT_EQ(script_.Beeps(), 1);

    // The library copy shows its text as it stands.
    EXPECT_THROW(LibFatalError("\x03"
                               "Chyba"),
                 ProgramEnded);
    EXPECT_EQ(script_.Boxes().at(1).text,
              "\x03"
              "Chyba");
}

TEST_F(MessageBoxTest, IOErrorsNameTheFileAndTheErrorText) {
    ShowIOError("KVC01.DAT", 0);
    FatalIOError("KVC01.DAT", 0);  // returns: nothing happened
    EXPECT_TRUE(script_.Boxes().empty());

    ShowIOError("KVC01.DAT", 5);
    ASSERT_EQ(script_.Boxes().size(), 1u);
    EXPECT_EQ(script_.Boxes()[0].text, "KVC01.DAT:\r"_win.str() + "přístup odepřen"_win.str());

    EXPECT_THROW(FatalIOError("C:\\DATA\\KVC02.DAT", 2), ProgramEnded);
    EXPECT_EQ(script_.Boxes().at(1).text, "C:\\DATA\\KVC02.DAT:\rsoubor nenalezen");

    testing::TempDir dir;
    testing::WriteFileBytes(dir.File("CARDS.DAT"), std::string(1234, 'x'));
    EXPECT_THROW(FatalIOError(dir.File("CARDS.DAT"), 100), ProgramEnded);
    EXPECT_EQ(script_.Boxes().at(2).text,
              dir.File("CARDS.DAT") + ":\r" + "chyba diskového čtení"_win.str() + " delka=1234");
}

TEST_F(MessageBoxTest, InputBoxConvertsCaptionAndPromptAndReturnsTheEditedValue) {
    std::string value = "\x8d\x85";  // taken as it is, whatever the bytes
    script_.AnswerInput(kResultCancel, "upraveno");
    EXPECT_EQ(InputTextBox("Změna"_kam, "Číslo:"_kam, value, 20, 300), kResultCancel);
    EXPECT_EQ(value, "upraveno");  // cancelled after editing: the edit stays
    const InputBoxRequest& box = script_.InputBoxes().at(0);
    EXPECT_EQ(box.caption, "Změna"_win.str());
    EXPECT_EQ(box.prompt, "Číslo:"_win.str());
    // The same two bytes as went in: unlike caption and prompt, the value is not converted.
    EXPECT_EQ(box.value, "\x8d\x85");
    EXPECT_EQ(box.maxLength, 255);
    EXPECT_EQ(box.okCaption, "V &pořádku"_win.str());
    EXPECT_EQ(box.cancelCaption, "&Zrušit"_win.str());

    // value still holds "upraveno" here; valueSize 4 then cuts the ten-character answer to its
    // first four.
    script_.AnswerInput(kResultOk, "0123456789");
    EXPECT_EQ(InputTextBox("a", "b", value, 4, 0), kResultOk);
    EXPECT_EQ(value, "0123");  // cut to the value size

    UILanguage = 1;
    InputTextBox("a", "b", value, 4, 0);  // unanswered: Cancel, value unchanged
    EXPECT_EQ(value, "0123");
    // InputTextBox has no platform version: the English interface changes the two button captions
    // within the same kind of request.
    EXPECT_EQ(script_.InputBoxes().back().okCaption, "&OK");
    EXPECT_EQ(script_.InputBoxes().back().cancelCaption, "&Cancel");
}

TEST_F(MessageBoxTest, ScriptAnswersInTurnThenAsEsc) {
    script_.Answer(kResultYes).Answer(kResultNo);
    EXPECT_TRUE(AskYesNo("1"));
    EXPECT_FALSE(AskYesNo("2"));
    EXPECT_TRUE(ConfirmOkCancel("3") == false);  // unscripted: Esc gives Cancel
    EXPECT_EQ(script_.Results(), (std::vector<std::int16_t>{kResultYes, kResultNo, kResultCancel}));
    EXPECT_EQ(script_.Unanswered(), 0u);
}

// No fixture here: a MessageBoxScript would install hooks, and empty ones are what this tests.
TEST(MessageBoxHeadless, WithoutAWindowLayerNothingIsConfirmed) {
    // The old hooks are put back by hand at the end. EXPECT checks let the test run on after a
    // failure, so the restore is still reached.
    MessageBoxHook oldMessage = std::exchange(MessageBoxCalls.messageBox, {});
    InputBoxHook oldInput = std::exchange(MessageBoxCalls.inputBox, {});
    EXPECT_FALSE(AskYesNo("Smazat?"));
    EXPECT_FALSE(WarnOkCancel("Přepsat?"_kam));
    // Esc does not press a lone OK button, so the answer is kResultCancel, not kResultOk.
    EXPECT_EQ(MessageBoxCz("x", kInformationBox, kButtonOk, 0), kResultCancel);
    std::string value = "abc";
    EXPECT_EQ(InputTextBox("a", "b", value, 10, 0), kResultCancel);
    EXPECT_EQ(value, "abc");
    MessageBoxCalls.messageBox = std::move(oldMessage);
    MessageBoxCalls.inputBox = std::move(oldInput);
}

// A real second process: without a window layer the box goes to standard
// error; the child's own message hook tells the parent the text first.
KAVLEN_TEST_CHILD(FatalErrorChild) {
    // The child sets a message hook but no program-end hook, so FatalError goes on to std::exit.
    MessageBoxCalls.messageBox = [](const MessageBoxRequest& request) {
        testing::TellParent(request.text);
        return kResultOk;
    };
    FatalError(args.at(0));
}

KAVLEN_TEST_CHILD(LibFatalErrorChild) {
    LibFatalError(args.at(0));
}

TEST(MessageBoxProcess, FatalErrorEndsTheProgramWithExitCodeOne) {
    ChildProcess child("FatalErrorChild", {"Chyba v datech"});
    // The line from the child shows that the box came up before the end; the exit code alone would
    // not tell.
    EXPECT_EQ(child.ReadLine(), "Chyba v datech");
    EXPECT_EQ(child.Wait(), 1);

    // This child sends no line, so only its exit code is checked: the headless box must not hold
    // the process up waiting for an answer.
    ChildProcess lib("LibFatalErrorChild", {"bez okna"});
    EXPECT_EQ(lib.Wait(), 1);
}

}  // namespace
}  // namespace kavlen
