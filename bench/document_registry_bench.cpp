// The month's document registry against SQLite, on a month of 60,000
// documents. Each path runs on both engines in the same run:
//
//   Load      the registry of 60,000 documents read into memory, sorted by
//             number. SQLite: every row of a table with a unique index on
//             the number, read in number order into a vector.
//   Register  1,000 new numbers registered one at a time, each under the
//             stations' protocol (exclusive open of the index, the existence
//             test that reads what other stations appended, the append,
//             close). SQLite: per number one transaction of an existence
//             SELECT and an INSERT into the uniquely indexed table.
//   Propose   1,000 proposals of the next free number. SQLite: the highest
//             number, then the first one above it that is not in the table.
//   Generate  the index rebuilt from a document file of 64,000 records
//             (16,000 documents of a header and three lines, some lines
//             cancelled). SQLite: the same records in a table indexed by
//             number, grouped into the index table in one transaction.
//
// Durability is the same on both sides: nothing is flushed to the disk
// (SQLite: synchronous=OFF, journal_mode=WAL).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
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
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

// Sets up one month of document data for our registry and for SQLite, then times the same work on
// both. A pristine index and a pristine database are each built once, on first use, and copied
// over the working files, so a run that adds numbers can't affect the next one. Set-up inside a
// loop is kept out of the figures with PauseTiming and ResumeTiming. The generate run is the
// exception to the copying: it fills the shared document file itself and must leave it empty
// again. The main function builds the folder first and then hands the pairs of benchmark names to
// the ratio runner.
constexpr int kDocuments = 60000;
// Also the number of proposals in one pass of the propose benchmarks.
constexpr int kRegistered = 1000;
// Must stay a multiple of 4: MonthRecords gives each document four records, and the generate run
// expects exactly kRecords / 4 = 16,000 documents.
constexpr int kRecords = 64000;

struct Folder : bench::BenchFirm {
    Folder() : BenchFirm("registry") {}
};

// Built on the first call and kept until the process ends, so all benchmarks share one folder and
// the files in it.
const Folder& BenchFolder() {
    static const Folder folder;
    return folder;
}

// The month has to agree with the "03" given to TDocumentFile::Init below, or the benchmarks would
// prepare one file and open another.
std::string DataName() {
    return DocumentFileName("03", "26", "A");
}
// The host path is for the standard streams and std::filesystem; the registry itself is given the
// unmapped name.
std::string IndexHostName() {
    return HostPath(DocumentIndexFileName(DataName()));
}

// The index of 60,000 released documents (numbers 1..60,000) and an empty
// document file, kept aside to be put back before every run.
const std::string& PristineIndex() {
    static const std::string name = [] {
        // The folder comes first because the file names and host paths below depend on the drives
        // and the working period it sets.
        BenchFolder();
        std::ofstream(HostPath(DataName()), std::ios::binary | std::ios::trunc);
        std::string aside = BenchFolder().File("index.pristine");
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        for (std::int32_t n = 1; n <= kDocuments; ++n) {
            // The same five values, in the same order, as a row of docs in PristineDb. Headers
            // count from 0: document 1 points at record 0, document 60,000 at record 59,999.
            DocumentIndexRecord e{n, 1001, n - 1, 4, 12};
            out.write(reinterpret_cast<const char*>(&e), sizeof e);
        }
        // The stream closes when the lambda ends, so the file is complete before PutBackIndex can
        // copy it.
        return aside;
    }();
    return name;
}

// Drops whatever an earlier run registered or generated. The two path arguments may be evaluated
// in either order, so this relies on the folder already existing, which main sees to.
void PutBackIndex() {
    fs::copy_file(PristineIndex(), IndexHostName(), fs::copy_options::overwrite_existing);
}

// Takes the results of both exec or prepare (SQLITE_OK) and step (SQLITE_ROW, SQLITE_DONE).
// Anything else ends the process, so a failed statement can't pass as a fast one.
void Check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

sqlite3* OpenDb(const std::string& name) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(name.c_str(), &db), db);
    // The synchronous setting belongs to the connection and has to be given on each open, while
    // WAL mode is stored in the database file.
    Check(sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;", nullptr, nullptr,
                       nullptr),
          db);
    return db;
}

const std::string& PristineDb() {
    static const std::string name = [] {
        std::string n = BenchFolder().File("registry.pristine.db");
        sqlite3* db = OpenDb(n);
        Check(sqlite3_exec(
                  db,
                  "CREATE TABLE docs(number INTEGER NOT NULL, warehouse INTEGER, header INTEGER, "
                  "live INTEGER, firm INTEGER); CREATE UNIQUE INDEX docs_number ON docs(number);",
                  nullptr, nullptr, nullptr),
              db);
        // One transaction around all the inserts; otherwise each of the 60,000 rows would be a
        // transaction of its own.
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "INSERT INTO docs VALUES(?, 1001, ?, 4, 12)", -1, &insert,
                                 nullptr),
              db);
        for (int n = 1; n <= kDocuments; ++n) {
            sqlite3_bind_int(insert, 1, n);
            sqlite3_bind_int(insert, 2, n - 1);
            Check(sqlite3_step(insert), db);
            // A statement must be reset before its parameters can be bound again for the next row.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // The checkpoint moves the rows from the write-ahead log into the main file. FreshDb
        // copies only the main file, so without it the copy could lack them.
        Check(
            sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr),
            db);
        sqlite3_close(db);
        return n;
    }();
    return name;
}

// Callers must have closed the previous registry.db before asking for another. The -wal and -shm
// files go first, since a log left by an earlier run doesn't belong to the new copy; removing a
// file that isn't there is no error.
std::string FreshDb() {
    const std::string name = BenchFolder().File("registry.db");
    fs::remove(name + "-wal");
    fs::remove(name + "-shm");
    fs::copy_file(PristineDb(), name, fs::copy_options::overwrite_existing);
    return name;
}

// --- load

void BM_Registry_Load(benchmark::State& state) {
    PutBackIndex();
    const std::string index = DocumentIndexFileName(DataName());
    for (auto _ : state) {
        // Constructing the registry is the whole load. Its destruction falls inside the timed loop
        // as well, as does that of the rows vector on the SQLite side.
        TSeznamDokladu registry(index, 0);
        benchmark::DoNotOptimize(registry.Items.data());
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

struct Row {
    std::int32_t number, header;
};

void BM_Sqlite_Load(benchmark::State& state) {
    sqlite3* db = OpenDb(FreshDb());
    for (auto _ : state) {
        std::vector<Row> rows;
        sqlite3_stmt* select = nullptr;
        // Prepared in every iteration, so the cost of compiling the query is part of this figure,
        // unlike in the register and propose runs. All rows pass live > 0, because the pristine
        // table holds 4 there.
        Check(
            sqlite3_prepare_v2(db, "SELECT number, header FROM docs WHERE live > 0 ORDER BY number",
                               -1, &select, nullptr),
            db);
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.push_back({sqlite3_column_int(select, 0), sqlite3_column_int(select, 1)});
        sqlite3_finalize(select);
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kDocuments);
}

// --- register

void BM_Registry_Register(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration registers 60,001 to 61,000, so the index must be back at 60,000 entries
        // first; otherwise the second iteration would meet its own numbers and abort.
        PutBackIndex();
        // Held by pointer so that reset() can destroy it while the timer is paused.
        auto file = std::make_unique<TDocumentFile>();
        file->Init("03", 0);
        state.ResumeTiming();
        for (int i = 1; i <= kRegistered; ++i)
            if (!file->RegisterDocument(kDocuments + i, 1001, 12)) std::abort();
        state.PauseTiming();
        file->Done();
        file.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRegistered);
}

void BM_Sqlite_Register(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = OpenDb(FreshDb());
        sqlite3_stmt* exists = nullptr;
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT 1 FROM docs WHERE number = ?", -1, &exists, nullptr),
              db);
        // A newly registered number has no records yet, hence header -1 and live 0, where the
        // pristine rows have n - 1 and 4.
        Check(sqlite3_prepare_v2(db, "INSERT INTO docs VALUES(?, 1001001, -1, 0, 12)", -1, &insert,
                                 nullptr),
              db);
        state.ResumeTiming();
        for (int i = 1; i <= kRegistered; ++i) {
            // IMMEDIATE takes the write lock before the SELECT, so no other writer could add the
            // number between the test and the insert. This matches the exclusive open on our side.
            Check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db);
            sqlite3_bind_int(exists, 1, kDocuments + i);
            if (sqlite3_step(exists) == SQLITE_ROW) std::abort();
            sqlite3_reset(exists);
            sqlite3_bind_int(insert, 1, kDocuments + i);
            Check(sqlite3_step(insert), db);
            sqlite3_reset(insert);
            Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        }
        state.PauseTiming();
        // Both statements must be finalized before the close: sqlite3_close refuses a connection
        // that still has statements, and the file would stay open while FreshDb replaces it.
        sqlite3_finalize(exists);
        sqlite3_finalize(insert);
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRegistered);
}

// --- propose

void BM_Registry_Propose(benchmark::State& state) {
    PutBackIndex();
    TDocumentFile file;
    file.Init("03", 0);
    // An all-zero record is enough here. Nothing is registered between the calls, so each proposal
    // starts from the same index.
    DocumentRecord header{};
    for (auto _ : state)
        for (int i = 0; i < kRegistered; ++i)
            benchmark::DoNotOptimize(file.NextDocumentNumber(header));
    file.Done();
    state.SetItemsProcessed(state.iterations() * kRegistered);
}

void BM_Sqlite_Propose(benchmark::State& state) {
    sqlite3* db = OpenDb(FreshDb());
    sqlite3_stmt* highest = nullptr;
    sqlite3_stmt* exists = nullptr;
    Check(sqlite3_prepare_v2(db, "SELECT MAX(number) FROM docs", -1, &highest, nullptr), db);
    Check(sqlite3_prepare_v2(db, "SELECT 1 FROM docs WHERE number = ?", -1, &exists, nullptr), db);
    for (auto _ : state)
        for (int i = 0; i < kRegistered; ++i) {
            sqlite3_step(highest);
            // With the pristine table the maximum is 60,000, so n starts at 60,001, the first
            // probe finds it free and the loop below ends after one pass.
            int n = sqlite3_column_int(highest, 0) + 1;
            sqlite3_reset(highest);
            for (;; ++n) {
                sqlite3_bind_int(exists, 1, n);
                const bool taken = sqlite3_step(exists) == SQLITE_ROW;
                sqlite3_reset(exists);
                if (!taken) break;
            }
            benchmark::DoNotOptimize(n);
        }
    sqlite3_finalize(highest);
    sqlite3_finalize(exists);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRegistered);
}

// --- generate

std::vector<DocumentRecord> MonthRecords() {
    std::vector<DocumentRecord> records(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        DocumentRecord& r = records[i];
        TDocumentFile::InitRecord(r);
        r.flags = kDocMovement;
        // Records come in fours: ordinal 1 is the header, 2 to 4 are the lines. For example i = 5
        // gives ordinal 2 of document 5 / 4 + 1 = 2.
        r.ordinal = static_cast<std::uint8_t>(i % 4 + 1);
        r.number = i / 4 + 1;
        r.warehouse = 1001;
        r.movementType = 5;
        r.firm = 12;
        // The link is the position of the document's next record, and -1 ends the chain: records
        // 4, 5, 6 and 7 hold 5, 6, 7 and -1.
        r.documentLink = i % 4 == 3 ? -1 : i + 1;
        // Cancels records 2, 9, 16 and so on; record 16 is the header of document 5. Cancelled
        // records are 7 apart, so a document of 4 loses at most one and all 16,000 documents stay
        // live.
        if (i % 7 == 2) r.flags |= kDocCancelled;
    }
    return records;
}

void BM_Registry_Generate(benchmark::State& state) {
    BenchFolder();
    {
        // The inner block frees the records and closes the stream, so the whole file is written
        // before the first Init reads it.
        const std::vector<DocumentRecord> records = MonthRecords();
        std::ofstream out(HostPath(DataName()), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(records.data()),
                  static_cast<std::streamsize>(records.size() * sizeof(DocumentRecord)));
    }
    for (auto _ : state) {
        state.PauseTiming();
        // With no index file present, Init has to build one from the document file, and that is
        // the only step timed.
        fs::remove(IndexHostName());
        TDocumentFile file;
        state.ResumeTiming();
        file.Init("03", 0);
        state.PauseTiming();
        // Proves that the rebuild really took place and found every document.
        if (file.DocumentCount() != kRecords / 4) std::abort();
        file.Done();
        state.ResumeTiming();
    }
    // PristineIndex empties the document file only once, so it is emptied again here for any
    // benchmark that runs later.
    std::ofstream(HostPath(DataName()), std::ios::binary | std::ios::trunc);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_Sqlite_Generate(benchmark::State& state) {
    const std::string name = BenchFolder().File("generate.db");
    // The library may call this function several times while it settles on an iteration count, and
    // CREATE TABLE would fail on a database left by the previous call.
    fs::remove(name);
    sqlite3* db = OpenDb(name);
    Check(
        sqlite3_exec(
            db,
            "CREATE TABLE recs(number INTEGER, ordinal INTEGER, flags INTEGER, warehouse INTEGER, "
            "firm INTEGER, link INTEGER); CREATE INDEX recs_number ON recs(number);"
            "CREATE TABLE idx(number INTEGER, warehouse INTEGER, header INTEGER, live INTEGER, "
            "firm INTEGER); CREATE UNIQUE INDEX idx_number ON idx(number);",
            nullptr, nullptr, nullptr),
        db);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* insert = nullptr;
    Check(sqlite3_prepare_v2(db, "INSERT INTO recs VALUES(?, ?, ?, 1001, 12, ?)", -1, &insert,
                             nullptr),
          db);
    for (const DocumentRecord& r : MonthRecords()) {
        sqlite3_bind_int(insert, 1, r.number);
        sqlite3_bind_int(insert, 2, r.ordinal);
        // Through the unsigned type a flags word with its top bit set is stored as 32768 or more
        // rather than as a negative number; the query below tests that bit.
        sqlite3_bind_int(insert, 3, static_cast<std::uint16_t>(r.flags));
        sqlite3_bind_int(insert, 4, r.documentLink);
        Check(sqlite3_step(insert), db);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    for (auto _ : state) {
        // Rowids start at 1 in insertion order, so rowid - 1 is the record's position: document 2
        // has its header at rowid 5, position 4. The live column counts records with the top bit
        // clear, which is 3 for document 1 (record 2 cancelled) and 4 for document 2. HAVING would
        // drop a fully cancelled document. The DELETE keeps later iterations from colliding with
        // the unique index.
        Check(
            sqlite3_exec(
                db,
                "BEGIN; DELETE FROM idx; INSERT INTO idx SELECT number, MIN(warehouse), "
                "MIN(CASE WHEN ordinal = 1 THEN rowid - 1 END), SUM((flags & 32768) = 0), MIN(firm) "
                "FROM recs GROUP BY number HAVING SUM((flags & 32768) = 0) > 0; COMMIT;",
                nullptr, nullptr, nullptr),
            db);
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The function names are repeated as strings in main, so renaming a benchmark means changing its
// pair there too.
BENCHMARK(BM_Registry_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Registry_Register)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Register)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Registry_Propose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Propose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Registry_Generate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Generate)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    BenchFolder();  // the drives and the working period before any benchmark
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_Registry_Load", "BM_Sqlite_Load", "SQLite"},
                                         {"BM_Registry_Register", "BM_Sqlite_Register", "SQLite"},
                                         {"BM_Registry_Propose", "BM_Sqlite_Propose", "SQLite"},
                                         {"BM_Registry_Generate", "BM_Sqlite_Generate", "SQLite"}});
}
