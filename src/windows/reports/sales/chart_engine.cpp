// The pie-chart engine.

#include "windows/reports/sales/chart_engine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <numbers>

#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

// Round as the chart always did: halves to the even neighbour.
int RoundI(double value) {
    // nearbyint follows the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4. The cast checks no range, so the value has to fit an
    // int.
    return static_cast<int>(std::nearbyint(value));
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// Names the point of the text that GraphTextOut puts at its x, y: the left or the middle of the
// top edge, or the bottom right corner.
enum class TextAlign { TopLeft, TopCentre, BottomRight };

struct FontMode {
    bool sans;
    int points;
    bool rotated;
    TextAlign align;
};

// Modes 0, 1 and unknown numbers share the description of mode 6, so their texts are aligned by
// the top left corner. SelectGraphFont still treats modes below 2 differently.
FontMode ModeOf(int mode) {
    switch (mode) {
        case 2:
            return {true, 10, false, TextAlign::TopCentre};
        case 3:
            return {true, 10, false, TextAlign::BottomRight};
        case 4:
            return {true, 12, false, TextAlign::TopCentre};
        case 5:
            return {true, 12, true, TextAlign::TopCentre};
        case 6:
            return {false, 10, false, TextAlign::TopLeft};
        default:
            return {false, 10, false, TextAlign::TopLeft};
    }
}

// The families are listed in order of preference; the style hint steers the font matching when the
// machine has none of them.
QFont GraphFont(bool sans, int points) {
    QFont font;
    if (sans) {
        font.setFamilies({QStringLiteral("Arial CE"), QStringLiteral("Arial"),
                          QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                          QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    } else {
        font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                          QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    // The size is in points, so its pixel height depends on the device. That is why the metrics
    // are taken against the canvas's device.
    font.setPointSize(points);
    return font;
}

}  // namespace

// The label comes before the value here but after it in GraphItem, so the initialiser follows the
// order of the fields, not of the parameters.
GraphItem NewGraphItem(std::int16_t colour, std::int16_t colour2, std::optional<std::string> label,
                       double value) {
    return GraphItem{colour, colour2, value, std::move(label)};
}

GraphSeries NewGraphSeries(std::vector<GraphItem> items) {
    return GraphSeries{std::move(items)};
}

// Empties the list but leaves the list object in place. A chart whose Series still points at it
// then draws no slices, because DrawPieSlices returns on an empty list.
void FreeGraphSeries(GraphSeriesList& series) {
    series.clear();
}

QColor GraphColor(int code) {
    static constexpr std::array<std::array<int, 3>, 16> kPalette{{{0, 0, 0},
                                                                  {0, 0, 120},
                                                                  {0, 120, 0},
                                                                  {0, 100, 100},
                                                                  {120, 0, 0},
                                                                  {120, 0, 120},
                                                                  {80, 80, 50},
                                                                  {200, 200, 200},
                                                                  {100, 100, 100},
                                                                  {0, 0, 255},
                                                                  {0, 255, 0},
                                                                  {0, 255, 255},
                                                                  {255, 0, 0},
                                                                  {255, 0, 255},
                                                                  {255, 255, 0},
                                                                  {255, 255, 255}}};
    if (code < 0 || code > 15) return QColor(0, 0, 0);
    const auto& c = kPalette[static_cast<std::size_t>(code)];
    return QColor(c[0], c[1], c[2]);
}

// Takes angles 0 to 360. The square's side is chosen first, then the tangent of the distance to
// that side's middle gives the offset along it. That distance is at most 45 degrees, so the offset
// stays within the radius and the tangent never nears its pole. With radius 100, angle 30 gives
// (cx + 100, cy - 58) and angle 120 gives (cx - 58, cy - 100).
GraphPoint RadialPoint(int cx, int cy, int radius, int angle) {
    const auto t = [radius](int a) { return RoundI(std::tan(Radians(a)) * radius); };
    const int r = radius;
    if (angle <= 45) return {cx + r, angle == 0 ? cy : cy - t(angle)};
    if (angle <= 135)
        return {angle < 90 ? cx + t(90 - angle) : angle > 90 ? cx - t(angle - 90) : cx, cy - r};
    if (angle <= 225)
        return {cx - r, angle < 180 ? cy - t(180 - angle) : angle > 180 ? cy + t(angle - 180) : cy};
    if (angle <= 315)
        return {angle < 270 ? cx - t(270 - angle) : angle > 270 ? cx + t(angle - 270) : cx, cy + r};
    return {cx + r, angle < 360 ? cy + t(360 - angle) : cy};
}

TGraph::TGraph(std::string_view title, std::string_view bottomTitle, GraphAxis axis1,
               std::string_view leftTitle, GraphAxis axis2, bool pie)
    : ChartTitle(FileToScreen(title)),
      Title(title),
      BottomTitle(bottomTitle),
      Axis1(axis1),
      Axis2(axis2),
      LeftTitle(leftTitle),
      Pie(pie) {}

TGraph::~TGraph() = default;

// Remembers the colour for GraphTextOut, which sets its own pen from it, so a colour chosen
// without a canvas still counts later.
void TGraph::SetTextColour(int code) {
    textColour_ = GraphColor(code);
    if (Canvas != nullptr) Canvas->setPen(QPen(textColour_));
}

// Besides the font, the mode fixes the rotation and alignment that later GraphTextOut calls use,
// so it has to be selected before the text is drawn. Without a canvas just the mode is kept and
// the character sizes stay as they were.
void TGraph::SelectGraphFont(int mode) {
    fontMode_ = mode;
    const FontMode m = ModeOf(mode);
    const QFont font = GraphFont(m.sans, m.points);
    if (Canvas == nullptr) return;
    // Modes 0 and 1 leave the canvas's present font alone and just measure it.
    if (mode >= 2) Canvas->setFont(font);
    const QFontMetrics metrics(Canvas->font(), Canvas->device());
    CharWidth = metrics.horizontalAdvance(QLatin1Char('M'));
    CharHeight = metrics.height();
    // Mode 5 text runs vertically, so its line height lies along x and the advance of a letter
    // along y; the two measures trade places.
    if (mode == 5) std::swap(CharWidth, CharHeight);
}

// Measures the converted text itself for the alignment, not CharWidth, so proportional faces are
// centred and right-aligned correctly.
void TGraph::GraphTextOut(int x, int y, std::string_view storedText) {
    if (Canvas == nullptr) return;
    const QString text = ScreenToQString(FileToScreen(storedText));
    const QFontMetrics metrics(Canvas->font(), Canvas->device());
    const int width = metrics.horizontalAdvance(text);
    const FontMode m = ModeOf(fontMode_);
    QPainter& p = *Canvas;
    // Keeps the shifted origin, the rotation and the pen local to this call; without the matching
    // restore later drawing would be displaced.
    p.save();
    p.setPen(QPen(textColour_));
    p.translate(x, y);
    // The origin is already at x, y, so the text turns about that point. Negative angles are
    // counter-clockwise in Qt, which makes the text read upwards.
    if (m.rotated) p.rotate(-90);
    switch (m.align) {
        case TextAlign::TopLeft:
            // drawText takes the baseline, so adding the ascent puts the top of the line at y.
            p.drawText(0, metrics.ascent(), text);
            break;
        case TextAlign::TopCentre:
            p.drawText(-width / 2, metrics.ascent(), text);
            break;
        case TextAlign::BottomRight:
            // The baseline is lifted by the descent, so the lowest strokes end at y.
            p.drawText(-width, -metrics.descent(), text);
            break;
    }
    p.restore();
}

// Sets the whole geometry anew, because the titles change Bottom and Left during a drawing. Canvas
// still points at the caller's painter on return, so the caller has to clear it before that
// painter dies.
void TGraph::Draw(QPainter& canvas, int left, int top, bool printing, int height, int width) {
    Canvas = &canvas;
    // Has to precede the first ForegroundCode call, which picks white or black by it.
    Screen = !printing;
    Left = left;
    Top = top;
    Right = width;
    Bottom = height;
    // DrawSlice appends to this list, so it is emptied here to hold one drawing's slices.
    Slices.clear();
    SelectGraphFont(6);
    SetTextColour(ForegroundCode());
    canvas.setPen(QPen(GraphColor(ForegroundCode())));
    // The layout comes before the DrawPrelude, DrawExtra and AfterDraw hooks, so they find the
    // centre, radius and borders already set.
    PieLayout();
    DrawPrelude();
    if (Series != nullptr) DrawPieSlices(*Series);
    DrawExtra();
    if (AfterDraw) AfterDraw(*this);
}

// Centre and radius are taken before the titles use up space, so a title does not shrink the pie.
// With Top 10 and Bottom 710, CentreY is 370 and Radius 233. AdjustLayout runs between the two
// steps so that a derived chart can change the values before the titles are placed by them.
void TGraph::PieLayout() {
    CentreX = (Right - Left) / 2;
    CentreY = (Bottom - Top) / 2 + 20;
    Radius = static_cast<std::int16_t>((Bottom - Top) / 3);
    AdjustLayout();
    DrawGraphTitles();
}

void TGraph::DrawGraphTitles() {
    SelectGraphFont(6);
    BottomTitleWidth = LongestLabel * CharWidth;
    SelectGraphFont(4);
    if (!BottomTitle.empty()) {
        // Gives up 1.3 line heights for the title, 26 pixels at a CharHeight of 20; the legend is
        // later centred in what remains.
        Bottom -= RoundI(CharHeight * 1.3);
        if (Pie)
            GraphTextOut(Left + CentreX, Left + CentreY + Radius + (Bottom - Top) / 20,
                         BottomTitle);
        else
            GraphTextOut(Left + (Right - Left - BottomTitleWidth) / 2, Bottom, BottomTitle);
    }
    SelectGraphFont(5);
    if (!LeftTitle.empty()) {
        GraphTextOut(Left + 4, Top + (Bottom - Top) / 2, LeftTitle);
        Left += CharHeight;
    }
}

// Draws the first series of the list; further ones are ignored.
void TGraph::DrawPieSlices(const GraphSeriesList& series) {
    if (series.empty()) return;
    const std::vector<GraphItem>& items = series.front().items;
    double total = 0;
    for (const GraphItem& item : items) total += item.value;
    double running = 0;
    int start = 0, count = 0;
    // Every drawing measures the labels afresh: a window repainted many
    // times would otherwise widen its legend, and push the printed one left,
    // with every repaint.
    LongestLabel = 0;
    for (const GraphItem& item : items) {
        running += item.value;
        // The end angle comes from the running sum, not from the item's own share, so rounding
        // errors do not add up and neighbours share a border. Values 1, 2 and 4 end at 51, 154 and
        // 360. With a total of zero or less the first item takes the full circle.
        const int end = total > 0 ? RoundI(running / total * 360.0) : 360;
        ++count;
        DrawSlice(item, start, end, count);
        if (item.label) LongestLabel = std::max(LongestLabel, static_cast<int>(item.label->size()));
        // The circle is closed, so later items get no slice and do not enter count or
        // LongestLabel. Values 999 and 1 stop after the first, since 359.64 rounds to 360.
        if (end == 360) break;
        start = end;
    }
    NumberWidth = count >= 10 ? 2 : 1;
    // Room for the number and the ". " after it: a longest label of 10 among 12 slices gives 14.
    LongestLabel += NumberWidth + 2;
    DrawGraphLegend(series, count);
}

void TGraph::DrawSlice(const GraphItem& item, int start, int end, int number) {
    SelectGraphFont(6);
    QPainter& p = *Canvas;
    p.save();
    p.setPen(QPen(GraphColor(ForegroundCode())));
    p.setBrush(QBrush(GraphColor(item.colour), Qt::SolidPattern));
    const int cx = CentreX, cy = CentreY, r = Radius;
    // An item too small for a whole degree gets no segment, but its number is still drawn and its
    // slice recorded.
    if (start != end) {
        // The segment runs counter-clockwise between the rays through the two
        // radial points.
        const GraphPoint a = RadialPoint(cx, cy, r, start), b = RadialPoint(cx, cy, r, end);
        // Screen y grows downwards, so cy - y turns it round to give counter-clockwise angles.
        // atan2 answers in -180 to 180, hence the correction by 360 below.
        double from = std::atan2(static_cast<double>(cy - a.y), static_cast<double>(a.x - cx)) *
                      180.0 / std::numbers::pi;
        double to = std::atan2(static_cast<double>(cy - b.y), static_cast<double>(b.x - cx)) *
                    180.0 / std::numbers::pi;
        if (from < 0) from += 360;
        // A slice that ends at 360 has its end ray at 0. From 270 to 360 the angles are 270 and 0,
        // and adding 360 gives the sweep of 90.
        if (to <= from) to += 360;
        if (end - start >= 360) to = from + 360;
        const QRect box(cx - r, cy - r, 2 * r, 2 * r);
        // Qt takes the start and the sweep in sixteenths of a degree, so 90 degrees are 1440.
        p.drawPie(box, RoundI(from * 16), RoundI((to - from) * 16));
    }
    p.restore();
    Slices.push_back({start, end, item.colour});
    const std::string text = std::to_string(number).substr(0, 2);
    const int mid = (start + end) / 2;
    // The sine of mid + 90 is the cosine of mid, and its cosine is minus the sine. So mid 0 lies
    // at the right of the circle and mid 90 at its top.
    int x = cx + RoundI(std::sin(Radians(mid + 90)) * r);
    int y = cy + RoundI(std::cos(Radians(mid + 90)) * r);
    const int length = static_cast<int>(text.size());
    // The number is drawn from its top left corner, so it is moved up in the upper half and left
    // in the left half to stay outside the circle. From 271 on, and at 0, it already does.
    if (mid >= 1 && mid <= 90) {
        y -= CharHeight;
    } else if (mid >= 91 && mid <= 180) {
        x -= length * CharWidth;
        y -= CharHeight;
    } else if (mid >= 181 && mid <= 270) {
        x -= length * CharWidth;
    }
    SetTextColour(ForegroundCode());
    GraphTextOut(x, y, text);
}

void TGraph::DrawGraphLegend(const GraphSeriesList& series, int count) {
    SelectGraphFont(6);
    // Computed while still 0 and then kept for later drawings. Right 1000, LongestLabel 14 and
    // CharWidth 8 give 880.
    if (LegendLeft == 0) LegendLeft = Right - (LongestLabel + 1) * CharWidth;
    const int step = RoundI(LineSpacing * CharHeight);
    // Centres the lines between Top and Bottom: with 10 and 710, a step of 20 and 5 lines the
    // legend starts at 310.
    if (LegendTop == 0) LegendTop = Top + ((Bottom - Top) - step * count) / 2;
    int number = 0;
    for (const GraphItem& item : series.front().items) {
        ++number;
        SetTextColour(item.colour);
        // A pie's legend is in the foreground colour; the item's own colour remains for other
        // charts.
        if (Pie) SetTextColour(ForegroundCode());
        const std::string prefix = PadLeft(NumberWidth, std::to_string(number)) + ". ";
        if (item.label)
            GraphTextOut(LegendLeft, LegendTop, PadRight(LongestLabel, prefix + *item.label));
        // Moves on for an item without a label too, so its number is skipped and its line left
        // blank.
        LegendTop += step;
    }
}

}  // namespace kavlen
