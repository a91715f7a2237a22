#pragma once
// Scaling a window built with fixed geometry: every step is computed from
// the look the window had when it was first scaled, so that undoing a zoom
// (back to 100) restores the sizes exactly and leaves no rounding behind.

#include <QRect>
#include <map>

class QWidget;

namespace kavlen {

class UnscaledLook {
public:
    // Scales the window and every child by the factor from their first look.
    void Apply(QWidget* window, double factor);
    bool Taken() const { return !looks_.empty(); }
    // Forgets the first look (after the window changed its layout).
    void Forget() { looks_.clear(); }

private:
    struct Look {
        QRect geometry;
        qreal pointSize = 0;
        int pixelSize = -1;
        bool ownFont = false;
    };
    std::map<QWidget*, Look> looks_;
};

}  // namespace kavlen
