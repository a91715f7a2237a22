#pragma once
// The print channel: the one print output of the process. It is either a
// Windows printer (here a QPrinter: a printer known to CUPS or a PDF file),
// on which text is drawn line by line in a fixed-pitch font, or a text
// channel: a parallel port ("LPT1:" to "LPT3:", "PRN:", mapped to a device or
// file by the station's port table, print/channel/printer_ports.h) or a disk file.
//
// Callers open the channel, choose a style, write text pieces, lines and page
// ends, draw rules and column separators, and close it. Texts are in the
// screen code page. On a port every character goes through the Czech handling
// of print/channel/czech_printer.h; on a disk file the bytes go out unconverted.
//
// Every write on a text channel is checked: a failure throws EInOutError,
// which ends the operation under way.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/messages/in_out_error.h"
#include "base/text/short_string.h"

namespace kavlen {

// --- styles: one set of bits for both kinds of output
constexpr std::uint16_t kStylePica = 0x0001;
constexpr std::uint16_t kStyleElite = 0x0002;
constexpr std::uint16_t kStyleCondensed = 0x0004;
constexpr std::uint16_t kStyleDouble = 0x0008;
constexpr std::uint16_t kStyleUser1 = 0x0010;
constexpr std::uint16_t kStyleUser2 = 0x0020;
constexpr std::uint16_t kStyleUser3 = 0x0040;
constexpr std::uint16_t kStyleCustomCount = 0x0080;
constexpr std::uint16_t kStyleBold = 0x0100;
constexpr std::uint16_t kStyleDraft = 0x0200;
constexpr std::uint16_t kStyleExplicitWidth = 0x0800;
constexpr std::uint16_t kStyleCondensedOff = 0x1000;
constexpr std::uint16_t kStyleDoubleOff = 0x2000;
constexpr std::uint16_t kStyleBoldOff = 0x4000;

// The set-up of a text printer: control strings sent as raw bytes, the page
// values and the flag of printers that print at most 132 characters a line.
struct PrinterSetupRecord {
    ShortString<60> Init;
    ShortString<40> Draft, Pica, Elite, Cond, NoCond, Double, NoDouble, Bold, NoBold;
    ShortString<40> User1, User2, User3;
    std::uint16_t pageWidth = 80;   // characters per line
    std::uint16_t pageLength = 64;  // lines per page
    std::uint16_t leftIndent = 0;   // characters
    std::uint8_t reserved[42] = {};
    bool MaxSize132 = false;
    std::string reservedText;  // up to 40 characters, carried through the file
};

// Calls f on each control string of a set-up record or of a stored set-up
// (the same names in both), in the record's order; with two set-ups, on the
// pairs of strings of the same name.
template <class Setup, class F>
void ForEachControlString(Setup& setup, F f) {
    f(setup.Init), f(setup.Draft), f(setup.Pica), f(setup.Elite), f(setup.Cond), f(setup.NoCond);
    f(setup.Double), f(setup.NoDouble), f(setup.Bold), f(setup.NoBold), f(setup.User1),
        f(setup.User2);
    f(setup.User3);
}
template <class To, class From, class F>
void ForEachControlString(To& to, From& from, F f) {
    f(to.Init, from.Init), f(to.Draft, from.Draft), f(to.Pica, from.Pica), f(to.Elite, from.Elite);
    f(to.Cond, from.Cond), f(to.NoCond, from.NoCond), f(to.Double, from.Double),
        f(to.NoDouble, from.NoDouble);
    f(to.Bold, from.Bold), f(to.NoBold, from.NoBold), f(to.User1, from.User1),
        f(to.User2, from.User2);
    f(to.User3, from.User3);
}

// The built-in set-up: reset, draft, pica, elite, condensed on/off, double
// width on/off, bold on/off of the Epson command set; 80 x 64, indent 0.
PrinterSetupRecord DefaultPrinterSetup();

// --- process-wide values of the channel
// Parallel ports offered by the print dialogs; the main window copies the
// program's LptPrinting setting here when it is created.
extern bool ParallelPortsOffered;
// Ports with a text printer: bits 0, 1, 2 = "LPT1:", "LPT2:", "LPT3:".
extern std::uint16_t ActivePorts;
// Page values: from the set-up on a text channel, recomputed by every style on
// a Windows printer.
extern std::uint16_t PageWidth;   // 80
extern std::uint16_t PageLength;  // 64
extern std::uint16_t LeftIndent;  // 0
// A face name (up to 40 characters) used instead of "Courier New CE" by the
// next styles on a Windows printer; empty at start.
extern std::string FontFaceOverride;
// Set once the start switch $P has opened the channel on its file: every
// report then goes to that file.
extern bool OutputForcedToStartFile;
// The start switch's file (program spelling); each report creates it anew.
extern std::string StartSwitchFile;

// --- opening and closing
// Results of opening besides 0 and the Windows error numbers: the station's
// port table maps no device to the port (the message is shown already), and
// the user cancelled the choice of an output file.
constexpr std::int32_t kPortNotMapped = -1;
constexpr std::int32_t kPrintJobCancelled = -2;
// Name: a Windows printer request (text after '*' is the job title), a port
// ("LPT1:" to "LPT3:", or anything beginning with one), or a full file name
// (second character ':'). 0, or the input/output error of a text channel
// that cannot be created.
std::int32_t OpenPrintOutput(std::string_view name);
// The same with the kind decided by the caller, not by the name's shape.
std::int32_t OpenPortOutput(std::string_view port);                // "LPT1:".. "PRN:"
std::int32_t OpenFileOutput(std::string_view fileName);            // program spelling
std::int32_t OpenWindowsPrinterOutput(std::string_view jobTitle);  // current printer
void ClosePrintOutput();
bool PrintOutputOpen();

// The kind of output a name asks for, as OpenPrintOutput decides it.
void SetOutputKind(std::string_view name);
bool IsGraphicPrinter();
// True on a Windows printer or when the text channel is "PRN:" or "LPT1:" to "LPT3:".
bool OutputIsPrinterPort();

// Runs the start switch: a parameter "$P" or "$P:file" (either case of P)
// opens the channel on that file, or on the program file's name with ".PRN".
void ApplyPrintStartSwitch(int argc, const char* const* argv, std::string_view programFile);

// --- the set-up
void GetPrinterSetup(PrinterSetupRecord& record);
// Installs the record; page width, length and indent come from it.
void SetPrinterSetup(const PrinterSetupRecord& record);

// --- styles
void SetLSTFont(std::uint16_t style);
void SetLSTWidth(std::int32_t width);
void SetLSTFontCols(std::int32_t n);
void SetLSTFontFit(std::int32_t n, std::uint16_t extra);
std::int32_t CharsPerLineForStyle(std::uint16_t style);

// --- output
void PrintText(std::string_view text);
void PrintTextNoFeed(std::string_view text);
void PrintLine(std::string_view text);
void PrintNewPage();
void PrintSingleRule(std::int32_t n);
void PrintDoubleRule(std::int32_t n);
void PrintColumnSeparator();
// The print position on the Windows printer, in device units.
void GetPrintPosition(std::int32_t& x, std::int32_t& y);
// Moves the print position (device units), e.g. below a block drawn by the
// form printer, so that the next text line follows it.
void SetPrintPosition(std::int32_t x, std::int32_t y);
// Raw bytes to the text channel. They gather in memory and go out when 64 KiB
// have gathered, at a page end on a port, on FlushTextChannel and on close;
// a failed write raises EInOutError there.
void WriteToPrinter(std::string_view bytes);
// Writes what the text channel has gathered (nothing on a Windows printer or
// a closed channel); for anyone else about to write to the same device.
void FlushTextChannel();

// --- geometry helpers for callers that draw on the Windows printer
struct PrintRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};
std::int32_t PixelsToMm(std::int32_t a, std::int32_t b);
void OffsetRectBy(PrintRect& rect, std::int32_t dx, std::int32_t dy);
void InflateRectBy(PrintRect& rect, std::int32_t dx, std::int32_t dy);

// --- the Windows printer the channel draws on
// A logical font as the drawing layer is asked for it.
struct LogicalFont {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 400;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName;
};
struct PrinterTextMetrics {
    std::int32_t averageCharWidth = 0;
    std::int32_t height = 0;  // ascent + descent
};

// What the channel needs of a printing device. print/channel/windows_printer.h
// implements it over QPrinter; the channel itself knows nothing of Qt.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // Begins a job (the title may be empty: keep the present one): 0,
    // kPrintJobCancelled, or the Windows error number of a job that cannot begin.
    virtual std::int32_t BeginJob(const std::string& title) = 0;
    virtual void EndJob() = 0;
    virtual bool JobActive() const = 0;
    virtual void NewPage() = 0;
    virtual std::int32_t DpiX() const = 0;
    virtual std::int32_t DpiY() const = 0;
    // Printable area in device units; 0 when it cannot be read.
    virtual std::int32_t PageWidthDots() const = 0;
    virtual std::int32_t PageHeightDots() const = 0;
    // Makes the font current and answers its metrics.
    virtual PrinterTextMetrics SelectFont(const LogicalFont& font) = 0;
    // Draws the text (screen code page) with its top at y; answers its width.
    virtual std::int32_t DrawText(std::int32_t x, std::int32_t y, std::string_view text) = 0;
    virtual std::int32_t TextWidth(std::string_view text) = 0;
    virtual void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          std::int32_t penWidth) = 0;
};

// The device of the current Windows printer (print/channel/windows_printer.cpp).
PrinterDevice& CurrentPrinterDevice();

}  // namespace kavlen
