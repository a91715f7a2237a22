// A dialog opens over the window in front of the program and gives its
// borrowed parent back when it hides, so that a dialog kept after the window
// that opened it is gone lives on (and is freed once).

#include "ui/screen/opening_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "ui/dialogs/dialog_set.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

TEST(OpeningWindowTest, AShownDialogStandsOverTheActiveWindowAndOutlivesIt) {
    testing::MainWindowStandIn main(600, 400);
    auto* list = new QDialog(&main.widget);
    ASSERT_TRUE(testing::ShowActive(list));
    EXPECT_EQ(OpeningWindow(), list);

    auto* kept = new TDialogSet(nullptr, 0);  // owned by the main window by default
    ASSERT_EQ(kept->parentWidget(), &main.widget);
    kept->show();
    EXPECT_EQ(kept->parentWidget(), list);
    EXPECT_TRUE(kept->isWindow());
    ASSERT_NE(kept->windowHandle(), nullptr);
    EXPECT_EQ(kept->windowHandle()->transientParent(), list->windowHandle());
    // A window transient for the active one counts as active at once; the
    // keyboard comes to it once its activation is through.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == kept; }, 5000))
        << "the dialog takes the keyboard";
    kept->hide();
    EXPECT_EQ(kept->parentWidget(), &main.widget) << "the owner is back";

    // An owner given on purpose stays.
    auto* owned = new TEParent(list);
    owned->show();
    EXPECT_EQ(owned->parentWidget(), list);
    owned->hide();

    QPointer<TDialogSet> alive = kept;
    delete list;
    EXPECT_TRUE(alive) << "the kept dialog lives on without the window that opened it";
    delete kept;
}

}  // namespace
}  // namespace kavlen
