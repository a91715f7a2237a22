#pragma once
// TGraph: a pie chart drawn on any canvas (the chart window or the printer's
// page) in device pixels: slices with their numbers, a numbered legend,
// the bottom and left titles, and what a derived chart adds.
//
//     GraphSeriesList series{NewGraphSeries({NewGraphItem(13, 1, "A", 5), ...})};
//     auto chart = std::make_unique<TMyChart>(...);   // InitPie
//     ShowGraph(std::move(chart), series);            // chart_window.h
//
// Texts are held in the file code page and converted for the screen when
// drawn. "Arial CE" and "Courier New" resolve through the font
// substitution of the machine to its sans and mono faces.

#include <QColor>
#include <QFont>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;

namespace kavlen {

struct GraphItem {
    std::int16_t colour = 0;   // palette code of the slice
    std::int16_t colour2 = 0;  // carried, not drawn
    double value = 0;
    std::optional<std::string> label;  // file code page; none: not in the legend
};

struct GraphSeries {
    std::vector<GraphItem> items;
};
using GraphSeriesList = std::vector<GraphSeries>;

GraphItem NewGraphItem(std::int16_t colour, std::int16_t colour2, std::optional<std::string> label,
                       double value);
GraphSeries NewGraphSeries(std::vector<GraphItem> items);
void FreeGraphSeries(GraphSeriesList& series);

// The sixteen palette colours; a code outside 0..15 has none (black).
QColor GraphColor(int code);

struct GraphAxis {
    double minimum = 0;
    double maximum = 0;
    std::int32_t count = 0;
};

// The point where the ray of the angle (degrees counter-clockwise from the
// right, y downwards) meets the square around the circle.
struct GraphPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};
GraphPoint RadialPoint(int cx, int cy, int radius, int angle);

// One slice as drawn: angles in degrees, its number 1, 2, ...
struct DrawnSlice {
    int start = 0;
    int end = 0;
    int colour = 0;
};

class TGraph {
public:
    // Init; pie: InitPie.
    TGraph(std::string_view title, std::string_view bottomTitle, GraphAxis axis1,
           std::string_view leftTitle, GraphAxis axis2, bool pie);
    virtual ~TGraph();
    TGraph(const TGraph&) = delete;
    TGraph& operator=(const TGraph&) = delete;

    // DrawGraph: the area is left, top, width, height; outlines and texts
    // white on the screen, black on the printer.
    void Draw(QPainter& canvas, int left, int top, bool printing, int height, int width);

    virtual void DrawPrelude() {}
    void DrawPieSlices(const GraphSeriesList& series);
    virtual void GraphError(std::string_view /*storedMessage*/) {}
    void PieLayout();
    virtual void DrawExtra() {}
    virtual void AdjustLayout() {}

    // Font modes 0 .. 6: face, size, orientation and the alignment of
    // GraphTextOut; every mode measures "M".
    void SelectGraphFont(int mode);
    // The text (file code page) at x, y by the alignment of the font mode.
    void GraphTextOut(int x, int y, std::string_view storedText);
    void SetTextColour(int code);
    // 15 on the screen, 0 on the printer.
    int ForegroundCode() const { return Screen ? 15 : 0; }

    const GraphSeriesList* Series = nullptr;
    std::string ChartTitle;  // screen code page; the window caption
    QPainter* Canvas = nullptr;
    std::string Title;
    std::string BottomTitle;
    GraphAxis Axis1;
    GraphAxis Axis2;
    std::string LeftTitle;
    int ExtraTextColour = 15;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int LegendLeft = 0, LegendTop = 0;  // 0: computed
    int CharWidth = 0, CharHeight = 0;
    double LineSpacing = 1.0;
    int LongestLabel = 0;
    int BottomTitleWidth = 0;
    std::function<void(TGraph&)> AfterDraw;
    bool Screen = true;
    bool Pie = false;
    int NumberWidth = 1;
    int CentreX = 0, CentreY = 0;
    std::int16_t Radius = 0;
    double Total = 0;
    // The slices of the last drawing, in order.
    std::vector<DrawnSlice> Slices;

private:
    void DrawGraphTitles();
    void DrawSlice(const GraphItem& item, int start, int end, int number);
    void DrawGraphLegend(const GraphSeriesList& series, int count);

    int fontMode_ = 0;
    QColor textColour_;
};

}  // namespace kavlen
