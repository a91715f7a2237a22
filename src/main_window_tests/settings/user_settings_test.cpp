// Settings the user makes from the main window, as the user meets them:
// the working period across two starts, the colours from the tool bar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "base/files/rda_locks.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box_script.h"
#include "base/storage/dbase_table.h"
#include "base/storage/rda_file.h"
#include "base/storage/std_file.h"
#include "codelists/own_lists/cashiers.h"
#include "codelists/own_lists/warehouses.h"
#include "core/config_test_fixture.h"
#include "core/period_state.h"
#include "core/program/station_files.h"
#include "core/semaphore_file.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/closing/working_period_choice.h"

namespace kavlen {
namespace {

// Changes two kinds of settings through the main window with key and mouse events and checks what
// the user then sees. The period test runs two main windows one after the other and sets the
// period in memory back between them, so the second can learn the choice only from what was
// stored. The colour test answers a pop-up and a dialog from a timer, since the test code itself
// is held up while they are open. Scripted answers are queued before the question they belong to
// comes up.
class UserSettingsWindowTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(1, false);
    }
    void TearDown() override { MainWindowFirmTest::TearDown(); }
};

TEST_F(UserSettingsWindowTest, APeriodChosenThroughTheMenuOpensAtTheNextStart) {
    // Starts from March 26, so the later choice of 11/2025 differs in both month and year.
    testing::WritePeriod(3, 26);
    MessageBoxScript script;
    {
        // The inner block destroys the first window before the second one is made.
        THlavni window;
        Start(window);
        script.Answer(kResultYes);  // "Použijte jen při mimořádných událostech..."
        testing::OnNextModal([](QWidget* modal) {
            auto* dialog = dynamic_cast<TEditObdobi*>(modal);
            if (!dialog) {
                ADD_FAILURE() << "no period dialog";
                // An unexpected modal window is closed here, since Dispatch would otherwise keep
                // waiting for it.
                QTest::keyClick(modal, Qt::Key_Escape);
                return;
            }
            modal->activateWindow();
            dialog->InpStr1->setFocus();
            // Selecting the old value makes the typed digits replace it instead of joining it.
            dialog->InpStr1->selectAll();
            testing::TypeScreenText(dialog->InpStr1, "11");
            QTest::keyClick(dialog->InpStr1, Qt::Key_Return);
            dialog->InpStr2->selectAll();
            testing::TypeScreenText(dialog->InpStr2, "2025");
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
            // A dialog still open after the last Enter was refused. Esc closes it so that the test
            // fails with a message and does not hang.
            if (modal->isVisible()) {
                ADD_FAILURE() << "the period was not confirmed";
                QTest::keyClick(modal, Qt::Key_Escape);
            }
        });
        window.Dispatch(409);
        EXPECT_EQ(WorkingPeriod.Month, 11);
        window.close();
        // Waits with the event loop running until the window is hidden; if that never happens, the
        // test stops before a second start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
    }
    // The next start: the same station asks about a second copy (this test
    // process still holds the station file) and opens the chosen period.
    script.Answer(kResultYes);
    // Undoes the choice in memory, so 11/2025 below can come only from the start itself.
    SetWorkingMonth(3);
    SetWorkingYear(26);
    THlavni again;
    Start(again);
    EXPECT_EQ(WorkingPeriod.Month, 11);
    EXPECT_EQ(WorkingPeriod.Year, 2025);
    EXPECT_EQ(again.MenuAction("Mesic")->menu()->actions().size(), 11);
}

TEST_F(UserSettingsWindowTest, TheColourPopUpNamesTheSettingsAndOneChoiceOpensOneCzechDialog) {
    testing::WritePeriod(3, 26);
    MessageBoxScript script;
    THlavni window;
    Start(window);
    ASSERT_TRUE(testing::ShowActive(&window));
    auto* button = window.findChild<QToolButton*>(QStringLiteral("BarvySB"));
    auto* popup = window.findChild<QMenu*>(QStringLiteral("ColorSBMenu"));
    ASSERT_TRUE(button && popup);
    QStringList captions;
    for (QAction* action : popup->actions()) captions << action->text();
    // List equality includes order, and the first entry matters: it is the one chosen below.
    EXPECT_EQ(captions, (QStringList{QString::fromUtf8("Barva pozadí seznamů"),
                                     QString::fromUtf8("Barva objektů TNote"),
                                     QString::fromUtf8("Barva položky v AKCI 1"),
                                     QString::fromUtf8("Barva položky v AKCI 2"),
                                     QString::fromUtf8("Barva položky v AKCI 3"),
                                     QString::fromUtf8("Barva položky v AKCI 4")}));

    // The pop-up's first item, then Esc in every colour dialog that opens.
    QStringList dialogs;
    QStringList labels;
    QTimer answer;
    answer.setInterval(10);
    // Each tick handles whatever is open at that moment: Enter on the pop-up's first item, or Esc
    // in a colour dialog. Every colour dialog met adds its title, so a second one would show as a
    // second entry.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        } else if (auto* colours = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            dialogs << colours->windowTitle();
            for (QLabel* label : colours->findChildren<QLabel*>()) labels << label->text();
            QTest::keyClick(colours, Qt::Key_Escape);
        }
    });
    // Must run before the click, as nothing else answers the pop-up that the click opens.
    answer.start();
    QTest::mouseClick(button, Qt::LeftButton);
    // Leaves time for about ten more ticks, so a further dialog opening late is still caught.
    QTest::qWait(100);
    answer.stop();
    EXPECT_EQ(dialogs, QStringList{QString::fromUtf8("Barva pozadí seznamů")});
    // Qt's own texts of the dialog in Czech ("&Basic colors" in English).
    EXPECT_TRUE(labels.contains(QCoreApplication::translate("QColorDialog", "&Basic colors")));
    // Without a translation translate() returns the English source text and the check above would
    // pass; this one fails in that case.
    EXPECT_FALSE(labels.contains(QStringLiteral("&Basic colors")))
        << labels.join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace kavlen
