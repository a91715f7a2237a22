/*
 * Picks the window manager's close message for one main window out of the X11 events and, while a
 * modal dialog runs, turns it into a queued close(). WatchCloseRequests looks up the two protocol
 * atoms and installs the filter; a later call replaces the former filter, so one window is watched
 * at a time. All other events go on to Qt.
 */
#include "shell/window_close_request.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <cstdlib>
#include <cstring>

namespace kavlen {
namespace {

// Asks only for an existing atom (the argument 1), so an unknown name gives XCB_ATOM_NONE, as a
// failed request does. The reply belongs to the caller and is freed here.
xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

class CloseRequestFilter : public QAbstractNativeEventFilter {
public:
    CloseRequestFilter(QWidget* main, xcb_atom_t protocols, xcb_atom_t deleteWindow)
        : main_(main), protocols_(protocols), deleteWindow_(deleteWindow) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (!main_ || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client, so it is masked off: 0xA1 becomes 33,
        // XCB_CLIENT_MESSAGE.
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->type != protocols_ ||
            client->data.data32[0] != deleteWindow_ ||
            client->window != static_cast<xcb_window_t>(main_->effectiveWinId()))
            return false;
        // Unblocked, Qt delivers the close itself.
        if (QApplication::activeModalWidget() == nullptr) return false;
        QPointer<QWidget> main = main_;
        // Queued, the close runs from the dialog's event loop after this filter has returned. The
        // QPointer copy covers a window destroyed in the meantime.
        QMetaObject::invokeMethod(
            main_,
            [main] {
                if (main) main->close();
            },
            Qt::QueuedConnection);
        return true;
    }

private:
    QPointer<QWidget> main_;
    xcb_atom_t protocols_, deleteWindow_;
};

}  // namespace

void WatchCloseRequests(QWidget* main) {
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    static CloseRequestFilter* filter = nullptr;
    if (filter) {
        // Installing does not hand the filter over to the application, so the static pointer keeps
        // it for removal and deletion here.
        qApp->removeNativeEventFilter(filter);
        delete filter;
    }
    filter = new CloseRequestFilter(main, InternAtom(connection, "WM_PROTOCOLS"),
                                    InternAtom(connection, "WM_DELETE_WINDOW"));
    qApp->installNativeEventFilter(filter);
}

}  // namespace kavlen
