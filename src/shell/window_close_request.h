#pragma once
// The window manager's close request for the main window while a dialog
// runs. Qt drops a close request for a window that a modal dialog blocks, so
// the user's click on the main window's close button would do nothing; it is
// taken here from the X11 event stream and passed on as a close of the main
// window, which then closes the open windows in order first.

class QWidget;

namespace kavlen {

// Watches for the close request of `main` (under X11 only; elsewhere nothing).
void WatchCloseRequests(QWidget* main);

}  // namespace kavlen
