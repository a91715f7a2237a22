#pragma once
// Scaling a window built with fixed geometry: every step is computed from
// the look the window had when it was first scaled, so that undoing a zoom
// (back to 100) restores the sizes exactly and leaves no rounding behind.

#include <QRect>
#include <map>
#include <string>
#include <vector>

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

// Grows the window (never shrinks it) so that every visible child lies
// inside it with the margin to the right and bottom; children that keep their
// distance from the right or bottom edge (the dialog buttons, a status bar)
// move with the edge and are left out of the measure.
void FitWindowToChildren(QWidget* window, int margin = 12);

// Widens a window (never beyond its screen's available width) so that the
// window manager shows its whole title beside the title bar's buttons
// instead of cutting it short. The main window does it for every window
// the program shows.
void FitWindowToTitle(QWidget* window);
// The width a window needs for its whole title.
int TitleWidthNeeded(const QWidget* window);

// Moves a window that leaves the screen's available area back into it
// (smaller than the area: shifted; larger: its top-left corner at the area's).
void KeepOnScreen(QWidget* window);

// What of a window is cut off: each visible child whose rectangle leaves its
// parent's (scrolled contents excepted), and the window's frame when it
// leaves the available area of its screen. One line each; empty when the
// window fits.
std::vector<std::string> LayoutFaults(const QWidget* window);

// What of a window covers itself: each pair of visible controls (captions,
// fields, choices, buttons) of one parent whose rectangles overlap, and each
// button whose caption is wider than the button. One line each; empty when
// every control stands clear of the others.
std::vector<std::string> OverlapFaults(const QWidget* window);

}  // namespace kavlen
