// The window manager's close request reaches the main window while a modal
// dialog blocks it (Qt alone drops it there). Run under a real X server
// (Xvfb, started by the test) in a second process, whose window manager's
// part the process plays itself: it sends WM_DELETE_WINDOW to its own main
// window as a window manager does when the close button is clicked.

#include "shell/window_close_request.h"

#include <gtest/gtest.h>

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include "shell/x_server_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
    std::free(r);
    return atom;
}

// A main window watched for close requests, a modal dialog over it, and the
// close request sent as the window manager sends it: the main window gets its
// close while the dialog still runs (and closes the dialog, as the program's
// main window closes its windows in order).
KAVLEN_TEST_CHILD(CloseRequestUnderADialog) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return 2;
    struct Main : QWidget {
        QDialog* dialog = nullptr;
        bool closeReached = false;
        void closeEvent(QCloseEvent* event) override {
            closeReached = dialog && dialog->isVisible();
            if (dialog) dialog->reject();
            event->ignore();
        }
    } main;
    main.resize(400, 300);
    main.show();
    WatchCloseRequests(&main);
    QDialog dialog(&main);
    main.dialog = &dialog;
    QTimer::singleShot(200, [&] {
        xcb_connection_t* c = x11->connection();
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = static_cast<xcb_window_t>(main.winId());
        event.type = Atom(c, "WM_PROTOCOLS");
        event.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    });
    QTimer::singleShot(10000, &dialog, &QDialog::reject);  // no close came
    dialog.exec();
    testing::TellParent(main.closeReached ? "closed under the dialog" : "nothing");
    return 0;
}

TEST(WindowCloseRequestTest, TheCloseButtonReachesTheMainWindowWhileADialogRuns) {
    testing::XServer x;
    if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
    auto child = x.StartChild("CloseRequestUnderADialog");
    EXPECT_EQ(child->ReadLine(30000), "closed under the dialog");
    EXPECT_EQ(child->Wait(), 0);
}

}  // namespace
}  // namespace kavlen
