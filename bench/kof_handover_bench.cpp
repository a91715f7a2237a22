// The hand-over into the accounting system's tables: 20,000 invoices of three
// items each written into KOF (one record each) and the month's posting table
// (one summed pair each), as the direct hand-over writes them, against SQLite
// inserting the same rows, one transaction per invoice; and 5,000 cash-entry
// checks of invoices (InvoiceListCalls.checkInvoiceCashEntry) on a cash book POK of 100,000
// entries with its index file, looked up through index 1 (CD, POKLA), against
// SQLite answering the same question through an index on (desk, number); and 300 cash documents
// of invoices written into that cash book as the invoice month's transfer writes them (the next
// number of the desk, the document a stopped run may have left for the invoice, the number's
// check, the document, the desk's balance), against SQLite doing the same through its indexes on
// (desk, number) and (desk, variable symbol), three times, each right after the book was written
// anew (ours: the files copied back; SQLite: the run's rows deleted). Neither forces data to the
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
#include "accounting/books/cash_book_run.h"
#include "accounting/books/cash_documents.h"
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
#include "sqlite_statement.h"

namespace {

using kavlen::codelist_test::RdaColumn;
namespace fs = std::filesystem;

constexpr int kInvoices = 20000;
// Must stay a multiple of kDesks. Every block of five entries gives each desk the same next
// number, so 100000 entries end at number 100000 / 5 = 20000 on all desks, and the balance rows
// and the SQLite tables take that quotient as the desk's last number.
constexpr int kPokEntries = 100000;
constexpr int kChecks = 5000;
// Keep below ten: the desk code is built as "0" and the digit, for a POKLA column two characters
// wide.
constexpr int kDesks = 5;
constexpr int kCashDocuments = 300;

// Turns name and width pairs into column definitions that are all of the text kind; the order
// given is the order of the columns in the table.
std::vector<RdaColumn> Texts(std::initializer_list<std::pair<const char*, int>> fields) {
    std::vector<RdaColumn> columns;
    for (const auto& [name, length] : fields) columns.push_back({name, kavlen::kRdaText, length});
    return columns;
}

// The 36 fixed columns are followed by three groups of six, 54 in all. BM_SqliteHandOver finds
// FAKT by its place, index 3, so a column put in front of it has to be followed there.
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
    // Gives P0, T0, D0, H0, S0, C0, then the same six letters with 1 and with 2, so the columns
    // lie group by group and not letter by letter.
    for (int i = 0; i < 3; ++i)
        for (const auto& [letter, length] : std::vector<std::pair<std::string, int>>{
                 {"P", 2}, {"T", 30}, {"D", 1}, {"H", 14}, {"S", 9}, {"C", 18}})
            c.push_back({letter + std::to_string(i), kavlen::kRdaText, length});
    return c;
}

// CD has to stay first: BM_SqliteHandOver puts the invoice number into column 0 of this list and a
// fixed amount into the others.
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

// The data directory that the benchmarks of this program share, with the program's global settings
// pointed at it. The constructor sets the globals first, then writes the tables, then loads the
// cash desks from them. The process number in the folder's name keeps two runs at the same time
// apart.
struct Firm {
    Firm() {
        dir = fs::temp_directory_path() / ("kavlen-kof-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        // The product and period folders are given with a closing slash, while DataDirectory is
        // given without one.
        const std::string folder = dir.string() + "/";
        kavlen::DataDirectory = dir.string();
        kavlen::ProductFolder = folder;
        kavlen::VjDataDirectory = folder;
        kavlen::XwDataDirectory = folder;
        // The period is set field by field, so its number and text forms have to be changed
        // together. It matches the dates of March 2026 in the book's rows and in Header, and the
        // "03" given to OpenKofTarget.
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
            // The stream lives in a block of its own so that it is closed, and its last rows are
            // on the file, before the script reads it.
            std::ofstream rows(dir / "pok-rows.txt");
            // Number, desk and date of an entry. Entry 5 gives 1;1, entry 6 gives 2;2 and entry 7
            // gives 2;3, so each desk gets the numbers 1 to 20000 without gaps.
            // BM_SqliteCashEntryChecks and BM_SqliteCashDocumentWrites repeat these two formulas
            // and must be changed with them.
            for (int n = 1; n <= kPokEntries; ++n)
                rows << (n + kDesks - 1) / kDesks << ';' << 1 + n % kDesks << ";15.03.26\n";
        }
        kavlen::bench::RunProgram({"python3",
                                   KAVLEN_SOURCE_DIR "/src/accounting/books/testdata/make_pok.py",
                                   dir.string(), "POK", (dir / "pok-rows.txt").string()});
        {
            // One row for each desk with the last number it has in the book, for example
            // 20000;1;15.03.26. It has to agree with the highest number that the rows above give.
            std::ofstream rows(dir / "pokc-rows.txt");
            for (int desk = 1; desk <= kDesks; ++desk)
                rows << kPokEntries / kDesks << ';' << desk << ";15.03.26\n";
        }
        kavlen::bench::RunProgram({"python3",
                                   KAVLEN_SOURCE_DIR "/src/accounting/books/testdata/make_pok.py",
                                   dir.string(), "POKC", (dir / "pokc-rows.txt").string()});
        // The cash desks, each with its account in the home currency.
        std::vector<std::vector<std::string>> desks;
        // Desk 3 becomes the row 03, Pokladna, 211003, 0, in the column order of the table written
        // below.
        for (int desk = 1; desk <= kDesks; ++desk)
            desks.push_back(
                {"0" + std::to_string(desk), "Pokladna", std::to_string(211000 + desk), "0"});
        kavlen::RdaDefinitionSearchList = folder;
        kavlen::codelist_test::WriteRdaTable(
            folder, folder, "NAZVY08", Texts({{"POKLA", 2}, {"N08", 20}, {"SUAU", 6}, {"KODM", 2}}),
            desks);
        // Comes after NAZVY08 is written and the search list is set, as the desks are loaded from
        // what the constructor has prepared.
        kavlen::LoadCashDesks();
        kavlen::BusinessConfig.par52Method = 1;
        kavlen::BusinessConfig.par52Range = 1;
    }
    // Runs at the end of the program and also takes away the SQLite files and the saved copies,
    // which the benchmarks leave in this folder.
    ~Firm() { fs::remove_all(dir); }
    fs::path dir;
};

// Built at the first call and then kept until the program ends. The benchmarks call it before
// their timing loop, so the making of the 100,000 entries is in none of the times.
Firm& TheFirm() {
    static Firm firm;
    return firm;
}

// Invoice i differs from the others only in its number and partner: i = 500 gives number 2600500
// and, as the partners go round from 1 to 500, partner 1 again. The total of 60 is the amount that
// the SQLite statements write as a constant.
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

// Empties the list before filling it, so one list can serve any number of invoices. The lines are
// priced 10, 15 and 20, and all carry the account 604000, which is also the header's revenue
// account.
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
    // Set by hand because the lines are put into Items directly; it has to equal the number of
    // turns of the loop above.
    items.DocumentLines = 3;
}

// Writes every invoice first as its KOF record and then as its revenue postings, through targets
// opened once for the whole run. Opening the targets and building each header and its lines fall
// within the measured time.
void BM_KofHandOver(benchmark::State& state) {
    Firm& firm = TheFirm();
    const std::string kof = firm.dir.string() + "/KOF.RDA",
                      kofCopy = firm.dir.string() + "/KOF.EMPTY";
    // Taken before the loop writes anything, so that each iteration can put KOF back as it was
    // found.
    fs::copy_file(kof, kofCopy, fs::copy_options::overwrite_existing);
    kavlen::TSeznamPOL items(0);
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(kofCopy, kof, fs::copy_options::overwrite_existing);
        // Removing a file that does not exist is no error here, so the first iteration needs no
        // check of its own.
        fs::remove(firm.dir / kavlen::AccountingLinkFileName());
        state.ResumeTiming();
        auto ucspo = kavlen::OpenUcspoTarget("", 0);
        auto target = kavlen::OpenKofTarget("", 0, "03", false);
        for (int i = 0; i < kInvoices; ++i) {
            const kavlen::InvoiceHeaderRecord h = Header(i);
            Items(items);
            // Called for each invoice ahead of its two writes; it gets the header alone, so keep
            // it together with the writes of the same invoice.
            kavlen::SetCustomerAccountText(h);
            kavlen::WriteKofRecord(*target, h, items, 604000);
            kavlen::WriteRevenuePostings(*ucspo, h, items, 0, 0);
        }
    }
    state.counters["invoices"] = kInvoices;
}
// The fixed count keeps the library from choosing its own number of iterations; one iteration is
// already 20,000 invoices.
BENCHMARK(BM_KofHandOver)->Unit(benchmark::kMillisecond)->Iterations(1);

// The peer of BM_KofHandOver: each transaction inserts one KOF row and two UCSPO rows, which makes
// 20,000 and 40,000 rows in a run. Making the database and its tables is measured too, as it
// happens inside the loop.
void BM_SqliteHandOver(benchmark::State& state) {
    Firm& firm = TheFirm();
    const std::string file = (firm.dir / "peer.db").string();
    const std::vector<RdaColumn> kofColumns = KofColumns(), ucspoColumns = UcspoColumns();
    for (auto _ : state) {
        // The tables must not exist yet: results of the SQLite calls are not looked at, so a
        // failed CREATE TABLE would go unnoticed and the new rows would join the old ones.
        fs::remove(file);
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        // Makes a table from a column list and returns an insert statement with one parameter for
        // each column. For UCSPO the texts begin "CREATE TABLE UCSPO(CD TEXT,DD TEXT" and "INSERT
        // INTO UCSPO VALUES(?,?", and the closing bracket is added when they are used. The caller
        // has to finalize the statement.
        auto create = [&](const char* name, const std::vector<RdaColumn>& columns) {
            std::string sql = std::string("CREATE TABLE ") + name + "(",
                        insert = std::string("INSERT INTO ") + name + " VALUES(";
            for (std::size_t i = 0; i < columns.size(); ++i) {
                sql += (i ? "," : "") + columns[i].name + " TEXT";
                insert += i ? ",?" : "?";
            }
            sqlite3_exec(db, (sql + ")").c_str(), nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            // Only possible after the table is made, since SQLite looks up the table and its
            // columns while preparing.
            sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr);
            return st;
        };
        sqlite3_stmt* kof = create("KOF", kofColumns);
        sqlite3_stmt* ucspo = create("UCSPO", ucspoColumns);
        for (int i = 0; i < kInvoices; ++i) {
            const std::string number = std::to_string(2600000 + i);
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            // SQLite counts parameters from 1, hence c + 1. Index 3 is FAKT, which gets the
            // invoice number. SQLITE_TRANSIENT has SQLite copy the text, because bindings outlast
            // the reset while `number` ends with each turn.
            for (std::size_t c = 0; c < kofColumns.size(); ++c)
                sqlite3_bind_text(kof, static_cast<int>(c + 1), c == 3 ? number.c_str() : "60.00",
                                  -1, SQLITE_TRANSIENT);
            sqlite3_step(kof);
            sqlite3_reset(kof);
            // The two rows stand for the posting pair of the invoice and are filled alike.
            for (int side = 0; side < 2; ++side) {
                for (std::size_t c = 0; c < ucspoColumns.size(); ++c)
                    sqlite3_bind_text(ucspo, static_cast<int>(c + 1),
                                      c == 0 ? number.c_str() : "60.00", -1, SQLITE_TRANSIENT);
                sqlite3_step(ucspo);
                sqlite3_reset(ucspo);
            }
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        // Both statements go before the connection: sqlite3_close refuses to close while a
        // prepared statement is left.
        sqlite3_finalize(kof);
        sqlite3_finalize(ucspo);
        sqlite3_close(db);
    }
    state.counters["invoices"] = kInvoices;
}
BENCHMARK(BM_SqliteHandOver)->Unit(benchmark::kMillisecond)->Iterations(1);

// The questions put to both sides. The generator starts from a fixed seed, so each call returns
// the same list and the two "found" counters can be compared.
std::vector<std::pair<int, int>> Checks() {
    std::mt19937 random(7);
    std::vector<std::pair<int, int>> checks;
    // Numbers run from 1 to 20000 + 100 = 20100 while the desks end at 20000, so about one
    // question in 200 asks for an entry that does not exist.
    for (int i = 0; i < kChecks; ++i)
        checks.emplace_back(1 + static_cast<int>(random() % kDesks),
                            1 + static_cast<int>(random() % (kPokEntries / kDesks + 100)));
    return checks;
}

// Puts each question as an invoice paid in cash: the desk goes into the header and the number into
// the lines. The header is made anew for every check, while the three lines are made once and only
// their number changes.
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
            // The entry's number travels in accountMd2, set alike on all lines so that none keeps
            // the number of the check before.
            for (auto& line : items.Items) line.record.accountMd2 = number;
            // The result 3 is the one counted as an entry found; the count should equal that of
            // BM_SqliteCashEntryChecks.
            if (kavlen::CheckInvoiceCashEntryOf(h, &items) == 3) ++found;
        }
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_CashEntryChecks)->Unit(benchmark::kMillisecond)->Iterations(1);

// Builds the same 100,000 entries in SQLite before the loop, so that only the lookups are
// measured, as with the book that Firm prepares.
void BM_SqliteCashEntryChecks(benchmark::State& state) {
    Firm& firm = TheFirm();
    const std::string file = (firm.dir / "pok.db").string();
    fs::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE POK(CD INTEGER, POKLA INTEGER, DATUM TEXT, VM INTEGER)", nullptr,
                 nullptr, nullptr);
    // One transaction for all the rows; otherwise SQLite would make each insert a transaction of
    // its own.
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
    // Made after the rows are in, so that the inserts do not have to keep it up to date.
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
            // Needed before the next turn, as SQLite refuses new bindings on a statement that has
            // been stepped and not reset.
            sqlite3_reset(find);
        }
    }
    sqlite3_finalize(find);
    sqlite3_close(db);
    state.counters["found"] = found;
}
BENCHMARK(BM_SqliteCashEntryChecks)->Unit(benchmark::kMillisecond)->Iterations(1);

// The invoice of a cash document: paid in cash at a desk of the five.
kavlen::InvoiceHeaderRecord CashInvoice(int i) {
    kavlen::InvoiceHeaderRecord h = Header(i);
    h.paymentForm = 1;
    // The desks take turns, so 300 documents make 60 for each desk. The invoice numbers all
    // differ, so no two documents share a variable symbol.
    h.currencyOrDesk = static_cast<std::uint8_t>(1 + i % kDesks);
    return h;
}

// Saves the book, its index and the balances, puts them back before each iteration and once more
// at the end, and measures only the writing of the 300 documents.
void BM_CashDocumentWrites(benchmark::State& state) {
    Firm& firm = TheFirm();
    const fs::path book = firm.dir / "POK.RDA", index = firm.dir / "POK.X__",
                   balance = firm.dir / "POKC.RDA";
    const fs::path saved = firm.dir / "saved";
    fs::create_directories(saved);
    // The three files belong together and are saved and restored as one: an index or a balance
    // from another moment would not fit the entries of the book.
    for (const fs::path& f : {book, index, balance})
        fs::copy_file(f, saved / f.filename(), fs::copy_options::overwrite_existing);
    int written = 0;
    for (auto _ : state) {
        // The book as it was, written again a moment before the run: each
        // repetition starts right after a change, as a run soon after another
        // station's or the accounting system's write does.
        state.PauseTiming();
        for (const fs::path& f : {book, index, balance})
            fs::copy_file(saved / f.filename(), f, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        written = 0;
        // The month's transfer holds the book open for its run.
        const kavlen::CashBookRun run;
        // `run` ends with the loop's body, so it is gone before the files are copied over again,
        // be it for the next iteration or after the loop.
        for (int i = 0; i < kCashDocuments; ++i) {
            // As the month's transfer proposes the number and then writes.
            const kavlen::InvoiceHeaderRecord h = CashInvoice(i);
            // Asked for each invoice just before its write and not in advance, because every fifth
            // invoice comes back to the same desk, whose last number has moved by then.
            const std::int32_t proposed = kavlen::CashBookNextNumber(h.currencyOrDesk);
            if (kavlen::WriteInvoiceCashDocument(h, proposed) > 0) ++written;
        }
    }
    // Leaves the book with its 100,000 entries. New numbers from 20001 on would fall into the
    // range that Checks asks for and change the count of BM_CashEntryChecks.
    for (const fs::path& f : {book, index, balance})
        fs::copy_file(saved / f.filename(), f, fs::copy_options::overwrite_existing);
    state.counters["written"] = written;
}
BENCHMARK(BM_CashDocumentWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

// Takes the same steps with SQL: propose a number, look for a document of the invoice, check the
// number, insert, raise the balance. The tables are filled and indexed before the loop, and each
// iteration first deletes the documents of the one before.
void BM_SqliteCashDocumentWrites(benchmark::State& state) {
    using kavlen::bench::Exec;
    using kavlen::bench::Statement;
    Firm& firm = TheFirm();
    const std::string file = (firm.dir / "pok-writes.db").string();
    fs::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    Exec(db, "PRAGMA synchronous=OFF");
    Exec(db,
         "CREATE TABLE POK(CD INTEGER, POKLA INTEGER, DATUM TEXT, KU INTEGER, POZNA TEXT,"
         " TEXT TEXT, VAL TEXT, KCS TEXT, VS TEXT, VM INTEGER);"
         "CREATE TABLE POKC(POKLA INTEGER, CD INTEGER, PCD INTEGER, DATUM TEXT, VAL REAL)");
    Exec(db, "BEGIN");
    {
        // The filled entries have KU 1 and the run's documents KU 2, which is how the reset below
        // tells them apart.
        Statement fill(db, "INSERT INTO POK VALUES(?,?,'15.03.26',1,'','','','','',0)");
        for (int n = 1; n <= kPokEntries; ++n)
            fill.Int(1, (n + kDesks - 1) / kDesks).Int(2, 1 + n % kDesks).Run();
        Statement desk(db, "INSERT INTO POKC VALUES(?,?,?,'15.03.26',0)");
        for (int d = 1; d <= kDesks; ++d)
            desk.Int(1, d).Int(2, kPokEntries / kDesks).Int(3, kPokEntries / kDesks).Run();
    }
    // POK1 is there for the highest number and the number's check, POK2 for the search by variable
    // symbol.
    Exec(db,
         "COMMIT; CREATE INDEX POK1 ON POK(POKLA, CD); CREATE INDEX POK2 ON POK(POKLA, VS);"
         "CREATE INDEX POKC1 ON POKC(POKLA)");
    int written = 0;
    {
        // The statements stand in a block so that their lives end before sqlite3_close.
        Statement highest(db, "SELECT MAX(CD) FROM POK WHERE POKLA=? AND VM=0");
        // The text compared with POZNA must stay the same as the one the insert below writes, or a
        // document already there would not be recognised.
        Statement existing(db,
                           "SELECT CD FROM POK WHERE POKLA=? AND VS=? AND KU=2"
                           " AND POZNA='automat. ze Kavlen' AND VM=0 LIMIT 1");
        Statement taken(db, "SELECT 1 FROM POK WHERE POKLA=? AND CD=? AND VM=0 LIMIT 1");
        Statement insert(db,
                         "INSERT INTO POK VALUES(?,?,'15.03.26',2,'automat. ze Kavlen',"
                         "'uhrada faktury','60.00','60.00',?,0)");
        Statement raise(db,
                        "UPDATE POKC SET CD=?, PCD=?, DATUM='15.03.26', VAL=VAL+60 WHERE POKLA=?");
        for (auto _ : state) {
            // The book as it was before the run's documents, as ours is.
            state.PauseTiming();
            // Without this the second iteration would find a document for every invoice and write
            // none. The balances go back to number 20000 and amount 0, the values they were filled
            // with.
            const std::string reset = "DELETE FROM POK WHERE KU=2; UPDATE POKC SET CD=" +
                                      std::to_string(kPokEntries / kDesks) +
                                      ", PCD=" + std::to_string(kPokEntries / kDesks) + ", VAL=0";
            Exec(db, reset.c_str());
            state.ResumeTiming();
            written = 0;
            for (int i = 0; i < kCashDocuments; ++i) {
                const kavlen::InvoiceHeaderRecord h = CashInvoice(i);
                const int desk = h.currencyOrDesk;
                const std::string symbol = std::to_string(h.number);
                highest.Int(1, desk).Row();
                // For invoice 0 at desk 1 this is 20000 + 1 = 20001, for invoice 5 at the same
                // desk 20002, and for the desk's last one 20060. The column has to be read while
                // the statement still stands on its row, so before Done.
                const int proposed = sqlite3_column_int(highest.s, 0) + 1;
                highest.Done();
                // Takes the write lock at once, so nothing can be written between the two checks
                // and the insert. The number was proposed before the lock, which is why it is
                // checked again inside.
                Exec(db, "BEGIN IMMEDIATE");
                const bool there = existing.Int(1, desk).Text(2, symbol).Row();
                existing.Done();
                const bool used = taken.Int(1, desk).Int(2, proposed).Row();
                taken.Done();
                // In this run both are false each time, since the symbols are new and the number
                // is one above the highest, so all 300 documents are written.
                if (!there && !used) {
                    insert.Int(1, proposed).Int(2, desk).Text(3, symbol).Run();
                    raise.Int(1, proposed).Int(2, proposed).Int(3, desk).Run();
                    ++written;
                }
                // Also runs when nothing was inserted, since the next BEGIN IMMEDIATE would fail
                // inside an open transaction.
                Exec(db, "COMMIT");
            }
        }
    }
    sqlite3_close(db);
    state.counters["written"] = written;
}
BENCHMARK(BM_SqliteCashDocumentWrites)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Each entry names our benchmark, its peer and the label of their ratio. The names are plain
// strings, so a renamed benchmark function has to be renamed here as well.
int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_KofHandOver", "BM_SqliteHandOver", "SQLite"},
         {"BM_CashEntryChecks", "BM_SqliteCashEntryChecks", "SQLite"},
         {"BM_CashDocumentWrites", "BM_SqliteCashDocumentWrites", "SQLite with index"}});
}
