// Start of the program up to a painted main window whose start checks have
// run (period open, code lists with the accounting system's partner register
// and tables, cashier login), on a firm as scripts/new_firm.sh makes it, with
// 1 and with 40 warehouses and its working period chosen: construction, first
// paint, first-paint steps. Each run gets a copy of that firm of its own, as
// a fresh start would, and the program's own start-up calls. With
// "started:1" the copy is of the firm after one start and close of the
// program on it (the station's local files, the year's folder and the
// month's document files made): the start of every later day; with
// "started:0" each run is the station's first start on a new firm.
//
// The peer (below) reads the same files and builds the same menus with
// plain Qt. It does not pause: the pauses are ours.
//
// The start waits on purpose: the start checks pause 100 ms before the code
// lists open. The second argument is the network delay ([Global] NET DELAY,
// 100 ms unless configured) that the parameter file's protocol waits after
// taking its lock; on a local disk, where reads follow locks, that wait is
// skipped, so that the rows with 100 and with 0 show the same start. The
// wall-clock ratio is thus mostly the fixed pause: "work_ms" gives the wall
// time less those 100 ms, and "cpu_ms" each side's processor time per start,
// which is the work itself.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "bench_ratio.h"
#include "partners/partner_calls.h"
#include "platform/host_path.h"
#include "run_program.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/main_menu_model.h"
#include "shell/main_window.h"
#include "shell/shell_test_fixture.h"
#include "windows/codelists/code_list_loading.h"

namespace {

// Starts the program in the data directory, waits for its painted main
// window and start checks, and closes it again; false when the checks failed.
bool StartAndClose() {
    bool passed = false;
    {
        kavlen::THlavni window;
        window.show();
        while (!window.Trace.firstPaintDone) QApplication::processEvents(QEventLoop::AllEvents, 5);
        passed = window.Trace.startCheckPassed;
        window.close();
    }
    // What the next start opens afresh.
    kavlen::partner_calls::CloseRegister();
    kavlen::FreeAllCodeLists();
    return passed;
}

// A new firm as scripts/new_firm.sh makes it, with its warehouses and the
// period 3/2026 chosen at its first start, made once for each number of
// warehouses (and, with `started`, started once and closed); every run
// starts on a fresh copy.
const std::string& NewFirm(int warehouses, bool started) {
    static std::map<std::pair<int, bool>, std::string> made;
    std::string& root = made[{warehouses, started}];
    if (!root.empty()) return root;
    char pattern[] = "/tmp/kavlen-bench-firm-XXXXXX";
    root = mkdtemp(pattern);
    kavlen::bench::RunProgram(
        {"/bin/bash", KAVLEN_SOURCE_DIR "/scripts/new_firm.sh", root + "/PRG", root + "/FIRMA"});
    setenv("KAVLEN_DRIVES", ("C=" + root + ";F=" + root).c_str(), 1);
    kavlen::ReloadDriveMap();
    kavlen::DataDirectory = "F:\\FIRMA";
    kavlen::ProgramDirectory = "C:\\PRG\\";
    kavlen::testing::WriteWarehouses(root + "/FIRMA/KVC04.DAT", warehouses);
    kavlen::testing::WritePeriod(3, 26);
    kavlen::ReleaseParamFile();
    if (started) {
        const std::filesystem::path saved = std::filesystem::current_path();
        std::filesystem::current_path(root + "/FIRMA");
        if (!StartAndClose()) std::abort();
        std::filesystem::current_path(saved);
    }
    return root;
}

std::string MakeFirm(int warehouses, bool started) {
    const std::string& firm = NewFirm(warehouses, started);
    char pattern[] = "/tmp/kavlen-bench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    std::filesystem::copy(firm, root, std::filesystem::copy_options::recursive);
    setenv("KAVLEN_DRIVES", ("C=" + root + ";F=" + root).c_str(), 1);
    kavlen::ReloadDriveMap();
    kavlen::DataDirectory = "F:\\FIRMA";
    kavlen::ProgramDirectory = "C:\\PRG\\";
    return root;
}

// The processor seconds this process has used so far.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The processor time per start, in milliseconds.
void ReportCpu(benchmark::State& state, double cpuSeconds) {
    state.counters["cpu_ms"] =
        benchmark::Counter(cpuSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// The start checks' fixed pause, in milliseconds.
constexpr double kStartCheckPauseMs = 100;

// The runs of both starts, so that their names pair up.
void StartRuns(benchmark::internal::Benchmark* b) {
    b->ArgNames({"warehouses", "delay_ms", "started"})
        ->Args({1, 100, 0})
        ->Args({40, 100, 0})
        ->Args({40, 0, 0})
        ->Args({1, 0, 1})
        ->Args({40, 0, 1})
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10);
}

void BM_StartToPaintedMainWindow(benchmark::State& state) {
    const int warehouses = static_cast<int>(state.range(0));
    const auto delay = static_cast<std::int32_t>(state.range(1));
    const bool started = state.range(2) != 0;
    kavlen::InstallSubsystemHooks();
    const std::filesystem::path saved = std::filesystem::current_path();
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kavlen::LockRetryDelay = delay;
        const std::string root = MakeFirm(warehouses, started);
        std::filesystem::current_path(root + "/FIRMA");  // started in the data directory
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        {
            kavlen::THlavni window;
            window.show();
            while (!window.Trace.firstPaintDone)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto end = std::chrono::steady_clock::now();
            cpu += CpuSeconds() - cpuStart;
            wall += std::chrono::duration<double>(end - start).count();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            state.PauseTiming();
            if (!window.Trace.startCheckPassed) state.SkipWithError("start checks failed");
            window.close();
        }
        // What the next start opens afresh.
        kavlen::partner_calls::CloseRegister();
        kavlen::FreeAllCodeLists();
        std::filesystem::current_path(saved);
        std::filesystem::remove_all(root);
        state.ResumeTiming();
    }
    ReportCpu(state, cpu);
    state.counters["work_ms"] = benchmark::Counter(
        wall * 1e3 - kStartCheckPauseMs * static_cast<double>(state.iterations()),
        benchmark::Counter::kAvgIterations);
    state.SetLabel(std::string(started ? "a later start" : "a first start") +
                   "; the fixed 100 ms pause included");
}
BENCHMARK(BM_StartToPaintedMainWindow)->Apply(StartRuns);

// The whole of a file, empty when it cannot be read.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The peer does the same work with plain Qt and the standard library: it
// reads every file of the new firm's program and data directories whole (the
// parameter file, text blocks, period record, KAVLEN.INI, the warehouse list,
// the accounting system's partner register and tables), makes a work folder
// and builds a QMainWindow with the same menu items (and a sub-menu of the
// warehouses read from the list), a tool bar and a status bar, shown and
// painted. It does not pause. The ratio is what our start costs over that
// same work, our pauses included.
void BM_PlainQtMainWindowToPaint(benchmark::State& state) {
    const int warehouses = static_cast<int>(state.range(0));
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string root = MakeFirm(warehouses, state.range(2) != 0);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        {
            std::size_t bytes = 0;
            for (const char* folder : {"/PRG", "/FIRMA"})
                for (const auto& entry : std::filesystem::directory_iterator(root + folder))
                    if (entry.is_regular_file()) bytes += ReadWhole(entry.path().string()).size();
            const std::string list = ReadWhole(root + "/FIRMA/KVC04.DAT");
            std::vector<std::string> stores;
            for (std::size_t at = 0; at + sizeof(kavlen::WarehouseFileRecord) <= list.size();
                 at += sizeof(kavlen::WarehouseFileRecord)) {
                kavlen::WarehouseFileRecord record{};
                std::memcpy(&record, list.data() + at, sizeof record);
                stores.push_back(std::string(record.code.View()) + " " +
                                 std::string(record.name.View()));
            }
            std::filesystem::create_directory(root + "/WORK1");
            QMainWindow window;
            std::vector<QMenu*> open;
            for (const kavlen::MenuItemDef& d : kavlen::MenuItems()) {
                if (d.bar != kavlen::kMainBar) continue;
                QMenu* parent = d.depth > 0 && static_cast<std::size_t>(d.depth) <= open.size()
                                    ? open[static_cast<std::size_t>(d.depth - 1)]
                                    : nullptr;
                if (d.tag > 0 && d.tag < 100) {
                    QMenu* menu = parent ? parent->addMenu(QString::fromUtf8(d.caption))
                                         : window.menuBar()->addMenu(QString::fromUtf8(d.caption));
                    open.resize(static_cast<std::size_t>(d.depth));
                    open.push_back(menu);
                } else if (parent) {
                    parent->addAction(QString::fromUtf8(d.caption));
                }
            }
            QMenu* storeMenu = window.menuBar()->addMenu(QStringLiteral("Sklady"));
            for (const std::string& store : stores)
                storeMenu->addAction(
                    QString::fromLatin1(store.data(), static_cast<qsizetype>(store.size())));
            QToolBar* bar = window.addToolBar(QStringLiteral("Nástroje"));
            for (const char* text :
                 {"Tiskárna", "Doklady", "Faktury", "Partneři", "Karty", "Kalkulačka", "Barvy"})
                bar->addAction(QString::fromUtf8(text));
            window.statusBar()->showMessage(QStringLiteral("F1 Pomoc"));
            window.resize(800, 600);
            window.show();
            QApplication::processEvents();
            window.repaint();
            const auto end = std::chrono::steady_clock::now();
            cpu += CpuSeconds() - cpuStart;
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            state.PauseTiming();
            if (bytes == 0 || stores.size() != static_cast<std::size_t>(warehouses))
                state.SkipWithError("the firm's files were not read");
            window.close();
        }
        std::filesystem::remove_all(root);
        state.ResumeTiming();
    }
    ReportCpu(state, cpu);
}
BENCHMARK(BM_PlainQtMainWindowToPaint)->Apply(StartRuns);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Start-up questions (a second start, low disk space) answered as Esc.
    kavlen::MessageBoxCalls.messageBox = [](const kavlen::MessageBoxRequest& r) {
        return kavlen::EscapeResult(r);
    };
    return kavlen::bench::RunWithRatios(
        argc, argv, {{"BM_StartToPaintedMainWindow", "BM_PlainQtMainWindowToPaint", "plain Qt"}});
}
