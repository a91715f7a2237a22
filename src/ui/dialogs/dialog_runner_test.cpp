/*
 * Drives the progress windows and the modal dialog runner through real widgets. The progress tests
 * share one global stack of windows: opening pushes, closing restores the window below, and the
 * fixture empties the stack after each test. The runner tests block inside the call that shows the
 * dialog, so what should happen on screen is registered with OnNextModal, or passed as a fill
 * function, beforehand. Results are then read from captured locals, because the dialog itself is
 * gone by that time.
 */
#include "ui/dialogs/dialog_runner.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <string>
#include <vector>

#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::OnNextModal;

class ProgressWindows : public ::testing::Test {
protected:
    void SetUp() override { InstallDialogServices(); }
    // A test may end with windows still open, on purpose or after a failure, so the whole stack is
    // closed here. The replaced call hooks are reset as well, or they would reach into the next
    // test.
    void TearDown() override {
        while (CurrentProgressWindow()) CloseProgressWindow();
        ProgressWindowCalls = {};
        StatusHintCalls.processMessages = {};
    }
    // Needs an open window: the current one is dereferenced without a check.
    static QString Caption() { return CurrentProgressWindow()->windowTitle(); }
};

TEST_F(ProgressWindows, NestedWindowsRestoreOneAnotherInOrder) {
    OpenProgressWindow("Třídění"_kam, 0, 100);
    TSlideBarDlg* outer = CurrentProgressWindow();
    OpenProgressWindow("Přepočet"_kam, 0, 10);
    OpenProgressWindow("Tisk"_kam, 0, 5);
    // The current window is not counted among the saved ones: three opened make two saved.
    EXPECT_EQ(SavedProgressWindowCount(), 2);
    EXPECT_TRUE(outer->isVisible()) << "an outer window stays visible underneath";
    SetProgressWindowPos(3);
    EXPECT_EQ(CurrentProgressWindow()->Bar->value(), 3);
    CloseProgressWindow();
    EXPECT_EQ(Caption(), ScreenToQString("Přepočet"_win));
    CloseProgressWindow();
    EXPECT_EQ(CurrentProgressWindow(), outer);
    EXPECT_EQ(Caption(), ScreenToQString("Třídění"_win));
    CloseProgressWindow();
    EXPECT_EQ(CurrentProgressWindow(), nullptr);
    EXPECT_EQ(SavedProgressWindowCount(), 0);
    CloseProgressWindow();  // nothing open: nothing happens
    SetProgressWindowPos(5);
    SetProgressWindowMax(9);
    EXPECT_FALSE(ProgressWindowCancelled());
}

TEST_F(ProgressWindows, ALongLoopMovesTheBarAsFarAsItGotAndToItsEnd) {
    OpenProgressWindow("Dlouhá práce"_kam, 0, 1000000);
    QProgressBar* bar = CurrentProgressWindow()->Bar;
    // The number of positions that share one pixel. For a bar 250 pixels wide it is 4000, so the
    // loop runs to 12000 and the bar must show more than 8000: it may lag, but by less than a
    // pixel.
    const int pixel = 1000000 / bar->width();
    for (int n = 1; n <= 3 * pixel; ++n) SetProgressWindowPos(n);
    EXPECT_GT(bar->value(), 2 * pixel);
    EXPECT_LE(bar->value(), 3 * pixel);
    // The end has to be shown exactly, with no lag allowed.
    SetProgressWindowPos(1000000);
    EXPECT_EQ(bar->value(), 1000000);
    SetProgressWindowPos(0);
    EXPECT_EQ(bar->value(), 0) << "back to the start";
}

TEST_F(ProgressWindows, AShortLoopDoesNotPaintTheBarAtEveryStep) {
    OpenProgressWindow("Krátká práce"_kam, 0, 200);
    QProgressBar* bar = CurrentProgressWindow()->Bar;
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            // Returning false lets the bar go on and paint itself; the filter only counts.
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    for (int n = 1; n <= 200; ++n) SetProgressWindowPos(n);
    EXPECT_EQ(bar->value(), 200);
    EXPECT_LT(counter.paints, 20) << "painted with the pumped events, not at every value";
    bar->removeEventFilter(&counter);
}

TEST_F(ProgressWindows, RangeRunsFromTheSmallerBound) {
    // With the bounds 10 and 5 both ends of the range become 5, and a later maximum of 50 opens it
    // upwards.
    OpenProgressWindow("Rozsah"_kam, 10, 5);
    EXPECT_EQ(CurrentProgressWindow()->Bar->minimum(), 5);
    EXPECT_EQ(CurrentProgressWindow()->Bar->maximum(), 5);
    SetProgressWindowMax(50);
    SetProgressWindowCaption("Jinak"_kam);
    EXPECT_EQ(CurrentProgressWindow()->Bar->maximum(), 50);
    EXPECT_EQ(Caption(), QStringLiteral("Jinak"));
}

TEST_F(ProgressWindows, EscStopsTheRunningLoop) {
    OpenProgressWindow("Dlouhá práce"_kam, 0, 100000);
    // The key only waits in the queue, which owns the event from here on. It takes effect when the
    // loop below lets events be processed.
    QCoreApplication::postEvent(CurrentProgressWindow(),
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    int done = 0;
    for (; done < 100000 && !ProgressWindowCancelled(); ++done) {
        SetProgressWindowPos(done);
        // The pause makes the loop last in real time: without a cancel, 100000 steps of 200
        // microseconds would take at least 20 seconds.
        QThread::usleep(200);
    }
    EXPECT_TRUE(ProgressWindowCancelled());
    EXPECT_LT(done, 100000);
    CloseProgressWindow();
    // The cancelled state ends with its window and does not carry over.
    EXPECT_FALSE(ProgressWindowCancelled());
}

TEST(DialogRunner, NoDialogIsCancel) {
    TDialogSet* none = nullptr;
    EXPECT_EQ(ExecuteDialog(none), kModalCancel);
}

TEST(DialogRunner, RunnerFreesTheDialogAfterItsEndProcs) {
    // Writes to a log that belongs to the test, since the order can be read only after the dialog
    // is deleted.
    struct Tracked : TDialogSet {
        explicit Tracked(std::vector<std::string>& log) : TDialogSet(nullptr, 0), log_(log) {}
        ~Tracked() override { log_.push_back("freed"); }
        void EndProcs() override { log_.push_back("EndProcs"); }
        std::vector<std::string>& log_;
    };
    std::vector<std::string> log;
    auto* dialog = new Tracked(log);
    // Registered before ExecuteDialog, which does not return until the dialog closes.
    OnNextModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(ExecuteDialog(dialog), kModalCancel);
    EXPECT_EQ(log, (std::vector<std::string>{"EndProcs", "freed"}));
}

TEST(DialogRunner, InformViewRunsItsFillAndFinish) {
    bool visibleWhileFilling = false;
    EXPECT_EQ(ShowInformView("Počítám"_kam,
                             [&](TInformView& view) { visibleWhileFilling = view.isVisible(); }),
              1);
    EXPECT_TRUE(visibleWhileFilling);
    auto* view = new TInformView(nullptr, "", nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("InformView"));
    view->FinishProc = [](TInformView&) -> std::int16_t { return 7; };
    // The pointer is passed by reference and comes back null, so the freed view cannot be used by
    // mistake. The result of FinishProc becomes the result of the run.
    EXPECT_EQ(RunInformView(view), 7);
    EXPECT_EQ(view, nullptr);
}

TEST(DialogRunner, ParameterTextsOneLabelEach) {
    int labels = 0;
    int width = 0;
    OnNextModal([&](QWidget* modal) {
        labels = static_cast<int>(modal->findChildren<QLabel*>().size());
        width = modal->width();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // The text is split at the semicolons: two closed parts and the 70 letters after the last one
    // give three labels.
    ShowFormParams("Sklad: 01001;Období: 12.2026;"_kam.str() + std::string(70, 'x'));
    EXPECT_EQ(labels, 3);
    EXPECT_GT(width, 461) << "the widest label widens the window";
}

}  // namespace
}  // namespace kavlen
