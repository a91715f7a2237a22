// The document list of one warehouse over a month of 60,000 documents in 40
// warehouses, documents kept per warehouse (program option 512), against a
// plain read of the same index file:
//
//   Open     the list collected (its warehouse's 1,500 documents). Peer: the
//            index file read whole and filtered by warehouse.
//   Refresh  after another station appended 10 documents: the list reads the
//            tail and collects again. Peer: the index read whole again.
//   Screen   30 cash-sale rows drawn from the document file (each row reads
//            its document's first record and recomputes the shown price from
//            its lines). Peer: for each row the index entry read under the
//            stations' protocol (exclusive open, read, close) and the same
//            record read by position with pread.
//
// Nothing is flushed on either side.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/documents/exclusive_open.h"
#include "windows/stock/documents/document_list.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

constexpr int kDocuments = 60000;
constexpr int kWarehouses = 40;
constexpr int kScreen = 30;

std::int32_t WarehouseOf(int n) {
    return 1001 + n % kWarehouses;
}

struct Folder : bench::BenchFirm {
    Folder() : BenchFirm("list") {
        std::ofstream data(HostPath(DataName()), std::ios::binary | std::ios::trunc);
        std::ofstream index(HostPath(IndexName()), std::ios::binary | std::ios::trunc);
        for (int n = 1; n <= kDocuments; ++n) {
            DocumentRecord r{};
            TDocumentFile::InitRecord(r);
            r.flags = kDocMovement;
            r.ordinal = 1;
            r.number = n;
            r.warehouse = WarehouseOf(n);
            r.movementType = 52;
            r.firm = static_cast<std::int16_t>(n % 500);
            r.dayMonth = 1503;
            r.invoicedPrice = 100.5;
            r.quantity = 2;
            r.salePrice = 50.25;
            r.vatRateCode = 2;
            r.cardLink = r.documentLink = -1;
            data.write(reinterpret_cast<const char*>(&r), sizeof r);
            DocumentIndexRecord e{n, WarehouseOf(n), n - 1, 1, r.firm};
            index.write(reinterpret_cast<const char*>(&e), sizeof e);
        }
        data.close();
        index.close();
        pristineSize = fs::file_size(HostPath(IndexName()));
        // Type 52 a cash sale (characteristic 5): its rows show their lines' value.
        {
            MovementTypeRecord type{};
            type.code = 52;
            type.name = "Prodejka";
            type.characteristic = 5;
            type.headerMask = kHeaderCashDesk;
            std::ofstream(HostPath(DataDirectory + "\\KVC01.DAT"),
                          std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(&type), sizeof type);
            FreeMovementTypes();
            LoadMovementTypes();
        }
        ProgramOptionsLow |= kOptDocumentListPerWarehouse;
        CurrentWarehouse = "01/001";
        OpenDocumentFile("03");
    }
    ~Folder() { CloseMonthDocumentFile(); }
    static std::string DataName() { return DocumentFileName("03", "26", "A"); }
    static std::string IndexName() { return DocumentIndexFileName(DataName()); }
    std::uintmax_t pristineSize = 0;
};

Folder& BenchFolder() {
    static Folder folder;
    return folder;
}

// Another station's 10 new documents of the warehouse, appended to the index.
void AppendTen(int round) {
    std::ofstream index(HostPath(Folder::IndexName()), std::ios::binary | std::ios::app);
    for (int i = 0; i < 10; ++i) {
        const std::int32_t n = kDocuments + 1 + round * 10 + i;
        DocumentIndexRecord e{n, 1001, -1, 0, 0};
        index.write(reinterpret_cast<const char*>(&e), sizeof e);
    }
}

std::vector<int> PlainRead() {
    std::vector<DocumentIndexRecord> all(fs::file_size(HostPath(Folder::IndexName())) /
                                         sizeof(DocumentIndexRecord));
    std::ifstream in(HostPath(Folder::IndexName()), std::ios::binary);
    in.read(reinterpret_cast<char*>(all.data()),
            static_cast<std::streamsize>(all.size() * sizeof all[0]));
    std::vector<int> positions;
    for (std::size_t p = 0; p < all.size(); ++p)
        if (all[p].warehouse % kHeldMark == 1001) positions.push_back(static_cast<int>(p));
    return positions;
}

void BM_DocumentList_Open(benchmark::State& state) {
    BenchFolder();
    for (auto _ : state) {
        TSeznamA list;
        benchmark::DoNotOptimize(list.Count());
    }
}

void BM_PlainIndex_Open(benchmark::State& state) {
    BenchFolder();
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead().size());
}

void BM_DocumentList_Refresh(benchmark::State& state) {
    BenchFolder();
    TSeznamA list;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AppendTen(round++);
        state.ResumeTiming();
        benchmark::DoNotOptimize(list.Refresh());
    }
}

void BM_PlainIndex_Refresh(benchmark::State& state) {
    BenchFolder();
    for (auto _ : state) benchmark::DoNotOptimize(PlainRead().size());
}

void BM_DocumentList_Screen(benchmark::State& state) {
    BenchFolder();
    TSeznamA list;
    std::string line;
    for (auto _ : state) {
        list.ClearCache();
        for (int row = 0; row < kScreen; ++row) {
            list.CachedText(row, line, 255);
            benchmark::DoNotOptimize(line.data());
        }
    }
}

void BM_PlainIndex_Screen(benchmark::State& state) {
    BenchFolder();
    const std::vector<int> positions = PlainRead();
    const int fd = open(HostPath(Folder::DataName()).c_str(), O_RDONLY);
    DocumentRecord r{};
    for (auto _ : state) {
        for (int row = 0; row < kScreen; ++row) {
            // The stations' protocol for the index: exclusive open, the
            // entry read, close; then the document's record.
            FileVar index;
            DocumentIndexRecord entry{};
            if (OpenExclusiveWaiting(index, Folder::IndexName(), sizeof entry, false) != 0 ||
                SeekFile(index, positions[row]) != 0 || BlockRead(index, &entry, 1) != 0)
                std::abort();
            CloseFile(index);
            benchmark::DoNotOptimize(
                pread(fd, &r, sizeof r, static_cast<off_t>(+entry.headerRecord) * sizeof r));
            benchmark::DoNotOptimize(+r.number);  // a copy: the packed field is unaligned
        }
    }
    close(fd);
}

}  // namespace

BENCHMARK(BM_DocumentList_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainIndex_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentList_Refresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainIndex_Refresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentList_Screen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainIndex_Screen)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_DocumentList_Open", "BM_PlainIndex_Open", "plain C++"},
         {"BM_DocumentList_Refresh", "BM_PlainIndex_Refresh", "plain C++"},
         {"BM_DocumentList_Screen", "BM_PlainIndex_Screen", "plain C++"}});
}
