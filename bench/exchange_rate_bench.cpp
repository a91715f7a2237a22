// Exchange rates: ReadExchangeRate (the rate of a currency valid at a date,
// with its name and units) over a KURS table of 20,000 rates and NAZVY09,
// against SQLite answering the same question from the same rows with an index
// on (currency, date), with the tables already in memory (each question
// checks only the files' stamps); and cold, reading both tables whole, against
// SQLite reading the same rows whole into the same kind of copy.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "bench_ratio.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"

namespace {

// Answers the same exchange-rate questions from the RDA tables and from SQLite, both with warm
// tables and with everything read anew. A shared fixture, built on first use, writes identical
// rows to both stores and draws one fixed list of questions, which all four benchmarks go through
// in a circle. The fixture also sets the program's global folders, so it must exist before the
// first rate is asked for. The main function installs an error handler before anything runs, so a
// table that can't be read stops the process.
constexpr int kCurrencies = 20;
constexpr int kDaysPerCurrency = 1000;  // 20,000 rates

// One question: which rate of this currency is valid on this date.
struct Query {
    std::string code;
    kavlen::DateNum date;
};

struct Tables {
    Tables() {
        // The process number in the name keeps two runs at the same time from sharing, and at the
        // end deleting, one folder.
        dir = std::filesystem::temp_directory_path() /
              ("kavlen-rate-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        const std::string folder = dir.string() + "/";
        // These are global to the program; ReadExchangeRate gets no folder, so they must be set
        // before the first question.
        kavlen::ProductFolder = folder;
        kavlen::VjDataDirectory = folder;
        using kavlen::codelist_test::RdaColumn;
        // Both stores are filled from these text rows. Currency 3 becomes 03, M03, 1; its rate on
        // day 5 is the text 23.5 and on day 50 it is 23.50, the same value.
        std::vector<std::vector<std::string>> currencies, rates;
        for (int c = 1; c <= kCurrencies; ++c)
            currencies.push_back(
                {kavlen::IntToStrZero(c, 2), "M" + kavlen::IntToStrZero(c, 2), "1"});
        const kavlen::DateNum first = kavlen::EncodeDateNum(1, 1, 2005);
        // Day by day, all currencies of a day together, as a rate table grows.
        for (int d = 0; d < kDaysPerCurrency; ++d)
            for (int c = 1; c <= kCurrencies; ++c)
                rates.push_back({kavlen::IntToStrZero(c, 2),
                                 kavlen::DateNumToText(static_cast<kavlen::DateNum>(first + d), 2),
                                 std::to_string(20 + c) + "." + std::to_string(d % 100)});
        // The two calls are joined by ||, so a failure of either one aborts before anything is
        // measured.
        if (!kavlen::codelist_test::WriteRdaTable(folder, folder, "NAZVY09",
                                                  {{"KODM", kavlen::kRdaText, 2},
                                                   {"ZNME", kavlen::kRdaText, 10},
                                                   {"MNOZ", kavlen::kRdaDecimalWords, 2}},
                                                  currencies) ||
            !kavlen::codelist_test::WriteRdaTable(folder, folder, "KURS",
                                                  {{"KODM", kavlen::kRdaText, 2},
                                                   {"PL", kavlen::kRdaDay1900, 0, 0, 8},
                                                   {"SDEV", kavlen::kRdaDecimalWords, 3, 4}},
                                                  rates))
            std::abort();

        Check(sqlite3_open((folder + "rates.db").c_str(), &db));
        Exec("CREATE TABLE nazvy09(kodm TEXT PRIMARY KEY, znme TEXT, mnoz INTEGER)");
        Exec("CREATE TABLE kurs(kodm TEXT, pl INTEGER, sdev REAL)");
        // With the currency first and the date second, the latest rate on or before a date is
        // found by one search in the index.
        Exec("CREATE INDEX kurs_kodm_pl ON kurs(kodm, pl)");
        // One transaction for all 20,020 inserts instead of one for each.
        Exec("BEGIN");
        for (const auto& c : currencies)
            Exec("INSERT INTO nazvy09 VALUES('" + c[0] + "','" + c[1] + "'," + c[2] + ")");
        // The date text goes back to its number using the same format argument, 2, that wrote it,
        // so pl can be compared directly with the date of a query.
        for (const auto& r : rates)
            Exec("INSERT INTO kurs VALUES('" + r[0] + "'," +
                 std::to_string(kavlen::DateTextToNum(r[1], 2)) + "," + r[2] + ")");
        Exec("COMMIT");

        // The fixed seed gives the same 256 questions in every run. Codes go from 1 to 20 and
        // dates from the first day to 1,029 days after it. Rates end at day 999, so some questions
        // fall past the last rate and must get that one; none falls before the first.
        std::mt19937 rng(7);
        for (int i = 0; i < 256; ++i)
            queries.push_back({kavlen::IntToStrZero(static_cast<int>(rng() % kCurrencies) + 1, 2),
                               static_cast<kavlen::DateNum>(
                                   first + static_cast<int>(rng() % (kDaysPerCurrency + 30)))});
    }
    // The database is closed before its folder is deleted.
    ~Tables() {
        sqlite3_close(db);
        std::filesystem::remove_all(dir);
    }
    // Accepts only SQLITE_OK, so it suits open, exec and prepare but not sqlite3_step, whose good
    // results are SQLITE_ROW and SQLITE_DONE.
    void Check(int rc) {
        if (rc != SQLITE_OK) {
            std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
            std::abort();
        }
    }
    void Exec(const std::string& sql) {
        Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
    }

    std::filesystem::path dir;
    sqlite3* db = nullptr;
    std::vector<Query> queries;
};

Tables& Shared() {
    static Tables tables;
    return tables;
}

void BM_ReadExchangeRate(benchmark::State& state) {
    Tables& t = Shared();
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps round after 256 questions, so any number of iterations can run. The
        // SQLite side does the same and starts from the same question.
        const Query& q = t.queries[i++ % t.queries.size()];
        kavlen::ExchangeRate record;
        kavlen::ReadExchangeRate(q.code, q.date, record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadExchangeRate)->Unit(benchmark::kMicrosecond);

// The first question of a run, or the first after another station changed
// KURS: both tables read whole.
void BM_ReadExchangeRateCold(benchmark::State& state) {
    Tables& t = Shared();
    std::size_t i = 0;
    for (auto _ : state) {
        // Drops the copies in memory inside the timed loop. Without it only the first iteration
        // would read the files and the rest would repeat the warm benchmark.
        kavlen::ForgetCurrencyTables();
        const Query& q = t.queries[i++ % t.queries.size()];
        kavlen::ExchangeRate record;
        kavlen::ReadExchangeRate(q.code, q.date, record);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_ReadExchangeRateCold)->Unit(benchmark::kMicrosecond);

// The same answer: the latest rate on or before the date, then name and units.
void BM_SqliteExchangeRate(benchmark::State& state) {
    Tables& t = Shared();
    sqlite3_stmt* rate = nullptr;
    sqlite3_stmt* name = nullptr;
    // Sorting by date downwards with LIMIT 1 picks the latest rate that is not after the date; for
    // equal dates the lowest rowid would win. Preparing happens once, outside the timing.
    t.Check(sqlite3_prepare_v2(
        t.db, "SELECT sdev FROM kurs WHERE kodm=?1 AND pl<=?2 ORDER BY pl DESC, rowid LIMIT 1", -1,
        &rate, nullptr));
    t.Check(sqlite3_prepare_v2(t.db, "SELECT znme, mnoz FROM nazvy09 WHERE kodm=?1", -1, &name,
                               nullptr));
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& q = t.queries[i++ % t.queries.size()];
        double value = 0;
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding doesn't
        // depend on how long the string lives.
        sqlite3_bind_text(rate, 1, q.code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(rate, 2, q.date);
        if (sqlite3_step(rate) == SQLITE_ROW) value = sqlite3_column_double(rate, 0);
        // The statement must be reset before the next iteration can bind new values to it.
        sqlite3_reset(rate);
        sqlite3_bind_text(name, 1, q.code.c_str(), -1, SQLITE_TRANSIENT);
        int units = 0;
        std::string currency;
        if (sqlite3_step(name) == SQLITE_ROW) {
            // The text belongs to SQLite and is valid only until the statement is stepped or
            // reset, so it is copied into the string before the reset below.
            currency = reinterpret_cast<const char*>(sqlite3_column_text(name, 0));
            units = sqlite3_column_int(name, 1);
        }
        sqlite3_reset(name);
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(units);
        benchmark::DoNotOptimize(currency);
    }
    // Only the statements are released here. The connection belongs to the shared fixture, which
    // closes it in its destructor.
    sqlite3_finalize(rate);
    sqlite3_finalize(name);
}
BENCHMARK(BM_SqliteExchangeRate)->Unit(benchmark::kMicrosecond);

// The cold question's peer: both tables read whole from SQLite into the same
// kind of copy as ours (currencies by code, each code's rates by date), then
// the question answered from it.
void BM_SqliteExchangeRateCold(benchmark::State& state) {
    Tables& t = Shared();
    struct Rate {
        int valid;
        int record;
        double rate;
    };
    std::size_t i = 0;
    for (auto _ : state) {
        // Both maps are created afresh in each iteration, so building and freeing them is part of
        // the cold figure.
        std::map<std::string, std::pair<std::string, int>> currencies;
        std::map<std::string, std::vector<Rate>> rates;
        sqlite3_stmt* all = nullptr;
        t.Check(
            sqlite3_prepare_v2(t.db, "SELECT kodm, znme, mnoz FROM nazvy09", -1, &all, nullptr));
        while (sqlite3_step(all) == SQLITE_ROW)
            currencies.try_emplace(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)),
                                   reinterpret_cast<const char*>(sqlite3_column_text(all, 1)),
                                   sqlite3_column_int(all, 2));
        // The same handle is used for the second query, so the first statement has to be finalized
        // before it is overwritten.
        sqlite3_finalize(all);
        t.Check(
            sqlite3_prepare_v2(t.db, "SELECT kodm, pl, sdev, rowid FROM kurs", -1, &all, nullptr));
        while (sqlite3_step(all) == SQLITE_ROW)
            rates[reinterpret_cast<const char*>(sqlite3_column_text(all, 0))].push_back(
                {sqlite3_column_int(all, 1), sqlite3_column_int(all, 3),
                 sqlite3_column_double(all, 2)});
        sqlite3_finalize(all);
        // The binary search below needs each list in date order, and the query asks for no order.
        // The sort is stable, so rates of equal date would keep the order in which they were read.
        for (auto& [code, list] : rates)
            std::stable_sort(list.begin(), list.end(),
                             [](const Rate& a, const Rate& b) { return a.valid < b.valid; });
        const Query& q = t.queries[i++ % t.queries.size()];
        double value = 0;
        const std::vector<Rate>& list = rates[q.code];
        // Finds the first rate later than the date, so the one before it is the answer. For day
        // 1,010 no rate is later, the search gives the end, and the rate of day 999 is taken. If
        // every rate were later, the value would stay 0.
        auto after = std::upper_bound(list.begin(), list.end(), static_cast<int>(q.date),
                                      [](int d, const Rate& r) { return d < r.valid; });
        if (after != list.begin()) value = std::prev(after)->rate;
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(currencies[q.code]);
    }
}
BENCHMARK(BM_SqliteExchangeRateCold)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Set before the fixture is built by the first benchmark. An error reported by the table code
    // prints its message and aborts, so no timing is taken over a failed read.
    kavlen::RdaFileCalls.error = [](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        std::abort();
    };
    // Each entry names our benchmark, its peer and the peer's label. The names are strings and
    // must match the registered functions.
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_ReadExchangeRate", "BM_SqliteExchangeRate", "SQLite"},
         {"BM_ReadExchangeRateCold", "BM_SqliteExchangeRateCold", "SQLite"}});
}
