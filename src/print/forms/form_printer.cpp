/*
 * Gives forms a drawing surface measured in 0.1 mm on top of the current printer job. Init or
 * StartPage begins the job if none is active and scales the painter; Done puts the old transform
 * back and ends the job. In between, texts, lines and fills look up the job's painter for each
 * call and draw nothing if there is none. Fonts and pen widths are kept on stacks, so a change
 * must be paired with its restore call. Colours and insets are globals shared with the callers.
 */
#include "print/forms/form_printer.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <map>

#include "base/text/text_routines.h"
#include "print/channel/windows_printer.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// Insets are in 0.1 mm. Init sets all three back to 10, so a form that wants other values must
// assign them after Init.
std::int32_t FormLeftInset = 10;
std::int32_t FormRightInset = 10;
std::int32_t FormVertInset = 10;
std::int32_t FormCornerRadius = 30;
// Init leaves this switch alone, as it does FormCellFillColour and FormDefaultFace, so their
// values carry over from one form to the next.
bool FormColourPrinting = false;
std::int32_t FormBackgroundColour = kColourWhite;
std::int32_t FormFillColour = kColourWhite;
std::int32_t FormCellFillColour = kColourWhite;
std::string FormDefaultFace = "Arial CE";

TFormFontDef MakeFontDef(std::int32_t height, std::uint8_t style, std::uint8_t pitch,
                         std::string_view faceName) {
    TFormFontDef font;
    font.Height = height;
    font.Style = style;
    font.Pitch = pitch;
    // Keeps at most 20 characters: "Liberation Sans Narrow" would be stored as "Liberation Sans
    // Narr".
    font.FaceName = faceName.substr(0, 20);
    return font;
}

TFormFontDef MakeArialFontDef(std::int32_t height, std::uint8_t style, std::uint8_t pitch) {
    return MakeFontDef(height, style, pitch, FormDefaultFace);
}

TFormFontDef MakeNamedFontDef(std::int32_t height, std::uint8_t style, std::uint8_t pitch,
                              std::string_view faceName) {
    TFormFontDef font = MakeArialFontDef(height, style, pitch);
    font.FaceName = faceName.substr(0, 20);
    return font;
}

// The string is passed by reference because the token is cut out of it; DrawCharGrid calls this
// repeatedly to step through a list.
std::string ExtractToken(std::string& s, char sep) {
    return CutTokenAnsi(s, sep);
}

std::int32_t TrimmedStrToInt(std::string_view s) {
    return TextToInt(StripChar('B', ' ', s));
}

// Red is in the lowest byte and blue in the third: 0xC08040 gives red 0x40, green 0x80 and blue
// 0xC0.
QColor WindowsColour(std::int32_t colour) {
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Checks the job before touching the printer and returns null when no job is active or the printer
// has no engine. The drawing methods rely on that null to skip their work.
QPainter* PrinterJobPainter() {
    if (!CurrentPrinterDevice().JobActive()) return nullptr;
    QPaintEngine* engine = CurrentQPrinter().paintEngine();
    return engine != nullptr ? engine->painter() : nullptr;
}

namespace {

bool ContainsNoCase(const std::string& text, std::string_view part) {
    return UpperStr(text).find(UpperStr(part)) != std::string::npos;
}

// The faces asked for, then what this machine has in their place: the Central
// European variants ("Arial CE") are the plain faces with Czech letters, and
// the metric-compatible Liberation faces stand in for the Windows ones.
QStringList FaceFallbacks(const std::string& face, std::uint8_t pitch, QFont::StyleHint& hint) {
    QStringList faces{ScreenToQString(face)};
    std::string plain = face;
    // The length test keeps the substr in range and leaves at least one character of the name
    // after the cut.
    if (plain.size() > 3 && UpperStr(plain.substr(plain.size() - 3)) == " CE") {
        plain.resize(plain.size() - 3);
        faces << ScreenToQString(plain);
    }
    if (pitch == 2 || ContainsNoCase(face, "Courier") || ContainsNoCase(face, "Mono")) {
        hint = QFont::TypeWriter;
        faces << QStringLiteral("Courier New") << QStringLiteral("Liberation Mono")
              << QStringLiteral("DejaVu Sans Mono") << QStringLiteral("monospace");
    } else if (ContainsNoCase(face, "Times") || ContainsNoCase(face, "Serif")) {
        hint = QFont::Serif;
        faces << QStringLiteral("Times New Roman") << QStringLiteral("Liberation Serif")
              << QStringLiteral("DejaVu Serif") << QStringLiteral("serif");
    } else {
        hint = QFont::SansSerif;
        faces << QStringLiteral("Arial") << QStringLiteral("Liberation Sans")
              << QStringLiteral("DejaVu Sans") << QStringLiteral("sans-serif");
    }
    return faces;
}

}  // namespace

void RestoreTransform(QPainter& painter, const QTransform& transform) {
    painter.setWorldTransform(transform);
    // The PDF engine takes a new transform only at the next drawing and keeps
    // it into the next job: hand it over now, or the next job's first texts
    // come out at our scale.
    if (QPaintEngine* engine = painter.paintEngine()) engine->syncState();
}

// Sizes are in pixels, but the painter is scaled so that one pixel is one form unit: a height of
// 35 comes out 3.5 mm high on any printer resolution.
QFont FormQFont(const TFormFontDef& def) {
    QFont font;
    QFont::StyleHint hint = QFont::AnyStyle;
    const std::string face = def.FaceName.Empty() ? FormDefaultFace : def.FaceName.Str();
    font.setFamilies(FaceFallbacks(face, def.Pitch, hint));
    font.setStyleHint(hint, QFont::PreferOutline);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (def.Pitch == 2) font.setFixedPitch(true);
    font.setWeight((def.Style & kFontBold) != 0 ? QFont::Bold : QFont::Normal);
    font.setItalic((def.Style & kFontItalic) != 0);
    font.setUnderline((def.Style & kFontUnderline) != 0);
    font.setStrikeOut((def.Style & kFontStrikeOut) != 0);
    // Turns off pair adjustments, so the gap between two letters does not depend on which letters
    // they are.
    font.setKerning(false);
    // The height asked for is the cell height (ascent + descent); the pixel
    // size of a Qt font is the em. The ratio is measured once per face and
    // style at a large size, where rounding does not spoil it.
    constexpr int kProbe = 1000;
    static std::map<std::string, qreal> cellPerEm;
    // Underline and strikeout are left out of the key because they do not change the height. The
    // zero characters keep the parts of the key apart.
    const std::string key = face + '\0' + std::to_string(def.Style & (kFontBold | kFontItalic)) +
                            '\0' + std::to_string(def.Pitch);
    auto known = cellPerEm.find(key);
    if (known == cellPerEm.end()) {
        font.setPixelSize(kProbe);
        const qreal cell = QFontMetricsF(font).height();
        known = cellPerEm.emplace(key, cell > 0 ? cell / kProbe : 1.0).first;
    }
    const int height = std::max(1, std::abs(def.Height));
    // With a measured ratio of 1.15, a height of 35 gives an em of 35 / 1.15 = 30.4, rounded to
    // 30. The lower limit of 1 is needed because Qt does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(height / known->second))));
    if (def.CharSpacing != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, def.CharSpacing);
    return font;
}

TFormPrinter::~TFormPrinter() = default;

QPainter* TFormPrinter::CanvasHandle() const {
    return Painter();
}

void TFormPrinter::Init(std::string_view title, std::uint8_t orientation) {
    FormLeftInset = 10;
    FormRightInset = 10;
    FormVertInset = 10;
    FormBackgroundColour = kColourWhite;
    FormFillColour = kColourWhite;
    FlipY = true;
    // Must be set before StartPage, which passes it to BeginJob.
    title_ = std::string(title);
    StartPage(orientation);
    FormCornerRadius = 0;
}

void TFormPrinter::Done() {
    // Needs the painter, which can be had only while the job is active, so it comes before EndJob.
    RestoreMapMode();
    PrinterDevice& device = CurrentPrinterDevice();
    if (device.JobActive()) device.EndJob();
}

// Starts a job if there is none, then sets up sizes, scale and pen. When a job is already running,
// the orientation is ignored.
void TFormPrinter::StartPage(std::uint8_t orientation) {
    PrinterDevice& device = CurrentPrinterDevice();
    if (!device.JobActive()) {
        SetPrinterOrientation(orientation == 1);
        if (device.BeginJob(title_) != 0) return;  // the job did not begin: nothing is drawn
    }
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    QPrinter& printer = CurrentQPrinter();
    // The resolution has to be known before the page size is converted below; with 0 the
    // conversions return 0.
    DpiX = printer.logicalDpiX();
    DpiY = printer.logicalDpiY();
    const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
    PhysicalWidth = paper.width();
    PhysicalHeight = paper.height();
    PageWidthPx = printer.width();
    PageHeightPx = printer.height();
    PageWidth = PixelsToMmX(PageWidthPx);
    PageHeight = PixelsToMmY(PageHeightPx);
    // Saved on the first call only. A later StartPage would otherwise save the form's own scale,
    // and RestoreMapMode would put that back.
    if (!mapped_) savedTransform_ = painter->worldTransform();
    mapped_ = true;
    // One logical unit per 0.1 mm from the top-left corner of the printable
    // area (the painter's origin on a printer). The vertical axis points down
    // here; FlipY tells that callers think of it as pointing up.
    painter->setWorldTransform(QTransform::fromScale(DpiX / 254.0, DpiY / 254.0));
    MaxRight = 0;
    if (FormColourPrinting) {
        PrintRect whole{0, 0, PixelsToMmX(PhysicalWidth), PixelsToMmY(PhysicalHeight)};
        // Comes after the scaling because the rectangle is given in form units. ColourByIndex(11)
        // is the background colour.
        FillRectColour(whole, ColourByIndex(11));
    }
    penWidth_ = 1;
}

// A second call does nothing. The flag is cleared even when the painter is already gone, so the
// next StartPage saves a fresh transform.
void TFormPrinter::RestoreMapMode() {
    if (!mapped_) return;
    if (QPainter* painter = Painter()) RestoreTransform(*painter, savedTransform_);
    mapped_ = false;
}

// Pushes the current font, colour and spacing for RestoreFont to bring back. Without colour
// printing the text colour is left as it was; with it, a ColourIndex up to 9 means black and
// higher ones take the definition's own colour.
void TFormPrinter::SelectFont(const TFormFontDef& def) {
    savedFonts_.push_back({font_, textColour_, charSpacing_});
    font_ = FormQFont(def);
    if (FormColourPrinting)
        textColour_ = def.ColourIndex > 9 ? WindowsColour(def.Colour) : QColor(Qt::black);
    charSpacing_ = def.CharSpacing;
    if (QPainter* painter = Painter()) painter->setFont(font_);
}

void TFormPrinter::RestoreFont() {
    if (savedFonts_.empty()) return;
    // Copied before the pop, which destroys the entry.
    SavedFont saved = savedFonts_.back();
    savedFonts_.pop_back();
    font_ = saved.font;
    if (FormColourPrinting) textColour_ = saved.textColour;
    charSpacing_ = saved.charSpacing;
    if (QPainter* painter = Painter()) painter->setFont(font_);
}

// Here y is the top of the text, while Qt places text by its baseline, so the ascent is added.
void TFormPrinter::TextOut(std::int32_t x, std::int32_t y, std::string_view text) {
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    painter->setFont(font_);
    painter->setPen(textColour_);
    painter->drawText(QPointF(x, y + QFontMetricsF(font_).ascent()), ScreenToQString(text));
}

// Here y is the bottom of the text and x its anchor. Flag 8 puts the left end at x and 16 the
// right end, the same bits as lrAlignLeft and lrAlignRight; with neither, the text is centred on
// x.
void TFormPrinter::TextAt(std::int32_t x, std::int32_t y, std::string_view text, std::int32_t flags,
                          const TFormFontDef& font) {
    SelectFont(font);
    const QFontMetricsF metrics(font_);
    const QString qtext = ScreenToQString(text);
    const auto width = static_cast<std::int32_t>(std::lround(metrics.horizontalAdvance(qtext)));
    const auto height = static_cast<std::int32_t>(std::lround(metrics.height()));
    std::int32_t left = x - width / 2;
    if ((flags & 8) != 0)
        left = x;
    else if ((flags & 16) != 0)
        left = x - width;
    if (QPainter* painter = Painter()) {
        painter->setPen(textColour_);
        painter->drawText(QRectF(left, y - height, width, height),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qtext);
    }
    RestoreFont();
}

void TFormPrinter::TextOutAngle(std::int32_t x, std::int32_t y, std::string_view text,
                                std::int32_t angle) {
    QPainter* painter = Painter();
    if (painter == nullptr) return;
    painter->save();
    painter->setFont(font_);
    painter->setPen(textColour_);
    // y is the upward device coordinate: -y is the distance from the top.
    painter->translate(x, -y);
    // The angle is in tenths of a degree and Qt turns clockwise for positive values: 900 becomes
    // -90 and the text reads upwards.
    painter->rotate(-angle / 10.0);  // counter-clockwise on the page
    painter->drawText(QPointF(0, QFontMetricsF(font_).ascent()), ScreenToQString(text));
    painter->restore();
}

// Measures with a font of its own, so neither the font stack nor a running job is involved. The
// result is in form units.
std::int16_t TFormPrinter::TextWidthOf(const TFormFontDef& font, std::string_view text) {
    return static_cast<std::int16_t>(
        std::lround(QFontMetricsF(FormQFont(font)).horizontalAdvance(ScreenToQString(text))));
}

void TFormPrinter::MoveTo(std::int32_t x, std::int32_t y) {
    penX_ = x;
    penY_ = y;
}

void TFormPrinter::LineTo(std::int32_t x, std::int32_t y) {
    QPainter* painter = Painter();
    if (painter != nullptr) {
        // A thick pen is drawn as that many hairlines side by side: offsets
        // 0, +1, -1, +2, -2 ... across the line.
        painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
        const bool horizontal = penY_ == y;
        std::int32_t offset = 0;
        for (std::int32_t i = 0; i < std::max<std::int32_t>(1, penWidth_); ++i) {
            // For a width of 4 the steps +1, -2, +3 give the offsets 0, 1, -1, 2. A horizontal
            // line is shifted up and down, any other line sideways.
            if (i > 0) offset += (i % 2 == 1 ? i : -i);
            const std::int32_t dx = horizontal ? 0 : offset, dy = horizontal ? offset : 0;
            painter->drawLine(QPointF(penX_ + dx, penY_ + dy), QPointF(x + dx, y + dy));
        }
    }
    // The position moves on even without a painter, so the next LineTo starts where this one
    // ended.
    penX_ = x;
    penY_ = y;
}

// Calls may be nested: DrawFrame sets its own width inside the caller's, and RestorePenWidth
// brings the caller's back.
void TFormPrinter::SetPenWidth(std::uint16_t width) {
    savedPenWidths_.push_back(penWidth_);
    penWidth_ = width;
}

void TFormPrinter::RestorePenWidth() {
    if (savedPenWidths_.empty()) return;
    penWidth_ = savedPenWidths_.back();
    savedPenWidths_.pop_back();
}

void TFormPrinter::FillRectColour(const PrintRect& rect, std::int32_t colour) {
    if (QPainter* painter = Painter())
        painter->fillRect(
            QRectF(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top),
            WindowsColour(colour));
}

// Up to 9 is black, 10 the current fill, anything higher the background. Without colour printing
// all but black turns white, so a grey fill leaves the cell white while a black one still prints.
std::int32_t TFormPrinter::ColourByIndex(std::int32_t index) const {
    std::int32_t colour = index <= 9    ? kColourBlack
                          : index == 10 ? FormFillColour
                                        : FormBackgroundColour;
    if (!FormColourPrinting && colour != kColourBlack) colour = kColourWhite;
    return colour;
}

// The result is in tenths of a millimetre: 600 pixels at 600 dpi give 254. Before StartPage has
// set a resolution it is 0.
std::int32_t TFormPrinter::PixelsToMmX(std::int32_t pixels) const {
    return DpiX > 0 ? static_cast<std::int32_t>(std::lround(pixels * 254.0 / DpiX)) : 0;
}

std::int32_t TFormPrinter::PixelsToMmY(std::int32_t pixels) const {
    return DpiY > 0 ? static_cast<std::int32_t>(std::lround(pixels * 254.0 / DpiY)) : 0;
}

}  // namespace kavlen
