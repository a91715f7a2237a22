// The stock journal by documents (command 1310) over a month of the 13
// station letters: documents of 5 lines (sales, received invoices, goods to
// the shop), every letter's file read, the lines sorted through the external
// sort and printed to a text file with type, warehouse and report totals.
// The peer gets the same lines' keys and amounts as fixed-width text, sorts
// them (GNU sort, LC_ALL=C) and prints them with the same totals (awk).
//
// The documents' count is the first argument (default 20,000); the peak
// memory printed at the end stays flat as it grows (the work file and the
// sort live on disk).
//
//   ratio BM_StockJournal / BM_SortAwkJournal

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "accounting/stock/stock_journal.h"
#include "base/messages/message_box.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "core/program/working_period.h"
#include "print/report_run.h"
#include "sort_awk_peer.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen::bench {
namespace {

int Documents = 20000;
constexpr int kLines = 5;
constexpr int kLetters = 13;

struct Month {
    Month() : firm("journal") {
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
        UseMovementTypes({{5, 4}, {10, 1}, {30, 8}});
        const int types[] = {5, 10, 30};
        peerInput = firm.File("lines.txt");
        peerOutput = firm.File("journal-peer.txt");
        FILE* text = std::fopen(peerInput.c_str(), "wb");
        if (text == nullptr) std::abort();
        const std::string own = UserLetter;
        for (int letter = 0; letter < kLetters; ++letter) {
            UserLetter = NumberToCodeChar(letter);
            CreateDocumentFile();
            OpenDocumentFile(WorkingPeriod.MonthText);
            std::int32_t number = 0;
            for (int d = letter; d < Documents; d += kLetters) {
                ++number;
                const int type = types[d % 3];
                DocumentFile->RegisterDocument(number, 1001, 12);
                std::int32_t previous = -1;
                for (int k = 1; k <= kLines; ++k) {
                    DocumentRecord line =
                        StockLine(d * 7 + k, type, 1 + k % 4, 10 + (d + k) % 50, number);
                    line.ordinal = static_cast<std::uint8_t>(k);
                    line.flags = kDocMovement | kDocNoCardEffect;
                    line.invoiceNumber = d + 1;
                    line.invoicedPrice = type == 10 ? 1000.0 : 0.0;
                    line.accountMd1 = type == 10 ? 132000 : 504000;
                    line.accountDal1 = type == 10 ? 321000 : 132000;
                    std::int32_t recno = -1;
                    DocumentFile->WriteMovementRecord(line, recno, previous, kOpNew, true);
                    previous = recno;
                    std::fprintf(text, "%05d %03d %06d %03d %12.2f %06d %06d\n", 1001, type, number,
                                 k, static_cast<double>(line.amount.ToDouble()), line.accountMd1,
                                 line.accountDal1);
                }
                DocumentFile->ReleaseDocument(number);
            }
            CloseMonthDocumentFile();
        }
        UserLetter = own;
        if (std::fclose(text) != 0) std::abort();
    }
    BenchFirm firm;
    std::string peerInput;
    std::string peerOutput;
};

Month& Data() {
    static Month month;
    return month;
}

void BM_StockJournal(benchmark::State& state) {
    Month& data = Data();
    std::int64_t lines = 0;
    for (auto _ : state) {
        Journal = JournalSettings{};
        TStockJournalReport report(2, true);
        ReportRunOptions options;
        options.output = kOutputFile;
        options.fileName = "C:\\DENIK.TXT";
        if (RunDataReport(report, options) != ReportRunResult::kDone) std::abort();
        if (report.RecordCount() != static_cast<std::int32_t>(Documents) * kLines) std::abort();
        lines = CountFileLines(data.firm.File("DENIK.TXT"));
    }
    state.counters["printed"] = static_cast<double>(lines);
}

// sort lines | awk: each line printed, a total under each movement type and
// the report's total.
void BM_SortAwkJournal(benchmark::State& state) {
    Month& data = Data();
    for (auto _ : state)
        SortAndSum(
            {"sort", data.peerInput},
            {"awk",
             "$2 != type { if (type != \"\") printf \"=== %s %14.2f\\n\", type, sum; type = $2; sum = 0 }"
             " { printf \"%s %s %s %s %12.2f  %s/%s\\n\", $2, $3, $1, $4, $5, $6, $7; sum += $5; all += $5 }"
             " END { printf \"=== %s %14.2f\\n=== %14.2f\\n\", type, sum, all }"},
            data.peerOutput);
    state.counters["printed"] = static_cast<double>(CountFileLines(data.peerOutput));
}

BENCHMARK(BM_SortAwkJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_StockJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace kavlen::bench

int main(int argc, char** argv) {
    using namespace kavlen;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallDialogServices();
    if (argc > 1 && argv[1][0] != '-') {
        bench::Documents = std::atoi(argv[1]);
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    const int rc = bench::RunWithRatios(
        argc, argv, {{"BM_StockJournal", "BM_SortAwkJournal", "GNU sort and awk"}});
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("documents %d, peak memory %ld KiB\n", bench::Documents, usage.ru_maxrss);
    return rc;
}
