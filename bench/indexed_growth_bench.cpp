// The indexed record file as it grows and as twelve stations share it.
//
//   Grow     keys inserted one at a time under the stations' update protocol
//            (update lock, keyed search, store, unlock) into a file loaded
//            with 241 records (24,000 inserts) and into an empty one (65,000
//            inserts), against SQLite inserting the same records one by one,
//            each its own transaction, into a table keyed by the key. The
//            counter late/early is the cost of an insert among the last tenth
//            over one among the first tenth: flat growth keeps it near 1.
//   Share    twelve processes insert 2,000 keys each into one file at once;
//            the counter longest_wait_ms is the longest single wait of any
//            station for the update lock (SQLite: for its write lock, through
//            its busy handler), at the default LockRetryDelay.
//   ReadInd  a file of 500 loaded records and 65,000 inserted ones (spread
//            over all its blocks), reopened and read by logical number a
//            screenful of 20 records at a time from 250 random places (5,000
//            records), as a list window reads it, against SQLite paging by
//            key as a user's list would: from the key of the screen's first
//            record, ORDER BY key LIMIT 20.
//
// Durability is the same on both sides: nothing is flushed to the disk
// (PRAGMA synchronous=OFF, journal_mode=WAL, a table WITHOUT ROWID). Our file
// is opened as the stations open it (Shared).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/storage/indexed_file.h"
#include "bench_ratio.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using kavlen::TIndexedFile;

constexpr int kBlockFactor = 20;
constexpr int kStations = 12;
constexpr int kStationInserts = 2000;

#pragma pack(push, 1)
// The length byte comes first and the characters follow without a terminator, so a reader must
// take exactly keyLength of them. The record is 1 + 10 + 89 = 100 bytes.
struct Order {
    std::uint8_t keyLength = 10;
    char key[10] = {};
    char data[89] = {};
};
#pragma pack(pop)
constexpr std::int32_t kOrderLen = sizeof(Order);

// The key may have at most ten characters, since its whole size is copied unchecked into the
// ten-byte field; a shorter one leaves zeros behind it.
Order MakeOrder(const std::string& key) {
    Order order;
    order.keyLength = static_cast<std::uint8_t>(key.size());
    std::memcpy(order.key, key.data(), key.size());
    std::memset(order.data, 'o', sizeof order.data);
    return order;
}

// The padding to ten digits makes text order equal numeric order: 42 becomes "0000000042" and
// sorts before "0000000100". Numbers must stay below 10,000,000,000 to keep that width.
std::string KeyOf(std::uint64_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "%010llu", static_cast<unsigned long long>(n));
    return text;
}

// `count` distinct keys in a random order, from a seed.
std::vector<std::string> RandomKeys(int count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::vector<std::uint64_t> numbers;
    // Twice as many numbers are drawn as wanted, so that enough remain once duplicates are gone:
    // 65,000 keys start from 130,000 draws, of which about one is expected to repeat.
    for (int i = 0; i < count * 2; ++i) numbers.push_back(random() % 10000000000ULL);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // The list is sorted here, so the cut keeps the smaller numbers. Were fewer than `count` left,
    // resize would fill up with zeros and the keys would no longer be distinct.
    numbers.resize(static_cast<std::size_t>(count));
    // The sort was needed only for unique; the shuffle restores a random order, drawn from the
    // same seeded engine, so equal arguments give equal keys in equal order.
    std::shuffle(numbers.begin(), numbers.end(), random);
    std::vector<std::string> keys;
    for (std::uint64_t n : numbers) keys.push_back(KeyOf(n));
    return keys;
}

struct Folder {
    Folder() {
        char name[] = "/tmp/kavlen-growth-bench-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { fs::remove_all(path); }
    std::string File(const std::string& name) const { return path + "/" + name; }
    std::string path;
};

// The loaded part and the inserted part of one run.
struct Sizes {
    int loaded;
    int inserted;
};
Sizes SizesOf(const benchmark::State& state) {
    return {static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
}

void SetGrowthCounters(benchmark::State& state, const std::vector<double>& seconds, int inserted) {
    // 24,000 timings give tenths of 2,400. Fewer than ten give an empty tenth, and the ratio is
    // then reported as 0 and not divided by zero.
    const std::size_t tenth = seconds.size() / 10;
    double early = 0, late = 0;
    for (std::size_t i = 0; i < tenth; ++i) {
        early += seconds[i];
        late += seconds[seconds.size() - 1 - i];
    }
    state.counters["late/early"] = early > 0 ? late / early : 0;
    // kIsRate divides by the elapsed time alone, so `inserted` must cover the whole run; it does
    // because the growth benchmarks are registered with one iteration.
    state.counters["inserts/s"] = benchmark::Counter(inserted, benchmark::Counter::kIsRate);
}

// A new file loaded with the keys, which are in order.
void LoadSorted(const std::string& name, const std::vector<std::string>& base,
                std::vector<std::uint8_t>& header) {
    TIndexedFile load;
    load.InitRewrite(name, kOrderLen, kBlockFactor, header.data());
    for (const std::string& key : base) {
        Order order = MakeOrder(key);
        load.WriteSE(&order);
    }
    load.CloseIS();
}

// --- grow: ours

void BM_Indexed_Grow(benchmark::State& state) {
    const auto [loaded, inserted] = SizesOf(state);
    // BM_Sqlite_Grow uses the same seed and count, so both sides insert the same keys in the same
    // order. The first `loaded` keys are the base; the rest, still shuffled, are the timed
    // inserts.
    const std::vector<std::string> keys = RandomKeys(loaded + inserted, 17);
    std::vector<std::string> base(keys.begin(), keys.begin() + loaded);
    std::sort(base.begin(), base.end());
    Folder folder;
    const std::string name = folder.File("KVO01.DAT");
    std::vector<double> seconds;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::uint8_t> header(kOrderLen, 0);
        LoadSorted(name, base, header);
        TIndexedFile file;
        file.InitResetIS(name, header.data());
        seconds.clear();
        state.ResumeTiming();
        for (int i = loaded; i < loaded + inserted; ++i) {
            const auto start = Clock::now();
            Order order = MakeOrder(keys[static_cast<std::size_t>(i)]);
            // The lock spans search and store: `found` must still hold when Store acts on it, and
            // another station could otherwise insert the same key in between.
            file.LockWhole();
            bool found = false;
            file.ReadIS(&order, found);
            // ReadIS had the address of `order` and may have filled it, so the record to store is
            // built again from the key.
            Order stored = MakeOrder(keys[static_cast<std::size_t>(i)]);
            file.Store(&stored, found);
            file.UnlockWhole();
            seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        state.PauseTiming();
        // The keys are distinct, so each insert must have added one record: 241 + 24,000 gives
        // 24,241.
        if (!file.OK() || file.TotalRecords() != loaded + inserted) {
            state.SkipWithError("the file does not hold every record");
            break;
        }
        file.CloseIS();
        state.ResumeTiming();
    }
    SetGrowthCounters(state, seconds, inserted);
}

// --- grow: SQLite

sqlite3* OpenSqlite(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) std::abort();
    // WAL mode is kept in the database file, but synchronous belongs to the connection, so every
    // opening has to set it again.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    // Ten minutes: a station that meets another's write lock waits and retries inside sqlite3_step
    // and does not fail at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 600000);
    return db;
}

bool SqliteInsert(sqlite3_stmt* insert, const std::string& key) {
    Order order = MakeOrder(key);
    // SQLITE_STATIC makes no copy, so key and order must live until the step is done. The old
    // pointers stay bound after the return, and the next call binds both again before it steps.
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, order.data, sizeof order.data, SQLITE_STATIC);
    // A key already in the table gives a constraint error and not SQLITE_DONE, so a duplicate is
    // returned as false.
    const bool ok = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    return ok;
}

constexpr const char* kCreate =
    "CREATE TABLE orders (key TEXT PRIMARY KEY, data BLOB) WITHOUT ROWID;";
constexpr const char* kInsert = "INSERT INTO orders (key, data) VALUES (?, ?);";

// A new database with the table, open.
sqlite3* CreateSqlite(const std::string& path) {
    // WAL mode can leave its log and shared-memory file beside the database, and all three must go
    // for the table to start empty. fs::remove accepts a missing one.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
    sqlite3* db = OpenSqlite(path);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    return db;
}

void BM_Sqlite_Grow(benchmark::State& state) {
    const auto [loaded, inserted] = SizesOf(state);
    const std::vector<std::string> keys = RandomKeys(loaded + inserted, 17);
    Folder folder;
    const std::string name = folder.File("orders.db");
    std::vector<double> seconds;
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = CreateSqlite(name);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
        // One transaction holds the loaded rows, outside the timing. After COMMIT the connection
        // is back in autocommit, so every timed insert below commits by itself.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < loaded; ++i) SqliteInsert(insert, keys[static_cast<std::size_t>(i)]);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        seconds.clear();
        state.ResumeTiming();
        for (int i = loaded; i < loaded + inserted; ++i) {
            const auto start = Clock::now();
            if (!SqliteInsert(insert, keys[static_cast<std::size_t>(i)])) std::abort();
            seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        state.PauseTiming();
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    SetGrowthCounters(state, seconds, inserted);
}

// --- share: twelve processes at once

// Runs `station` in twelve processes started together; each reports its
// longest wait in microseconds. Returns the longest of all, or -1.
template <typename Station>
double RunStations(Station station) {
    int pipes[kStations][2];
    pid_t pids[kStations];
    int ready[2];
    if (pipe(ready) != 0) return -1;
    for (int s = 0; s < kStations; ++s) {
        if (pipe(pipes[s]) != 0) return -1;
        pids[s] = fork();
        if (pids[s] == 0) {
            // The gate opens on end of file, which comes only when no process holds the write end,
            // so each child drops its inherited copy. read then returns 0, which the test below
            // lets pass.
            close(ready[1]);
            char go = 0;
            if (read(ready[0], &go, 1) < 0) _exit(2);  // all start together
            // The number is passed on as it is, so its unit is the callback's; both callers return
            // milliseconds.
            const double longest = station(s);
            const bool written = write(pipes[s][1], &longest, sizeof longest) == sizeof longest;
            // _exit ends the child without running destructors, among them that of the inherited
            // Folder, which would delete the directory while the other stations still work in it.
            _exit(longest >= 0 && written ? 0 : 1);
        }
        // Without this the parent's copy would keep the pipe open, and a station that died without
        // writing would leave the read below waiting instead of getting end of file.
        close(pipes[s][1]);
    }
    close(ready[0]);
    close(ready[1]);  // the go: every station's read returns
    double longest = 0;
    bool ok = true;
    for (int s = 0; s < kStations; ++s) {
        double waited = -1;
        if (read(pipes[s][0], &waited, sizeof waited) != sizeof waited) ok = false;
        close(pipes[s][0]);
        int status = 0;
        waitpid(pids[s], &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || waited < 0) ok = false;
        longest = std::max(longest, waited);
    }
    return ok ? longest : -1;
}

void BM_Indexed_Share(benchmark::State& state) {
    Folder folder;
    const std::string name = folder.File("KVO01.DAT");
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(name);
        std::vector<std::uint8_t> header(kOrderLen, 0);
        {
            // The file is made and closed before the fork, so the stations open an existing file
            // and inherit no open handle to it.
            TIndexedFile create;
            create.InitOrCreate(name, kOrderLen, kBlockFactor, header.data());
            create.CloseIS();
        }
        state.ResumeTiming();
        // The callback runs in the child, on a copy of the parent's memory: nothing it changes
        // there is seen here, and only the returned number comes back through the pipe.
        longest = RunStations([&](int s) {
            const std::vector<std::string> keys =
                RandomKeys(kStationInserts, 100 + static_cast<unsigned>(s));
            std::vector<std::uint8_t> own(kOrderLen, 0);
            TIndexedFile file;
            file.InitResetIS(name, own.data());
            double worst = 0;
            for (const std::string& base : keys) {
                // The ninth character becomes the station's letter, so two stations can never
                // insert the same key: "0123456789" gives "01234567c9" at station 2.
                const std::string key =
                    base.substr(0, 8) + static_cast<char>('a' + s) + base.substr(9);
                Order order = MakeOrder(key);
                const auto start = Clock::now();
                file.LockWhole();
                worst = std::max(
                    worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                bool found = false;
                file.ReadIS(&order, found);
                Order stored = MakeOrder(key);
                file.Store(&stored, found);
                file.UnlockWhole();
                if (!file.OK()) return -1.0;
            }
            file.CloseIS();
            return worst;
        });
        if (longest < 0) {
            state.SkipWithError("a station failed");
            break;
        }
        state.PauseTiming();
        TIndexedFile check;
        check.InitResetIS(name, header.data());
        if (check.TotalRecords() != kStations * kStationInserts)
            state.SkipWithError("records lost");
        check.CloseIS();
        state.ResumeTiming();
    }
    state.counters["longest_wait_ms"] = longest;
}

void BM_Sqlite_Share(benchmark::State& state) {
    Folder folder;
    const std::string name = folder.File("orders.db");
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The table is created and this connection closed before the fork, because an SQLite
        // connection must not be carried into a child process.
        sqlite3_close(CreateSqlite(name));
        state.ResumeTiming();
        longest = RunStations([&](int s) {
            const std::vector<std::string> keys =
                RandomKeys(kStationInserts, 100 + static_cast<unsigned>(s));
            sqlite3* db = OpenSqlite(name);
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
            double worst = 0;
            for (const std::string& base : keys) {
                const std::string key =
                    base.substr(0, 8) + static_cast<char>('a' + s) + base.substr(9);
                const auto start = Clock::now();
                // The write lock is taken by the insert; its wait is the whole call.
                if (!SqliteInsert(insert, key)) return -1.0;
                worst = std::max(
                    worst, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            sqlite3_finalize(insert);
            sqlite3_close(db);
            return worst;
        });
        if (longest < 0) {
            state.SkipWithError("a station failed");
            break;
        }
    }
    state.counters["longest_wait_ms"] = longest;
}

// --- ReadInd over a grown file

constexpr int kReadLoaded = 500;
constexpr int kReadInserted = 65000;
constexpr int kReads = 5000;

// The SQLite query has the same 20 written out in its LIMIT, so both must change together.
constexpr int kScreen = 20;

// The first record of each screenful read.
std::vector<int> ReadPositions() {
    std::mt19937 random(5);
    std::vector<int> positions;
    // The last start allowed is 65,500 - 20 = 65,480, whose screen ends at 65,499, the last
    // record. The fixed seed in this function gives both benchmarks the same 250 places.
    for (int i = 0; i < kReads / kScreen; ++i)
        positions.push_back(
            static_cast<int>(random() % (kReadLoaded + kReadInserted - kScreen + 1)));
    return positions;
}

void BM_Indexed_ReadInd(benchmark::State& state) {
    std::vector<std::string> keys = RandomKeys(kReadLoaded + kReadInserted, 23);
    std::vector<std::string> base(keys.begin(), keys.begin() + kReadLoaded);
    std::sort(base.begin(), base.end());
    Folder folder;
    const std::string name = folder.File("KVO01.DAT");
    std::vector<std::uint8_t> header(kOrderLen, 0);
    LoadSorted(name, base, header);
    {
        TIndexedFile grow;
        grow.InitResetIS(name, header.data());
        for (int i = kReadLoaded; i < kReadLoaded + kReadInserted; ++i) {
            Order order = MakeOrder(keys[static_cast<std::size_t>(i)]);
            grow.InsertOrUpdate(&order);
        }
        grow.CloseIS();
    }
    // After the sort keys[p] is the key expected at logical number p, counted from 0 in key order
    // over loaded and inserted records alike.
    std::sort(keys.begin(), keys.end());
    const std::vector<int> positions = ReadPositions();
    for (auto _ : state) {
        TIndexedFile file;
        file.InitResetIS(name, header.data());
        for (int first : positions) {
            for (int p = first; p < first + kScreen; ++p) {
                Order order;
                file.ReadInd(p, &order);
                if (!file.OK() ||
                    std::string(order.key, order.keyLength) != keys[static_cast<std::size_t>(p)]) {
                    state.SkipWithError("a logical number read the wrong record");
                    return;
                }
            }
        }
    }
    state.counters["reads/s"] =
        benchmark::Counter(kReads, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Sqlite_ReadInd(benchmark::State& state) {
    std::vector<std::string> keys = RandomKeys(kReadLoaded + kReadInserted, 23);
    Folder folder;
    const std::string name = folder.File("orders.db");
    sqlite3* db = CreateSqlite(name);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
    for (const std::string& key : keys) SqliteInsert(insert, key);
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    std::sort(keys.begin(), keys.end());
    const std::vector<int> positions = ReadPositions();
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, data FROM orders WHERE key >= ? ORDER BY key LIMIT 20", -1,
                       &read, nullptr);
    for (auto _ : state) {
        for (int first : positions) {
            const std::string& from = keys[static_cast<std::size_t>(first)];
            sqlite3_bind_text(read, 1, from.data(), static_cast<int>(from.size()), SQLITE_STATIC);
            int p = first;
            while (sqlite3_step(read) == SQLITE_ROW) {
                // The bound on p is tested first, so an extra row after the last screen cannot
                // index past the end of keys.
                if (p >= first + kScreen || reinterpret_cast<const char*>(sqlite3_column_text(
                                                read, 0)) != keys[static_cast<std::size_t>(p)]) {
                    state.SkipWithError("a page by key read the wrong row");
                    return;
                }
                benchmark::DoNotOptimize(sqlite3_column_blob(read, 1));
                ++p;
            }
            // A statement that has been stepped cannot be bound again until it is reset, so the
            // next page depends on this.
            sqlite3_reset(read);
            if (p != first + kScreen) {
                state.SkipWithError("a page by key came short");
                return;
            }
        }
    }
    sqlite3_finalize(read);
    sqlite3_close(db);
    state.counters["reads/s"] =
        benchmark::Counter(kReads, benchmark::Counter::kIsIterationInvariantRate);
}

// A fixed count stops the library from repeating the long setup to find one, and it becomes part
// of the name, as iterations:1.
BENCHMARK(BM_Indexed_Grow)
    ->Args({241, 24000})
    ->Args({0, 65000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Sqlite_Grow)
    ->Args({241, 24000})
    ->Args({0, 65000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Indexed_ReadInd)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite_ReadInd)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
// Real time is needed here: the work is done in child processes, whose processor time is not in
// the parent's.
BENCHMARK(BM_Indexed_Share)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite_Share)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The library builds these names from function, arguments, iterations and real_time, so a
    // change to Args or Iterations above has to be repeated here.
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_Indexed_Grow/241/24000/iterations:1/real_time",
          "BM_Sqlite_Grow/241/24000/iterations:1/real_time", "SQLite"},
         {"BM_Indexed_Grow/0/65000/iterations:1/real_time",
          "BM_Sqlite_Grow/0/65000/iterations:1/real_time", "SQLite"},
         {"BM_Indexed_ReadInd/iterations:3/real_time", "BM_Sqlite_ReadInd/iterations:3/real_time",
          "SQLite"},
         {"BM_Indexed_Share/iterations:1/real_time", "BM_Sqlite_Share/iterations:1/real_time",
          "SQLite"}});
}
