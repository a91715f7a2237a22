// The take-in of a new-orders batch whose orders the year's file holds
// already (a site that sent its batch twice): a file of N orders and a batch
// of the same N orders, one line each. Every order is refused as existing,
// with one box for the whole batch, and the batch is archived.
//
//   BM_BatchOfDuplicates/N: TakeInBatches over the batch (read, checked,
//     each order looked up in the order file, the box, the archive copy).
//   BM_SqliteBatchOfDuplicates/N: SQLite doing the same work: the batch read
//     and parsed, each order looked up by its key in a table of N orders with
//     the key as primary key, the batch copied into the archive and removed.
//
//   ratio BM_BatchOfDuplicates / BM_SqliteBatchOfDuplicates, and
//   BM_BatchOfDuplicates/8000 / BM_BatchOfDuplicates/1000: an 8-fold batch
//   takes about 8 times as long when the take-in is linear.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/messages/message_box.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "core/program/data_file_names.h"
#include "orders/received/order_batch_test_support.h"
#include "orders/received/received_order_file.h"
#include "orders/received/received_orders.h"
#include "platform/host_path.h"

namespace kavlen::bench {
namespace {

struct Fixture {
    explicit Fixture(int orders) : firm("order-batch"), count(orders) {
        MessageBoxCalls.messageBox = [](const MessageBoxRequest&) -> std::int16_t {
            return kResultOk;
        };
        OrderSourceCode = "??";
        UseWarehouse01001();

        OrderFile file;
        file.Year2 = 26;
        file.RewriteSE(OrderIndexFileName(26, 1), kOrderRecLen, kOrderBlockFactor, file.Header);
        std::vector<OrderRecord> records(static_cast<std::size_t>(count));
        testing::Batch batch;
        for (int o = 1; o <= count; ++o) {
            OrderRecord& order = records[static_cast<std::size_t>(o - 1)];
            file.InitRecord(&order);
            order.key.Assign(OrderKeyOf(OrderKeyPrefix(), o), true);
            order.customer = 15;
            batch.Order(order.key.View(), 15).Line(1001, "100", 1);
        }
        file.WriteSERun(records.data(), count, sizeof(OrderRecord));
        file.CloseIS();
        batchName = WorkingPeriod.YearDataDir + "NOVEOB00.DAT";  // as a sender names it
        batch.Write(firm.File("batch.dat"));
        list = std::make_unique<TObjednavky>(26, false);

        sqlite3_open(firm.File("orders.db").c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"
                     "CREATE TABLE orders(key TEXT PRIMARY KEY, customer INTEGER, flags INTEGER);",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO orders VALUES(?, 15, 1)", -1, &insert, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const OrderRecord& order : records) {
            const std::string key(order.key.View());
            sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        sqlite3_prepare_v2(db, "SELECT flags FROM orders WHERE key = ?", -1, &lookup, nullptr);
    }
    ~Fixture() {
        list.reset();
        FreeWarehouseList();
        sqlite3_finalize(lookup);
        sqlite3_close(db);
    }

    // The batch arrives again, and the archive of the last round goes.
    void Arrive() {
        std::filesystem::remove_all(HostPath(WorkingPeriod.YearDataDir + "Archiv.Obj"));
        std::filesystem::copy_file(firm.File("batch.dat"), HostPath(batchName),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The peer: read and parse the batch, look each order up, archive it.
    std::int64_t PeerTakeIn() {
        std::ifstream in(HostPath(batchName), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        in.close();
        std::int64_t duplicates = 0;
        for (std::size_t at = 0; at + sizeof(OrderBatchRecord) <= bytes.size();
             at += sizeof(OrderBatchRecord)) {
            OrderBatchRecord record{};
            std::memcpy(&record, bytes.data() + at, sizeof record);
            if (record.type != 1) continue;
            OrderRecord order{};
            std::memcpy(&order, record.payload, sizeof order);
            const std::string key(order.key.View());
            sqlite3_bind_text(lookup, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(lookup) == SQLITE_ROW && (sqlite3_column_int(lookup, 0) & 1))
                ++duplicates;
            sqlite3_reset(lookup);
        }
        const std::filesystem::path archive = HostPath(WorkingPeriod.YearDataDir + "Archiv.Obj");
        std::filesystem::create_directories(archive);
        std::filesystem::copy_file(HostPath(batchName), archive / "NOVEOB00 peer.DAT");
        std::filesystem::remove(HostPath(batchName));
        return duplicates;
    }

    BenchFirm firm;
    int count;
    std::string batchName;
    std::unique_ptr<TObjednavky> list;
    sqlite3* db = nullptr;
    sqlite3_stmt* lookup = nullptr;
};

// One fixture at a time: each size has its own firm.
Fixture& Shared(int orders) {
    static std::unique_ptr<Fixture> fixture;
    if (!fixture || fixture->count != orders) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(orders);
    }
    return *fixture;
}

void BM_BatchOfDuplicates(benchmark::State& state) {
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.Arrive();
        state.ResumeTiming();
        benchmark::DoNotOptimize(TakeInBatches(*f.list));
    }
}

void BM_SqliteBatchOfDuplicates(benchmark::State& state) {
    Fixture& f = Shared(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.Arrive();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.PeerTakeIn());
    }
}

BENCHMARK(BM_BatchOfDuplicates)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteBatchOfDuplicates)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchOfDuplicates)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqliteBatchOfDuplicates)->Arg(8000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlen::bench

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_BatchOfDuplicates", "BM_SqliteBatchOfDuplicates", "SQLite"},
         {"BM_BatchOfDuplicates/8000", "BM_BatchOfDuplicates/1000",
          "the same take-in of a batch 8 times smaller: linear is 8"}});
}
