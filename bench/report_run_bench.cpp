// A list report of 100,000 records with a filter condition and two break
// levels (group, subgroup) and one sum, run through the print loop to a text
// file, against the same records filtered the same way and the report's
// lines (page heads, group lines, sums) written with snprintf/fwrite; and the
// text preview of a 100,000-line report: loading it, jumping to its end and
// painting the window.
//
// Reports lines per second of the report run.

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "base/condition.h"
#include "base/files/work_folder.h"
#include "base/numbers/real48.h"
#include "base/text/short_string.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "platform/host_path.h"
#include "print/report_run.h"
#include "print/text_preview.h"
#include "ui/dialogs/dialog_runner.h"

namespace {

using namespace kavlen;

// The condition keeps 80 of every 97 records: about 100,000 report lines.
constexpr std::int32_t kRecords = 115'000;
constexpr std::int32_t kPreviewLines = 100'000;
constexpr int kGroupSize = 1000;
constexpr int kSubgroupSize = 50;

// 100,000 stock lines: group every 1000, subgroup every 50, a quantity.
class StockReport : public TDataReport {
public:
    StockReport()
        : TDataReport("Sklad", "Bench", 80, 64, "Přehled pohybů",
                      "Skupina Podskupina   Polozka    Mnozstvi", "", "") {
        AddBreakField('S', 6, &group_);
        AddBreakField('L', 6, &subgroup_);
        AddSumField('R', 12, 2, &quantity_);
        auto group = std::make_unique<TReportGroup>(this);
        group->HeaderRoutine = [](TLineReport& r) {
            if (r.Level() == 2) r.PrintLine("Skupina " + r.FormatBreakField(1));
            if (r.Level() == 1) r.PrintLine("  Podskupina " + r.FormatBreakField(2));
        };
        group->FooterRoutine = [](TLineReport& r) { r.PrintLine("  Soucet" + r.FormatSum(1)); };
        SetGroup(std::move(group));
    }
    void PrintRecord() override {
        char line[64];
        std::snprintf(line, sizeof line, "    %8d %12.2f", item_, static_cast<double>(quantity_));
        PrintLine(line);
    }
    void PrintTotals() override { PrintLine("Celkem" + FormatSum(1)); }
    void ReadRecord() override {
        char text[16];
        std::snprintf(text, sizeof text, "G%05d", next_ / kGroupSize);
        group_ = text;
        subgroup_ = next_ / kSubgroupSize;
        item_ = next_;
        quantity_ = (next_ % 97) * 1.25;
        ++next_;
    }
    bool AtEnd() override { return next_ >= kRecords; }
    std::int32_t RecordCount() override { return kRecords; }

    ShortString<6> group_;
    std::int32_t subgroup_ = 0;
    std::int32_t item_ = 0;
    Real48 quantity_;

private:
    std::int32_t next_ = 0;
};

std::string ScratchFolder() {
    static const std::string folder = [] {
        char name[] = "/tmp/kavlen-report-bench-XXXXXX";
        std::string made = mkdtemp(name);
        setenv("KAVLEN_DRIVES", ("C=" + made).c_str(), 1);
        ReloadDriveMap();
        WorkFolder = "C:\\WORK1";
        return made;
    }();
    return folder;
}

void BM_ReportToFile(benchmark::State& state) {
    const std::string folder = ScratchFolder();
    std::int64_t lines = 0;
    for (auto _ : state) {
        StockReport report;
        // Quantity < 100.
        CondFieldList fields = NewCondField("Mnozstvi", 'R', &report.quantity_);
        InitCondition(ActiveCondition, fields, true);
        TCondTerm term = NewCondTerm(ActiveCondition, 0);
        term.relation = kRelLess;
        term.valueText = "100";
        term.value = ParseCondValue(term.valueText, 'R');
        ActiveCondition.terms->push_back(term);
        ReportRunOptions options;
        options.output = kOutputFile;
        options.fileName = "C:\\SESTAVA.TXT";
        if (RunDataReport(report, options) != ReportRunResult::kDone)
            state.SkipWithError("report failed");
        DoneCondition(ActiveCondition);
        state.PauseTiming();
        lines = bench::CountFileLines(folder + "/SESTAVA.TXT");
        if (report.RecordsProcessed == kRecords)
            state.SkipWithError("the condition kept every record");
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReportToFile)->Unit(benchmark::kMillisecond);

// The same records made the same way (the group text formatted for each),
// the same condition, and the report's lines formatted and written with the
// C library: a page head of 7 lines on each page of 64, a line at each new
// group and subgroup, a subgroup's sum at its end, the total at the end.
constexpr std::int64_t kPageBody = 64 - 7;

void BM_PlainLinesToFile(benchmark::State& state) {
    const std::string path = ScratchFolder() + "/PLAIN.TXT";
    std::int64_t lines = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        char line[128];
        char group[16];
        char lastGroup[16] = "";
        std::int32_t lastSubgroup = -1;
        double subgroupSum = 0, total = 0;
        lines = 0;
        std::int64_t onPage = kPageBody, page = 0;
        auto put = [&](const char* text) {
            if (onPage == kPageBody) {
                // The page head: title and page number, rules, column heads.
                char head[512];
                const std::string rule(80, '-');
                const int n = std::snprintf(
                    head, sizeof head, "%-70sStrana %3lld\r\n%s\r\n%-80s\r\n%s\r\n\r\n\r\n\r\n",
                    "Přehled pohybů", static_cast<long long>(++page), rule.c_str(),
                    "Skupina Podskupina   Polozka    Mnozstvi", rule.c_str());
                std::fwrite(head, 1, static_cast<std::size_t>(n), f);
                lines += 7;
                onPage = 0;
            }
            ++onPage;
            std::string padded(text);
            padded.resize(80, ' ');
            padded += "\r\n";
            std::fwrite(padded.data(), 1, padded.size(), f);
            ++lines;
        };
        for (std::int32_t i = 0; i < kRecords; ++i) {
            std::snprintf(group, sizeof group, "G%05d", i / kGroupSize);
            benchmark::DoNotOptimize(group);
            const double quantity = (i % 97) * 1.25;
            if (!(quantity < 100)) continue;
            const std::int32_t subgroup = i / kSubgroupSize;
            if (subgroup != lastSubgroup && lastSubgroup >= 0) {
                std::snprintf(line, sizeof line, "  Soucet %12.2f", subgroupSum);
                put(line);
                subgroupSum = 0;
            }
            if (std::strcmp(group, lastGroup) != 0) {
                std::snprintf(line, sizeof line, "Skupina %s", group);
                put(line);
                std::strcpy(lastGroup, group);
            }
            if (subgroup != lastSubgroup) {
                std::snprintf(line, sizeof line, "  Podskupina %6d", subgroup);
                put(line);
                lastSubgroup = subgroup;
            }
            std::snprintf(line, sizeof line, "    %8d %12.2f", i, quantity);
            put(line);
            subgroupSum += quantity;
            total += quantity;
        }
        std::snprintf(line, sizeof line, "  Soucet %12.2f", subgroupSum);
        put(line);
        std::snprintf(line, sizeof line, "Celkem %12.2f", total);
        put(line);
        std::fclose(f);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(lines) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLinesToFile)->Unit(benchmark::kMillisecond);

// A preview file of 100,000 lines of 132 characters, pages of 64 lines.
void WritePreviewFile() {
    static bool written = false;
    if (written) return;
    written = true;
    std::FILE* f = std::fopen((ScratchFolder() + "/VIEW.LST").c_str(), "wb");
    for (std::int32_t i = 0; i < kPreviewLines; ++i) {
        std::string line = i % 64 == 63 ? std::string("\f") : "Radek " + std::to_string(i);
        line.resize(132, ' ');
        line += "\r\n";
        std::fwrite(line.data(), 1, line.size(), f);
    }
    std::fclose(f);
}

// The preview of a 100,000-line report: load, jump to the end, paint.
void BM_PreviewOpenEndAndPaint(benchmark::State& state) {
    WritePreviewFile();
    QImage image(1200, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        TViewText view("C:\\VIEW.LST", 132, "Náhled");
        view.View->verticalScrollBar()->setValue(view.View->verticalScrollBar()->maximum());
        view.View->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PreviewOpenEndAndPaint)->Unit(benchmark::kMillisecond);

// One screenful painted after a scroll by a page, in the middle of the report.
void BM_PreviewScrollPage(benchmark::State& state) {
    WritePreviewFile();
    TViewText view("C:\\VIEW.LST", 132, "Náhled");
    QImage image(1200, 900, QImage::Format_RGB32);
    QScrollBar* bar = view.View->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    int step = bar->pageStep();
    for (auto _ : state) {
        bar->setValue(bar->value() + step);
        if (bar->value() == bar->maximum() || bar->value() == 0) step = -step;
        view.View->viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PreviewScrollPage)->Unit(benchmark::kMicrosecond);

// The peer of the preview: Qt's own plain-text view loaded with the whole
// preview file; false when the file cannot be read.
bool LoadPlainView(QPlainTextEdit& view) {
    QFile file(QString::fromStdString(ScratchFolder() + "/VIEW.LST"));
    if (!file.open(QIODevice::ReadOnly)) return false;
    view.setReadOnly(true);
    view.setLineWrapMode(QPlainTextEdit::NoWrap);
    view.resize(1200, 900);
    view.setPlainText(QString::fromLatin1(file.readAll()));
    return true;
}

// Loaded, at its end and painted.
void BM_PlainTextEditOpenEndAndPaint(benchmark::State& state) {
    WritePreviewFile();
    QImage image(1200, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        QPlainTextEdit view;
        if (!LoadPlainView(view)) {
            state.SkipWithError("no preview file");
            return;
        }
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PlainTextEditOpenEndAndPaint)->Unit(benchmark::kMillisecond);

void BM_PlainTextEditScrollPage(benchmark::State& state) {
    WritePreviewFile();
    QPlainTextEdit view;
    if (!LoadPlainView(view)) {
        state.SkipWithError("no preview file");
        return;
    }
    QImage image(1200, 900, QImage::Format_RGB32);
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    int step = bar->pageStep();
    for (auto _ : state) {
        bar->setValue(bar->value() + step);
        if (bar->value() == bar->maximum() || bar->value() == 0) step = -step;
        view.viewport()->render(&image);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_PlainTextEditScrollPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallDialogServices();  // the report run's progress window
    benchmark::Initialize(&argc, argv);
    kavlen::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(
        {{"BM_ReportToFile", "BM_PlainLinesToFile", "plain C++"},
         {"BM_PreviewOpenEndAndPaint", "BM_PlainTextEditOpenEndAndPaint", "plain Qt"},
         {"BM_PreviewScrollPage", "BM_PlainTextEditScrollPage", "plain Qt"}});
    benchmark::Shutdown();
    std::filesystem::remove_all(ScratchFolder());
    return 0;
}
