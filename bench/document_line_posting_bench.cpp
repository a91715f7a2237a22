// Document lines through their checks and posting against the bare posting
// of the same lines: 255 issue lines (a full document) on a warehouse of
// 30,000 cards. Ours: a document posted as a user posts it
// (bench_user_posting.h): its number registered, then for each line the
// tentative posting on a copy of the card (the line dialog's checks) and the
// line dialog's OK (PostLineWithFollowUps: the line under the document
// file's update lock, its blocking card looked for, the document's live count
// kept in the registry of the month's document file, opened as the program
// opens it), the document released at the end.
// Peer (a floor): PostMovement of the same lines, without the checks, the
// lock, the blocking cards or the registry. Goal: at most twice the floor.
//
// The stock-item look-up's filter over the same 30,000 cards (names without
// accents and case) against a bare scan of the card file comparing the
// names. Goal: under 0.3 s.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "bench_user_posting.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list.h"
#include "platform/host_path.h"
#include "shell/installers/subsystem_hooks.h"
#include "stock/cards/stock_item_lookup.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/document_line_checks.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

constexpr int kCards = 30000;
constexpr int kLines = 255;
const std::string kWarehouse = "01/001";

DocumentRecord Line(int card, int type, double quantity, double price) {
    return bench::StockLine(card, type, quantity, price);
}

// A firm with warehouse 01/001 of 30,000 cards, each with 1,000,000 pieces.
struct Firm {
    Firm() {
        char name[] = "/tmp/kavlen-line-bench-XXXXXX";
        path = mkdtemp(name);
        setenv("KAVLEN_DRIVES", ("C=" + path + ";F=" + path).c_str(), 1);
        ReloadDriveMap();
        bench::UseBenchFirmPeriod();
        ProgramDirectory = "C:\\PRG\\";
        LockRetryDelay = 0;
        fs::create_directories(HostPath(WorkingPeriod.YearDataDir));
        fs::create_directories(HostPath(ProgramDirectory));
        bench::UseMovementTypes({{10, 1}, {60, 0}});
        // As the program's start installs them: a line's follow-up (its
        // blocking cards) goes to the orders.
        InstallSubsystemHooks();
        MessageBoxCalls.messageBox = [](const MessageBoxRequest&) -> std::int16_t {
            return kResultOk;
        };
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CreateStockCardFile(kWarehouse, "03", "26");
        OpenCardFile(kWarehouse);
        for (int c = 0; c < kCards; ++c) {
            std::int32_t recno = -1;
            PostMovement(*CardFile, Line(c, 10, 1000000, 10), recno, -1, kOpNew);
        }
    }
    ~Firm() { fs::remove_all(path); }
    std::string path;
};

const Firm& TheFirm() {
    static const Firm firm;
    return firm;
}

// A full document of issues of one piece each, spread over the cards.
std::vector<DocumentRecord> DocumentLines(int round) {
    std::vector<DocumentRecord> lines;
    for (int i = 0; i < kLines; ++i)
        lines.push_back(Line((round * 7919 + i * 117) % kCards, 60, 1, 10));
    return lines;
}

int posted[2] = {};

void BM_Ours_CheckedLines(benchmark::State& state) {
    TheFirm();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<DocumentRecord> lines = DocumentLines(round++);
        state.ResumeTiming();
        int checked = 0;
        // Document numbers from 1 on: this row alone registers documents.
        if (!bench::PostDocumentAsUser(*CardFile, round, lines, [&](DocumentRecord& line) {
                CardFile->ReadCard(line.item.View());
                StockCardRecord copy = CardFile->Card;
                if (!TentativeLinePost(*CardFile, copy, line, line, true, {})) return false;
                ++checked;
                return true;
            })) {
            state.SkipWithError("a document did not post");
            break;
        }
        posted[0] += checked;
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_Bare_PostMovement(benchmark::State& state) {
    TheFirm();
    int round = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<DocumentRecord> lines = DocumentLines(round++);
        state.ResumeTiming();
        std::int32_t previous = -1;
        for (const DocumentRecord& line : lines) {
            std::int32_t recno = -1;
            if (PostMovement(*CardFile, line, recno, previous, kOpNew)) {
                previous = recno;
                ++posted[1];
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_Ours_LookupFilter(benchmark::State& state) {
    TheFirm();
    std::int32_t kept = 0;
    for (auto _ : state) {
        TLookupSklPol list(0, 60);
        list.ApplyFilter("polozka 2999");
        kept = list.Count();
    }
    state.counters["kept"] = kept;
}

void BM_Bare_NameScan(benchmark::State& state) {
    TheFirm();
    std::int32_t kept = 0;
    for (auto _ : state) {
        kept = 0;
        StockCardRecord card{};
        if (!CardFile->First()) {
            while (!CardFile->Eof() && CardFile->OK()) {
                CardFile->ReadSE(&card);
                if (!CardFile->OK()) break;
                if (std::string(card.name.View()).find("Polozka 2999") != std::string::npos) ++kept;
            }
        }
        CardFile->LastError = 0;
    }
    state.counters["kept"] = kept;
}

BENCHMARK(BM_Ours_LookupFilter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Bare_NameScan)->Unit(benchmark::kMillisecond)->UseRealTime();
// A fixed number of documents: both runs post into one month's document file,
// which a machine fast enough for many more iterations would fill.
BENCHMARK(BM_Ours_CheckedLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);
BENCHMARK(BM_Bare_PostMovement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace

int main(int argc, char** argv) {
    const int rc = kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_Ours_CheckedLines/iterations:40/real_time",
          "BM_Bare_PostMovement/iterations:40/real_time", "floor"},
         {"BM_Ours_LookupFilter/real_time", "BM_Bare_NameScan/real_time", "floor"}});
    std::printf("lines posted: checked %d, bare %d\n", posted[0], posted[1]);
    CloseItemIndex();
    CloseCardFile();
    ClosePriceList();
    CloseMonthDocumentFile();
    return rc;
}
