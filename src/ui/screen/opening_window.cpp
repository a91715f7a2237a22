#include "ui/screen/opening_window.h"

#include <QApplication>
#include <unordered_map>

#include "ui/screen/main_window_hooks.h"

namespace kavlen {

namespace {

// Per dialog shown: the window in front when it was shown and that
// window's focus widget then. When the dialog hides and no other window of
// the program took the keys, that window is made active again with its
// focus where it was: a window manager does not always hand it back, and
// the offscreen platform never does.
struct CameFrom {
    QPointer<QWidget> window;
    QPointer<QWidget> focus;
};
std::unordered_map<const QWidget*, CameFrom> gCameFrom;

void RememberWhereFrom(const QWidget& dialog, QWidget* opener) {
    CameFrom from;
    if (opener && opener != &dialog && opener->isVisible()) {
        from.window = opener;
        from.focus = QApplication::focusWidget();
        if (from.focus && from.focus->window() != opener) from.focus = nullptr;
    }
    gCameFrom[&dialog] = from;
}

void GiveKeysBack(const QWidget& dialog) {
    const auto found = gCameFrom.find(&dialog);
    if (found == gCameFrom.end()) return;
    const CameFrom from = found->second;
    gCameFrom.erase(found);
    QWidget* target =
        from.window && from.window->isVisible() ? from.window.data() : MainWindowWidget;
    // A modal window still open takes the keys before any window under it.
    if (QWidget* modal = QApplication::activeModalWidget();
        modal && modal != &dialog && modal->isVisible())
        target = modal->window();
    if (!target || !target->isVisible() || target == &dialog) return;
    // Another window that took the keys keeps them.
    if (QWidget* active = QApplication::activeWindow();
        active && active != &dialog && active->isVisible())
        return;
    target->activateWindow();
    if (from.focus && from.focus->window() == target && from.focus->isVisible() &&
        from.focus->isEnabled())
        from.focus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace

QWidget* OpeningWindow() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    return MainWindowWidget;
}

void OpenerParent::BeforeShow(QWidget& dialog) {
    if (borrowed_ || !dialog.isWindow() || dialog.isVisible()) return;
    QWidget* opener = OpeningWindow();
    if (opener && !dialog.isAncestorOf(opener))
        opener = opener->window();
    else
        opener = nullptr;
    RememberWhereFrom(dialog, opener);
    QWidget* parent = dialog.parentWidget();
    if (!opener || (parent && parent != MainWindowWidget)) return;
    if (opener == parent || opener == &dialog || !opener->isVisible()) return;
    owner_ = parent;
    borrowed_ = true;
    dialog.setParent(opener, dialog.windowFlags());
}

void OpenerParent::AfterHide(QWidget& dialog) {
    if (borrowed_) {
        borrowed_ = false;
        dialog.setParent(owner_.data(), dialog.windowFlags());
    }
    GiveKeysBack(dialog);
}

}  // namespace kavlen
