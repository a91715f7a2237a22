#include "ui/widget_scale.h"

#include <QWidget>

namespace kavlen {

void UnscaledLook::Apply(QWidget* window, double factor) {
    if (looks_.empty()) {
        looks_[window] = {window->geometry(), window->font().pointSizeF(), true};
        for (QWidget* w : window->findChildren<QWidget*>()) {
            looks_[w] = {w->geometry(), w->font().pointSizeF(), w->testAttribute(Qt::WA_SetFont)};
        }
    }
    auto scaled = [factor](int v) { return static_cast<int>(v * factor + 0.5); };
    for (auto& [w, look] : looks_) {
        if (look.ownFont && look.pointSize > 0) {
            QFont font = w->font();
            font.setPointSizeF(look.pointSize * factor);
            w->setFont(font);
        }
        if (w == window) {
            w->resize(scaled(look.geometry.width()), scaled(look.geometry.height()));
        } else {
            w->setGeometry(scaled(look.geometry.x()), scaled(look.geometry.y()), scaled(look.geometry.width()),
                           scaled(look.geometry.height()));
        }
    }
}

}  // namespace kavlen
