/*
 * Checks the colour table against a real file in a temporary directory, and the zoom dialog
 * through simulated keys and clicks. The fixture maps drive C: to that directory and resets the
 * colour tables before and after each test, since they are globals that would otherwise carry
 * over. Modal dialogs block their caller, so the answer is registered with OnNextModal before the
 * call that opens the dialog. Error boxes are collected by a MessageBoxScript and counted.
 */
#include "ui/screen/color_settings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "base/files/program_values.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/host_path.h"
#include "testing/crash_walk.h"
#include "testing/temp_dir.h"
#include "ui/screen/ui_test_support.h"
#include "ui/screen/zoom_dialog.h"

namespace kavlen {
namespace {

class ColorSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("KAVLEN_DRIVES", ("C=" + tmp_.Path()).c_str(), 1);
        // The map is reloaded after the variable is set, and again in TearDown after it is
        // removed, so that drive names follow the change.
        ReloadDriveMap();
        ProgramDirectory = "C:\\KAVLEN\\";
        ResetColorSettings();
    }
    void TearDown() override {
        ResetColorSettings();
        unsetenv("KAVLEN_DRIVES");
        ReloadDriveMap();
    }
    std::string ColorFile() const { return tmp_.File("KAVLEN/Kavlen.Col"); }

    testing::TempDir tmp_;
    MessageBoxScript boxes_;
};

TEST_F(ColorSettingsTest, WithoutAFileTheDefaultsHold) {
    EXPECT_EQ(ReadColorSetting(1), 0x808000u);  // teal
    EXPECT_EQ(LoadColorSetting(4), 0x0000ffu);  // red
    EXPECT_EQ(GetColorSetting(5), 0xff0000u);   // blue
    EXPECT_EQ(GetColorSetting(6), 0x008000u);   // green
    EXPECT_EQ(GetColorSetting(7), 0x00ffffu);   // yellow
    // Setting 3 is the system colour with index 17, hexadecimal 11, not a plain colour.
    EXPECT_EQ(GetColorSetting(3), 0x80000011u);
    EXPECT_EQ(WinColorToQColor(GetColorSetting(1)), QColor(0, 128, 128));
    EXPECT_EQ(WinColorToQColor(0x80000011u),
              QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_TRUE(std::filesystem::is_directory(tmp_.File("KAVLEN")));  // made before the read
    EXPECT_FALSE(std::filesystem::exists(ColorFile()));
}

TEST_F(ColorSettingsTest, AChosenColourWritesTheWholeTableAndReloads) {
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Barva pozadí seznamů"));
        dialog->setCurrentColor(QColor(10, 20, 30));
        dialog->accept();
    });
    EditColorSetting(1);
    const std::string bytes = testing::ReadFileBytes(ColorFile());
    ASSERT_EQ(bytes.size(), 80u);
    // Red 10, green 20 and blue 30 are the bytes 0a, 14 and 1e, followed by a zero top byte.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x0a\x14\x1e\x00", 4));
    EXPECT_EQ(bytes.substr(8, 4), std::string("\x11\x00\x00\x80", 4));  // setting 3 kept
    // Setting 8 starts at offset 4 * 7 = 28, and the 13 settings from there to 20 take 52 bytes.
    EXPECT_EQ(bytes.substr(28, 52), std::string(52, '\0'));             // 8 to 20 kept

    // Both tables go back to defaults, so the values checked next can only come from the file.
    ResetColorSettings();
    EXPECT_EQ(ReadColorSetting(1), 0x1e140au);
    LoadColorSettings();
    for (int n = 1; n <= kColorSettings; ++n) {
        EXPECT_EQ(GetColorSetting(n), n == 1 ? 0x1e140au : DefaultColorTable()[n - 1]) << n;
    }

    // A cancelled dialog changes nothing.
    testing::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    EditColorSetting(1);
    EXPECT_EQ(testing::ReadFileBytes(ColorFile()), bytes);
}

TEST_F(ColorSettingsTest, AFailedWriteLeavesTheOldColoursOrTheNew) {
    std::filesystem::create_directories(tmp_.File("KAVLEN"));
    // A full 80 bytes, so the old file loads without an error; setting 1 is 0x000001 and the rest
    // are 0.
    std::string old(80, '\0');
    old[0] = '\x01';
    testing::ExpectFailedWritesLeaveOldOrNew(ColorFile(), old, [] {
        // Resetting and loading again makes the saved table start from the file's content, not
        // from what an earlier run of this lambda left in memory.
        ResetColorSettings();
        LoadColorSettings();
        SaveColorSetting(2, 0x123456u);
    });
}

TEST_F(ColorSettingsTest, AShortFileIsAnInputOutputErrorAndChangesNothing) {
    std::filesystem::create_directories(tmp_.File("KAVLEN"));
    testing::WriteFileBytes(ColorFile(), std::string(12, '\x01'));
    // Twelve bytes would cover settings 1 to 3, yet setting 1 must stay the default and not become
    // 0x01010101: a short file is not used in part.
    EXPECT_EQ(ReadColorSetting(1), 0x808000u);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_NE(boxes_.Boxes()[0].text.find("Kavlen.Col"), std::string::npos);
}

// Return applies the typed percentage to the dialog itself while it stays open.
TEST(ZoomDialog, PreviewScalesAndUndoesAndTheRangeIsChecked) {
    MessageBoxScript boxes;
    TZvetseni dialog(nullptr, 100);
    ASSERT_TRUE(testing::ShowActive(&dialog));
    const QSize original = dialog.size();
    const QRect field = dialog.ProcE->geometry();

    dialog.ProcE->selectAll();
    QTest::keyClicks(dialog.ProcE, QStringLiteral("150"));
    QTest::keyClick(dialog.ProcE, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.size(), QSize(original.width() * 3 / 2, original.height() * 3 / 2));
    EXPECT_EQ(dialog.ProcE->selectedText(), QStringLiteral("150"));

    dialog.ProcE->selectAll();
    QTest::keyClicks(dialog.ProcE, QStringLiteral("30"));
    // 30 lies below the lower limit of 50: one box appears, the focus returns to the field and the
    // size stays at 150 percent.
    QTest::keyClick(dialog.ProcE, Qt::Key_Return);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, PrepareBoxText("Hodnota musí být v intervalu: (50,300)"_kam));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.ProcE->hasFocus());
    EXPECT_EQ(dialog.size(), QSize(original.width() * 3 / 2, original.height() * 3 / 2));

    // OK with a number outside the range does not close.
    QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());

    dialog.ProcE->selectAll();
    QTest::keyClicks(dialog.ProcE, QStringLiteral("100"));
    QTest::keyClick(dialog.ProcE, Qt::Key_Return);
    // Going from 150 back to 100 must restore the exact size and field geometry, so no rounding
    // may build up between previews.
    EXPECT_EQ(dialog.size(), original);
    EXPECT_EQ(dialog.ProcE->geometry(), field);
}

TEST(ZoomDialog, AskScaleAnswersTheTypedPercentOnOk) {
    MessageBoxScript boxes;
    std::int16_t percent = 120;
    testing::OnNextModal([](QWidget* modal) {
        auto* dialog = static_cast<TZvetseni*>(modal);
        EXPECT_EQ(dialog->ProcE->text(), QStringLiteral("120"));
        dialog->ProcE->setText(QStringLiteral("250"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
    });
    // The variable passed in supplies the starting text, 120, and receives the typed 250 on OK.
    EXPECT_TRUE(AskScale(percent, 10107));
    EXPECT_EQ(percent, 250);

    testing::OnNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_FALSE(AskScale(percent, 10107));
    // Esc must leave the caller's value alone.
    EXPECT_EQ(percent, 250);
}

}  // namespace
}  // namespace kavlen
