// The window manager's close request reaches the main window while a modal
// dialog blocks it (Qt alone drops it there). Run under a real X server
// (Xvfb, started by the test) in a second process, whose window manager's
// part the process plays itself: it sends WM_DELETE_WINDOW to its own main
// window as a window manager does when the close button is clicked.

#include "app/shell/window_close_request.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "testing/child_process.h"

extern char** environ;

namespace kavlen {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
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
        xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(c);
    });
    QTimer::singleShot(10000, &dialog, &QDialog::reject);  // no close came
    dialog.exec();
    testing::TellParent(main.closeReached ? "closed under the dialog" : "nothing");
    return 0;
}

// Xvfb on a free display, ended at the end.
class XServer {
public:
    XServer() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        for (int n = 90 + getpid() % 50; n < 200 && display_.empty(); ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(socket) || std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            const std::string name = ":" + std::to_string(n);
            std::vector<std::string> args{"/usr/bin/Xvfb", name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
            for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::filesystem::exists(socket)) display_ = name;
            else Stop();
        }
    }
    ~XServer() { Stop(); }
    const std::string& Display() const { return display_; }

private:
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string display_;
};

TEST(WindowCloseRequestTest, TheCloseButtonReachesTheMainWindowWhileADialogRuns) {
    XServer x;
    if (x.Display().empty()) GTEST_SKIP() << "no Xvfb";
    const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", x.Display().c_str(), 1);
    // The keyboard library of the X platform reads its strings with strndup
    // past their end (a strict check's false alarm in a system library).
    setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "strict_string_checks=0").c_str(), 1);
    testing::ChildProcess child("CloseRequestUnderADialog");
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    if (display.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(child.ReadLine(30000), "closed under the dialog");
    EXPECT_EQ(child.Wait(), 0);
}

}  // namespace
}  // namespace kavlen
