// Under a real window manager (openbox on Xvfb), a dialog opened from a list
// window stands over that list and over the main window, and stays so when
// the main window is clicked (raised): it never hides behind the main window.

#include <gtest/gtest.h>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "shell/x_server_test_support.h"
#include "testing/child_process.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/screen/main_window_hooks.h"

namespace kavlen {
namespace {

// The client windows from the bottom up, as the window manager stacks them.
std::vector<xcb_window_t> Stacking(xcb_connection_t* c) {
    const char* name = "_NET_CLIENT_LIST_STACKING";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    std::vector<xcb_window_t> windows;
    if (!atom) return windows;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr);
    std::free(atom);
    if (!reply) return windows;
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    windows.assign(ids, ids + xcb_get_property_value_length(reply) / 4);
    std::free(reply);
    return windows;
}

KAVLEN_TEST_CHILD(DialogOverItsListUnderAWindowManager) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return 2;
    QWidget main;
    main.setGeometry(0, 0, 800, 600);
    main.show();
    MainWindowWidget = &main;
    (void)QTest::qWaitForWindowExposed(&main);
    QDialog list(&main);
    list.setGeometry(100, 100, 400, 300);
    list.show();
    (void)QTest::qWaitForWindowExposed(&list);
    list.activateWindow();
    (void)QTest::qWaitFor([&] { return QApplication::activeWindow() == &list; }, 3000);
    auto* dialog =
        new TDialogSet(nullptr, 0);  // owned by the main window, as the program's dialogs
    dialog->setGeometry(150, 150, 300, 200);
    dialog->show();
    (void)QTest::qWaitForWindowExposed(dialog);
    QTest::qWait(300);
    // The user clicks the main window.
    main.raise();
    main.activateWindow();
    QTest::qWait(500);
    const auto order = Stacking(x11->connection());
    auto at = [&](QWidget& w) {
        auto found = std::find(order.begin(), order.end(), static_cast<xcb_window_t>(w.winId()));
        return found == order.end() ? -1 : static_cast<int>(found - order.begin());
    };
    const int m = at(main), l = at(list), d = at(*dialog);
    testing::TellParent(m >= 0 && l > m && d > l
                            ? "over"
                            : "main " + std::to_string(m) + " list " + std::to_string(l) +
                                  " dialog " + std::to_string(d));
    dialog->hide();
    delete dialog;
    MainWindowWidget = nullptr;
    return 0;
}

TEST(WindowStackingTest, ADialogStaysOverTheListThatOpenedItWhenTheMainWindowIsClicked) {
    testing::XServer x(true);
    if (x.Display().empty()) GTEST_SKIP() << "no Xvfb with openbox";
    auto child = x.StartChild("DialogOverItsListUnderAWindowManager");
    EXPECT_EQ(child->ReadLine(30000), "over");
    EXPECT_EQ(child->Wait(), 0);
}

}  // namespace
}  // namespace kavlen
