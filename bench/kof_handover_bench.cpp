// The hand-over into the accounting system's tables: 20,000 invoices of three
// items each written into KOF (one record each) and the month's posting table
// (one summed pair each), as the direct hand-over writes them, against SQLite
// inserting the same rows, one transaction per invoice; and 5,000 cash-entry
// checks of invoices (InvoiceListCalls.checkInvoiceCashEntry) on a cash book POK of 100,000
// entries with its index file, looked up through index 1 (CD, POKLA), against
// SQLite answering the same question through an index on (desk, number). Neither forces data to the
// disk (SQLite with synchronous=OFF), as the table engine writes without syncing.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "accounting/books/cash_book.h"
#include "accounting/books/revenue_postings.h"
#include "accounting/handover/kof_handover.h"
#include "base/files/program_values.h"
#include "base/numbers/date_num.h"
#include "base/numbers/real48.h"
#include "base/text/text_routines.h"
#include "bench_ratio.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "run_program.h"
#include "sales/invoices/invoice_items.h"

namespace {

using kavlen::codelist_test::RdaColumn;
namespace fs = std::filesystem;

constexpr int kInvoices = 20000;
constexpr int kPokEntries = 100000;
constexpr int kChecks = 5000;
constexpr int kDesks = 5;

std::vector<RdaColumn> Texts(std::initializer_list<std::pair<const char*, int>> fields) {
    std::vector<RdaColumn> columns;
    for (const auto& [name, length] : fields) columns.push_back({name, kavlen::kRdaText, length});
    return columns;
}

std::vector<RdaColumn> KofColumns() {
    std::vector<RdaColumn> c =
        Texts({{"ODFA", 8},    {"POFA", 8},    {"KNIFA", 2},  {"FAKT", 12},  {"VSB", 12},
               {"ZN", 1},      {"UCPU", 2},    {"KONS", 4},   {"HSOB", 20},  {"CIF", 4},
               {"CIFB", 4},    {"ZNAZ", 20},   {"DPH", 1},    {"DSPL", 8},   {"UHRA", 8},
               {"UCETA", 6},   {"UCETB", 6},   {"VAL", 13},   {"ZUCT", 2},   {"KCS", 13},
               {"ZAKOS1", 14}, {"ZAKOS2", 14}, {"ZAKZB", 14}, {"ZAK5", 14},  {"ZAK23", 14},
               {"ZAKSL", 14},  {"ZAKMI", 14},  {"DAN5", 14},  {"DAN23", 14}, {"ZAKVY", 14},
               {"NEEVP", 13},  {"ZA", 2},      {"STR", 3},    {"VYK", 3},    {"ZAK", 4},
               {"STROJ", 4}});
    for (int i = 0; i < 3; ++i)
        for (const auto& [letter, length] : std::vector<std::pair<std::string, int>>{
                 {"P", 2}, {"T", 30}, {"D", 1}, {"H", 14}, {"S", 9}, {"C", 18}})
            c.push_back({letter + std::to_string(i), kavlen::kRdaText, length});
    return c;
}

std::vector<RdaColumn> UcspoColumns() {
    return Texts({{"CD", 10},
                  {"DD", 2},
                  {"MM", 2},
                  {"DATUM", 8},
                  {"ICO", 8},
                  {"CIF", 4},
                  {"SC", 12},
                  {"P2", 6},
                  {"VS", 10},
                  {"ZV", 2},
                  {"HS", 3},
                  {"VY", 3},
                  {"ZA", 4},
                  {"MN", 13},
                  {"MD", 6},
                  {"DL", 6},
                  {"KM", 13},
                  {"KD", 13},
                  {"VAL", 13}});
}

std::vector<RdaColumn> PokColumns() {
    return Texts({{"CD", 10},
                  {"POKLA", 3},
                  {"DATUM", 8},
                  {"KU", 1},
                  {"TEXT", 40},
                  {"VAL", 13},
                  {"KCS", 13},
                  {"VS", 10}});
}

struct Firm {
    Firm() {
        dir = fs::temp_directory_path() / ("kavlen-kof-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        const std::string folder = dir.string() + "/";
        kavlen::DataDirectory = dir.string();
        kavlen::ProductFolder = folder;
        kavlen::VjDataDirectory = folder;
        kavlen::XwDataDirectory = folder;
        kavlen::WorkingPeriod.Month = 3;
        kavlen::WorkingPeriod.MonthText = "03";
        kavlen::WorkingPeriod.Year = 2026;
        kavlen::WorkingPeriod.Year2 = 26;
        kavlen::WorkingPeriod.YearText2 = "26";
        kavlen::codelist_test::WriteRdaTable(folder, folder, "UCSPO", UcspoColumns(), {});
        kavlen::codelist_test::WriteRdaTable(folder, folder, "KOF", KofColumns(), {});
        // The cash book as the accounting system keeps it: a NEW table with
        // its index file (index 1 over CD, POKLA; index 3 over POKLA, DATUM).
        kavlen::codelist_test::WriteRdaTable(folder, folder, "POK", PokColumns(), {});
        {
            std::ofstream rows(dir / "pok-rows.txt");
            for (int n = 1; n <= kPokEntries; ++n)
                rows << (n + kDesks - 1) / kDesks << ';' << 1 + n % kDesks << ";15.03.26\n";
        }
        kavlen::bench::RunProgram({"python3",
                                   KAVLEN_SOURCE_DIR "/src/accounting/books/testdata/make_pok.py",
                                   dir.string(), "POK", (dir / "pok-rows.txt").string()});
        kavlen::BusinessConfig.par52Method = 1;
        kavlen::BusinessConfig.par52Range = 1;
    }
    ~Firm() { fs::remove_all(dir); }
    fs::path dir;
};

Firm& TheFirm() {
    static Firm firm;
    return firm;
}

kavlen::InvoiceHeaderRecord Header(int i) {
    kavlen::InvoiceHeaderRecord h{};
    h.number = 2600000 + i;
    h.partner = static_cast<std::int16_t>(1 + i % 500);
    h.customerName = "Odberatel";
    h.receivablesAccount = 311000;
    h.revenueAccount = 604000;
    h.issueDate = h.supplyDate = kavlen::EncodeDateNum(15, 3, 2026);
    h.dueDate = kavlen::EncodeDateNum(29, 3, 2026);
    h.vatKindOverride = 255;
    h.vatPeriod = 326;
    h.total = 60.0;
    return h;
}

void Items(kavlen::TSeznamPOL& items) {
    items.Items.clear();
    for (int k = 0; k < 3; ++k) {
        kavlen::TInvoiceLine line;
        line.record.flags = kavlen::kDocMovement;
        line.record.warehouse = 1001;
        line.record.movementType = 5;
        line.record.quantity = 1;
        line.record.salePrice = 10.0 + 5 * k;
        line.record.unitPrice = 10.0 + 5 * k;
        line.record.name = "Zbozi";
        line.record.accountDal1 = 604000;
        items.Items.push_back(line);
    }
    items.DocumentLines = 3;
}

void BM_KofHandOver(benchmark::State& state) {
    Firm& firm = TheFirm();
    const std::string kof = firm.dir.string() + "/KOF.RDA",
                      kofCopy = firm.dir.string() + "/KOF.EMPTY";
    fs::copy_file(kof, kofCopy, fs::copy_options::overwrite_existing);
    kavlen::TSeznamPOL items(0);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(kofCopy, kof, fs::copy_options::overwrite_existing);
        fs::remove(firm.dir / kavlen::AccountingLinkFileName());
        state.ResumeTiming();
        auto ucspo = kavlen::OpenUcspoTarget("", 0);
        auto target = kavlen::OpenKofTarget("", 0, "03", false);
        for (int i = 0; i < kInvoices; ++i) {
            const kavlen::InvoiceHeaderRecord h = Header(i);
            Items(items);
            kavlen::SetCustomerAccountText(h);
            kavlen::WriteKofRecord(*target, h, items, 604000);
            kavlen::WriteRevenuePostings(*ucspo, h, items, 0, 0);
        }
    }
    state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_KofHandOver)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteHandOver(benchmark::State& state) {
    Firm& firm = TheFirm();
    const std::string file = (firm.dir / "peer.db").string();
    const std::vector<RdaColumn> kofColumns = KofColumns(), ucspoColumns = UcspoColumns();
    for (auto _ : state) {
        fs::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        auto create = [&](const char* name, const std::vector<RdaColumn>& columns) {
            std::string sql = std::string("CREATE TABLE ") + name + "(",
                        insert = std::string("INSERT INTO ") + name + " VALUES(";
            for (std::size_t i = 0; i < columns.size(); ++i) {
                sql += (i ? "," : "") + columns[i].name + " TEXT";
                insert += i ? ",?" : "?";
            }
            sqlite3_exec(db, (sql + ")").c_str(), nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
            return st;
        };
        sqlite3_stmt* kof = create("KOF", kofColumns);
        sqlite3_stmt* ucspo = create("UCSPO", ucspoColumns);
        for (int i = 0; i < kInvoices; ++i) {
            const std::string number = std::to_string(2600000 + i);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            for (std::size_t c = 0; c < kofColumns.size(); ++c)
                sqlite3_bind_text(kof, static_cast<int>(c + 1), c == 3 ? number.c_str() : "60.00",
                                  -1, SQLITE_TRANSIENT);
            sqlite3_step(kof);
            sqlite3_reset(kof);
            for (int side = 0; side < 2; ++side) {
                for (std::size_t c = 0; c < ucspoColumns.size(); ++c)
                    sqlite3_bind_text(ucspo, static_cast<int>(c + 1),
                                      c == 0 ? number.c_str() : "60.00", -1, SQLITE_TRANSIENT);
                sqlite3_step(ucspo);
                sqlite3_reset(ucspo);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_finalize(kof);
        sqlite3_finalize(ucspo);
        sqlite3_close(db);
    }
    state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_SqliteHandOver)->Unit(benchmark::kMillisecond)->Iterations(1);

std::vector<std::pair<int, int>> Checks() {
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> checks;
    for (int i = 0; i < kChecks; ++i)
        checks.emplace_back(1 + static_cast<int>(random() % kDesks),
                            1 + static_cast<int>(random() % (kPokEntries / kDesks + 100)));
    return checks;
}

void BM_CashEntryChecks(benchmark::State& state) {
    TheFirm();
    const auto checks = Checks();
    kavlen::TSeznamPOL items(0);
    Items(items);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& [desk, number] : checks) {
            kavlen::InvoiceHeaderRecord h = Header(0);
            h.paymentForm = 1;
            h.currencyOrDesk = static_cast<std::uint8_t>(desk);
            for (auto& line : items.Items) line.record.accountMd2 = number;
            if (kavlen::CheckInvoiceCashEntryOf(h, &items) == 3) ++found;
        }
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_CashEntryChecks)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteCashEntryChecks(benchmark::State& state) {
    Firm& firm = TheFirm();
    const std::string file = (firm.dir / "pok.db").string();
    fs::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE POK(CD INTEGER, POKLA INTEGER, DATUM TEXT, VM INTEGER)", nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO POK VALUES(?,?,'15.03.26',0)", -1, &insert, nullptr);
    for (int n = 1; n <= kPokEntries; ++n) {
        sqlite3_bind_int(insert, 1, (n + kDesks - 1) / kDesks);
        sqlite3_bind_int(insert, 2, 1 + n % kDesks);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE INDEX POK1 ON POK(POKLA, CD)", nullptr, nullptr, nullptr);
    const auto checks = Checks();
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(db, "SELECT DATUM FROM POK WHERE POKLA=? AND CD=? AND VM=0 LIMIT 1", -1,
                       &find, nullptr);
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& [desk, number] : checks) {
            sqlite3_bind_int(find, 1, desk);
            sqlite3_bind_int(find, 2, number);
            if (sqlite3_step(find) == SQLITE_ROW) ++found;
            sqlite3_reset(find);
        }
    }
    sqlite3_finalize(find);
    sqlite3_close(db);
    state.counters["found"] = found;
}
BENCHMARK(BM_SqliteCashEntryChecks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_KofHandOver", "BM_SqliteHandOver"},
                                         {"BM_CashEntryChecks", "BM_SqliteCashEntryChecks"}});
}
