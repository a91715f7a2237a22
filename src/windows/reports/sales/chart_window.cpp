// The chart window.

#include "windows/reports/sales/chart_window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include "base/text/code_page_literal.h"
#include "print/channel/print_channel.h"
#include "print/channel/windows_printer.h"
#include "print/forms/form_printer.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

// Shows one chart in a modal dialog and prints it, either drawn again for the page or as a picture
// of the window. The form holds a reference to the chart, and ShowGraph keeps the chart alive
// until the form is gone. Painting and TiskClick both lend a painter to Chart.Draw, which
// overwrites the chart's geometry, and clear Canvas afterwards because the painter does not
// outlive them. TiskClick therefore puts the window's legend position back and asks for a repaint.
TGraphForm::TGraphForm(TGraph& chart) : QDialog(MainWindowWidget), Chart(chart) {
    setObjectName(QStringLiteral("GraphWin"));
    setWindowTitle(ScreenToQString(chart.ChartTitle));
    QPalette palette = this->palette();
    // The chart draws its texts and outlines in white on the screen, so the window has to be dark.
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);
    Tisk = new QPushButton(ScreenToQString("&Tisk"_win), this);
    Tisk->setObjectName(QStringLiteral("Tisk"));
    // Buttons in a QDialog are auto-default, so Enter would otherwise start printing.
    Tisk->setAutoDefault(false);
    Tisk->setGeometry(8, 8, 75, 25);
    connect(Tisk, &QPushButton::clicked, this, [this] { TiskClick(); });
    QRect desktop(0, 0, 1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) desktop = screen->geometry();
    setGeometry(0, 0, desktop.width(), desktop.height() - 24);
}

void TGraphForm::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Draw takes the height before the width.
    Chart.Draw(painter, 0, 10, false, height(), width());
    Chart.Canvas = nullptr;
}

void TGraphForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_P && (event->modifiers() & Qt::ControlModifier) != 0) {
        PrintWindowImage();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TGraphForm::TiskClick() {
    (void)RunPrinterSetup();  // the chart prints whatever the answer
    // The page lays its legend out for itself; the window keeps its own.
    const int screenLegendLeft = Chart.LegendLeft, screenLegendTop = Chart.LegendTop;
    // A left of 0 makes Draw compute it from the page width, while the non-zero top is taken as it
    // stands.
    Chart.LegendLeft = 0;
    Chart.LegendTop = 200;
    // Set before the job begins and the page is measured, and reset below even when the job could
    // not start.
    SetPrinterOrientation(true);
    PrinterDevice& device = CurrentPrinterDevice();
    if (device.BeginJob(Chart.ChartTitle) == 0) {
        if (QPainter* painter = PrinterJobPainter()) {
            painter->save();
            Chart.Draw(*painter, 100, 10, true, device.PageHeightDots(), device.PageWidthDots());
            QFont font(QStringLiteral("Arial"), 14, QFont::Bold);
            font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                              QStringLiteral("DejaVu Sans")});
            painter->setFont(font);
            painter->setPen(QPen(Qt::black));
            const QString title = ScreenToQString(Chart.ChartTitle);
            const QFontMetrics metrics(font, painter->device());
            const int x = Chart.Left + Chart.Radius - metrics.horizontalAdvance(title) / 2;
            // Halfway between the top of the area and the upper edge of the pie: Top 10, CentreY
            // 1000 and Radius 600 give 205. Draw has to run first, as it sets these for the page.
            const int y = (Chart.Top + Chart.CentreY - Chart.Radius) / 2;
            painter->drawText(x, y + metrics.ascent(), title);
            painter->restore();
            Chart.Canvas = nullptr;
        }
        device.EndJob();
    }
    SetPrinterOrientation(false);
    Chart.LegendLeft = screenLegendLeft;
    Chart.LegendTop = screenLegendTop;
    update();
}

void TGraphForm::PrintWindowImage() {
    // Grabbing renders the form with its button through paintEvent, so it is done before the job
    // opens.
    const QImage image = grab().toImage();
    PrinterDevice& device = CurrentPrinterDevice();
    if (device.BeginJob(Chart.ChartTitle) != 0) return;
    if (QPainter* painter = PrinterJobPainter()) {
        const QSize page(device.PageWidthDots(), device.PageHeightDots());
        // The largest size of the same proportions that fits: a 1000 by 500 image on a 2000 by
        // 3000 page becomes 2000 by 1000.
        const QSize fitted = image.size().scaled(page, Qt::KeepAspectRatio);
        painter->drawImage(QRect(QPoint(0, 0), fitted), image);
    }
    device.EndJob();
}

void ShowGraph(std::unique_ptr<TGraph> chart, const GraphSeriesList& series) {
    chart->Series = &series;
    {
        // The inner block destroys the form before the chart it refers to.
        TGraphForm form(*chart);
        form.exec();
    }
    chart.reset();
}

}  // namespace kavlen
