#pragma once
// The window a dialog opens over. A dialog shown while a list window or
// another dialog of the program is in front stands over that window, not over
// the main window behind it: its parent while it is shown is the window that
// opened it, so that the window manager keeps it above that window (transient
// for it) and it never drops behind the main window.
//
// Only the parent a dialog got by default (none, or the main window) is
// lent; an owner given on purpose stays. The default owner comes back when
// the dialog hides, so a dialog kept for later never dies with a list window
// that once opened it, and nothing is freed twice.

#include <QPointer>
#include <QWidget>

namespace kavlen {

// The active modal window of the program, else its active window, else the
// main window; null when there is none.
QWidget* OpeningWindow();

class OpenerParent {
public:
    // Call before the dialog is shown (its setVisible(true)).
    void BeforeShow(QWidget& dialog);
    // Call after the dialog was hidden (its setVisible(false)).
    void AfterHide(QWidget& dialog);

private:
    QPointer<QWidget> owner_;
    bool borrowed_ = false;
};

}  // namespace kavlen
