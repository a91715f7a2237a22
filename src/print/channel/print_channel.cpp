/*
 * Sends report output either as bytes to a file or printer port, or as drawn text and lines to a
 * Windows printer. One shared channel object holds the state of both, and its graphic flag decides
 * which way each print, rule and style call goes. Text output gathers in memory and leaves in
 * large writes; graphic output keeps a position and a font measured in device dots. A set-up has
 * to be installed before the output is opened, because its Init string is sent while opening.
 * Style changes on the graphic side also recompute PageWidth and PageLength.
 */
#include "print/channel/print_channel.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/host_path.h"
#include "platform/windows_error.h"
#include "print/channel/czech_printer.h"
#include "print/channel/printer_ports.h"

namespace kavlen {

bool ParallelPortsOffered = false;
std::uint16_t ActivePorts = 0;
// Taken from the set-up by SetPrinterSetup and replaced by SetLSTFontG with what the chosen font
// really fits. Control strings sent to a text channel do not change it.
std::uint16_t PageWidth = 80;
std::uint16_t PageLength = 64;
// Only stored here; the print routines below do not add it to a line.
std::uint16_t LeftIndent = 0;
std::string FontFaceOverride;
bool OutputForcedToStartFile = false;
std::string StartSwitchFile;

PrinterSetupRecord DefaultPrinterSetup() {
    PrinterSetupRecord r;
    r.Init = std::string_view("\x1b@", 2);
    // The explicit length keeps the closing zero byte, which the plain assignments below would
    // lose.
    r.Draft = std::string_view("\x1bx\0", 3);
    r.Pica = "\x1bP";
    r.Elite = "\x1bM";
    r.Cond = "\x0f\x1bP";
    r.NoCond = "\x12";
    r.Double = "\x0e";
    r.NoDouble = "\x14";
    // Split because E would be read as a further digit of the hex escape; F below likewise.
    r.Bold =
        "\x1b"
        "E";
    r.NoBold =
        "\x1b"
        "F";
    return r;
}

namespace {

constexpr const char* kDefaultFace = "Courier New CE";

// State of the one output. A valid fd belongs to text output only, while x, y and lineHeight are
// device dots for graphic output. The graphic flag outlives a close, so IsGraphicPrinter keeps its
// answer, and setup stays from one job to the next.
struct Channel {
    bool open = false;
    bool graphic = false;
    int fd = -1;
    std::string pending;       // text-channel bytes not yet written (see WriteToPrinter)
    std::string assignedName;  // the text channel's name as the program spells it
    bool printerPort = false;  // assignedName names a printer port ("PRN:", "LPT1:" to "LPT3:")
    PrinterSetupRecord setup = DefaultPrinterSetup();
    // The last style asked for, applied again by PrintNewPage.
    std::uint16_t lastStyle = 1;
    // Style bits remembered over several calls, so that a request without a width of its own can
    // fall back on an earlier one.
    std::uint16_t accumulatedStyle = 0;
    std::int32_t dpiX = 0, dpiY = 0, lineHeight = 0, x = 0, y = 0;
    LogicalFont font;
    std::int32_t customCount = 0;
    std::int32_t explicitWidth = 0;
    // Characters per line wanted by the latest width choice; SetLSTFontG narrows the font until
    // this many fit.
    std::int32_t targetChars = 0;
};

Channel channel;

// Adds bytes to what the text channel has gathered, without writing.
void GatherForPrinter(std::string_view bytes) {
    if (channel.fd < 0) throw EInOutError(kErrorFileNotOpen, channel.assignedName);
    channel.pending.append(bytes);
}

// At least two hex digits, so 1 gives "01"; a 16-bit value needs four at most and fits the buffer.
std::string StyleHex(std::uint16_t style) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", style);
    return text;
}

// With a step the box ends in, say, "SetLSTFontG (3, $01)"; a negative step leaves out the number
// and gives "(01)".
void ShowPrintError(std::string_view routine, int step, std::uint16_t style) {
    std::string text = std::string("Chyba tisku: "_win) + std::string(routine) + " (";
    if (step >= 0)
        text += std::to_string(step) + ", $" + StyleHex(style) + ")";
    else
        text += StyleHex(style) + ")";
    ShowErrorBoxRaw(text);
}

// Opens the text channel on a host path; 0 or the Windows error number.
std::int32_t OpenTextChannel(const std::string& hostPath, std::string assignedName) {
    ClosePrintOutput();
    channel.graphic = false;
    // An existing file is emptied. O_NOCTTY keeps a terminal device used as a port from becoming
    // the program's controlling terminal.
    int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return WindowsErrorForPath(errno, hostPath.c_str());
    channel.fd = fd;
    channel.open = true;
    channel.assignedName = std::move(assignedName);
    const std::string upper = UpperStr(channel.assignedName);
    channel.printerPort =
        upper == "PRN:" || upper == "LPT1:" || upper == "LPT2:" || upper == "LPT3:";
    // Init goes first, as it may reset the printer, and the character reload follows it. The flush
    // sends both now, so a dead target is reported as a failed open and not in the middle of the
    // report.
    try {
        WriteToPrinter(channel.setup.Init.View());
        ReloadCzechCharacters();
        FlushTextChannel();
    } catch (const EInOutError& error) {
        ::close(channel.fd);
        channel.fd = -1;
        channel.pending.clear();
        channel.open = false;
        return error.ErrorCode();
    }
    return 0;
}

// --- the Windows printer

PrinterTextMetrics MakeFont() {
    return CurrentPrinterDevice().SelectFont(channel.font);
}

// Turns the characters per line of style s into a font width: 4800 dots and 80 characters give 60.
// The whole request is remembered, not just s, and an explicit width bit in it takes the width
// directly instead of dividing.
void SetWidthFont(std::uint16_t s, std::uint16_t request) {
    std::int32_t count = CharsPerLineForStyle(s);
    // No width bit in s: the width chosen by an earlier call stays.
    if (count == 0) return;
    channel.targetChars = count;
    if (request & kStyleExplicitWidth)
        channel.font.width = channel.explicitWidth;
    else
        channel.font.width = CurrentPrinterDevice().PageWidthDots() / count;
    channel.accumulatedStyle |= request;
}

// Builds the font anew from the request and the remembered bits. Each SetWidthFont call may
// overwrite the width of the one before, so the order is a ranking: a custom count beats pica,
// elite and condensed, and an explicit width beats them all.
void SetLogFont(std::uint16_t r) {
    LogicalFont& f = channel.font;
    f = LogicalFont{};
    // Six lines to the inch: 600 dots per inch give a height of 100.
    f.height = channel.dpiY / 6;
    f.weight = 100;
    f.outPrecision = 7;
    f.pitchAndFamily = 0x31;
    f.faceName = FontFaceOverride.empty() ? kDefaultFace : FontFaceOverride.substr(0, 40);
    // Pica, draft and elite end an earlier condensed or explicit width; if those bits stayed, the
    // next request would bring the narrow width back.
    auto removeCondensedAndExplicit = [] {
        channel.accumulatedStyle &=
            static_cast<std::uint16_t>(~(kStyleCondensed | kStyleExplicitWidth));
    };
    if (r & (kStylePica | kStyleDraft)) {
        SetWidthFont(kStylePica, r);
        removeCondensedAndExplicit();
    } else {
        SetWidthFont(channel.accumulatedStyle & 0x0807, r);
    }
    if (r & kStyleElite) {
        SetWidthFont(kStyleElite, r);
        removeCondensedAndExplicit();
    } else {
        SetWidthFont(channel.accumulatedStyle & 0x0807, r);
    }
    SetWidthFont((r & kStyleCondensed) ? kStyleCondensed : (channel.accumulatedStyle & 0x0807), r);
    // CharsPerLineForStyle has no count for double, so asking for it leaves the width alone here;
    // SetLSTFontG does the widening.
    SetWidthFont((r & kStyleDouble) ? kStyleDouble : (channel.accumulatedStyle & 0x0807), r);
    if (r & kStyleCustomCount) SetWidthFont(kStyleCustomCount, r);
    if (r & kStyleExplicitWidth) SetWidthFont(kStyleExplicitWidth, r);
    // Puts back bits of this request that the lambda may just have removed.
    channel.accumulatedStyle |= r;
}

// Moves the font width one unit at a time until the average character width
// reaches the target (from below or from above).
void FitAverageWidth(std::int32_t target) {
    // Measures after every step because the average width a device returns need not equal the
    // width asked for.
    PrinterTextMetrics m = MakeFont();
    if (channel.font.width <= 0) channel.font.width = m.averageCharWidth;
    const std::int32_t difference = target - m.averageCharWidth;
    // The bound ends the search on a device whose average width never reaches the target.
    for (int guard = 0; guard < 100000; ++guard) {
        bool reached = difference > 0 ? m.averageCharWidth >= target : m.averageCharWidth <= target;
        if (reached || (difference <= 0 && channel.font.width <= 1)) break;
        channel.font.width += difference > 0 ? 1 : -1;
        m = MakeFont();
    }
}

// Finds a font by measuring: start from the requested width, narrow it until the line fits, lower
// it until the line height fits, then apply double and bold. Page width and length come last, as
// they depend on the final font.
void SetLSTFontG(std::uint16_t r) {
    // Tells the error box how far the search got.
    int step = 1;
    try {
        PrinterDevice& device = CurrentPrinterDevice();
        channel.lastStyle = r;
        const bool bold = (r & kStyleBold) != 0;
        channel.lineHeight = channel.dpiY / 6;
        step = 2;
        SetLogFont(static_cast<std::uint16_t>(r & ~kStyleBold));
        step = 3;
        const std::int32_t pageDots = device.PageWidthDots();
        PrinterTextMetrics m = MakeFont();
        if (channel.font.width <= 0) channel.font.width = m.averageCharWidth;
        // Example: 4800 dots and 137 wanted characters start at width 35. If the average measures
        // 36, only 133 fit, so the width drops by one and is measured again, until 137 fit or the
        // width is 1.
        while (m.averageCharWidth != 0 && channel.font.width > 1 &&
               pageDots / std::abs(m.averageCharWidth) < channel.targetChars) {
            --channel.font.width;
            m = MakeFont();
        }
        step = 4;
        m = MakeFont();
        // A font taller than the line step would run into the next line.
        while (m.height > channel.lineHeight && channel.font.height > 1) {
            --channel.font.height;
            m = MakeFont();
        }
        step = 5;
        // Twice the measured average halves the line: 4800 dots at 60 hold 80 characters, at 120
        // only 40.
        if (r & kStyleDouble) FitAverageWidth(2 * m.averageCharWidth);
        step = 6;
        if (bold) {
            // Measured before the weight changes, so that bold can be fitted back to the plain
            // width and columns stay aligned.
            std::int32_t plain = MakeFont().averageCharWidth;
            channel.font.weight = 700;
            FitAverageWidth(plain);
        }
        step = 7;
        if (channel.lineHeight > 0)
            PageLength = static_cast<std::uint16_t>(device.PageHeightDots() / channel.lineHeight);
        m = MakeFont();
        // Whole division, so the result can exceed the count asked for: 4800 / 34 gives 141.
        if (m.averageCharWidth != 0)
            PageWidth = static_cast<std::uint16_t>(pageDots / std::abs(m.averageCharWidth));
    } catch (const std::exception&) {
        // The error ends here and printing goes on; before step 7 PageWidth and PageLength still
        // hold their old values.
        ShowPrintError("SetLSTFontG", step, r);
    }
}

void SetLSTFontC(std::uint16_t style) {
    const PrinterSetupRecord& s = channel.setup;
    // The order is the order of sending, whatever the bits' values. Condensed-off goes before the
    // widths and condensed after them, so pica with condensed sends the Pica string first and the
    // Cond string later.
    const std::pair<std::uint16_t, std::string_view> order[] = {
        {kStyleCondensedOff, s.NoCond.View()}, {kStylePica, s.Pica.View()},
        {kStyleElite, s.Elite.View()},         {kStyleBold, s.Bold.View()},
        {kStyleBoldOff, s.NoBold.View()},      {kStyleDouble, s.Double.View()},
        {kStyleDoubleOff, s.NoDouble.View()},  {kStyleDraft, s.Draft.View()},
        {kStyleCondensed, s.Cond.View()},      {kStyleUser1, s.User1.View()},
        {kStyleUser2, s.User2.View()},         {kStyleUser3, s.User3.View()},
    };
    std::string bytes;
    for (const auto& [bit, control] : order)
        if (style & bit) bytes += control;
    try {
        // Only gathered here: lines gathered before that failed to go out
        // would otherwise be dropped behind this box while the report went on.
        if (!bytes.empty()) GatherForPrinter(bytes);
    } catch (const EInOutError&) {
        ShowPrintError("SetLSTFontC", -1, style);
    }
}

// Replaces control bytes by blanks one for one, so columns keep their place; only the form feed,
// 12, passes. The unsigned cast keeps Czech letters above 127 from counting as negative and being
// blanked.
std::string Blanked(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 && c != 12) c = ' ';
    return out;
}

// Draws at the middle of the current line, moved by offset dots, and leaves x to the caller, so a
// double rule can be drawn twice from the same start.
void DrawRuleAt(std::int32_t length, std::int32_t offset) {
    std::int32_t centre = channel.y + channel.lineHeight / 2 + offset;
    CurrentPrinterDevice().DrawLine(channel.x, centre, channel.x + length, centre, 4);
}

std::int32_t RuleLength(std::int32_t n, char c) {
    // Zero or a negative n is a length in dots: -300 means 300 dots, while 20 means the width of
    // 20 characters.
    if (n <= 0) return -n;
    return CurrentPrinterDevice().TextWidth(std::string(static_cast<std::size_t>(n), c));
}

}  // namespace

// --- opening and closing

void SetOutputKind(std::string_view name) {
    // A colon in second place marks a drive path such as "C:\OUT.TXT". A name that is neither that
    // nor LPT1: to LPT3:, including a file name without a drive, selects the graphic printer.
    bool isFile = name.size() > 1 && name[1] == ':';
    std::string upper = UpperStr(name.substr(0, 5));
    bool port = upper == "LPT1:" || upper == "LPT2:" || upper == "LPT3:";
    channel.graphic = !(port || isFile);
}

std::int32_t OpenPrintOutput(std::string_view name) {
    SetOutputKind(name);
    if (channel.graphic) {
        // The job title is what follows the first star; without a star it is empty.
        std::size_t star = name.find('*');
        return OpenWindowsPrinterOutput(star == std::string_view::npos ? std::string_view()
                                                                       : name.substr(star + 1));
    }
    std::string upper = UpperStr(name.substr(0, 5));
    if (upper == "LPT1:" || upper == "LPT2:" || upper == "LPT3:") return OpenPortOutput(upper);
    return OpenFileOutput(name);
}

std::int32_t OpenPortOutput(std::string_view port) {
    std::string name = PrinterPortName(port);
    std::optional<std::string> host = name.empty() ? std::nullopt : PortHostPath(name);
    if (!host) {
        ClosePrintOutput();
        ShowErrorBoxRaw(UnmappedPortMessage(port));
        return kPortNotMapped;
    }
    std::int32_t result = OpenTextChannel(*host, name);
    if (result != 0) return result;
    // A port starts in pica; OpenFileOutput sends no style after Init.
    SetLSTFont(kStylePica);
    return 0;
}

std::int32_t OpenFileOutput(std::string_view fileName) {
    return OpenTextChannel(HostPath(fileName), std::string(fileName));
}

std::int32_t OpenWindowsPrinterOutput(std::string_view jobTitle) {
    ClosePrintOutput();
    channel.graphic = true;
    PrinterDevice& device = CurrentPrinterDevice();
    if (std::int32_t result = device.BeginJob(std::string(jobTitle)); result != 0) {
        channel.graphic = false;
        return result;
    }
    channel.open = true;
    channel.assignedName.clear();
    channel.printerPort = false;
    // Read once the job has begun and before the first style, whose heights and line step are
    // derived from dpiY.
    channel.dpiX = device.DpiX();
    channel.dpiY = device.DpiY();
    channel.x = channel.y = 0;
    channel.lineHeight = channel.dpiY / 6;
    SetLSTFont(kStylePica);
    return 0;
}

// Does nothing when no output is open, so it may be called twice. On a text channel it can throw,
// because the last gathered bytes are written here.
void ClosePrintOutput() {
    if (!channel.open) return;
    // Cleared first, so that a close that throws is not tried again by the next one.
    channel.open = false;
    if (channel.graphic) {
        if (CurrentPrinterDevice().JobActive()) CurrentPrinterDevice().EndJob();
        return;
    }
    int fd = channel.fd;
    try {
        FlushTextChannel();
    } catch (...) {
        // The descriptor is given up and the unwritten bytes are dropped before the error goes on
        // to the caller.
        channel.fd = -1;
        channel.pending.clear();
        ::close(fd);
        throw;
    }
    channel.fd = -1;
    // Some file systems report a failed write only on close, so this result counts as well.
    if (fd >= 0 && ::close(fd) != 0)
        throw EInOutError(WindowsErrorFromErrno(errno), channel.assignedName);
}

bool PrintOutputOpen() {
    return channel.open;
}

bool IsGraphicPrinter() {
    return channel.graphic;
}

bool OutputIsPrinterPort() {
    return channel.graphic || channel.printerPort;
}

// Looks for "$P" or "$p" among the arguments. "$P:OUT.TXT" names the file; plain "$P" takes the
// program's name with its last four characters replaced, so "APP.EXE" gives "APP.PRN". With
// several switches each one is opened in turn and the last is recorded.
void ApplyPrintStartSwitch(int argc, const char* const* argv, std::string_view programFile) {
    for (int i = 1; i < argc; ++i) {
        std::string parameter = std::string(argv[i]).substr(0, 79);
        if (parameter.size() < 2 || parameter[0] != '$' ||
            (parameter[1] != 'P' && parameter[1] != 'p'))
            continue;
        std::string file;
        if (parameter.size() > 2 && parameter[2] == ':') file = parameter.substr(3);
        if (file.empty()) {
            std::string program(programFile);
            file = program.substr(0, program.size() >= 4 ? program.size() - 4 : 0) + ".PRN";
            file = file.substr(0, 80);
        }
        std::int32_t result = OpenFileOutput(file);
        if (result != 0) ShowIOError(file, result);
        OutputForcedToStartFile = true;
        StartSwitchFile = file;
    }
}

// --- the set-up

void GetPrinterSetup(PrinterSetupRecord& record) {
    record = channel.setup;
}

// Takes over the page figures at once but sends nothing: a new Init string goes out with the next
// open, the other strings when their style is asked for.
void SetPrinterSetup(const PrinterSetupRecord& record) {
    channel.setup = record;
    PageWidth = record.pageWidth;
    PageLength = record.pageLength;
    LeftIndent = record.leftIndent;
}

// --- styles

void SetLSTFont(std::uint16_t style) {
    if (channel.graphic)
        SetLSTFontG(style);
    else
        SetLSTFontC(style);
}

// The width is in device dots per character. A text channel has no control string for this style
// and sends nothing.
void SetLSTWidth(std::int32_t width) {
    channel.explicitWidth = width;
    SetLSTFont(kStyleExplicitWidth);
}

void SetLSTFontCols(std::int32_t n) {
    SetLSTFontFit(n, 0);
}

void SetLSTFontFit(std::int32_t n, std::uint16_t extra) {
    if (channel.graphic) {
        channel.customCount = n;
        // Added, not or-ed: extra must not contain the custom-count bit already.
        SetLSTFont(static_cast<std::uint16_t>(extra + kStyleCustomCount));
    } else {
        // Without a free choice of width only condensed is left: at a PageWidth of 80, 137 columns
        // turn it on and 80 turn it off. The extra styles are not used here.
        SetLSTFont(n > PageWidth ? kStyleCondensed : kStyleCondensedOff);
    }
}

// Later tests overrule earlier ones, so an explicit width beats a custom count, which beats
// condensed, elite and pica. The result is 0 if no width bit is set, which SetWidthFont takes as
// no change.
std::int32_t CharsPerLineForStyle(std::uint16_t style) {
    std::int32_t count = 0;
    if (style & kStylePica) count = 80;
    if (style & kStyleElite) count = 96;
    if (style & kStyleCondensed) count = (style & kStyleElite) ? 160 : 137;
    if (style & kStyleCustomCount) count = channel.customCount;
    if (style & kStyleExplicitWidth) {
        // Replaces a zero width for good, so that the division below cannot fail.
        if (channel.explicitWidth == 0) channel.explicitWidth = 20;
        std::int32_t dots = CurrentPrinterDevice().PageWidthDots();
        if (dots > 0) count = dots / channel.explicitWidth;
    }
    return count;
}

// --- output

// Text-channel bytes gather in memory and go out in large writes: a report
// line would otherwise cost two or three system calls. A failed write throws
// where the bytes go out (here, at a page end on a port, or on close).
void FlushTextChannel() {
    if (channel.pending.empty()) return;
    const char* data = channel.pending.data();
    std::size_t left = channel.pending.size();
    while (left > 0) {
        // A write may take only part: of 70000 bytes with 40000 accepted, the loop sends the other
        // 30000.
        ssize_t done = ::write(channel.fd, data, left);
        if (done < 0) {
            if (errno == EINTR) continue;
            // Dropped before throwing, so that a later close does not send the same bytes again.
            channel.pending.clear();
            throw EInOutError(WindowsErrorFromErrno(errno), channel.assignedName);
        }
        data += done;
        left -= static_cast<std::size_t>(done);
    }
    channel.pending.clear();
}

void WriteToPrinter(std::string_view bytes) {
    constexpr std::size_t kFlushSize = 64 * 1024;
    GatherForPrinter(bytes);
    // Checked after gathering, so one long text goes out whole; an empty text still triggers a
    // write that is due.
    if (channel.pending.size() >= kFlushSize) FlushTextChannel();
}

void PrintText(std::string_view text) {
    if (channel.graphic) {
        // Without an open job graphic text is silently dropped, whereas a closed text channel
        // throws.
        if (!channel.open) return;
        channel.x += CurrentPrinterDevice().DrawText(channel.x, channel.y, Blanked(text));
    } else if (OutputIsPrinterPort()) {
        PrintCzechString(Blanked(text));
    } else {
        // Blanked where it is gathered, without a copy of its own.
        const std::size_t from = channel.pending.size();
        // Gathers without writing, as a flush at this point would send the text before its control
        // bytes are blanked.
        GatherForPrinter(text);
        // Every byte stored back, changed or not, so that the loop runs on
        // whole vectors.
        char* const end = channel.pending.data() + channel.pending.size();
        for (char* c = channel.pending.data() + from; c != end; ++c)
            *c = static_cast<unsigned char>(*c) < 32 && *c != 12 ? ' ' : *c;
        // Adds nothing; it only lets the size limit take effect.
        WriteToPrinter({});
    }
}

void PrintTextNoFeed(std::string_view text) {
    PrintText(text);
    // The carriage return without a line feed lets the next text print over this one. Graphic
    // output gets no such return, and x stays behind the text.
    if (!channel.graphic) WriteToPrinter("\r");
}

void PrintLine(std::string_view text) {
    PrintText(text);
    if (channel.graphic) {
        // There is no check for the page end: the caller counts lines against PageLength and calls
        // PrintNewPage.
        channel.y += channel.lineHeight;
        channel.x = 0;
    } else {
        WriteToPrinter("\r\n");
    }
}

void PrintNewPage() {
    if (channel.graphic) {
        if (!channel.open) return;
        CurrentPrinterDevice().NewPage();
        // The last style is selected again for the new page, which also refreshes PageWidth and
        // PageLength.
        SetLSTFontG(channel.lastStyle);
        channel.x = channel.y = 0;
    } else {
        WriteToPrinter("\f");
        // A printer on a port prints each page as it is finished.
        if (OutputIsPrinterPort()) FlushTextChannel();
    }
}

void PrintSingleRule(std::int32_t n) {
    if (!channel.graphic) {
        // A length in dots, given as a negative n, has no meaning on a text channel and prints
        // nothing.
        if (n > 0) PrintText(RepeatChar('-', n));
        return;
    }
    std::int32_t length = RuleLength(n, '-');
    DrawRuleAt(length, 0);
    channel.x += length;
}

void PrintDoubleRule(std::int32_t n) {
    if (!channel.graphic) {
        if (n > 0) PrintText(RepeatChar('=', n));
        return;
    }
    // Measured with '-' as in PrintSingleRule, so single and double rules of the same n are
    // equally long.
    std::int32_t length = RuleLength(n, '-');
    DrawRuleAt(length, -8);
    DrawRuleAt(length, 8);
    channel.x += length;
}

void PrintColumnSeparator() {
    if (!channel.graphic) {
        PrintText("I");
        return;
    }
    PrinterDevice& device = CurrentPrinterDevice();
    // Takes the room of the letter a text channel prints, so the columns line up alike. The two
    // strokes stand 12 dots apart and span the full line height, so they join from line to line.
    std::int32_t width = device.TextWidth("I");
    std::int32_t centre = channel.x + width / 2;
    device.DrawLine(centre - 6, channel.y, centre - 6, channel.y + channel.lineHeight, 3);
    device.DrawLine(centre + 6, channel.y, centre + 6, channel.y + channel.lineHeight, 3);
    channel.x += width;
}

void GetPrintPosition(std::int32_t& x, std::int32_t& y) {
    x = channel.x;
    y = channel.y;
}

// In device dots, without a range check; text channels do not use the position.
void SetPrintPosition(std::int32_t x, std::int32_t y) {
    channel.x = x;
    channel.y = y;
}

// --- geometry

std::int32_t PixelsToMm(std::int32_t a, std::int32_t b) {
    // a is a number of dots and b the dots per inch: 300 at 600 is 12.7 mm, rounded to 13. An
    // unknown resolution of 0 gives 0.
    if (b == 0) return 0;
    return static_cast<std::int32_t>(std::lround(static_cast<double>(a) / b * 25.4));
}

void OffsetRectBy(PrintRect& rect, std::int32_t dx, std::int32_t dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

// Moves each side outwards, so the width grows by twice dx: 10 to 20 with dx 2 becomes 8 to 22.
// Negative values shrink the rectangle.
void InflateRectBy(PrintRect& rect, std::int32_t dx, std::int32_t dy) {
    rect.left -= dx;
    rect.top -= dy;
    rect.right += dx;
    rect.bottom += dy;
}

}  // namespace kavlen
