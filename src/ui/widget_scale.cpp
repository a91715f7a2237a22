/*
 * Zooms a window by multiplying recorded sizes and fonts, not the current ones. The first Apply
 * records the window and its descendants; children added later stay unscaled until Forget, after
 * which the next Apply takes the sizes of that moment as factor 1.
 */
#include "ui/widget_scale.h"

#include <QWidget>
#include <algorithm>

namespace kavlen {

void UnscaledLook::Apply(QWidget* window, double factor) {
    if (looks_.empty()) {
        looks_[window] = {window->geometry(), window->font().pointSizeF(), window->font().pixelSize(), true};
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // WA_SetFont is read before any scaling because setFont itself sets it; a child
            // without a font of its own inherits the scaled one.
            looks_[w] = {w->geometry(), w->font().pointSizeF(), w->font().pixelSize(), w->testAttribute(Qt::WA_SetFont)};
        }
    }
    auto scaled = [factor](int v) { return static_cast<int>(v * factor + 0.5); };
    for (auto& [w, look] : looks_) {
        if (look.ownFont && look.pointSize > 0) {
            QFont font = w->font();
            font.setPointSizeF(look.pointSize * factor);
            w->setFont(font);
        } else if (look.ownFont && look.pixelSize > 0) {
            // Fonts of the fixed designs are given in pixels.
            QFont font = w->font();
            font.setPixelSize(std::max(1, scaled(look.pixelSize)));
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
