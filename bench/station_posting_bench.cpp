// Document lines posted by several stations at once against SQLite: 1 and 12
// station processes on one month, each posting its lines one by one.
//
// Each station posts documents of 10 issue lines as a user posts them
// (bench_user_posting.h): the document's number registered as the header
// dialog registers it, each line through the line dialog's OK
// (PostLineWithFollowUps), the document released at the end.
// Ours: each line under the month's update lock and the card file's lock,
// its blocking card looked for and the document's live count kept in the
// month's registry (the exclusive open of KVD01<u>I.M<mm>), with the DELAY
// setting ([Global] NET=DELAY:n) at the program's default (100 ms) and at
// the value a new installation carries (0).
// SQLite: the same work per line in one transaction (WAL, a busy timeout):
// the line's blocking card looked for by its key, the line appended, the
// card read, the same card arithmetic and refusals, the document's previous
// line and the card's previous tail linked, on a receipt the month's issues
// of the card re-priced, the card written back, the document's row given
// its header and its line count; the document's row inserted before its
// first line and its hold cleared after its last, each a transaction of its
// own.
//
// Both sides write with the same durability: without a flush. Ours writes
// its records into the page cache as the format's stations always did (no
// fsync anywhere in a posting), so SQLite runs with synchronous=OFF, not
// NORMAL, which would add an fdatasync at each checkpoint. A station that
// dies loses nothing on either side (the kernel has the writes); a power
// cut can lose the last seconds on both, which is what a firm's server is
// kept on a UPS for. Flushing every line would cost either side more than
// the posting itself and is asked nowhere.
//
// Ours opens the month's document file with its registry, as the program's
// line dialog does, so that each posting also keeps the registry up to date.
//
// Each run forks its stations, lets them go at once and times the whole
// from the go to the last station's end: "lines_per_s" is what all stations
// posted together, "station_cpu_us" the stations' processor time per line
// (user and system), which a loaded machine moves less than the wall time.
// Our row runs the peer's stations beside each run of its own, in pairs
// whose order alternates, and the peer's row reports those runs: the
// machine's drift falls on both alike. Goal at the installation's DELAY:
// faster than SQLite with 1 and with 12 stations.
//
// The "Processes" rows count each station's start as well: every station is
// a program started afresh (this program run again with "--station"), timed
// from the first start to the last end. Ours starts as the program does
// before its first posting: the configuration of the firm (KAVLEN.PAR, the
// period, KAVLEN.INI with [Global] NET=DELAY:100 as firms from elsewhere
// carry it), the work folder, the first-paint files (semaphore, period lock,
// station file), the code lists with the accounting system's partner
// register (2,000 partners beside the firm's data, where a station started
// in the data directory finds them), the month's document file with its
// index and the warehouse's card file; then it posts 15 lines, as a document
// of 10 and one of 5. The station installs the program's own calls, as its start does.
// A station that posts opens no window: the application object and the main
// window are the start-to-paint benchmark's (main_window_bench).
// SQLite's station starts as a program keeping its data in SQLite starts: it
// opens its database and reads its settings there (the period and the
// warehouse), then does the same lines as above. It borrows our card
// arithmetic and re-pricing rule, so it also reads the movement types and
// opens the card file and the month's document file for their rules: a few
// opens more than a program of its own would make.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "bench_firm.h"
#include "bench_partners.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "bench_user_posting.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "platform/host_path.h"
#include "run_program.h"
#include "shell/installers/subsystem_hooks.h"
#include "shell/shell_test_fixture.h"
#include "shell/startup_environment.h"
#include "sqlite_statement.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"
#include "windows/codelists/code_list_loading.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

constexpr int kCards = 2000;
constexpr int kPartners = 2000;
const std::string kWarehouse = "01/001";

using bench::StockLine;

// The lines of station s: issues of one piece, spread over the cards.
std::vector<DocumentRecord> StationLines(int station, int count) {
    std::vector<DocumentRecord> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(StockLine((station * 7919 + i * 117) % kCards, 60, 1, 10, 1000 + station));
    return lines;
}

// Document numbers: each run of stations takes a block of them that no run
// before it used, station s the documents from FirstNumber(base, s, each).
std::int32_t TakeDocumentNumbers(int stations, int each) {
    static std::int32_t next = 1;
    const std::int32_t first = next;
    next += stations * bench::DocumentsOf(each);
    return first;
}

std::int32_t FirstNumber(std::int32_t base, int station, int each) {
    return base + station * bench::DocumentsOf(each);
}

// Warehouse 01/001 of 2,000 cards with 1,000,000 pieces each; the files are
// closed again, so that every station opens its own.
struct Firm : bench::BenchFirm {
    Firm() : BenchFirm("stations") {
        ProgramDirectory = "C:\\PRG\\";
        fs::create_directories(HostPath(ProgramDirectory));
        bench::UseMovementTypes({{10, 1}, {60, 0}});
        // As the program's start installs them: the outermost update of a
        // station first completes a posting left in flight, and a line's
        // follow-up (its blocking cards) goes to the orders.
        InstallSubsystemHooks();
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
        CreateDocumentFile();
        OpenDocumentFile(WorkingPeriod.MonthText);  // its registry made once, untimed
        CreateStockCardFile(kWarehouse, "03", "26");
        OpenCardFile(kWarehouse);
        for (int c = 0; c < kCards; ++c) {
            std::int32_t recno = -1;
            PostMovement(*CardFile, StockLine(c, 10, 1000000, 10), recno, -1, kOpNew);
        }
        CloseCardFile();
        CloseMonthDocumentFile();
        // What the program's start reads: its parameter file and text blocks,
        // the warehouse list, the installation's period and KAVLEN.INI.
        testing::WriteParFile(HostPath(ProgramDirectory + "KAVLEN.PAR"));
        testing::WriteEmptyTextBlocks(HostPath(ProgramDirectory + "KAVLEN.RES"));
        testing::WriteWarehouses(HostPath(DataDirectory + "\\KVC04.DAT"), 1);
        testing::WritePeriod(3, 26);
        ReleaseParamFile();
        std::ofstream(HostPath(DataDirectory + "\\KAVLEN.INI"), std::ios::binary)
            << "[Global]\r\nNET=DELAY:100\r\nCISUZIV=A\r\n";
        // The accounting system's partner register, which the code-list
        // loading opens: beside the firm's data, as an installation has it
        // (a station started in the data directory finds it there).
        VjDataDirectory = ProductFolder = DataDirectory + "\\";
        bench::WriteBenchPartners(kPartners);
        VjDataDirectory.clear();
        ProductFolder.clear();
    }
};

const Firm& TheFirm() {
    static const Firm firm;
    return firm;
}

// The processor seconds (user and system) of the ended child processes so
// far: what the stations cost, whatever else the machine runs meanwhile.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs `stations` processes of `work` (station number), released at once;
// the seconds from the release to the last one's end, or -1 when one failed.
template <class Work>
double RunStations(int stations, Work work) {
    int go[2];
    if (pipe(go) != 0) return -1;
    std::vector<pid_t> children;
    for (int s = 0; s < stations; ++s) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char byte = 0;
            if (read(go[0], &byte, 1) != 1) _exit(3);
            _exit(work(s) ? 0 : 2);
        }
        children.push_back(pid);
    }
    close(go[0]);
    const auto start = std::chrono::steady_clock::now();
    const std::string release(static_cast<std::size_t>(stations), 'g');
    if (write(go[1], release.data(), release.size()) != static_cast<ssize_t>(release.size()))
        return -1;
    close(go[1]);
    bool failed = false;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        failed = failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return failed ? -1 : seconds;
}

// Lines per station: fewer where each takes a DELAY of 100 ms or more. The
// month's document file holds 64,000 records: every run of ours (three a
// row, 12,000 lines at most) posts into it, and the started stations after.
int LinesPerStation(int delay) {
    return delay > 0 ? 15 : 1000;
}

void Report(benchmark::State& state, double seconds, int lines) {
    if (seconds < 0) {
        state.SkipWithError("a station failed");
        return;
    }
    state.SetIterationTime(seconds / lines);  // per line of all stations
    state.counters["lines_per_s"] = lines / seconds;
}

// One run of stations: its seconds (-1 when one failed) and the stations'
// own processor seconds, which the load of a shared machine moves less than
// the wall time.
struct StationRun {
    double seconds = -1;
    double cpu = 0;
};

// `run` (its seconds) timed with the processor time of the stations it ended.
template <class Run>
StationRun TimedRun(Run run) {
    const double before = ChildrenCpuSeconds();
    StationRun timed;
    timed.seconds = run();
    timed.cpu = ChildrenCpuSeconds() - before;
    return timed;
}

// Runs reported as Report does, with the stations' processor time per line
// of all runs ("station_cpu_us").
template <class NextRun>
void ReportStationRuns(benchmark::State& state, int lines, NextRun next) {
    double cpu = 0;
    std::int64_t linesRun = 0;
    for (auto _ : state) {
        const StationRun run = next();
        cpu += run.cpu;
        linesRun += lines;
        Report(state, run.seconds, lines);
    }
    if (linesRun > 0) state.counters["station_cpu_us"] = cpu * 1e6 / static_cast<double>(linesRun);
}

// The two kinds run in pairs, so that the machine's drift over the seconds a
// row takes falls on both alike: our row runs the peer's stations beside each
// run of ours and keeps them, by row, for the peer's row to report. Each
// pair's fresh database is made before both, and the pair's order alternates,
// so that neither kind always takes the same place.
template <class Key>
std::map<Key, std::vector<StationRun>>& KeptPeerRuns() {
    static std::map<Key, std::vector<StationRun>> runs;
    return runs;
}

std::string FreshDatabase();

// Our row's runs, each with a run of the peer beside it (kept in `peer`):
// `ours()` and `peerOn(database)` on a fresh database made before both.
template <class Ours, class Peer>
void ReportPairedRuns(benchmark::State& state, int lines, std::vector<StationRun>& peer, Ours ours,
                      Peer peerOn) {
    peer.clear();
    ReportStationRuns(state, lines, [&] {
        const std::string database = FreshDatabase();
        const bool oursFirst = peer.size() % 2 == 0;
        StationRun run;
        if (oursFirst) run = ours();
        peer.push_back(peerOn(database));
        if (!oursFirst) run = ours();
        return run;
    });
}

// The peer's row: the runs our row kept, else runs of its own on a fresh
// database each.
template <class Peer>
void ReportKeptRuns(benchmark::State& state, int lines, const std::vector<StationRun>& kept,
                    Peer peerOn) {
    std::size_t next = 0;
    ReportStationRuns(state, lines,
                      [&] { return next < kept.size() ? kept[next++] : peerOn(FreshDatabase()); });
}

using bench::Check;
using bench::Exec;
using bench::Statement;

// The same cards and receipts as our firm, in a fresh database.
std::string FreshDatabase() {
    const std::string name = TheFirm().File("stations.db");
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(name + suffix);
    sqlite3* db = nullptr;
    Check(sqlite3_open(name.c_str(), &db), db);
    Exec(db,
         "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
         "CREATE TABLE movements(id INTEGER PRIMARY KEY, rec BLOB NOT NULL);"
         "CREATE TABLE cards(item BLOB PRIMARY KEY, rec BLOB NOT NULL) WITHOUT ROWID;"
         "CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
         "CREATE TABLE documents(number INTEGER PRIMARY KEY, warehouse INTEGER NOT NULL,"
         " firm INTEGER NOT NULL, header INTEGER NOT NULL, live INTEGER NOT NULL,"
         " held INTEGER NOT NULL);"
         "CREATE TABLE blocking(key BLOB PRIMARY KEY, rec BLOB NOT NULL) WITHOUT ROWID;");
    {
        Statement setting(db, "INSERT INTO settings VALUES(?, ?)");
        for (const auto& [name, value] :
             {std::pair<std::string, std::string>{"data", DataDirectory},
              {"station", UserLetter},
              {"month", WorkingPeriod.MonthText},
              {"year", WorkingPeriod.YearText4},
              {"warehouse", kWarehouse}})
            setting.Text(1, name).Text(2, value).Run();
    }
    OpenCardFile(kWarehouse);
    TStockCardFile& arithmetic = *CardFile;
    {  // the statements go before the database closes
        Statement writeCard(db, "INSERT OR REPLACE INTO cards VALUES(?, ?)");
        Statement append(db, "INSERT INTO movements VALUES(?, ?)");
        Exec(db, "BEGIN");
        for (int c = 0; c < kCards; ++c) {
            DocumentRecord rec = StockLine(c, 10, 1000000, 10);
            arithmetic.Card = StockCardRecord{};
            arithmetic.Card.item = rec.item.View();
            arithmetic.InitNewCard();
            StockCardRecord card = arithmetic.Card;
            ApplyMovement(arithmetic, rec, card, +1);
            append.Int(1, c).Blob(2, &rec, sizeof rec).Run();
            card.tail = c;
            card.monthLinks[WorkingPeriod.Month - 1] = c;
            writeCard.Blob(1, card.item.chars, static_cast<int>(card.item.Size()))
                .Blob(2, &card, sizeof card)
                .Run();
        }
        Exec(db, "COMMIT");
    }
    CloseCardFile();
    sqlite3_close(db);
    return name;
}

// The database of a station, opened with its busy timeout and durability.
sqlite3* OpenStationDatabase(const std::string& name) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(name.c_str(), &db), db);
    sqlite3_busy_timeout(db, 60000);
    Exec(db, "PRAGMA synchronous=OFF");
    return db;
}

// One station's lines, one transaction each, in documents numbered from
// `firstNumber` on; the database is closed after.
bool SqliteStation(sqlite3* db, int station, int each, std::int32_t firstNumber) {
    DocumentFile = TDocumentFile::InitNoIndex("03");  // the re-pricing rule
    OpenCardFile(kWarehouse);                         // the card arithmetic
    TStockCardFile& arithmetic = *CardFile;
    TDocumentFile& pricing = *DocumentFile;
    const int m = WorkingPeriod.Month - 1;
    {
        Statement readCard(db, "SELECT rec FROM cards WHERE item = ?");
        Statement writeCard(db, "UPDATE cards SET rec = ? WHERE item = ?");
        Statement append(db, "INSERT INTO movements(rec) VALUES(?)");
        Statement readMovement(db, "SELECT rec FROM movements WHERE id = ?");
        Statement writeMovement(db, "UPDATE movements SET rec = ? WHERE id = ?");
        Statement begin(db, "BEGIN IMMEDIATE"), commit(db, "COMMIT"), rollback(db, "ROLLBACK");
        Statement registerDocument(db, "INSERT INTO documents VALUES(?, ?, ?, -1, 0, 1)");
        Statement headerLine(db,
                             "UPDATE documents SET header = ?, live = live + 1 WHERE number = ?");
        Statement countLine(db, "UPDATE documents SET live = live + 1 WHERE number = ?");
        Statement releaseDocument(db, "UPDATE documents SET held = 0 WHERE number = ?");
        Statement blockingCard(db, "SELECT rec FROM blocking WHERE key = ?");
        auto relink = [&](std::int64_t id, auto change) {
            DocumentRecord r{};
            if (!readMovement.Int(1, id).Row()) _exit(5);
            readMovement.Column(0, r);
            readMovement.Done();
            change(r);
            writeMovement.Blob(1, &r, sizeof r).Int(2, id).Run();
        };
        std::int64_t previous = -1;
        const std::vector<DocumentRecord> lines = StationLines(station, each);
        for (std::size_t k = 0; k < lines.size(); ++k) {
            DocumentRecord rec = lines[k];
            rec.number = firstNumber + static_cast<std::int32_t>(k / bench::kLinesPerDocument);
            rec.ordinal = static_cast<std::uint8_t>(k % bench::kLinesPerDocument + 1);
            if (rec.ordinal == 1) {
                registerDocument.Int(1, rec.number).Int(2, rec.warehouse).Int(3, rec.firm).Run();
                previous = -1;
            }
            begin.Run();
            // The line's blocking card, by the line's warehouse and item.
            char key[16] = {};
            std::memcpy(key, &rec.warehouse, sizeof rec.warehouse);
            std::memcpy(key + 4, rec.item.chars, std::min<std::size_t>(rec.item.Size(), 11));
            blockingCard.Blob(1, key, sizeof key).Row();
            blockingCard.Done();
            StockCardRecord card{};
            card.item = rec.item.View();
            if (!readCard.Blob(1, card.item.chars, static_cast<int>(card.item.Size())).Row())
                _exit(6);
            readCard.Column(0, card);
            readCard.Done();
            arithmetic.Card = card;
            arithmetic.Found = true;
            ApplyMovement(arithmetic, rec, card, +1);
            if (!CheckCardAfterMovement(arithmetic, card, "Pohyb nelze provést;", kOpNew)) {
                rollback.Run();
                return false;
            }
            append.Blob(1, &rec, sizeof rec).Run();
            const std::int64_t id = sqlite3_last_insert_rowid(db);
            if (previous >= 0)
                relink(previous,
                       [&](DocumentRecord& r) { r.documentLink = static_cast<std::int32_t>(id); });
            if (card.tail != -1)
                relink(card.tail,
                       [&](DocumentRecord& r) { r.cardLink = static_cast<std::int32_t>(id); });
            card.tail = static_cast<std::int32_t>(id);
            // On a receipt the month's issues of the card are re-priced at
            // its average price (as PostMovement does).
            long double sum = 0;
            for (std::int64_t n = IsIncomingMovementRecord(rec) ? card.monthLinks[m] : -1;
                 n >= 0;) {
                DocumentRecord r{};
                if (!readMovement.Int(1, n).Row()) _exit(7);
                readMovement.Column(0, r);
                readMovement.Done();
                if ((r.flags & kDocCancelled) == 0 &&
                    pricing.RepriceIssueLine(r, card.materialGroup, card.averagePrice)) {
                    sum += static_cast<long double>(r.amount);
                    writeMovement.Blob(1, &r, sizeof r).Int(2, n).Run();
                }
                if (r.movementType == 4) sum = 0;
                n = r.cardLink;
            }
            if (IsIncomingMovementRecord(rec)) card.averageIssueValue = static_cast<double>(sum);
            if (card.monthLinks[m] == -1) card.monthLinks[m] = card.tail;
            card.balanceValue = static_cast<double>(
                static_cast<long double>(card.yearOpeningValue) +
                static_cast<long double>(card.receiptsValue) - StockCardValue(card));
            writeCard.Blob(1, &card, sizeof card)
                .Blob(2, card.item.chars, static_cast<int>(card.item.Size()))
                .Run();
            if (rec.ordinal == 1)
                headerLine.Int(1, id).Int(2, rec.number).Run();
            else
                countLine.Int(1, rec.number).Run();
            commit.Run();
            previous = id;
            if (k + 1 == lines.size() || (k + 1) % bench::kLinesPerDocument == 0)
                releaseDocument.Int(1, rec.number).Run();
        }
    }
    CloseCardFile();
    DocumentFile.reset();
    sqlite3_close(db);
    return true;
}

// One run of our forked stations, each posting its documents.
StationRun OursForkedRun(int stations, int delay, int each) {
    const std::int32_t base = TakeDocumentNumbers(stations, each);
    return TimedRun([&] {
        return RunStations(stations, [&](int s) {
            LockRetryDelay = delay;
            OpenDocumentFile(WorkingPeriod.MonthText);
            if (!DocumentFile || !DocumentFile->OK()) return false;
            OpenCardFile(kWarehouse);
            if (!bench::PostDocumentsAsUser(*CardFile, FirstNumber(base, s, each),
                                            StationLines(s, each)))
                return false;
            CloseCardFile();
            CloseMonthDocumentFile();
            return true;
        });
    });
}

// One run of SQLite's forked stations on the database `name`.
StationRun SqliteForkedRun(int stations, int each, const std::string& name) {
    return TimedRun([&] {
        return RunStations(stations, [&](int s) {
            return SqliteStation(OpenStationDatabase(name), s, each, FirstNumber(1, s, each));
        });
    });
}

void BM_Ours_Stations(benchmark::State& state) {
    TheFirm();
    const int stations = static_cast<int>(state.range(0));
    const int delay = static_cast<int>(state.range(1));
    const int each = LinesPerStation(delay);
    ReportPairedRuns(
        state, stations * each, KeptPeerRuns<std::pair<int, int>>()[{stations, delay}],
        [&] { return OursForkedRun(stations, delay, each); },
        [&](const std::string& database) { return SqliteForkedRun(stations, each, database); });
}

// The runs our row kept; its own when it runs alone.
void BM_Sqlite_Stations(benchmark::State& state) {
    TheFirm();
    const int stations = static_cast<int>(state.range(0));
    const int delay = static_cast<int>(state.range(1));
    const int each = LinesPerStation(delay);
    ReportKeptRuns(
        state, stations * each, KeptPeerRuns<std::pair<int, int>>()[{stations, delay}],
        [&](const std::string& database) { return SqliteForkedRun(stations, each, database); });
}

// --- stations as programs started afresh

// Starts `stations` copies of this program with "--station <kind> <s> <each>
// <database> <first document number>" and waits for all; the seconds from
// the first start to the last end, or -1 when one failed.
double RunStationProcesses(int stations, const char* kind, int each, const std::string& db) {
    const std::int32_t base = TakeDocumentNumbers(stations, each);
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int s = 0; s < stations; ++s) {
        std::vector<std::string> args = {"/proc/self/exe",
                                         "--station",
                                         kind,
                                         std::to_string(s),
                                         std::to_string(each),
                                         db,
                                         std::to_string(FirstNumber(base, s, each))};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
        children.push_back(pid);
    }
    bool failed = false;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "station %d: status %d\n", static_cast<int>(pid), status);
            failed = true;
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return failed ? -1 : seconds;
}

// Our program's start up to its first posting: the configuration, the
// station's files, the first paint and the code lists, most of them the
// accounting system's files.
void ProgramStart() {
    ProgramDirectory = "C:\\PRG\\";
    DataDirectory = "F:\\FIRMA";
    std::error_code ec;
    std::filesystem::current_path(HostPath(DataDirectory), ec);  // started in the data directory
    InstallSubsystemHooks();
    MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        return kResultOk;
    };
    StartUpEnvironment({});
    FirstPaintStartUp();
    RunCodeListLoading(nullptr);
}

// A station of ours: the program's start, then its documents, posted as a
// user posts them.
bool OursStationProcess(int station, int each, std::int32_t firstNumber) {
    ProgramStart();
    OpenDocumentFile(WorkingPeriod.MonthText);
    if (!DocumentFile || !DocumentFile->OK() || !OpenCardFile(CurrentWarehouse)) {
        std::fprintf(stderr, "station %d: the files of %s did not open\n", station,
                     CurrentWarehouse.c_str());
        return false;
    }
    if (!bench::PostDocumentsAsUser(*CardFile, firstNumber, StationLines(station, each))) {
        std::fprintf(stderr, "station %d: a document did not post\n", station);
        return false;
    }
    CloseCardFile();
    CloseMonthDocumentFile();
    WipeWorkFolder();  // as the main window's close does
    return true;
}

// The peer's station: a program keeping its data in SQLite opens its
// database and reads its settings there, then posts the lines with our card
// arithmetic as in the forked rows above.
bool SqliteStationProcess(const std::string& database, int station, int each,
                          std::int32_t firstNumber) {
    sqlite3* db = OpenStationDatabase(database);
    std::map<std::string, std::string> read;
    {
        Statement settings(db, "SELECT name, value FROM settings");
        while (settings.Row())
            read[reinterpret_cast<const char*>(sqlite3_column_text(settings.s, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(settings.s, 1));
    }
    if (read["warehouse"] != kWarehouse || read["month"].empty()) {
        std::fprintf(stderr, "station %d: the database has no settings\n", station);
        sqlite3_close(db);
        return false;
    }
    DataDirectory = read["data"];
    UserLetter = read["station"];
    WorkingPeriod.MonthText = read["month"];
    WorkingPeriod.Month = std::atoi(read["month"].c_str());
    WorkingPeriod.YearText4 = read["year"];
    WorkingPeriod.Year = std::atoi(read["year"].c_str());
    WorkingPeriod.Year2 = WorkingPeriod.Year % 100;
    WorkingPeriod.YearText2 = WorkingPeriod.YearText4.substr(2);
    WorkingPeriod.YearDataDir = YearDataDir(WorkingPeriod.YearText2);
    LoadMovementTypes();  // the rules of our card arithmetic, which the peer borrows
    return SqliteStation(db, station, each, firstNumber);
}

// One run of the child's kind; its exit code.
int StationMain(int argc, char** argv) {
    if (argc < 7) return 4;
    const std::string kind = argv[2];
    const int station = std::atoi(argv[3]);
    const int each = std::atoi(argv[4]);
    ReloadDriveMap();
    MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        return kResultOk;
    };
    const std::int32_t firstNumber = std::atoi(argv[6]);
    if (kind == "ours") return OursStationProcess(station, each, firstNumber) ? 0 : 2;
    return SqliteStationProcess(argv[5], station, each, firstNumber) ? 0 : 2;
}

StationRun TimedStationRun(int stations, const char* kind, int each, const std::string& db) {
    const double before = ChildrenCpuSeconds();
    StationRun run;
    run.seconds = RunStationProcesses(stations, kind, each, db);
    run.cpu = ChildrenCpuSeconds() - before;
    return run;
}

void BM_Ours_StationProcesses(benchmark::State& state) {
    TheFirm();
    const int stations = static_cast<int>(state.range(0));
    const int each = LinesPerStation(100);
    // Once untimed: the first start of a month builds its indexes.
    if (RunStationProcesses(1, "ours", each, "-") < 0) state.SkipWithError("a station failed");
    // A started process costs more or less by what the machine did just
    // before (the writes of the database, another station's end): the
    // pairs' alternating order spreads that over both kinds.
    ReportPairedRuns(
        state, stations * each, KeptPeerRuns<int>()[stations],
        [&] { return TimedStationRun(stations, "ours", each, "-"); },
        [&](const std::string& database) {
            return TimedStationRun(stations, "sqlite", each, database);
        });
}

// The runs our row kept; its own when it runs alone.
void BM_Sqlite_StationProcesses(benchmark::State& state) {
    TheFirm();
    const int stations = static_cast<int>(state.range(0));
    const int each = LinesPerStation(100);
    ReportKeptRuns(state, stations * each, KeptPeerRuns<int>()[stations],
                   [&](const std::string& database) {
                       return TimedStationRun(stations, "sqlite", each, database);
                   });
}

void ProcessArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"stations"})
        ->Arg(1)
        ->Arg(12)
        ->Iterations(30)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void Args(benchmark::internal::Benchmark* b) {
    for (int delay : {100, 0})
        for (int stations : {1, 12}) b->Args({stations, delay});
    b->ArgNames({"stations", "delay"})
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Ours_Stations)->Apply(Args);
BENCHMARK(BM_Sqlite_Stations)->Apply(Args);
// After the forked stations: a started station opens the month with its
// index, which the forked ones then would keep up to date as well.
BENCHMARK(BM_Ours_StationProcesses)->Apply(ProcessArgs);
BENCHMARK(BM_Sqlite_StationProcesses)->Apply(ProcessArgs);

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--station") == 0) return StationMain(argc, argv);
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_Ours_Stations", "BM_Sqlite_Stations", "SQLite, no flush"},
         {"BM_Ours_StationProcesses", "BM_Sqlite_StationProcesses", "SQLite program, no flush"}});
}
