/*
 * Lays out and paints the extra panels that share a status bar with the window's information
 * panel. Each instance finds its siblings through the parent, so one call to Place arranges the
 * whole row. Layout runs again when a panel's text changes and, through an event filter, when the
 * information panel moves or resizes. The raw text keeps the icon codes for width and painting,
 * while the label holds only the readable characters.
 */
#include "ui/status_panel_button.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/dialogs/edit_dialog.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

constexpr int kIconWidth = 10;
int panelsMade = 0;

bool IsIcon(char c) {
    // Without the cast, where char is signed, an accented letter such as 0xE1 would be negative
    // and count as an icon.
    return static_cast<unsigned char>(c) < 32;
}

}  // namespace

StatusPanelButton::StatusPanelButton(TListBoxDialog* window, std::string_view screenText,
                                     std::function<void()> onClick)
    : QLabel(window),
      before_(window->StatusPanel1),
      order_(++panelsMade),
      onClick_(std::move(onClick)) {
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    before_->installEventFilter(this);
    SetScreenText(screenText);
}

void StatusPanelButton::SetScreenText(std::string_view screenText) {
    text_ = std::string(screenText);
    std::string plain;
    for (char c : text_)
        if (!IsIcon(c)) plain += c;
    setText(ScreenToQString(plain));
    Place();
}

void StatusPanelButton::SetAlert(bool alert) {
    QPalette p = palette();
    p.setColor(QPalette::Window,
               alert ? QColor(Qt::white) : parentWidget()->palette().color(QPalette::Window));
    p.setColor(QPalette::WindowText,
               alert ? QColor(Qt::red) : parentWidget()->palette().color(QPalette::WindowText));
    setPalette(p);
}

int StatusPanelButton::PanelWidth() const {
    int icons = 0;
    for (char c : text_) icons += IsIcon(c) ? 1 : 0;
    return fontMetrics().horizontalAdvance(QStringLiteral("MM") + text() + QStringLiteral("MM")) +
           icons * kIconWidth;
}

void StatusPanelButton::Place() {
    QWidget* window = parentWidget();
    auto panels = window->findChildren<StatusPanelButton*>(Qt::FindDirectChildrenOnly);
    // raise() below moves a widget to the end of its parent's child list, so the order found here
    // changes between calls; order_ restores it.
    std::sort(panels.begin(), panels.end(),
              [](const StatusPanelButton* a, const StatusPanelButton* b) {
                  return a->order_ < b->order_;
              });
    // Works inwards from the right edge, newest first: in a window 600 wide, panels of 80 and 60
    // land at x 460 and 540, and an information panel at x 100 becomes 360 wide.
    int right = window->width();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        const int w = (*it)->PanelWidth();
        (*it)->setGeometry(right - w, before_->y(), w, before_->height());
        (*it)->raise();
        right -= w;
    }
    const int width = std::max(right - before_->x(), 20);
    // The resize comes back through eventFilter into Place; the nested call finds the width
    // already right and stops there.
    if (before_->width() != width) before_->resize(width, before_->height());
}

void StatusPanelButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onClick_) onClick_();
}

void StatusPanelButton::paintEvent(QPaintEvent* event) {
    bool icons = false;
    for (char c : text_) icons = icons || IsIcon(c);
    if (!icons) {
        QLabel::paintEvent(event);
        return;
    }
    // Only the frame is painted by the base, since QLabel would also draw the plain text beneath
    // the version with icons.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    DrawIconStatusPanel(
        painter,
        contentsRect().adjusted(fontMetrics().horizontalAdvance(QStringLiteral("M")), 0, 0, 0),
        text_);
}

bool StatusPanelButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == before_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        Place();
    return false;
}

}  // namespace kavlen
