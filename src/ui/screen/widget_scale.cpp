/*
 * Scales a window of fixed geometry, fits its size and place to its contents, title and screen,
 * and describes in words what is cut off or overlaps. Only UnscaledLook keeps state: its first
 * Apply records the geometry and font of the window and its descendants, and later calls compute
 * from that record. The free functions keep nothing and measure the widgets as they stand, so they
 * belong after scaling and layout. Those concerned with the screen go through AvailableArea, and
 * both reports use IsScrolledContent and Describe.
 */
#include "ui/screen/widget_scale.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace kavlen {

// The record is taken on the first call, so that call must come while the window still has its
// designed look. Children created later are not in the map and keep their size. After Forget, the
// next call takes whatever size the window then has as the new base for factor 1.
void UnscaledLook::Apply(QWidget* window, double factor) {
    if (looks_.empty()) {
        // The window counts as having its own font even when it merely inherits one: its font must
        // be scaled for the children that inherit from it to follow.
        looks_[window] = {window->geometry(), window->font().pointSizeF(),
                          window->font().pixelSize(), true};
        for (QWidget* w : window->findChildren<QWidget*>()) {
            looks_[w] = {w->geometry(), w->font().pointSizeF(), w->font().pixelSize(),
                         w->testAttribute(Qt::WA_SetFont)};
        }
    }
    // Rounds to the nearest pixel: 22 at factor 0.75 gives 16.5, plus 0.5 is 17.
    auto scaled = [factor](int v) { return static_cast<int>(v * factor + 0.5); };
    for (auto& [w, look] : looks_) {
        // Qt reports -1 for the size unit a font was not given in, so at most one branch runs. A
        // child without its own font is left alone: it takes the scaled font from its parent, and
        // setting one here would detach it from that.
        if (look.ownFont && look.pointSize > 0) {
            QFont font = w->font();
            font.setPointSizeF(look.pointSize * factor);
            w->setFont(font);
        } else if (look.ownFont && look.pixelSize > 0) {
            // Fonts of the fixed designs are given in pixels.
            QFont font = w->font();
            // QFont accepts only pixel sizes above zero, hence the floor of 1.
            font.setPixelSize(std::max(1, scaled(look.pixelSize)));
            w->setFont(font);
        }
        // The window's x and y are its place on the screen, which scaling must not change, so it
        // is only resized. A child's x and y are relative to its parent; scaling them once per
        // widget is right at any depth.
        if (w == window) {
            w->resize(scaled(look.geometry.width()), scaled(look.geometry.height()));
        } else {
            w->setGeometry(scaled(look.geometry.x()), scaled(look.geometry.y()),
                           scaled(look.geometry.width()), scaled(look.geometry.height()));
        }
    }
}

namespace {

// Children that follow the right or bottom edge when the window grows.
bool FollowsAnEdge(const QWidget* child) {
    // The property counts as soon as it is set, whatever its value.
    return child->property("kavlenAnchor").isValid() ||
           qobject_cast<const QStatusBar*>(child) != nullptr;
}

// Gives for example "ProcE [132,10 48x22]"; a widget without an object name goes by its class
// name.
std::string Describe(const QWidget* w) {
    std::string name = w->objectName().toStdString();
    if (name.empty()) name = w->metaObject()->className();
    const QRect g = w->geometry();
    return name + " [" + std::to_string(g.x()) + "," + std::to_string(g.y()) + " " +
           std::to_string(g.width()) + "x" + std::to_string(g.height()) + "]";
}

// Inside the scrolled part of a scroll area: placed by the area, not by the window.
bool IsScrolledContent(const QWidget* w) {
    // The walk starts at the parent, so a scroll area itself is not scrolled content unless it
    // lies in another one. It ends at the nearest window.
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
    }
    return false;
}

// The screen without the space reserved by panels and task bars. The rectangle is invalid when
// there is no screen, so callers test isValid() before they use it.
QRect AvailableArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

void FitWindowToChildren(QWidget* window, int margin) {
    int right = 0;
    int bottom = 0;
    int below = 0;  // room the edge-bound children take at the bottom
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo also holds for children of a window not shown yet, so the fit can be made
        // before the first show.
        if (child->isWindow() || !child->isVisibleTo(window)) continue;
        if (FollowsAnEdge(child)) {
            // The room is counted from the child's top to the window's bottom: a button at y 168
            // in a window 202 high takes 34.
            below = std::max(below, window->height() - child->y());
            continue;
        }
        // QRect::right() is x + width - 1, so 1 is added to get the first free pixel; bottom()
        // likewise.
        right = std::max(right, child->geometry().right() + 1);
        bottom = std::max(bottom, child->geometry().bottom() + 1);
    }
    const int width = std::max(window->width(), right + margin);
    // With contents ending at 180, margin 12 and 34 for the edge-bound children, the height
    // becomes at least 226.
    const int height = std::max(window->height(), bottom + margin + below);
    if (width != window->width() || height != window->height()) window->resize(width, height);
}

int TitleWidthNeeded(const QWidget* window) {
    const QString title = window->windowTitle();
    if (title.isEmpty()) return 0;
    // Window managers draw the title in a bold face of the desktop font,
    // beside the icon and the buttons: about four title-bar squares.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // A title 200 wide with a bar of 24 needs 200 + 96 + 16 = 312. The floor of 20 keeps room for
    // the buttons when the style reports a low bar or none.
    return QFontMetrics(font).horizontalAdvance(title) + 4 * std::max(bar, 20) + 16;
}

void FitWindowToTitle(QWidget* window) {
    if (!window->isWindow()) return;
    int need = TitleWidthNeeded(window);
    const QRect area = AvailableArea(window);
    // The frame's side borders take screen width too, so they are subtracted before the cap is
    // applied.
    if (area.isValid())
        need = std::min(need, area.width() - (window->frameGeometry().width() - window->width()));
    if (need <= window->width()) return;
    // Equal limits mean a fixed width, which resize() could not exceed; setFixedWidth moves both
    // limits along.
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(need);
    else
        window->resize(need, window->height());
}

void KeepOnScreen(QWidget* window) {
    const QRect area = AvailableArea(window);
    if (!area.isValid()) return;
    const QRect frame = window->frameGeometry();
    QPoint shift(0, 0);
    // Right and bottom come first so that left and top win when the window is too large. In an
    // area from 0 to 1919, a frame from 100 to 2099 first gets -180, which would put its left edge
    // at -80, and then -100, which puts it at 0.
    if (frame.right() > area.right()) shift.rx() = area.right() - frame.right();
    if (frame.bottom() > area.bottom()) shift.ry() = area.bottom() - frame.bottom();
    if (frame.left() + shift.x() < area.left()) shift.rx() = area.left() - frame.left();
    if (frame.top() + shift.y() < area.top()) shift.ry() = area.top() - frame.top();
    if (!shift.isNull()) window->move(window->pos() + shift);
}

std::vector<std::string> LayoutFaults(const QWidget* window) {
    std::vector<std::string> faults;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || IsScrolledContent(w)) continue;
        const QWidget* parent = w->parentWidget();
        if (!QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
            faults.push_back(Describe(w) + " leaves " + Describe(parent));
        // A caption whose text does not fit its label.
        if (const auto* label = qobject_cast<const QLabel*>(w);
            label && !label->wordWrap() && !label->text().isEmpty()) {
            const QSize need = label->minimumSizeHint();
            // One pixel too few is tolerated in each direction. Wrapping labels are left out above
            // because their height depends on their width.
            if (need.width() > label->width() + 1 || need.height() > label->height() + 1)
                faults.push_back(Describe(w) + " cuts its text \"" + label->text().toStdString() +
                                 "\" (needs " + std::to_string(need.width()) + "x" +
                                 std::to_string(need.height()) + ")");
        }
    }
    const QRect area = AvailableArea(window);
    if (area.isValid() && !area.contains(window->frameGeometry())) {
        const QRect f = window->frameGeometry();
        faults.push_back(Describe(window) + " frame " + std::to_string(f.x()) + "," +
                         std::to_string(f.y()) + " " + std::to_string(f.width()) + "x" +
                         std::to_string(f.height()) + " leaves the screen " +
                         std::to_string(area.width()) + "x" + std::to_string(area.height()));
    }
    return faults;
}

namespace {

// The controls a user reads or clicks: they must not lie on each other.
bool IsControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w);
}

// What a control covers: a caption aligned left only as far as its text.
QRect Covered(const QWidget* w) {
    QRect r = w->geometry();
    // A left-aligned label at x 8, 120 wide with a text of 90, covers only 8 to 97, so a field may
    // begin over its empty rest. Other alignments count in full.
    if (const auto* label = qobject_cast<const QLabel*>(w);
        label && (label->alignment() & Qt::AlignHorizontal_Mask) == Qt::AlignLeft)
        r.setWidth(std::min(r.width(), label->sizeHint().width()));
    return r;
}

}  // namespace

std::vector<std::string> OverlapFaults(const QWidget* window) {
    std::vector<std::string> faults;
    std::vector<const QWidget*> controls;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || IsScrolledContent(w) || !IsControl(w))
            continue;
        // A combo box's own line edit is part of it.
        if (qobject_cast<const QComboBox*>(w->parentWidget())) continue;
        controls.push_back(w);
        if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
            QString caption = button->text();
            // The ampersand marks the shortcut letter and is not drawn, so it must not count in
            // the width.
            caption.remove(QLatin1Char('&'));
            const int need = button->fontMetrics().horizontalAdvance(caption) + 6;
            if (!caption.isEmpty() && need > button->width())
                faults.push_back(Describe(w) + " cuts its caption \"" + caption.toStdString() +
                                 "\" (needs " + std::to_string(need) + ")");
        }
    }
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const QWidget* a = controls[i];
            const QWidget* b = controls[j];
            // Geometries are relative to the parent, so only siblings can be compared.
            if (a->parentWidget() != b->parentWidget()) continue;
            const auto* la = qobject_cast<const QLabel*>(a);
            const auto* lb = qobject_cast<const QLabel*>(b);
            // An empty caption covers nothing.
            if ((la && la->text().isEmpty()) || (lb && lb->text().isEmpty())) continue;
            // Rectangles that merely touch do not intersect: one from 8 to 127 is clear of one
            // starting at 128.
            if (Covered(a).intersects(Covered(b)))
                faults.push_back(Describe(a) + " overlaps " + Describe(b));
        }
    }
    return faults;
}

}  // namespace kavlen
