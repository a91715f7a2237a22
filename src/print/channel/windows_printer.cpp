/*
 * Keeps one Qt printer device, created on first use, and lets the print channel and the printer
 * set-up work on it. The device pairs a lasting QPrinter with a QPainter that exists only while a
 * job runs, so the painter's presence is the sign of an active job. Selecting a printer sets the
 * output format and the name; BeginJob then settles the PDF file, if one is needed, before it
 * starts the painter. Fonts can be chosen and text measured without a job, while drawing needs
 * one.
 */
#include "print/channel/windows_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <memory>

#include "base/text/code_page_literal.h"
#include "platform/windows_error.h"
#include "print/channel/print_channel.h"
#include "ui/save_file_dialog.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

namespace {

std::vector<std::string> CupsPrinterNames() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(QStringToScreen(name));
    return names;
}

// The PDF file of one print job, asked for in the save dialog: proposed in
// the user's own documents folder (never in the firm's shared data
// directory), named after the job ("Prodejka 5.pdf"), with " (2)", " (3)",
// ... when that file exists already. The dialog asks before it lets the user
// pick an existing file. Empty when cancelled.
QString AskPdfFile(const std::string& title) {
    // A slash in the title would be taken for a folder: "Faktura 5/24" is proposed as "Faktura
    // 5-24.pdf".
    QString name = title.empty() ? QStringLiteral("tisk") : ScreenToQString(title).simplified();
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may not exist yet.
    QDir().mkpath(folder);
    QString proposed = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    // With "tisk.pdf" and "tisk (2).pdf" present, the loop stops at "tisk (3).pdf".
    for (int n = 2; QFileInfo::exists(proposed); ++n)
        proposed = folder + QLatin1Char('/') + name + QStringLiteral(" (%1).pdf").arg(n);
    const std::optional<std::string> chosen =
        AskSaveFileName("Tisk do souboru PDF"_kam, "PDF (*.pdf)", proposed.toStdString());
    return chosen ? QString::fromStdString(*chosen) : QString();
}

// The QPrinter device of the channel: a painter on the current printer while
// a job runs, fonts chosen to the logical font the channel asks for.
class QtPrinterDevice : public PrinterDevice {
public:
    QtPrinterDevice() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
        std::string initial = DefaultWindowsPrinterName();
        Select(initial);
        printer_->setPageOrientation(QPageLayout::Portrait);
    }

    QPrinter& Printer() { return *printer_; }
    const std::string& Name() const { return name_; }

    void Select(const std::string& name) {
        if (painter_) return;  // never in the middle of a job
        name_ = name;
        if (name == PdfPrinterName()) {
            printer_->setOutputFormat(QPrinter::PdfFormat);
        } else {
            printer_->setOutputFormat(QPrinter::NativeFormat);
            printer_->setPrinterName(ScreenToQString(name));
        }
    }

    // Since chosenForJob_ is cleared, ForgetJobFile leaves this path in place, and a BeginJob that
    // finds it set skips the save dialog.
    void SetPdfFile(const std::string& hostPath) {
        Select(PdfPrinterName());
        printer_->setOutputFileName(QString::fromStdString(hostPath));
        chosenForJob_ = false;
    }

    // A job still running is ended first. Returns 0 once the painter has started,
    // kPrintJobCancelled when the save dialog gave no file, or kErrorWriteFault when the painter
    // cannot begin; after either failure no job is active.
    std::int32_t BeginJob(const std::string& title) override {
        if (painter_) EndJob();
        if (!title.empty()) printer_->setDocName(ScreenToQString(title));
        if (printer_->outputFormat() == QPrinter::PdfFormat &&
            printer_->outputFileName().isEmpty()) {
            // Every job asks for its own file: one chosen for an earlier
            // document is never written over unasked.
            const QString file = AskPdfFile(title);
            if (file.isEmpty()) return kPrintJobCancelled;
            printer_->setOutputFileName(file);
            chosenForJob_ = true;
        }
        // Held locally until begin succeeds, because a non-null painter_ means an active job to
        // the other methods.
        auto painter = std::make_unique<QPainter>();
        if (!painter->begin(printer_.get())) {
            ForgetJobFile();
            return kErrorWriteFault;
        }
        painter_ = std::move(painter);
        return 0;
    }

    // Does nothing without a job, so it may be called twice. The painter has to finish the
    // document before ForgetJobFile touches the output name, which belongs to the printer being
    // painted on.
    void EndJob() override {
        if (!painter_) return;
        painter_->end();
        painter_.reset();
        ForgetJobFile();
    }

    bool JobActive() const override { return painter_ != nullptr; }

    void NewPage() override {
        if (painter_) printer_->newPage();
    }

    std::int32_t DpiX() const override { return printer_->logicalDpiX(); }
    std::int32_t DpiY() const override { return printer_->logicalDpiY(); }
    std::int32_t PageWidthDots() const override { return printer_->width(); }
    std::int32_t PageHeightDots() const override { return printer_->height(); }

    // Builds the nearest Qt font in two steps, first the cell height and then the character width,
    // measuring on the printer itself so that the results are in its dots. The sign of the height
    // is ignored, and a height of 0 means a sixth of an inch, 100 dots at 600 dpi.
    PrinterTextMetrics SelectFont(const LogicalFont& logical) override {
        QFont font;
        font.setFamilies({ScreenToQString(logical.faceName), QStringLiteral("Courier New"),
                          QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("monospace")});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        font.setWeight(logical.weight >= 700 ? QFont::Bold : QFont::Normal);
        font.setItalic(logical.italic != 0);
        font.setUnderline(logical.underline != 0);
        font.setStrikeOut(logical.strikeOut != 0);
        font.setKerning(false);
        // The height of a logical font is the cell height (ascent + descent).
        int cell = std::max(1, std::abs(logical.height != 0 ? logical.height : DpiY() / 6));
        font.setPixelSize(cell);
        // The pixel size is not the cell height, so it is scaled down by what was measured: for a
        // cell of 100 that comes out 125 high, 100 * 100 / 125 gives 80. Rounding down keeps the
        // font from outgrowing the cell.
        qreal natural = QFontMetricsF(font, printer_.get()).height();
        if (natural > 0)
            font.setPixelSize(std::max(1, static_cast<int>(std::floor(cell * cell / natural))));
        // The width is the average character width: stretch the glyphs towards
        // it and space them to it exactly.
        if (logical.width > 0) {
            qreal advance = QFontMetricsF(font, printer_.get()).horizontalAdvance(QLatin1Char('0'));
            if (advance > 0) {
                // For a wanted width of 60 and a measured 48 the stretch is 125 percent; 1 to 4000
                // is the range Qt accepts.
                font.setStretch(std::clamp(
                    static_cast<int>(std::lround(100.0 * logical.width / advance)), 1, 4000));
                // Measured again because the stretch changed the advance and may not hit the width
                // exactly. The spacing takes up the rest: an advance of 60.5 for a width of 60
                // gives -0.5 per character.
                advance = QFontMetricsF(font, printer_.get()).horizontalAdvance(QLatin1Char('0'));
                font.setLetterSpacing(QFont::AbsoluteSpacing, logical.width - advance);
            }
        }
        font_ = font;
        if (painter_) painter_->setFont(font_);
        QFontMetricsF metrics(font_, printer_.get());
        ascent_ = metrics.ascent();
        PrinterTextMetrics result;
        result.averageCharWidth =
            static_cast<std::int32_t>(std::lround(metrics.horizontalAdvance(QLatin1Char('0'))));
        result.height = static_cast<std::int32_t>(std::ceil(metrics.height()));
        return result;
    }

    // Takes y as the top of the text, whereas Qt draws from the baseline, hence the added ascent:
    // y 100 with an ascent of 80 draws at 180. The width is returned even when no job runs and
    // nothing is drawn.
    std::int32_t DrawText(std::int32_t x, std::int32_t y, std::string_view text) override {
        QString qtext = ScreenToQString(text);
        if (painter_) {
            // A font selected before the job began was never given to this painter.
            painter_->setFont(font_);
            painter_->drawText(QPointF(x, y + ascent_), qtext);
        }
        return static_cast<std::int32_t>(
            std::lround(QFontMetricsF(font_, printer_.get()).horizontalAdvance(qtext)));
    }

    std::int32_t TextWidth(std::string_view text) override {
        return static_cast<std::int32_t>(std::lround(
            QFontMetricsF(font_, printer_.get()).horizontalAdvance(ScreenToQString(text))));
    }

    void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  std::int32_t penWidth) override {
        if (!painter_) return;
        // Saved and restored so that the line's pen does not carry over to later drawing.
        painter_->save();
        painter_->setPen(QPen(Qt::black, penWidth));
        painter_->drawLine(QPoint(x1, y1), QPoint(x2, y2));
        painter_->restore();
    }

private:
    // Clears only a name that came from the save dialog; one given through SetPdfFile stays.
    void ForgetJobFile() {
        if (!chosenForJob_) return;
        printer_->setOutputFileName(QString());
        chosenForJob_ = false;
    }

    // Declared before painter_, so it is destroyed after it: a painter must not outlive the device
    // it paints on.
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    bool chosenForJob_ = false;  // the PDF file was chosen in the dialog for this job only
    QFont font_;
    // Ascent of font_, set by SelectFont along with it and used by DrawText to find the baseline.
    qreal ascent_ = 0;
    std::string name_;
};

std::unique_ptr<QtPrinterDevice> device;

// Created on first call rather than at program start, because a QPrinter needs the Qt application
// object to exist.
QtPrinterDevice& QtDevice() {
    if (!device) device = std::make_unique<QtPrinterDevice>();
    return *device;
}

}  // namespace

PrinterDevice& CurrentPrinterDevice() {
    return QtDevice();
}

std::string PdfPrinterName() {
    return "Soubor PDF";
}

std::vector<std::string> WindowsPrinterNames() {
    std::vector<std::string> names = CupsPrinterNames();
    names.push_back(PdfPrinterName());
    return names;
}

// Without a system default the first CUPS printer is taken, and the PDF printer only when there
// are none.
std::string DefaultWindowsPrinterName() {
    QString name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty()) {
        std::vector<std::string> cups = CupsPrinterNames();
        return cups.empty() ? PdfPrinterName() : cups.front();
    }
    return QStringToScreen(name);
}

std::string CurrentWindowsPrinterName() {
    return QtDevice().Name();
}

std::string PrinterNameOnly(std::string_view text) {
    std::size_t on = text.find(" on ");
    return std::string(on == std::string_view::npos ? text : text.substr(0, on));
}

// When nothing matches, the current printer stays and its name is written back, so the caller
// learns which printer is really in use. The same happens during a job, when Select changes
// nothing.
void SelectWindowsPrinter(std::string& name, std::size_t maxLength) {
    if (name.rfind("LPT", 0) == 0) return;
    for (const std::string& installed : WindowsPrinterNames()) {
        if (PrinterNameOnly(installed) == name) {
            QtDevice().Select(installed);
            break;
        }
    }
    name = CurrentWindowsPrinterName().substr(0, maxLength);
}

// Portrait is set before anything else, so it holds even when the dialog is cancelled or, with no
// CUPS printer, not shown at all.
bool RunPrinterSetup() {
    QtPrinterDevice& qt = QtDevice();
    qt.Printer().setPageOrientation(QPageLayout::Portrait);
    if (CupsPrinterNames().empty()) return true;
    QPrintDialog dialog(&qt.Printer(), MainWindowWidget);
    return dialog.exec() == QDialog::Accepted;
}

// Answers true without a dialog when the channel's printer is not a graphic one, so the caller can
// simply go on.
bool PrinterSetupIfGraphic() {
    return IsGraphicPrinter() ? RunPrinterSetup() : true;
}

// Set on the lasting QPrinter, so it applies to later jobs too, until it is set again or
// RunPrinterSetup returns to portrait.
void SetPrinterOrientation(bool landscape) {
    QtDevice().Printer().setPageOrientation(landscape ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
}

void SelectPdfPrinter(const std::string& hostPath) {
    QtDevice().SetPdfFile(hostPath);
}

// The reference stays good across printer changes: Select alters this one QPrinter and never
// replaces it.
QPrinter& CurrentQPrinter() {
    return QtDevice().Printer();
}

}  // namespace kavlen
