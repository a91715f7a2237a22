// The small-asset change run over a 60,000-item state (one plant, 300
// centres of 10 responsible places with 20 items each) against the same run
// without movements and against SQLite doing the same merge in the same run.
//
//   Ours/groups  RunDkpChangeRun with 200 group transfers: 100 of type 82
//                (a whole centre to another) and 100 of type 81 (one place's
//                items to another place). Each group's first item is found
//                by its key in last month's state.
//   Ours/plain   the same run with no movement: last month's state copied
//                through the merge into this month's and the next.
//   SQLite       the same 60,000 rows (a table keyed by plant, centre,
//                place and number): this month's table made from last
//                month's in one transaction, the 200 transfers as UPDATEs
//                through the key's index, then the copy for next month.
//
// Nothing is flushed to the disk on either side (synchronous=OFF).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "agendas/small_assets/dkp_change_run.h"
#include "agendas/small_assets/dkp_files.h"
#include "base/messages/message_box_script.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "platform/file_system.h"

namespace {

using namespace kavlen;

constexpr int kCentres = 300, kPlaces = 10, kItems = 20;
constexpr int kGroupTransfers = 100;  // of each type

DkpStateRecord ItemOf(int centre, int place, int number) {
    DkpStateRecord r{};
    r.plant = 1;
    r.centre = static_cast<std::int16_t>(centre);
    r.place = place;
    r.inventory = number;
    r.key = *MakeDkpKey(1, centre, place, number);
    r.name = "Zidle";
    r.unitPrice = 100;
    r.quantity = 2;
    r.value = 200;
    r.included = 107;
    return r;
}

void WriteLastMonth() {
    TDKPStateFile state;
    state.InitNew("02", "26");
    for (int c = 1; c <= kCentres; ++c)
        for (int p = 1; p <= kPlaces; ++p)
            for (int n = 1; n <= kItems; ++n) {
                DkpStateRecord r = ItemOf(c, p, n);
                state.WriteSE(&r);
            }
    state.CloseIS();
}

std::vector<DkpMovementRecord> GroupTransfers() {
    std::vector<DkpMovementRecord> moves;
    for (int k = 0; k < kGroupTransfers; ++k) {
        DkpMovementRecord centre{};  // centre 1+k to 501+k
        centre.type = 82;
        centre.plant = centre.toPlant = 1;
        centre.centre = static_cast<std::int16_t>(1 + k);
        centre.toCentre = static_cast<std::int16_t>(501 + k);
        moves.push_back(centre);
        DkpMovementRecord place{};  // place 1 of centre 151+k to place 50
        place.type = 81;
        place.plant = place.toPlant = 1;
        place.centre = place.toCentre = static_cast<std::int16_t>(151 + k);
        place.place = 1;
        place.toPlace = 50;
        moves.push_back(place);
    }
    return moves;
}

void WriteMovements(const std::vector<DkpMovementRecord>& moves) {
    DeleteFile(DkpEnteredFileName("03"));
    TDKPMovementFile file;
    file.InitEntered("03");
    for (const DkpMovementRecord& m : moves) {
        file.Record = m;
        file.WriteAt(file.FileSize());
    }
    file.Done();
}

void RunOurs(benchmark::State& state, bool groups) {
    bench::BenchFirm firm("dkp");
    WriteLastMonth();
    WriteMovements(groups ? GroupTransfers() : std::vector<DkpMovementRecord>{});
    MessageBoxScript script;
    for (auto _ : state) {
        if (!RunDkpChangeRun()) state.SkipWithError("the change run failed");
    }
    state.SetItemsProcessed(state.iterations() * kCentres * kPlaces * kItems);
}

void BM_Ours_Groups(benchmark::State& state) {
    RunOurs(state, true);
}
void BM_Ours_Plain(benchmark::State& state) {
    RunOurs(state, false);
}

void Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error ? error : "sqlite error");
        sqlite3_free(error);
        std::abort();
    }
}

void BM_Sqlite_Groups(benchmark::State& state) {
    bench::BenchFirm firm("dkp-sqlite");
    sqlite3* db = nullptr;
    sqlite3_open((firm.path + "/dkp.db").c_str(), &db);
    Exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;");
    const char* columns =
        "(plant INTEGER, centre INTEGER, place INTEGER, inventory INTEGER, name TEXT, price REAL, quantity REAL, "
        "value REAL, included INTEGER, PRIMARY KEY (plant, centre, place, inventory)) WITHOUT ROWID";
    Exec(db, (std::string("CREATE TABLE last") + columns).c_str());
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO last VALUES (1, ?, ?, ?, 'Zidle', 100, 2, 200, 107)", -1,
                       &insert, nullptr);
    for (int c = 1; c <= kCentres; ++c)
        for (int p = 1; p <= kPlaces; ++p)
            for (int n = 1; n <= kItems; ++n) {
                sqlite3_bind_int(insert, 1, c);
                sqlite3_bind_int(insert, 2, p);
                sqlite3_bind_int(insert, 3, n);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    sqlite3_stmt* centre = nullptr;
    sqlite3_stmt* place = nullptr;
    sqlite3_prepare_v2(db, "UPDATE this SET centre = ?2 WHERE plant = 1 AND centre = ?1", -1,
                       &centre, nullptr);
    const auto prepareAfterCreate = [&] {
        sqlite3_finalize(centre);
        sqlite3_finalize(place);
        sqlite3_prepare_v2(db, "UPDATE this SET centre = ?2 WHERE plant = 1 AND centre = ?1", -1,
                           &centre, nullptr);
        sqlite3_prepare_v2(
            db, "UPDATE this SET place = ?2 WHERE plant = 1 AND centre = ?1 AND place = 1", -1,
            &place, nullptr);
    };
    for (auto _ : state) {
        Exec(db, "BEGIN");
        Exec(db, "DROP TABLE IF EXISTS this; DROP TABLE IF EXISTS next");
        Exec(db, (std::string("CREATE TABLE this") + columns).c_str());
        Exec(db, "INSERT INTO this SELECT * FROM last");
        prepareAfterCreate();
        for (int k = 0; k < kGroupTransfers; ++k) {
            sqlite3_bind_int(centre, 1, 1 + k);
            sqlite3_bind_int(centre, 2, 501 + k);
            sqlite3_step(centre);
            sqlite3_reset(centre);
            sqlite3_bind_int(place, 1, 151 + k);
            sqlite3_bind_int(place, 2, 50);
            sqlite3_step(place);
            sqlite3_reset(place);
        }
        Exec(db, (std::string("CREATE TABLE next") + columns).c_str());
        Exec(db, "INSERT INTO next SELECT * FROM this");
        Exec(db, "COMMIT");
    }
    sqlite3_finalize(centre);
    sqlite3_finalize(place);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kCentres * kPlaces * kItems);
}

BENCHMARK(BM_Ours_Groups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite_Groups)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_Ours_Groups", "BM_Sqlite_Groups", "SQLite"},
                                         {"BM_Ours_Groups", "BM_Ours_Plain", "floor"}});
}
