#include "print/forms/barcode.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <cmath>

#include "print/channel/windows_printer.h"
#include "print/forms/form_printer.h"

namespace kavlen {

std::uint16_t ModuleWidth = 5;
std::int32_t BarHeight = 200;
std::uint16_t LabelsPerPage = 0;

namespace {

// Number sets A, B and C of the digits 0 to 9.
constexpr std::array<const char*, 10> kSetA = {"0001101", "0011001", "0010011", "0111101",
                                               "0100011", "0110001", "0101111", "0111011",
                                               "0110111", "0001011"};
constexpr std::array<const char*, 10> kSetB = {"0100111", "0110011", "0011011", "0100001",
                                               "0011101", "0111001", "0000101", "0010001",
                                               "0001001", "0010111"};
constexpr std::array<const char*, 10> kSetC = {"1110010", "1100110", "1101100", "1000010",
                                               "1011100", "1001110", "1010000", "1000100",
                                               "1001000", "1110100"};
// The sets of the six left-hand digits, chosen by the leading digit.
constexpr std::array<const char*, 10> kParity = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                                 "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
constexpr std::string_view kGuard = "101";
constexpr std::string_view kCentreGuard = "01010";

struct DigitFont {
    QFont font;
    std::uint16_t height = 0, gap = 0, width = 0, spacing = 0;
    qreal ascent = 0;
};

// The state of the running label page.
struct LabelPage {
    QTransform savedTransform;
    bool mapped = false;
    std::int32_t leftX = 150, lineY = 150, symbolWidth = 500;
    DigitFont digits;  // of the last symbol drawn (or computed for the page)
};

LabelPage page;

// The digit font of a module width: the smallest "Courier" whose six digits
// span the 42 modules of a half of the symbol, then spacing until they do.
DigitFont DigitFontFor(std::uint16_t moduleWidth) {
    const qreal half = 42.0 * moduleWidth;
    DigitFont result;
    const QString six = QStringLiteral("000000");
    // The smallest height whose six digits reach the width. The width grows
    // with the height in proportion: start just below the answer and step up
    // by one, as the platform's font request would.
    const qreal perUnit =
        QFontMetricsF(FormQFont(MakeFontDef(1000, 0, 2, "Courier"))).horizontalAdvance(six) /
        1000.0;
    TFormFontDef def = MakeFontDef(1, 0, 2, "Courier");
    if (perUnit > 0)
        def.Height = std::max<std::int32_t>(1, static_cast<std::int32_t>(half / perUnit) - 2);
    QFont probe = FormQFont(def);
    while (QFontMetricsF(probe).horizontalAdvance(six) < half && def.Height < 10000) {
        ++def.Height;
        probe = FormQFont(def);
    }
    for (int spacing = 0; spacing < 1000; ++spacing) {
        probe.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        result.spacing = static_cast<std::uint16_t>(spacing);
        if (QFontMetricsF(probe).horizontalAdvance(six) >= half) break;
    }
    const QFontMetricsF metrics(probe);
    result.font = probe;
    result.height = static_cast<std::uint16_t>(std::lround(metrics.height()));
    result.gap = static_cast<std::uint16_t>(result.height / 10);
    probe.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    result.width = static_cast<std::uint16_t>(
        std::lround(QFontMetricsF(probe).horizontalAdvance(QLatin1Char('0'))));
    result.ascent = metrics.ascent();
    return result;
}

bool ThirteenDigits(std::string_view code) {
    return code.size() >= 13 && std::all_of(code.begin(), code.begin() + 13,
                                            [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string Ean13Modules(std::string_view code) {
    if (!ThirteenDigits(code)) return {};
    const char* parity = kParity[static_cast<std::size_t>(code[0] - '0')];
    std::string modules(kGuard);
    for (int i = 1; i <= 6; ++i) {
        const auto digit = static_cast<std::size_t>(code[static_cast<std::size_t>(i)] - '0');
        modules += parity[i - 1] == 'A' ? kSetA[digit] : kSetB[digit];
    }
    modules += kCentreGuard;
    for (std::size_t i = 7; i <= 12; ++i) modules += kSetC[static_cast<std::size_t>(code[i] - '0')];
    modules += kGuard;
    return modules;
}

char Ean13CheckDigit(std::string_view twelveDigits) {
    int sum = 0;
    for (std::size_t i = 0; i < twelveDigits.size() && i < 12; ++i)
        sum += (twelveDigits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

void BarcodeBeginPage(std::int16_t left, std::int16_t top, std::int16_t symbolWidth,
                      std::int16_t barHeight) {
    // The caller divides by it, also when the page below cannot begin.
    LabelsPerPage = std::max<std::uint16_t>(LabelsPerPage, 1);
    PrinterDevice& device = CurrentPrinterDevice();
    if (!device.JobActive() && device.BeginJob(std::string()) != 0) return;
    QPainter* painter = PrinterJobPainter();
    if (painter == nullptr) return;
    if (!page.mapped) page.savedTransform = painter->worldTransform();
    page.mapped = true;
    QPrinter& printer = CurrentQPrinter();
    const int dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    painter->setWorldTransform(QTransform::fromScale(dpiX / 254.0, dpiY / 254.0));
    page.leftX = left;
    page.lineY = top;
    page.symbolWidth = symbolWidth;
    BarHeight = barHeight;
    // The line advance needs the digit height of the symbols about to be
    // drawn, so the font is worked out before the lines are counted.
    ModuleWidth = static_cast<std::uint16_t>(std::max(1, page.symbolWidth / 95));
    page.digits = DigitFontFor(ModuleWidth);
    const auto pageHeight =
        static_cast<std::int32_t>(std::lround(printer.height() * 254.0 / std::max(1, dpiY)));
    const std::int32_t advance = 2 * page.digits.height + BarHeight;
    LabelsPerPage =
        static_cast<std::uint16_t>(std::max(1, advance > 0 ? (pageHeight - top) / advance : 1));
}

void PrintEan13(std::string_view code, const BarcodeCallback& callback) {
    const std::string modules = Ean13Modules(code);
    if (modules.empty()) return;
    QPainter* painter = PrinterJobPainter();
    if (painter == nullptr) return;
    const std::uint16_t moduleWidth =
        static_cast<std::uint16_t>(std::max(1, page.symbolWidth / 95));
    if (moduleWidth != ModuleWidth || page.digits.height == 0)
        page.digits = DigitFontFor(moduleWidth);
    ModuleWidth = moduleWidth;
    const DigitFont& digits = page.digits;
    const std::int32_t x0 = page.leftX, y0 = page.lineY;

    painter->save();
    painter->setFont(digits.font);
    painter->setPen(Qt::black);
    const qreal baseline = y0 + BarHeight + digits.gap + digits.ascent;
    // The leading digit stands in front of the symbol, as on every EAN-13: at
    // the symbol's left edge it would print over the first digit of the left group.
    painter->drawText(QPointF(x0 - digits.width, baseline), QString(QLatin1Char(code[0])));
    painter->drawText(QPointF(x0 + std::lround(digits.width * 0.5), baseline),
                      QString::fromLatin1(code.data() + 1, 6));
    painter->drawText(QPointF(x0 + std::lround(digits.width * 7.0), baseline),
                      QString::fromLatin1(code.data() + 7, 6));

    // Bars: the guards reach down between the digit groups. Neighbouring bar
    // modules are drawn as one rectangle, so no seam shows between them.
    auto isGuard = [](std::size_t i) { return i < 3 || (i >= 45 && i < 50) || i >= 92; };
    for (std::size_t i = 0; i < modules.size();) {
        if (modules[i] != '1') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < modules.size() && modules[end] == '1' && isGuard(end) == isGuard(i)) ++end;
        const std::int32_t height = isGuard(i) ? BarHeight + digits.height / 2 : BarHeight;
        painter->fillRect(QRectF(x0 + static_cast<qreal>(i) * moduleWidth, y0,
                                 static_cast<qreal>(end - i) * moduleWidth, height),
                          Qt::black);
        i = end;
    }
    painter->restore();

    if (callback)
        callback(PrintRect{x0, y0, x0 + 95 * moduleWidth, y0 + BarHeight + digits.height});
    page.lineY += 2 * digits.height + BarHeight;
}

void BarcodeEndPage() {
    if (QPainter* painter = PrinterJobPainter(); painter != nullptr && page.mapped)
        RestoreTransform(*painter, page.savedTransform);
    page.mapped = false;
    PrinterDevice& device = CurrentPrinterDevice();
    if (device.JobActive()) device.EndJob();
}

}  // namespace kavlen
