/*
 * Checks the figure format, the layout of the file list and the window itself. The list tests
 * count on the program file being named app_shell_tests and, for the single line, on none of the
 * fixed library names lying beside it.
 */
#include "app/shell/program_files_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "base/program_values.h"
#include "ui/ui_test_support.h"

namespace kavlen {
namespace {

TEST(FreeSpaceText, CommasBeforeTheLastThreeDigitsAndThousands) {
    EXPECT_EQ(FreeSpaceText(2000000), "2,000,000");
    EXPECT_EQ(FreeSpaceText(12345678), "12,345,678");
    EXPECT_EQ(FreeSpaceText(5000), "5,000");
    // Under a megabyte the figure still reads as megabytes.
    EXPECT_EQ(FreeSpaceText(999), "0,999");
    EXPECT_EQ(FreeSpaceText(5), "0,005");
}

TEST(ProgramFilesList, OnlyTheProgramFileGivesOneLineWithoutCarriageReturn) {
    const std::string list = ProgramFilesList();
    EXPECT_EQ(list.find('\r'), std::string::npos);
    // The shortest possible line: name 12, size 9, two blanks, date 10, a blank and time 8,
    // together 42 characters.
    ASSERT_GE(list.size(), 12u + 9 + 2 + 10 + 1 + 8);
    EXPECT_EQ(list.substr(0, 15), "app_shell_tests");  // a longer name is kept whole
    // Counted from the end, because the name's width varies: the time takes the last eight
    // characters, with a blank before it and its first colon sixth from the end.
    EXPECT_EQ(list[list.size() - 9], ' ');
    EXPECT_EQ(list[list.size() - 6], ':');
}

TEST(HeapStatus, ModulesButtonShowsTheListAndASecondRequestOpensNothing) {
    QString caption;
    QString panel;
    int nested = 0;
    testing::OnNextModal([&](QWidget* window) {
        auto* heap = qobject_cast<THeapSts*>(window);
        ASSERT_NE(heap, nullptr);
        EXPECT_TRUE(heap->Labels[0]->text().startsWith(QStringLiteral("TotalAddrSpace   : ")));
        EXPECT_TRUE(heap->Labels[10]->text().endsWith(QStringLiteral(" MB")));
        // Called from inside the open window's own loop; the counter shows that the call came
        // back.
        ShowHeapStatus(nullptr);  // returns at once while the window is open
        ++nested;
        QTest::mouseClick(heap->findChild<QPushButton*>(QStringLiteral("Moduly")), Qt::LeftButton);
        // Copied out before accept, because the window is a local of ShowHeapStatus and is gone
        // once that returns.
        caption = heap->windowTitle();
        panel = heap->Panel->toPlainText();
        heap->accept();
    });
    ShowHeapStatus(nullptr);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(caption, QStringLiteral("Moduly programu"));
    EXPECT_TRUE(panel.startsWith(QStringLiteral("app_shell_tests")));
}

}  // namespace
}  // namespace kavlen
