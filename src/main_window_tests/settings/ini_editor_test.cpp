// The INI text editors through the main window: 497 "Úprava parametrů" on
// KAVLEN.INI behind the access code, ending the run through the normal close;
// "Kraje a okresy" on TARMEK.INI, which only "&Konec" saves.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "base/files/network_presence.h"
#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "core/semaphore_file.h"
#include "shell/dialogs/period_dialogs.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "testing/child_process.h"
#include "testing/temp_dir.h"
#include "ui/screen/ui_test_support.h"
#include "windows/tools/ini_text_editor.h"

namespace kavlen {
namespace {

// Another station's view: whether it would be alone in the network.
KAVLEN_TEST_CHILD(AloneStation) {
    // The child is a separate process with its own globals, so it has to be told which data
    // directory to look in.
    DataDirectory = args.at(0);
    // The hook is cleared before the question is asked, so a substitute function cannot give the
    // answer in place of AloneInNetwork.
    NetworkPresenceCalls.aloneInNetwork = nullptr;
    testing::TellParent(AloneInNetwork() ? "alone" : "not alone");
    return 0;
}

// Starts a fresh process for each question, so the answer reflects the files at that moment. It
// returns the child's line, "alone" or "not alone", and also expects a clean exit.
std::string OtherStationSees() {
    testing::ChildProcess other("AloneStation", {DataDirectory});
    std::string line = other.ReadLine();
    EXPECT_EQ(other.Wait(), 0);
    return line;
}

// Fixture for both editors: a written firm, and KAVLEN.INI read back as raw bytes, so that line
// ends and the final line break are part of each comparison.
class IniEditorEntryTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm();
    }
    std::string Ini() { return testing::ReadFileBytes(File("FIRMA/KAVLEN.INI")); }
};

TEST_F(IniEditorEntryTest, ProgramIniAsksTheCodeAsksBeforeOverwritingAndEndsTheRunCleanly) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // window starts. Binary mode keeps the line ends exactly as written.
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[Global]\r\nNet=Delay:3\r\n";
    THlavni window;
    Start(window);
    // The code depends on the date, so the test computes it the way the program does and keeps no
    // fixed one.
    const std::string code = AccessCodeForDate(TodayNum());
    {
        // A wrong code opens nothing.
        MessageBoxScript script;
        // "0000" serves as the wrong code unless it happens to be today's, when "1111" is used.
        // The second answer closes the refusal, the only entry in Boxes(): the input prompt is not
        // counted there.
        script.AnswerInput(kResultOk, code == "0000" ? "1111" : "0000").Answer(kResultOk);
        window.MenuAction("ModifINI")->trigger();
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find("kód"_win.str()), std::string::npos);
        EXPECT_TRUE(window.isVisible());
    }
    {
        // "No" to the overwrite question keeps the file and the run.
        const std::string before = Ini();
        MessageBoxScript script;
        // The answers are given in the order the program asks: first the code, then the overwrite
        // question.
        script.AnswerInput(kResultOk, code).Answer(kResultNo);
        testing::OnNextModalOf<TModifINIEdit>([](TModifINIEdit* d) {
            // The editor shows plain line feeds for the file's CR LF pairs.
            EXPECT_EQ(d->Memo->toPlainText(), QStringLiteral("[Global]\nNet=Delay:3\n"));
            d->Memo->setPlainText(QStringLiteral("[Global]\nZmena=1"));
            QTest::mouseClick(d->KonecButton, Qt::LeftButton);
        });
        window.MenuAction("ModifINI")->trigger();
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find("KAVLEN.INI"), std::string::npos);
        EXPECT_EQ(Ini(), before);
        EXPECT_TRUE(window.isVisible());
    }
    // Removed so that the next save has nothing to overwrite and the question does not come up.
    std::filesystem::remove(File("FIRMA/KAVLEN.INI"));
    EXPECT_EQ(OtherStationSees(), "not alone") << "this station holds the semaphore file";
    // A missing file is written without the question; then the warning and
    // the main window's own close.
    MessageBoxScript script;
    // This Ok answers the warning that the program will end. With the file gone there is no other
    // box, hence the count of 1 below.
    script.AnswerInput(kResultOk, code).Answer(kResultOk);
    testing::OnNextModalOf<TModifINIEdit>([](TModifINIEdit* d) {
        EXPECT_TRUE(d->Memo->toPlainText().isEmpty());
        d->Memo->setPlainText(QStringLiteral("[Global]\nNet=Delay:5"));
        QTest::mouseClick(d->KonecButton, Qt::LeftButton);
    });
    window.MenuAction("ModifINI")->trigger();
    // Saving puts CR LF back and ends the last line too: the text typed without a final line break
    // is stored with one.
    EXPECT_EQ(Ini(), "[Global]\r\nNet=Delay:5\r\n");
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_NE(script.Boxes()[0].text.find("ukon"), std::string::npos);
    // The window may still be closing when trigger() returns, so the test lets events run for up
    // to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000));
    // A fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(window.Trace.closeSteps.empty());
    EXPECT_EQ(window.Trace.closeSteps.back(), "DeleteWorkFolder");
    // The semaphore file must be released in this process first. Only then can the other station
    // find itself alone.
    EXPECT_FALSE(SemaphoreFileIsOpen());
    EXPECT_EQ(OtherStationSees(), "alone") << "the next start finds no station left behind";
}

TEST_F(IniEditorEntryTest, RegionsIniIsSavedOnKonecOnlyAndWithoutACode) {
    // Both files are on disk before the window starts, so the menu action is used in a run that
    // began with Tarmek=1.
    std::ofstream(File("FIRMA/KAVLEN.INI"), std::ios::binary) << "[Global]\r\nTarmek=1\r\n";
    std::ofstream(File("FIRMA/TARMEK.INI"), std::ios::binary) << "[Kraje]\r\nJC=Jihocesky\r\n";
    THlavni window;
    Start(window);
    const std::string before = testing::ReadFileBytes(File("FIRMA/TARMEK.INI"));
    // No message script is set up here: the editor opens straight from the menu, without the code
    // that KAVLEN.INI asks for.
    testing::OnNextModalOf<TModifINIEdit>([](TModifINIEdit* d) {
        EXPECT_EQ(d->Memo->toPlainText(), QStringLiteral("[Kraje]\nJC=Jihocesky\n"));
        d->Memo->setPlainText(QStringLiteral("[Kraje]"));
        QTest::mouseClick(d->CancelButton, Qt::LeftButton);
    });
    window.MenuAction("CiTarmek")->trigger();
    EXPECT_EQ(testing::ReadFileBytes(File("FIRMA/TARMEK.INI")), before);
    // A handler serves one window only, so the second opening needs its own. This time the same
    // kind of change is confirmed with KonecButton.
    testing::OnNextModalOf<TModifINIEdit>([](TModifINIEdit* d) {
        d->Memo->setPlainText(QStringLiteral("[Kraje]\nPH=Praha"));
        QTest::mouseClick(d->KonecButton, Qt::LeftButton);
    });
    window.MenuAction("CiTarmek")->trigger();
    EXPECT_EQ(testing::ReadFileBytes(File("FIRMA/TARMEK.INI")), "[Kraje]\r\nPH=Praha\r\n");
    // Saving this file does not end the run, unlike saving KAVLEN.INI.
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace kavlen
