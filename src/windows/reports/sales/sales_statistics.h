#pragma once
// "Rekapitulace odbytu" (384): the sales of chosen months by customer, goods,
// region, dealer, warehouse or invoice, printed from the statistics work
// file; its parameter dialog keeps named parameter sets as "<name>.SES"
// files of the data directory (the 22 bytes of StatSettings, no header).
//
//     if (!ChooseStatisticsParams()) return;       // presets, dialog, adjusts
//     TStatisticsReport report("Rekapitulace odbytu");
//     RunReportDialog(title, StatisticsConditionFields(report), &report, 31);

#include <QComboBox>
#include <QLabel>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/condition.h"
#include "base/storage/work_file.h"
#include "print/report_run.h"
#include "reports/stock/stat_work.h"
#include "ui/dialogs/dialog_set.h"
#include "ui/month_choice.h"

namespace kavlen {

class TCheckBoxes;
class TRadioButtons;
class TOneCheckBox;

// --- parameter sets
std::string StatisticsSetFileName(std::string_view name);
// The base names of the data directory's *.SES files, in name order.
std::vector<std::string> StatisticsSetNames();
// The 22 bytes of a set; false when the file is missing or short.
bool ReadStatisticsSet(std::string_view name, StatSettings& params);
// The set's file made anew with exactly the 22 bytes; false on a write error.
bool WriteStatisticsSet(std::string_view name, const StatSettings& params);

// The record before the dialog: the working month alone, every other word 0.
StatSettings PresetStatisticsParams(int workingMonth);
// After the dialog: "kumulace" chooses January .. the working month; any unit
// but "koruny" drops "dle slev".
void AdjustStatisticsParams(StatSettings& params, int workingMonth);

// "Parametry": the eleven words of StatSettings and the named sets.
class TParametryStaDlg : public TDialogSet {
    Q_OBJECT
public:
    TParametryStaDlg(int workingMonth);

    TCheckBoxes* Mesice = nullptr;
    TRadioButtons* Jednotka = nullptr;
    TRadioButtons* Soucet = nullptr;
    TRadioButtons* Zaklad = nullptr;
    TRadioButtons* Setridit = nullptr;
    TRadioButtons* Rozsah = nullptr;
    TRadioButtons* Podrobnost = nullptr;
    TRadioButtons* Sortiment = nullptr;
    TOneCheckBox* DleMesicu = nullptr;
    TOneCheckBox* DleSkladu = nullptr;
    TOneCheckBox* DleSlev = nullptr;
    QComboBox* Sestava = nullptr;
    QPushButton* Ulozit = nullptr;  // "Ulož sestavu"
    QPushButton* Zrusit = nullptr;  // "Zruš sestavu"

    void MesiceEnter();
    void UlozitBtnClick();
    void ZrusBtnClick();
    void SestavaClick(int index);
    void SestavaChange(const QString& text);

private:
    // The typed name when it may name a set file; else told why, and empty.
    std::string CheckedName() const;
    void CaptionFor(std::string_view name);
    std::unique_ptr<MonthGroupEnter> mesiceEnter_;
};

// Presets StatParams and the chart fields the builder reads, runs the dialog,
// adjusts; true on OK.
bool ChooseStatisticsParams(int workingMonth);

// The value columns of one line from values 1 to 6 and the profit (value 3).
struct StatValues {
    long double v[7] = {};  // v[1] .. v[6]
};
std::string StatisticsValueColumns(const StatSettings& params, const StatValues& values);
// Widths of the value columns by unit: 75, 12, 70, 56.
int StatisticsColumnsWidth(int unit);

class TStatisticsReport : public TDataReport {
public:
    explicit TStatisticsReport(std::string_view title);
    ~TStatisticsReport() override;

    void PrepareData() override;
    void ReadRecord() override;
    bool AtEnd() override;
    std::int32_t RecordCount() override;
    void PrintRecord() override;
    void PrintTotals() override;

    StatRecord Rec{};
    Real48 Profit{};  // value 3 of the record read last
    std::string Title;

private:
    void GroupHeader(TLineReport& report);
    void GroupFooter(TLineReport& report);
    std::string KeyText(std::int32_t key) const;
    std::string ExtraColumns(const StatRecord& r) const;
    StatValues ValuesOf(const StatRecord& r, long double profit) const;
    StatValues SumsAt(int level);
    void PrintRemainder();

    TWorkFile work_;
    StatRecord remainder_{};
    StatRecord last_{};
    int linesInGroup_ = 0;
    int groupsPrinted_ = 0;
    std::array<long double, 10> gradeTotals_{};
    int invoiceWidth_ = 7;
    int itemWidth_ = 20;
    std::vector<const void*> buildFields_;
};

// The first head at site "201": "pro sklad <n> <name>" for one warehouse,
// "pro sklady: <n>, <n>" for more; the condition's terms on "Sklad" and
// "Stanice" choose them, without such terms every warehouse of the list.
std::string StatisticsWarehouseHead();

CondFieldList StatisticsConditionFields(TStatisticsReport& report, bool withStation);

// 384.
void RunSalesStatistics();

}  // namespace kavlen
