/*
 * Keeps a clickable label at the right end of a status bar by shrinking the panel before it and
 * watching that panel for later moves and resizes.
 */
#include "stock/status_panel_button.h"

#include <QEvent>
#include <QMouseEvent>

#include "ui/list_box_dialog.h"
#include "ui/screen_text.h"

namespace kavlen {

StatusPanelButton::StatusPanelButton(TListBoxDialog* window, std::string_view screenText, std::function<void()> onClick)
    : QLabel(ScreenToQString(screenText), window), before_(window->StatusPanel1), onClick_(std::move(onClick)) {
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    before_->installEventFilter(this);
    Place();
}

void StatusPanelButton::SetAlert(bool alert) {
    QPalette p = palette();
    p.setColor(QPalette::Window, alert ? QColor(Qt::white) : parentWidget()->palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText, alert ? QColor(Qt::red) : parentWidget()->palette().color(QPalette::WindowText));
    setPalette(p);
}

void StatusPanelButton::Place() {
    QLabel* before = before_;
    const int w = fontMetrics().horizontalAdvance(QStringLiteral("MM") + text() + QStringLiteral("MM"));
    const int right = parentWidget()->width();
    // The neighbour gets what the text leaves, but at least 20: in a window 400 wide, with x 0 and
    // a text width of 90, it gets 310 and the button the last 90.
    const int width = std::max(right - w - before->x(), 20);
    // The resize comes back through eventFilter into Place, which then finds the width right and
    // does not resize again.
    if (before->width() != width) before->resize(width, before->height());
    setGeometry(before->x() + width, before->y(), right - before->x() - width, before->height());
    raise();
}

void StatusPanelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onClick_) onClick_();
}

bool StatusPanelButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == before_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) Place();
    return false;
}

}  // namespace kavlen
