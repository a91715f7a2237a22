#pragma once
// Helpers of the window tests: typing, waiting for a window, answering the
// next modal window, a main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string_view>

#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen::testing {

// The test that set up a wait; a wait outlives its test only as a no-op, so
// a window that never opened cannot have its answer run in a later test.
inline const ::testing::TestInfo* CurrentTestOfWait() {
    return ::testing::UnitTest::GetInstance()->current_test_info();
}

// Runs `act` on the next modal window once it is shown (within this test).
inline void OnNextModal(std::function<void(QWidget*)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), poll, test = CurrentTestOfWait()]() mutable {
        if (CurrentTestOfWait() != test) {
            *poll = nullptr;
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            auto run = std::move(act);
            *poll = nullptr;  // break the cycle
            run(modal);
        } else {
            QTimer::singleShot(5, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

// Runs `act` once a modal window of type W (and, when `objectName` is given,
// of that object name) is the active one (activated, its first field
// focused), within this test.
template <class W>
void OnNextModalOf(std::function<void(W*)> act, const QString& objectName = QString()) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act = std::move(act), poll, objectName, test = CurrentTestOfWait()]() mutable {
        if (CurrentTestOfWait() != test) {
            *poll = nullptr;
            return;
        }
        if (auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
            w && w->isVisible() && (objectName.isEmpty() || w->objectName() == objectName)) {
            auto run = std::move(act);
            *poll = nullptr;
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w);
            QTest::qWait(10);
            run(w);
        } else {
            QTimer::singleShot(5, *poll);
        }
    };
    QTimer::singleShot(0, *poll);
}

// Types the text (screen code page) key by key into the widget.
inline void TypeScreenText(QWidget* widget, std::string_view screenText) {
    for (QChar ch : ScreenToQString(screenText)) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Shows the window and makes it the active one.
inline bool ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// A shown main window at (40, 30) of the size given, for windows that place
// themselves over the main window; the hook is cleared again at the end.
struct MainWindowStandIn {
    MainWindowStandIn(int width, int height) {
        widget.setGeometry(40, 30, width, height);
        widget.show();
        MainWindowWidget = &widget;
    }
    ~MainWindowStandIn() { MainWindowWidget = nullptr; }
    QWidget widget;
};

}  // namespace kavlen::testing
