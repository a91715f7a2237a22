/*
 * Tests the number format of the free space, the layout of the file list and the behaviour of the
 * window. The window lives on the stack of ShowHeapStatus, so the handlers act on it while it is
 * open and copy out what is compared afterwards. The list tests rely on the name of the test
 * program, which is itself the first file listed.
 */
#include "shell/dialogs/program_files_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "base/files/program_values.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

TEST(FreeSpaceText, KibibytesReadAsMegabytesInTheProgramsNumberFormat) {
    // 80.7 million units of 1024 bytes are some 77 GiB, not 80 million MB.
    EXPECT_EQ(FreeSpaceText(80700948), "78 809,520");
    EXPECT_EQ(FreeSpaceText(2000000), "1 953,125");
    EXPECT_EQ(FreeSpaceText(1024), "1,000");
    EXPECT_EQ(FreeSpaceText(512), "0,500");
    // A negative amount reads as zero, not as a negative size.
    EXPECT_EQ(FreeSpaceText(-5), "0,000");
}

TEST(ProgramFilesList, OnlyTheProgramFileGivesOneLineWithoutCarriageReturn) {
    const std::string list = ProgramFilesList();
    EXPECT_EQ(list.find('\r'), std::string::npos);
    // The shortest possible line: name 12, size 9, two blanks, date 10, a blank and time 8,
    // together 42 characters.
    ASSERT_GE(list.size(), 12u + 9 + 2 + 10 + 1 + 8);
    // The program file's name (longer than 12, so not padded), then its size
    // right-aligned in 9 (a test program of 100 MB or more fills all 9).
    EXPECT_EQ(list.substr(0, 19), "shell_dialogs_tests");
    EXPECT_TRUE(list[19] == ' ' || (list[19] >= '1' && list[19] <= '9')) << list;
    // Counted from the end, since the long name shifts the columns: the last eight characters are
    // the time, the ninth from the end is the blank before it, and the sixth is the colon after
    // the hours.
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
        EXPECT_TRUE(heap->Labels[3]->text().endsWith(QStringLiteral(" B obsazeno")))
            << "counters carry their unit";
        EXPECT_TRUE(heap->Labels[0]->text().endsWith(QStringLiteral(" B")));
        ShowHeapStatus(nullptr);  // returns at once while the window is open
        // Reached only after the nested request has returned; a count of 1 shows that the handler
        // ran once, to this point.
        ++nested;
        QTest::mouseClick(heap->findChild<QPushButton*>(QStringLiteral("Moduly")), Qt::LeftButton);
        // Read after the click, which has already changed the title and filled the panel.
        caption = heap->windowTitle();
        panel = heap->Panel->toPlainText();
        heap->accept();
    });
    ShowHeapStatus(nullptr);
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(caption, QStringLiteral("Moduly programu"));
    EXPECT_TRUE(panel.startsWith(QStringLiteral("shell_dialogs_tests")));
}

TEST(HeapStatus, ModuleLinesDoNotWrapAndTheProgramDateIsCzech) {
    // The C locale would give dates with slashes; the window has to keep the program's own format
    // regardless of the environment.
    setenv("LC_ALL", "C", 1);
    bool fits = false;
    QString created;
    testing::OnNextModal([&](QWidget* window) {
        auto* heap = qobject_cast<THeapSts*>(window);
        ASSERT_NE(heap, nullptr);
        created = heap->Labels[11]->text();
        heap->ModulyClick();
        // Lets the layout give the panel its new width before it is measured.
        QCoreApplication::processEvents();
        // Each file is one line of the panel, shown whole.
        const QStringList lines = heap->Panel->toPlainText().split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, heap->Panel->fontMetrics().horizontalAdvance(line));
        // The viewport is the panel without frame and scroll bar; the document margin lies inside
        // it.
        fits = heap->Panel->lineWrapMode() == QPlainTextEdit::NoWrap &&
               heap->Panel->viewport()->width() >= widest;
        heap->accept();
    });
    ShowHeapStatus(nullptr);
    unsetenv("LC_ALL");
    EXPECT_TRUE(fits);
    // "Program vytvořen :  dd.mm.yyyy hh:mm:ss", not "12/14/26" of the C locale.
    const QString date = created.mid(created.indexOf(QStringLiteral(":  ")) + 3);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d$"))
            .match(date)
            .hasMatch())
        << date.toStdString();
}

}  // namespace
}  // namespace kavlen
