#pragma once
// The owner-drawn status-bar panel: the panel text (bytes in the screen code
// page) is cut at TAB characters into parts; part 0 starts at the left, part
// 1 is centred, part 2 is right-aligned, and within each part the pieces
// between "~" characters alternate between the font's colour and red
// ('Stav: ~CHYBA~ tisku' draws CHYBA in red).

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace kavlen {

// The edge width of a sunken panel, subtracted when a part is right-aligned.
inline constexpr int kStatusPanelEdge = 2;

struct StatusPiece {
    QString text;
    int x = 0;  // where the piece starts
    bool red = false;
};

// Where each piece of the panel text goes. `panelWidth` is the panel's width;
// the right-aligned part is placed against it counted from the status bar's
// left edge, as the panel's owner-draw handler always did.
std::vector<StatusPiece> LayoutStatusPanel(std::string_view screenText, const QRect& rect,
                                           int panelWidth, const QFontMetrics& metrics);
// Draws the panel text at the rectangle's top.
void DrawStatusPanel(QPainter& painter, const QRect& rect, int panelWidth,
                     std::string_view screenText);

// A status-bar panel that draws its text that way.
class StatusPanel : public QWidget {
public:
    explicit StatusPanel(QWidget* parent = nullptr);
    void SetText(std::string_view screenText);
    const std::string& Text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string text_;
};

}  // namespace kavlen
