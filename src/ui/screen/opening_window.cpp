#include "ui/screen/opening_window.h"

#include <QApplication>

#include "ui/screen/main_window_hooks.h"

namespace kavlen {

QWidget* OpeningWindow() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    return MainWindowWidget;
}

void OpenerParent::BeforeShow(QWidget& dialog) {
    if (borrowed_ || !dialog.isWindow() || dialog.isVisible()) return;
    QWidget* parent = dialog.parentWidget();
    if (parent && parent != MainWindowWidget) return;
    QWidget* opener = OpeningWindow();
    if (!opener || dialog.isAncestorOf(opener)) return;
    opener = opener->window();
    if (opener == parent || opener == &dialog || !opener->isVisible()) return;
    owner_ = parent;
    borrowed_ = true;
    dialog.setParent(opener, dialog.windowFlags());
}

void OpenerParent::AfterHide(QWidget& dialog) {
    if (!borrowed_) return;
    borrowed_ = false;
    dialog.setParent(owner_.data(), dialog.windowFlags());
}

}  // namespace kavlen
