// The indexed record file against SQLite on the stock-card file's shape:
// 65,000 records of 229 bytes (a 15-character key and the card's data),
// block factor 50. Four paths, each on both engines in the same run:
//
//   Load    65,000 records in key order into a new file. Ours: RewriteSE and
//           WriteSE (how every indexed file is made and rebuilt); SQLite: one
//           transaction of 65,000 INSERTs.
//   Insert  2,000 records in random key order, one at a time, into a file of
//           63,000, each under the stations' update protocol (update lock,
//           keyed search, store, unlock); SQLite: 2,000 INSERTs, each its own
//           transaction.
//   Find    65,000 keyed look-ups in random order, each returning the record.
//   Scan    every record in key order.
//
// Durability is the same on both sides: nothing is flushed to the disk.
// SQLite runs with PRAGMA synchronous=OFF and journal_mode=WAL (the fastest
// journal that still lets several processes share the file), a table
// WITHOUT ROWID keyed by the key, so the records lie in the key's B-tree as
// ours lie in key order, and its default page cache. Our file is opened as
// the stations open it (Shared: every search re-reads the header, every read
// honours other stations' locks).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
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
using kavlen::TIndexedFile;

// Runs the same four workloads on the indexed file and on SQLite, with the same keys and records.
// One shared data set supplies the keys in sorted and shuffled order, and splits them into a base
// and the keys to insert. Load and insert work on files of their own, while find and scan share
// one prepared file per engine, built on first use. Record counts and look-up results are checked
// along the way, and a mismatch aborts the program.
constexpr int kRecords = 65000;
// The base holds the other 63,000, so a finished insert run ends at kRecords again, which
// BM_Indexed_Insert checks.
constexpr int kInserted = 2000;
constexpr int kBlockFactor = 50;

#pragma pack(push, 1)
// The key is a length byte followed by its characters, with no terminator. The record is 1 + 15 +
// 213 = 229 bytes, and both engines store this same image.
struct Card {
    std::uint8_t keyLength = 15;
    char key[15] = {};
    char data[213] = {};
};
#pragma pack(pop)
static_assert(sizeof(Card) == 229);
constexpr std::int32_t kCardLen = sizeof(Card);

// The data set: 65,000 distinct keys, in key order and in a random order.
struct DataSet {
    DataSet() {
        // A fixed seed, so the keys are the same on each run.
        std::mt19937_64 random(2026);
        std::vector<std::uint64_t> numbers;
        // Draws 100 numbers more than needed, as duplicates are removed afterwards. If fewer than
        // 65,000 remain, the whole set is drawn again; the numbers come from a range of 10^12, so
        // that is rare.
        while (numbers.size() < kRecords) {
            numbers.clear();
            for (int i = 0; i < kRecords + 100; ++i) numbers.push_back(random() % 1000000000000ULL);
            std::sort(numbers.begin(), numbers.end());
            numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        }
        numbers.resize(kRecords);
        for (std::uint64_t n : numbers) {
            char text[32];
            // The numbers have at most 12 digits and are padded to 13, so a key is always 15
            // characters: 42 becomes CZ0000000000042. The padding makes text order equal to number
            // order, so sorted needs no second sort.
            std::snprintf(text, sizeof text, "CZ%013llu", static_cast<unsigned long long>(n));
            sorted.emplace_back(text, 15);
        }
        shuffled = sorted;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        // The inserted keys: every record outside a base of the others.
        inserted.assign(shuffled.begin(), shuffled.begin() + kInserted);
        // set_difference needs sorted input, so a copy is sorted and inserted keeps its random
        // order. The resulting base is in key order, as loading requires.
        std::vector<std::string> in(inserted);
        std::sort(in.begin(), in.end());
        std::set_difference(sorted.begin(), sorted.end(), in.begin(), in.end(),
                            std::back_inserter(base));
    }
    std::vector<std::string> sorted, shuffled, inserted, base;
};

const DataSet& Data() {
    static const DataSet data;
    return data;
}

// The data follows from the last key digit alone, so a record can be rebuilt from its key at any
// time. For a key ending in '2' (code 50), data[0] is 'a' + 50 % 26 = 'y', and data[2] wraps round
// to 'a'.
Card MakeCard(const std::string& key) {
    Card card;
    std::memcpy(card.key, key.data(), 15);
    for (std::size_t i = 0; i < sizeof card.data; ++i)
        card.data[i] = static_cast<char>('a' + (key[14] + i) % 26);
    return card;
}

// The files made by both engines live here, and the folder is deleted with them when the static
// object is destroyed at exit.
struct Folder {
    Folder() {
        char name[] = "/tmp/kavlen-indexed-bench-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { fs::remove_all(path); }
    std::string File(const char* name) const { return path + "/" + name; }
    std::string path;
};

const Folder& BenchFolder() {
    static const Folder folder;
    return folder;
}

// --- our engine

void LoadIndexed(const std::string& name, const std::vector<std::string>& keys) {
    TIndexedFile file;
    std::vector<std::uint8_t> header(kCardLen, 0);
    file.InitRewrite(name, kCardLen, kBlockFactor, header.data());
    for (const std::string& key : keys) {
        Card card = MakeCard(key);
        file.WriteSE(&card);
    }
    file.CloseIS();
    // Asked after closing, so an error from any step up to and including the close stops the
    // program.
    if (!file.OK()) std::abort();
}

// Built once by the first caller. Find and scan may share it because they only read; a benchmark
// that writes needs its own file.
const std::string& IndexedFile() {
    static const std::string name = [] {
        std::string n = BenchFolder().File("KARTY.DAT");
        LoadIndexed(n, Data().sorted);
        return n;
    }();
    return name;
}

void BM_Indexed_Load(benchmark::State& state) {
    const std::string name = BenchFolder().File("LOAD.DAT");
    for (auto _ : state) LoadIndexed(name, Data().sorted);
    fs::remove(name);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// Each iteration starts from a fresh copy of the base, as the keys can be new only once. Copying,
// opening, checking and closing happen with the timer paused.
void BM_Indexed_Insert(benchmark::State& state) {
    const std::string base = BenchFolder().File("BASE.DAT");
    const std::string name = BenchFolder().File("INSERT.DAT");
    LoadIndexed(base, Data().base);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(base, name, fs::copy_options::overwrite_existing);
        TIndexedFile file;
        std::vector<std::uint8_t> header(kCardLen, 0);
        file.InitResetIS(name, header.data());
        state.ResumeTiming();
        for (const std::string& key : Data().inserted) {
            Card card = MakeCard(key);
            // The lock spans both search and store, so no other station can add the key between
            // them. The found flag from ReadIS tells Store whether the record exists already; here
            // it is false, as the inserted keys are not in the base.
            file.LockWhole();
            bool found = false;
            file.ReadIS(&card, found);
            // A freshly made record is stored, so the outcome does not depend on what the search
            // left in card.
            Card stored = MakeCard(key);
            file.Store(&stored, found);
            file.UnlockWhole();
        }
        state.PauseTiming();
        // 63,000 + 2,000 must give 65,000; a key taken for an existing one would leave the total
        // short.
        if (!file.OK() || file.TotalRecords() != kRecords) std::abort();
        file.CloseIS();
        state.ResumeTiming();
    }
    fs::remove(base);
    fs::remove(name);
    state.SetItemsProcessed(state.iterations() * kInserted);
}

void BM_Indexed_Find(benchmark::State& state) {
    TIndexedFile file;
    std::vector<std::uint8_t> header(kCardLen, 0);
    file.InitResetIS(IndexedFile(), header.data());
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (const std::string& key : Data().shuffled) {
            Card card;
            // Only the key is filled in; the data read below has to come from the file.
            std::memcpy(card.key, key.data(), 15);
            bool found = false;
            file.ReadIS(&card, found);
            if (!found) std::abort();
            // Using a byte of each record, and the sum at the end, keeps the compiler from
            // dropping the work.
            sum += card.data[7];
        }
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Indexed_Scan(benchmark::State& state) {
    TIndexedFile file;
    std::vector<std::uint8_t> header(kCardLen, 0);
    file.InitResetIS(IndexedFile(), header.data());
    std::int64_t sum = 0;
    for (auto _ : state) {
        int count = 0;
        // The previous iteration left the file at its end, so each pass has to go back to the
        // first record.
        file.First();
        Card card;
        while (!file.Eof()) {
            file.ReadSE(&card);
            sum += card.data[7];
            ++count;
        }
        if (count != kRecords) std::abort();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// --- SQLite

void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

sqlite3* OpenSqlite(const std::string& name) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(name.c_str(), &db), db);
    // The synchronous setting belongs to the connection and not to the file, so it has to be given
    // again at each open.
    Check(sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;", nullptr, nullptr,
                       nullptr),
          db);
    return db;
}

// In WAL mode a database can have two companion files, which must go with it: a leftover log does
// not belong to a new file of the same name. Removing a file that does not exist is no error.
void RemoveSqlite(const std::string& name) {
    fs::remove(name);
    fs::remove(name + "-wal");
    fs::remove(name + "-shm");
}

// Without BEGIN, SQLite commits each INSERT as a transaction of its own, which is how the insert
// benchmark uses it; loading wraps them all in one.
void InsertSqlite(sqlite3* db, const std::vector<std::string>& keys, bool oneTransaction) {
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO cards(key, card) VALUES(?, ?)", -1, &insert, nullptr),
          db);
    if (oneTransaction) Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    for (const std::string& key : keys) {
        Card card = MakeCard(key);
        sqlite3_bind_text(insert, 1, key.data(), 15, SQLITE_STATIC);
        // The card ends with the loop body while the binding outlives it, so SQLite is told to
        // make a copy. The key stays in the caller's vector and needs none.
        sqlite3_bind_blob(insert, 2, &card, sizeof card, SQLITE_TRANSIENT);
        Check(sqlite3_step(insert), db);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(insert);
    }
    if (oneTransaction) Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_finalize(insert);
}

void LoadSqlite(const std::string& name, const std::vector<std::string>& keys) {
    RemoveSqlite(name);
    sqlite3* db = OpenSqlite(name);
    Check(sqlite3_exec(db, "CREATE TABLE cards(key TEXT PRIMARY KEY, card BLOB) WITHOUT ROWID",
                       nullptr, nullptr, nullptr),
          db);
    InsertSqlite(db, keys, true);
    // Moves the log's contents into the main file and empties the log. BM_Sqlite_Insert copies
    // just the main file, so the records have to be there.
    Check(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

const std::string& SqliteFile() {
    static const std::string name = [] {
        std::string n = BenchFolder().File("karty.db");
        LoadSqlite(n, Data().sorted);
        return n;
    }();
    return name;
}

void BM_Sqlite_Load(benchmark::State& state) {
    const std::string name = BenchFolder().File("load.db");
    for (auto _ : state) LoadSqlite(name, Data().sorted);
    RemoveSqlite(name);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Sqlite_Insert(benchmark::State& state) {
    const std::string base = BenchFolder().File("base.db");
    const std::string name = BenchFolder().File("insert.db");
    LoadSqlite(base, Data().base);
    for (auto _ : state) {
        state.PauseTiming();
        // The log of the previous iteration must be gone before the new copy takes its place.
        RemoveSqlite(name);
        fs::copy_file(base, name, fs::copy_options::overwrite_existing);
        sqlite3* db = OpenSqlite(name);
        state.ResumeTiming();
        InsertSqlite(db, Data().inserted, false);
        state.PauseTiming();
        // Closing the last connection writes the log back into the database. That stays outside
        // the timing, as CloseIS does for our file.
        sqlite3_close(db);
        state.ResumeTiming();
    }
    RemoveSqlite(base);
    RemoveSqlite(name);
    state.SetItemsProcessed(state.iterations() * kInserted);
}

void BM_Sqlite_Find(benchmark::State& state) {
    sqlite3* db = OpenSqlite(SqliteFile());
    sqlite3_stmt* find = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT card FROM cards WHERE key = ?", -1, &find, nullptr), db);
    std::int64_t sum = 0;
    for (auto _ : state) {
        for (const std::string& key : Data().shuffled) {
            sqlite3_bind_text(find, 1, key.data(), 15, SQLITE_STATIC);
            if (sqlite3_step(find) != SQLITE_ROW) std::abort();
            Card card;
            // The blob's memory is valid only until the statement is stepped or reset, so the
            // record is copied out first. The copy also matches ReadIS, which hands over a whole
            // record.
            std::memcpy(&card, sqlite3_column_blob(find, 0), sizeof card);
            sum += card.data[7];
            sqlite3_reset(find);
        }
    }
    sqlite3_finalize(find);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Sqlite_Scan(benchmark::State& state) {
    sqlite3* db = OpenSqlite(SqliteFile());
    sqlite3_stmt* scan = nullptr;
    // The table is stored in key order, so ORDER BY needs no separate sort and the scan walks the
    // tree.
    Check(sqlite3_prepare_v2(db, "SELECT card FROM cards ORDER BY key", -1, &scan, nullptr), db);
    std::int64_t sum = 0;
    for (auto _ : state) {
        int count = 0;
        // An error ends this loop just as the last row does; the count below tells them apart.
        while (sqlite3_step(scan) == SQLITE_ROW) {
            Card card;
            std::memcpy(&card, sqlite3_column_blob(scan, 0), sizeof card);
            sum += card.data[7];
            ++count;
        }
        // Takes the statement back to the start, so the next iteration reads from the first row
        // again.
        sqlite3_reset(scan);
        if (count != kRecords) std::abort();
    }
    sqlite3_finalize(scan);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_Indexed_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indexed_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Insert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indexed_Find)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Find)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Indexed_Scan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Scan)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // These benchmarks have no arguments, so their reported names are the plain function names
    // used here.
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_Indexed_Load", "BM_Sqlite_Load", "SQLite"},
                                         {"BM_Indexed_Insert", "BM_Sqlite_Insert", "SQLite"},
                                         {"BM_Indexed_Find", "BM_Sqlite_Find", "SQLite"},
                                         {"BM_Indexed_Scan", "BM_Sqlite_Scan", "SQLite"}});
}
