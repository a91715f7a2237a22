#pragma once
// "Koláčový graf" (385): the sales of chosen months as a pie chart (the goods
// of one customer, the customers of one item, one customer's item month by
// month, or all sales by customers or goods), from the statistics work file.
// Named definitions are "<name>.GRF" files of the data directory: the 53
// bytes of PieChartParams, no header.
//
//     RunSalesPieChart();   // dialog, work file, chart window

#include <QComboBox>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "reports/stock/stat_work.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/month_choice.h"
#include "windows/reports/sales/chart_engine.h"

namespace kavlen {

class TCheckBoxes;
class TInpStr;
class TRadioButtons;
class TSlideBar;

// --- definitions
std::string PieChartFileName(std::string_view name);
// The base names of the data directory's *.GRF files, in name order.
std::vector<std::string> PieChartNames();
// The 53 bytes of a definition; false when the file is missing or short.
bool ReadPieChart(std::string_view name, PieChartParams& params);
// The definition's file made anew with exactly the 53 bytes; false on a write error.
bool WritePieChart(std::string_view name, const PieChartParams& params);

// The dialog's presets: the working month alone, no customer, the empty
// item key, every choice 0.
PieChartParams PresetPieChartParams(int workingMonth);
// The statistics settings the chart builds its work file with, from the
// definition (whose all-goods flag it sets or clears).
StatSettings PieChartStatistics(PieChartParams& chart);

// "Odbyt - koláčový graf".
class TDialogGraf : public TDialogSet {
    Q_OBJECT
public:
    explicit TDialogGraf(int workingMonth);

    TCheckBoxes* Mesice = nullptr;
    TInpStr* Odberatel = nullptr;
    TInpStr* Polozka = nullptr;
    TRadioButtons* Soucet = nullptr;
    TRadioButtons* Podrobnost = nullptr;
    TRadioButtons* Identifikace = nullptr;
    TSlideBar* Selekce = nullptr;  // "Selekce dat:"
    QComboBox* Sestava = nullptr;
    QPushButton* Ulozit = nullptr;  // "Ulož graf"
    QPushButton* Zrusit = nullptr;  // "Zruš graf"

    void ShowParams(const PieChartParams& params);
    // The dialog's fields into the definition (item name and flag kept).
    void ReadParams(PieChartParams& params);

    void MesiceEnter();
    void UlozitBtnClick();
    void ZrusBtnClick();
    void SestavaClick(int index);
    void SestavaChange(const QString& text);

    void EndOfExecute(int& result) override;
    // The work file, built and sorted.
    void GenerujData();

private:
    std::string CheckedName() const;
    void CaptionFor(std::string_view name);
    std::unique_ptr<MonthGroupEnter> mesiceEnter_;
};

// One slice made from the work file.
struct SalesPieSlice {
    std::string label;  // file code page: label padded to 30, the value
    double value = 0;
    std::int16_t colour = 0;
};

// The slices of the sorted work file's records (read by `next` until it
// answers false): nine groups, then one "Zbývající" of the rest; only groups
// of a positive value make a slice. labelGrouping 0 names items, 1 customers.
std::vector<SalesPieSlice> SalesPieSlices(const std::function<bool(StatRecord&)>& next,
                                          int labelGrouping, bool byMonths, PieChartParams& chart);
// " 19yy" above "80", else " 20yy".
std::string ChartYearText(std::string_view year2);
// The chart title and the bottom title.
struct SalesPieTitles {
    std::string chart;
    std::string bottom;
};
SalesPieTitles SalesPieChartTitles(const PieChartParams& chart, int grouping, bool byMonths,
                                   std::string_view monthsText, std::string_view year2);

class TSalesPieGraph : public TGraph {
public:
    TSalesPieGraph(std::string_view title, std::string_view bottomTitle);
    void GraphError(std::string_view storedMessage) override;
    void DrawExtra() override;
    void AdjustLayout() override;
};

// The chart of the work file: slices, titles, the chart window.
void ShowSalesPieGraph(TStdFile& work, const StatSettings& statistics, PieChartParams& chart);

// 385.
void RunSalesPieChart();

}  // namespace kavlen
