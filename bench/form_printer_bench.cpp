// A drawn document page: 50 form lines of five framed, left-aligned cells
// (the item table of an invoice), printed to a PDF file. The baseline draws
// the same rectangles and texts straight with QPainter on a QPrinter.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <cstdlib>
#include <string>

#include "bench_ratio.h"
#include "print/channel/windows_printer.h"
#include "print/forms/form_lines.h"
#include "print/forms/form_printer.h"

namespace {

using namespace kavlen;

// Prints one page of table cells to PDF in two ways, through the form printer and directly with
// QPainter, and reports the ratio. Both sides use the same texts, cell sizes and page position,
// and both set up the printer and finish the document inside the timed loop. Their files go to one
// temporary folder, made on the first call and remembered, with /tmp as the fallback if it cannot
// be made. The main function has to start Qt before the benchmarks run.
std::string BenchFolder() {
    static std::string folder = [] {
        char pattern[] = "/tmp/kavlen-form-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

constexpr int kLines = 50;
// In column order from left to right; index 1 is the wide column on both sides.
const char* const kTexts[5] = {"00042", "Sroub M8x40 pozinkovany", "120 ks", "12,50", "1 500,00"};

void BM_FormLinesPage(benchmark::State& state) {
    const std::string pdf = BenchFolder() + "/form.pdf";
    const TFormFontDef font = MakeArialFontDef(35, 0, 0);
    for (auto _ : state) {
        // The printer is chosen before the form is created and initialised, and this is repeated
        // for each document.
        SelectPdfPrinter(pdf);
        TFormPrinter form;
        form.Init("Faktura", 0);
        std::int32_t y = 100;
        for (int line = 0; line < kLines; ++line) {
            std::unique_ptr<TLineRectDef> cells;
            // Built from the last column to the first, as each new cell takes ownership of the
            // chain so far. The chain thus begins with "00042", and its widths add up to 250 + 800
            // + 3 * 250 = 1800.
            for (int i = 4; i >= 0; --i)
                cells = NewLineRectDef(i == 1 ? 800 : 250, 50, kTexts[i], font, 0,
                                       lrText | lrAlignLeft, std::move(cells));
            form.PrintLineRects(100, y, cells);
        }
        form.Done();
    }
}
BENCHMARK(BM_FormLinesPage)->Unit(benchmark::kMillisecond);

void BM_FormLinesPage_QPainterBaseline(benchmark::State& state) {
    const std::string pdf = BenchFolder() + "/plain.pdf";
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf));
        QPainter painter(&printer);
        // Makes one unit a tenth of a millimetre, 254 to the inch. At 1200 dpi the factor is about
        // 4.72, and a cell 250 wide measures 25 mm.
        painter.setWorldTransform(
            QTransform::fromScale(printer.logicalDpiX() / 254.0, printer.logicalDpiY() / 254.0));
        QFont font(QStringLiteral("DejaVu Sans"));
        // A pixel size is taken in the scaled units, so 30 gives 3 mm; a point size would be
        // converted by the resolution first and then scaled again.
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(QPen(Qt::black, 1));
        int y = 100;
        for (int line = 0; line < kLines; ++line, y += 50) {
            int x = 100;
            for (int i = 0; i < 5; ++i) {
                const int width = i == 1 ? 800 : 250;
                painter.drawRect(QRect(x, y, width, 50));
                // The text starts 10 units inside the frame and its width shrinks by the same 10,
                // so both end at the same right edge.
                painter.drawText(QRect(x + 10, y, width - 10, 50), Qt::AlignLeft | Qt::AlignVCenter,
                                 QString::fromLatin1(kTexts[i]));
                x += width;
            }
        }
        // Ends the document while the printer still exists, so finishing the PDF counts in the
        // time, as form.Done() does above.
        painter.end();
    }
}
BENCHMARK(BM_FormLinesPage_QPainterBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when constructed. A value
    // already set is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt needs the application object before fonts and text can be used. It also removes its own
    // options from argv before the benchmark library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    kavlen::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratios need the results the reporter has gathered, so this follows the run.
    reporter.PrintRatios({{"BM_FormLinesPage", "BM_FormLinesPage_QPainterBaseline", "plain Qt"}});
    benchmark::Shutdown();
    return 0;
}
