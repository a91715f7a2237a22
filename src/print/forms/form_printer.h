#pragma once
// The graphic form printer: documents drawn on the current Windows printer
// (print/channel/windows_printer.h) as pictures, not as text lines. Every position and
// size is in tenths of a millimetre from the top-left corner of the printable
// area, x growing to the right and y downwards. The document printers build
// their forms in code at print time: free texts, lines, and lines of framed
// text cells (print/forms/form_lines.h).
//
// The form printer draws with the painter of the print channel's job: when the
// channel already prints on the Windows printer, the form printer joins its
// job, so one page can carry text lines of the channel and drawn form lines.
// Texts are in the screen code page.

#include <QColor>
#include <QFont>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/text/short_string.h"
#include "print/channel/print_channel.h"

class QPainter;

namespace kavlen {

// The font of a drawn text. Only ever held in memory and passed by value.
struct TFormFontDef {
    std::int32_t Height = 0;        // character cell height, 0.1 mm, internal leading included
    std::uint8_t Pitch = 0;         // 0 default, 1 variable, 2 fixed
    std::uint8_t Style = 0;         // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    std::int32_t CharSpacing = 0;   // extra space after every character, 0.1 mm
    ShortString<20> FaceName;       // empty: FormDefaultFace
    std::int32_t Colour = 0;        // RGB text colour ($BBGGRR as Windows keeps it)
    std::uint16_t ColourIndex = 0;  // 0 to 9 black, above 9 Colour
    std::uint8_t reserved = 0;
};

constexpr std::uint8_t kFontBold = 0x01;
constexpr std::uint8_t kFontItalic = 0x02;
constexpr std::uint8_t kFontUnderline = 0x04;
constexpr std::uint8_t kFontStrikeOut = 0x08;

TFormFontDef MakeFontDef(std::int32_t height, std::uint8_t style, std::uint8_t pitch,
                         std::string_view faceName);
TFormFontDef MakeArialFontDef(std::int32_t height, std::uint8_t style, std::uint8_t pitch);
TFormFontDef MakeNamedFontDef(std::int32_t height, std::uint8_t style, std::uint8_t pitch,
                              std::string_view faceName);

// Colours are Windows colour values: red in the low byte ($BBGGRR).
constexpr std::int32_t kColourWhite = 0xFFFFFF;
constexpr std::int32_t kColourBlack = 0;

// --- settings shared by every form printer (callers set them before drawing)
extern std::int32_t FormLeftInset;         // 10; Init resets it
extern std::int32_t FormRightInset;        // 10; Init resets it
extern std::int32_t FormVertInset;         // 10; Init resets it
extern std::int32_t FormCornerRadius;      // 30 at start; 0 after Init
extern bool FormColourPrinting;            // false; colours other than black print white
extern std::int32_t FormBackgroundColour;  // white; colour index 11; Init resets it
extern std::int32_t FormFillColour;        // white; colour index 10; Init resets it
extern std::int32_t FormCellFillColour;    // white; fill of filled cells printed as a line
extern std::string FormDefaultFace;        // "Arial CE"

// Text routines of the document printers.
// Drops the leading blanks of s and cuts off the text before the first sep
// together with the sep (all of s when there is none).
std::string ExtractToken(std::string& s, char sep);
// The integer of the text without blanks at both ends; 0 when not an integer.
std::int32_t TrimmedStrToInt(std::string_view s);

// The Qt font of a form font definition with its height in the painter's
// units (0.1 mm): cell height = ascent + descent, fallbacks for faces this
// machine lacks.
QFont FormQFont(const TFormFontDef& font);

// The painter of the current Windows printer's job, null while none runs.
QPainter* PrinterJobPainter();
// Puts the painter's transform back and hands it to the paint engine at once.
void RestoreTransform(QPainter& painter, const QTransform& transform);
// A Windows colour value ($BBGGRR) as Qt's colour.
QColor WindowsColour(std::int32_t colour);

struct TLineRectDef;

class TFormPrinter {
public:
    TFormPrinter() = default;
    TFormPrinter(const TFormPrinter&) = delete;
    TFormPrinter& operator=(const TFormPrinter&) = delete;
    // Leaves the job as it is: a printer that shares the channel's job leaves
    // its end to the channel; the others call Done.
    virtual ~TFormPrinter();

    // Resets the settings, names the job and prepares the first page
    // (StartPage); orientation 0 portrait, 1 landscape. Corner radius 0 after.
    void Init(std::string_view title, std::uint8_t orientation);
    // Ends the print job when the printer prints.
    virtual void Done();
    // Begins a job when none runs (else joins it, orientation unchanged), sets
    // the 0.1 mm mapping and reads the page geometry.
    virtual void StartPage(std::uint8_t orientation);

    void SelectFont(const TFormFontDef& font);
    void RestoreFont();
    void RestoreMapMode();
    // The painter, for callers that draw with Qt calls of their own (null
    // while no job runs).
    QPainter* CanvasHandle() const;

    void TextOut(std::int32_t x, std::int32_t y, std::string_view text);
    // Flags: 8 left (wins), 16 right, else centred on x; the box's bottom is y.
    void TextAt(std::int32_t x, std::int32_t y, std::string_view text, std::int32_t flags,
                const TFormFontDef& font);
    // Angle in tenths of a degree counter-clockwise; y is negative, its
    // magnitude the distance from the top (the device axis points up).
    void TextOutAngle(std::int32_t x, std::int32_t y, std::string_view text, std::int32_t angle);
    std::int16_t TextWidthOf(const TFormFontDef& font, std::string_view text);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    void SetPenWidth(std::uint16_t width);
    void RestorePenWidth();
    void FillRectColour(const PrintRect& rect, std::int32_t colour);
    std::int32_t ColourByIndex(std::int32_t index) const;
    std::int32_t PixelsToMmX(std::int32_t pixels) const;
    std::int32_t PixelsToMmY(std::int32_t pixels) const;

    // --- form lines (print/forms/form_lines.cpp)
    // Lays out the chain from (x, y), draws and frees it; y becomes the bottom
    // of the line, first becomes null.
    void PrintLineRects(std::int32_t x, std::int32_t& y, std::unique_ptr<TLineRectDef>& first);
    void DrawTextCell(const TFormFontDef& font, const PrintRect& rect, std::string_view text,
                      std::uint32_t flags);
    void DrawFrame(const PrintRect& rect, std::uint32_t flags);
    void DrawCharGrid(const TFormFontDef& font, const PrintRect& rect, std::string text,
                      std::uint16_t boxCount, std::int32_t boxWidth, std::int32_t boxHeight,
                      std::uint32_t flags);

    std::int32_t PhysicalWidth = 0, PhysicalHeight = 0;  // paper, device pixels
    std::int32_t PageWidthPx = 0, PageHeightPx = 0;      // printable area, device pixels
    std::int32_t PageWidth = 0, PageHeight = 0;          // printable area, 0.1 mm
    std::int32_t DpiX = 0, DpiY = 0;
    bool FlipY = false;
    std::int32_t MaxRight = 0;

private:
    struct SavedFont {
        QFont font;
        QColor textColour;
        std::int32_t charSpacing = 0;
    };
    QPainter* Painter() const { return PrinterJobPainter(); }
    // Draws a text into the box (0.1 mm) with Qt text flags; no frame.
    void DrawTextInBox(const PrintRect& box, std::string_view text, int qtFlags,
                       bool firstAmpersandLiteral);
    void SingleLineLayout(const PrintRect& rect, std::string_view text, std::uint32_t flags);
    void MultiLineLayout(const PrintRect& rect, std::string_view text, std::uint32_t flags);
    void RotatedLayout(const PrintRect& rect, std::string_view text);

    std::string title_;
    QTransform savedTransform_;
    bool mapped_ = false;
    QFont font_;  // the font of the last SelectFont (current font)
    QColor textColour_ = Qt::black;
    std::int32_t charSpacing_ = 0;
    std::vector<SavedFont> savedFonts_;
    std::uint16_t penWidth_ = 1;
    std::vector<std::uint16_t> savedPenWidths_;
    std::int32_t penX_ = 0, penY_ = 0;
};

}  // namespace kavlen
