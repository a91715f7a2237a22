// Start of the program up to a painted main window whose start checks have
// run (period open, code lists, cashier login), on a firm with 1 and with 40
// warehouses: construction, first paint, first-paint steps. Each run gets a
// data directory of its own, as a fresh start would.
//
// The start waits on purpose: the parameter file's protocol waits the
// network delay ([Global] NET DELAY, 100 ms unless configured) after opening
// and after writing the file, and the start checks pause 100 ms before the
// code lists open. The second argument is that delay, so that a run with 0
// shows the work alone (plus the fixed 100 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/agenda_entries.h"
#include "app/shell/main_window.h"
#include "codelists/code_list_loading.h"
#include "app/shell/shell_test_fixture.h"
#include "base/message_box.h"
#include "base/program_values.h"
#include "base/shared_access.h"
#include "platform/host_path.h"

namespace {

std::string MakeFirm(int warehouses) {
    char pattern[] = "/tmp/kavlen-bench-XXXXXX";
    const std::string root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/FIRMA");
    std::filesystem::create_directories(root + "/PRG");
    setenv("KAVLEN_DRIVES", ("C=" + root + ";F=" + root).c_str(), 1);
    kavlen::ReloadDriveMap();
    kavlen::DataDirectory = "F:\\FIRMA";
    kavlen::ProgramDirectory = "C:\\PRG\\";
    kavlen::testing::WriteParFile(root + "/PRG/KAVLEN.PAR");
    kavlen::testing::WriteEmptyTextBlocks(root + "/PRG/KAVLEN.RES");
    kavlen::testing::WriteWarehouses(root + "/FIRMA/KVC04.DAT", warehouses);
    kavlen::testing::WritePeriod(3, 26);
    kavlen::ReleaseParamFile();
    return root;
}

void BM_StartToPaintedMainWindow(benchmark::State& state) {
    const int warehouses = static_cast<int>(state.range(0));
    const auto delay = static_cast<std::int32_t>(state.range(1));
    kavlen::InstallAgendaEntries();
    kavlen::OpenPartnerRegisterHook = nullptr;  // the firm has no partner file
    for (auto _ : state) {
        state.PauseTiming();
        kavlen::LockRetryDelay = delay;
        const std::string root = MakeFirm(warehouses);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        {
            kavlen::THlavni window;
            window.show();
            while (!window.Trace.firstPaintDone) QApplication::processEvents(QEventLoop::AllEvents, 5);
            const auto end = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(end - start).count());
            state.PauseTiming();
            if (!window.Trace.startCheckPassed) state.SkipWithError("start checks failed");
            window.close();
        }
        std::filesystem::remove_all(root);
        state.ResumeTiming();
    }
    state.SetLabel(delay == 0 ? "no network delay; the fixed 100 ms pause included"
                              : "two network delays and the fixed 100 ms pause included");
}
BENCHMARK(BM_StartToPaintedMainWindow)
    ->ArgNames({"warehouses", "delay_ms"})
    ->Args({1, 100})
    ->Args({40, 100})
    ->Args({40, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    // Start-up questions (a second start, low disk space) answered as Esc.
    kavlen::SetMessageBoxHook([](const kavlen::MessageBoxRequest& r) { return kavlen::EscapeResult(r); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
