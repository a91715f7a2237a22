// The Intrastat work file of a month (BuildIntrastatWorkAt, detailed order):
// arrival supplements of received invoices, each invoice's ten documents of
// ten lines spread over the 13 station letters' document files, every line
// valued by its share of the invoice and coded from the extended price
// list; against SQLite producing the same lines with joins (supplement,
// document, line, extended price list) and a window sum for the invoice's
// base, ordered alike, in the same run.
//
// The supplements' count is the first argument (default 3,000).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "accounting/statutory/intrastat_file.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "core/param_files.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "partners/prices/price_list_ext.h"
#include "sqlite_statement.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "ui/dialogs/dialog_runner.h"
#include "windows/accounting/statutory/intrastat_work.h"

namespace {

using namespace kavlen;

// main may replace this from the command line, and must do so before Data() first runs, because
// the month is built from it once.
int Supplements = 3000;
constexpr int kDocuments = 10;
constexpr int kLines = 10;
constexpr int kLetters = 13;
constexpr int kItems = 200;

// The names repeat after 200 items: 207 gives I1007, as does 7. The price list below is filled for
// these same 200.
std::string Item(int n) {
    return "I" + std::to_string(1000 + n % kItems);
}

// Both sides are filled in the same loops, so that each line in the document files has its twin in
// the SQLite tables; a change to a value here has to be made for both. The body relies on `firm`
// being constructed before it runs, since the database lies in the firm's folder.
struct Month {
    Month() {
        // Replaces the message box by a line on stderr and an OK answer, so that the run does not
        // stop for a user.
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
        ParamValues.firmId = "12345678";
        bench::UseMovementTypes({{5, 1}, {55, 4}});
        sqlite3_open((firm.path + "/intrastat.db").c_str(), &peer);
        bench::Exec(peer, "CREATE TABLE sup(invoice INTEGER PRIMARY KEY, value REAL)");
        bench::Exec(peer, "CREATE TABLE doc(invoice INTEGER, letter INTEGER, document INTEGER)");
        bench::Exec(
            peer,
            "CREATE TABLE line(letter INTEGER, document INTEGER, ord INTEGER, item TEXT, name TEXT, "
            "qty REAL, price REAL)");
        bench::Exec(peer,
                    "CREATE TABLE ext(item TEXT PRIMARY KEY, code TEXT, coef REAL, weight REAL)");
        bench::Exec(peer, "BEGIN");
        bench::Statement addDoc(peer, "INSERT INTO doc VALUES(?, ?, ?)");
        bench::Statement addLine(peer, "INSERT INTO line VALUES(?, ?, ?, ?, ?, ?, ?)");
        // Invoice i's document j stands in letter (i * 10 + j) % 13, numbered in its file.
        const std::string own = UserLetter;
        for (int letter = 0; letter < kLetters; ++letter) {
            // UserLetter is program-wide state that has to be set before the file is created and
            // opened; the old letter is put back after the loop.
            UserLetter = NumberToCodeChar(letter);
            CreateDocumentFile();
            OpenDocumentFile(WorkingPeriod.MonthText);
            // Numbers start again at 1 in each letter, so a document is identified only by letter
            // and number together, and the query joins on both.
            std::int32_t number = 0;
            for (int i = 1; i <= Supplements; ++i) {
                for (int j = 0; j < kDocuments; ++j) {
                    // Each letter walks over all documents and takes its own, so each document
                    // lands in exactly one file. Invoice 1 has the sums 10 to 19, which go to
                    // letters 10, 11, 12 and 0 to 6.
                    if ((i * kDocuments + j) % kLetters != letter) continue;
                    ++number;
                    DocumentFile->RegisterDocument(number, 1001, 12);
                    DocumentRecord header = bench::StockLine(0, 5, 0, 0, number);
                    header.ordinal = 1;
                    header.invoiceNumber = i;
                    header.flags = kDocMovement | kDocNoCardEffect;
                    std::int32_t previous = -1;
                    DocumentFile->WriteMovementRecord(header, previous, -1, kOpNew, true);
                    addDoc.Int(1, i).Int(2, letter).Int(3, number).Run();
                    for (int k = 1; k <= kLines; ++k) {
                        DocumentRecord line =
                            bench::StockLine(0, 5, 1 + k % 4, 10 + (i + k) % 50, number);
                        // The header has ordinal 1, so the ten lines take 2 to 11, while the
                        // SQLite table numbers them 1 to 10; only their order matters to its
                        // query.
                        line.ordinal = static_cast<std::uint8_t>(k + 1);
                        line.flags = kDocMovement | kDocNoCardEffect;
                        line.invoiceNumber = i;
                        line.item.Assign(Item(i * 7 + j * 3 + k));
                        line.name.Assign("Zbozi " + Item(i * 7 + j * 3 + k));
                        std::int32_t recno = -1;
                        DocumentFile->WriteMovementRecord(line, recno, previous, kOpNew, true);
                        previous = recno;
                        addLine.Int(1, letter).Int(2, number).Int(3, k).Text(
                            4, Item(i * 7 + j * 3 + k));
                        addLine.Text(5, line.name.Str())
                            .Real(6, line.quantity)
                            .Real(7, line.unitPrice)
                            .Run();
                    }
                    DocumentFile->ReleaseDocument(number);
                }
            }
            CloseMonthDocumentFile();
        }
        UserLetter = own;
        OpenPriceListExt("01/001");
        bench::Statement addExt(peer, "INSERT INTO ext VALUES(?, ?, ?, ?)");
        for (int n = 0; n < kItems; ++n) {
            PriceListExtRecord r{};
            PriceListExt->Read(ItemKeyText(Item(n)), r);
            r.goodsCode.Assign("8471" + std::to_string(1000 + n % 9));
            r.coefficient = 1.0;
            r.weight = 0.5;
            PriceListExt->Write(r, PriceListExt->Found);
            addExt.Text(1, Item(n)).Text(2, r.goodsCode.Str()).Real(3, 1.0).Real(4, 0.5).Run();
        }
        ClosePriceListExt();
        bench::Statement addSup(peer, "INSERT INTO sup VALUES(?, ?)");
        auto file = OpenIntrastatFile("A");
        for (int i = 1; i <= Supplements; ++i) {
            IntrastatRecord r;
            ReadIntrastatRecord(*file, i, r);
            r.direction = 1;
            r.state.Assign("DE");
            r.valueEur = 100.0 + i % 400;
            StoreIntrastatRecord(*file, r);
            addSup.Int(1, i).Real(2, 100.0 + i % 400).Run();
        }
        file->CloseIS();
        // Built once the rows are in, which costs less than keeping the indexes up to date through
        // every insert.
        bench::Exec(peer, "CREATE INDEX line_doc ON line(letter, document)");
        bench::Exec(peer, "CREATE INDEX doc_invoice ON doc(invoice)");
        bench::Exec(peer, "COMMIT");
    }
    ~Month() { sqlite3_close(peer); }
    bench::BenchFirm firm{"intrastat"};
    sqlite3* peer = nullptr;
};

Month& Data() {
    // The month is built on the first call and shared by both benchmarks. Each calls this before
    // its loop, so the building stays out of the timing.
    static Month month;
    return month;
}

void BM_BuildIntrastatWork(benchmark::State& state) {
    Data();
    std::size_t lines = 0;
    for (auto _ : state) {
        IntrastatWork work;
        BuildIntrastatWorkAt(25, true, work);
        lines = work.size();
    }
    if (lines != static_cast<std::size_t>(Supplements) * kDocuments * kLines)
        state.SkipWithError("lines missing");
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_SqliteIntrastatWork(benchmark::State& state) {
    Month& data = Data();
    std::size_t lines = 0;
    for (auto _ : state) {
        // The last column shares out the invoice's value, times 25, by each line's part in the
        // invoice's sum: a value of 100, a sum of 1,000 and a line of 2 * 50 give 100 * 25 / 1,000
        // * 100 = 250. The left join keeps a line whose item has no price list entry.
        bench::Statement query(
            data.peer,
            "SELECT s.invoice, d.document, l.ord, l.item, l.name, e.code, "
            "round(l.qty * e.coef, 2) AS q, round(round(l.qty * e.coef, 2) * e.weight, 2), "
            "round(s.value * 25 / SUM(l.qty * l.price) OVER (PARTITION BY s.invoice) "
            "* l.qty * l.price, 2) "
            "FROM sup s JOIN doc d ON d.invoice = s.invoice "
            "JOIN line l ON l.letter = d.letter AND l.document = d.document "
            "LEFT JOIN ext e ON e.item = l.item ORDER BY s.invoice, d.document, l.ord");
        lines = 0;
        while (query.Row()) ++lines;
    }
    state.counters["lines"] = static_cast<double>(lines);
}

BENCHMARK(BM_BuildIntrastatWork)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteIntrastatWork)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so the variable must be set first;
    // a value already in the environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallDialogServices();
    if (argc > 1 && argv[1][0] != '-') {
        Supplements = std::atoi(argv[1]);
        // Moves the program name over the count and steps argv on, so the count is gone from the
        // arguments passed below: "bench 500 --x" becomes "bench --x".
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    const int rc = bench::RunWithRatios(
        argc, argv, {{"BM_BuildIntrastatWork", "BM_SqliteIntrastatWork", "SQLite"}});
    rusage usage{};
    // The peak is that of the whole process, building the month and SQLite included; Linux gives
    // it in KiB.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("supplements %d, peak memory %ld KiB\n", Supplements, usage.ru_maxrss);
    return rc;
}
