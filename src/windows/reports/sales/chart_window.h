#pragma once
// TGraphForm: the window that shows one chart full screen, white on black,
// and prints it in landscape ("&Tisk"). Esc closes it; Ctrl+P prints the
// window's image scaled to the page.

#include <QDialog>
#include <memory>

#include "windows/reports/sales/chart_engine.h"

class QPushButton;

namespace kavlen {

class TGraphForm : public QDialog {
    Q_OBJECT
public:
    explicit TGraphForm(TGraph& chart);

    QPushButton* Tisk = nullptr;  // "&Tisk"
    TGraph& Chart;

    void TiskClick();
    // The window's image on the current printer, scaled to fit its page.
    void PrintWindowImage();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Attaches the series, shows the chart's window modally, then disposes of
// the chart. The caller frees the series afterwards.
void ShowGraph(std::unique_ptr<TGraph> chart, const GraphSeriesList& series);

}  // namespace kavlen
