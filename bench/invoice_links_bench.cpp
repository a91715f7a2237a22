// The link test's side of the accounting system and the batch history's
// journal, each against a peer doing the same work in the same run:
//
// - revenue sums: the financial module's posting table of 200,000 records
//   (20,000 invoices of ten revenue pairs, a tenth of them cancellations
//   that never count) read into the sums per invoice (TUCSPOZakl), against
//   SQLite summing the same rows by invoice with the same filter;
// - the journal: ReportFak.XML of 1,000 batches of 100 invoices (100,000
//   invoice lines, in the journal writer's layout) loaded for the history
//   window (TReportFakXML, pugixml over the text made UTF-8), against
//   QXmlStreamReader reading the same file into the same maps.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QByteArray>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "accounting/handover/batch_journal.h"
#include "accounting/handover/invoice_links.h"
#include "base/files/program_values.h"
#include "base/text/text_routines.h"
#include "base/text/xml_text.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "sqlite_statement.h"

namespace {

using kavlen::codelist_test::RdaColumn;
namespace fs = std::filesystem;

// The posting table has 20,000 x 5 x 2 = 200,000 records. The journal has 1,000 x 100 = 100,000
// invoice lines.
constexpr int kInvoices = 20000;
constexpr int kPairsPerInvoice = 5;  // two records each
constexpr int kBatches = 1000;
constexpr int kBatchInvoices = 100;

// The order here is the order of the twelve values that Firm puts in each row, from CD to VM. A
// column added, dropped or moved here needs the same change there, or the values land under the
// wrong names.
std::vector<RdaColumn> UcspoColumns() {
    std::vector<RdaColumn> columns;
    for (const auto& [name, length] : std::vector<std::pair<const char*, int>>{{"CD", 10},
                                                                               {"DD", 2},
                                                                               {"MM", 2},
                                                                               {"DATUM", 8},
                                                                               {"P1", 4},
                                                                               {"P2", 6},
                                                                               {"VS", 10},
                                                                               {"MD", 6},
                                                                               {"DL", 6},
                                                                               {"KM", 13},
                                                                               {"KD", 13},
                                                                               {"VM", 1}})
        columns.push_back({name, kavlen::kRdaText, length});
    return columns;
}

// One row per record: invoice, P2, KM, KD.
struct Posting {
    std::string number, p2, km, kd;
};

// Builds the rows that both sides of the revenue comparison load, so the two tables hold the same
// data. An invoice's five amounts run from 10.50 to 14.50, which makes 62.50 per invoice in KM.
std::vector<Posting> Postings() {
    std::vector<Posting> rows;
    rows.reserve(static_cast<std::size_t>(kInvoices) * kPairsPerInvoice * 2);
    for (int i = 0; i < kInvoices; ++i) {
        const std::string number = std::to_string(2600000 + i);
        // Every tenth invoice gets the other P2, so 2,000 invoices with 20,000 records have to be
        // filtered out. The SQL filter keeps only 007443, which leaves 18,000 invoices.
        const std::string p2 = i % 10 == 9 ? "107443" : "007443";
        for (int k = 0; k < kPairsPerInvoice; ++k) {
            const std::string value = std::to_string(10 + k) + ".50";
            rows.push_back({number, p2, value, "0.00"});
            // The second record of a pair mirrors the first, with the amount in KD and zero in KM.
            // The SQL filter on KM drops it, so each pair adds its value once.
            rows.push_back({number, p2, "0.00", value});
        }
    }
    return rows;
}

// Writes the files of both comparisons in its constructor. The member firm is initialised before
// the constructor's body runs, so the body can already use DataDirectory.
struct Firm {
    Firm() {
        // The trailing backslash is needed because file names are simply appended to this folder,
        // as in the rename below.
        const std::string folder = kavlen::DataDirectory + "\\";
        kavlen::ProductFolder = folder;
        kavlen::VjDataDirectory = folder;
        kavlen::XwDataDirectory = folder;

        std::vector<std::vector<std::string>> table;
        // The values follow UcspoColumns. The invoice number goes into both CD and VS, and the
        // closing "0" is VM, the value the SQL filter asks for.
        for (const Posting& p : Postings())
            table.push_back({p.number, "15", "03", "29.03.26", "0311", p.p2, p.number, "311000",
                             "604000", p.km, p.kd, "0"});
        kavlen::codelist_test::WriteRdaTable(folder, folder, "UCSPO", UcspoColumns(), table);
        // The table is written as UCSPO.RDA and then takes the name the program expects for kind
        // 1, the same kind that BM_RevenueSums passes to TUCSPOZakl. This overload of rename
        // throws on failure, so a missing table stops the set-up.
        fs::rename(kavlen::HostPath(folder + "UCSPO.RDA"),
                   kavlen::HostPath(kavlen::AccountingLinkFileOfKind(1)));

        // The journal in the writer's layout (the writer itself reloads the
        // whole journal after every batch, which would dominate the set-up).
        journal = kavlen::HostPath(kavlen::BatchJournalFileName());
        std::ofstream out(journal, std::ios::binary);
        // The ampersand is deliberate test data: it has to be escaped in the file, so both readers
        // must resolve an entity in each invoice line.
        const std::string name =
            kavlen::XmlEscaped("Odberatel & syn", kavlen::XmlApostrophe::kKept);
        // The stations run from 0 to 9 in turn and the time advances one second per batch: batch
        // 125 is from station 5 at 10:02:05, and the last one, 999, is at 10:16:39.
        for (int b = 0; b < kBatches; ++b) {
            out << "<davka stanice=\"" << static_cast<char>('0' + b % 10)
                << "\" datum=\"15.03.2026 10:" << kavlen::IntToStrZero(b / 60 % 60, 2) << ":"
                << kavlen::IntToStrZero(b % 60, 2) << "\" >\r\n";
            for (int i = 0; i < kBatchInvoices; ++i) {
                const std::uint64_t changes = i % 3 == 0 ? 0 : 0x12;
                out << "<faktura cislo=\"" << 2600000 + b * kBatchInvoices + i << "\" znaz=\""
                    << name << "\" cif=\"" << 1 + i % 500 << "\" zpusob=\""
                    << kavlen::InvoiceChangeKind(changes) << "\" udaj=\""
                    << kavlen::XmlEscaped(kavlen::InvoiceChangeLabels(changes),
                                          kavlen::XmlApostrophe::kKept)
                    << "\" />\r\n";
            }
            out << "</davka>\r\n";
        }
    }
    kavlen::bench::BenchFirm firm{"links"};  // first: the folders the rest fills
    std::string journal;
};

// The files are built on the first call and shared by the benchmarks. Each benchmark calls this
// before its timed loop, so the set-up is not measured.
Firm& TheFirm() {
    static Firm firm;
    return firm;
}

// The constructor of TUCSPOZakl does the whole load, as Sums is read straight after it. A new
// object in each iteration therefore repeats the full work.
void BM_RevenueSums(benchmark::State& state) {
    TheFirm();
    std::size_t keys = 0;
    for (auto _ : state) {
        kavlen::TUCSPOZakl sums(1);
        keys = sums.Sums.size();
        benchmark::DoNotOptimize(sums.Sums);
    }
    state.counters["invoices"] = static_cast<double>(keys);
}
BENCHMARK(BM_RevenueSums)->Unit(benchmark::kMillisecond);

void BM_SqliteRevenueSums(benchmark::State& state) {
    Firm& firm = TheFirm();
    const std::string file = firm.firm.File("ucspo.sqlite");
    // The library may call this function several times while it settles the number of iterations.
    // CREATE TABLE would fail on a file left by an earlier call.
    fs::remove(file);
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    kavlen::bench::Exec(db, "PRAGMA synchronous=OFF");
    kavlen::bench::Exec(
        db, "CREATE TABLE ucspo(cd TEXT, p1 TEXT, p2 TEXT, vs TEXT, km TEXT, kd TEXT, vm TEXT)");
    {
        // One transaction around all the inserts keeps SQLite from committing each of the 200,000
        // rows separately. The loading is outside the timed loop.
        kavlen::bench::Exec(db, "BEGIN");
        kavlen::bench::Statement insert(db, "INSERT INTO ucspo VALUES(?,?,?,?,?,?,'0')");
        for (const Posting& p : Postings()) {
            insert.Text(1, p.number)
                .Text(2, "311")
                .Text(3, p.p2)
                .Text(4, p.number)
                .Text(5, p.km)
                .Text(6, p.kd);
            kavlen::bench::Check(sqlite3_step(insert.s), db);
            // A statement that has been stepped must be reset before its parameters can be bound
            // again for the next row.
            sqlite3_reset(insert.s);
        }
        kavlen::bench::Exec(db, "COMMIT");
    }
    std::size_t keys = 0;
    // The query is prepared anew in each iteration, so its preparation is part of the measured
    // time.
    for (auto _ : state) {
        // The same question: live records of the book, cancellations left
        // out, amounts of 0.009 and more summed by the invoice's key.
        kavlen::bench::Statement sums(
            db,
            "SELECT substr('0000000000' || trim(vs), -10) || 'f', sum(CAST(km AS REAL)) FROM ucspo "
            "WHERE vm = '0' AND substr('000000' || p2, -6) = '007443' AND abs(CAST(km AS REAL)) >= 0.009 "
            "GROUP BY 1");
        // The rows go into a map so that building a keyed result is measured too. The key is the
        // number padded to ten digits plus an f: 2600000 becomes 0002600000f, with the sum 62.50.
        std::map<std::string, double> result;
        while (sqlite3_step(sums.s) == SQLITE_ROW)
            result[reinterpret_cast<const char*>(sqlite3_column_text(sums.s, 0))] =
                sqlite3_column_double(sums.s, 1);
        keys = result.size();
        benchmark::DoNotOptimize(result);
    }
    // sqlite3_close refuses to close while prepared statements are still open, so insert and sums
    // are confined to inner scopes that have ended by now.
    sqlite3_close(db);
    state.counters["invoices"] = static_cast<double>(keys);
}
BENCHMARK(BM_SqliteRevenueSums)->Unit(benchmark::kMillisecond);

// Each iteration goes through the whole life of the journal object. The batches are counted
// between Init and Done, while they are loaded.
void BM_JournalLoad(benchmark::State& state) {
    TheFirm();  // makes the firm and its journal once
    std::size_t batches = 0;
    for (auto _ : state) {
        kavlen::TReportFakXML journal(kavlen::BatchJournalFileName());
        journal.Init(1);
        batches = journal.Batches.size();
        benchmark::DoNotOptimize(journal.Batches);
        journal.Done();
    }
    state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_JournalLoad)->Unit(benchmark::kMillisecond);

void BM_QXmlStreamJournalLoad(benchmark::State& state) {
    Firm& firm = TheFirm();
    std::size_t batches = 0;
    for (auto _ : state) {
        // The file is read inside the loop, so that reading and decoding count here as well as the
        // parsing.
        std::ifstream in(firm.journal, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        QStringDecoder decode("windows-1250");
        // The journal is a plain sequence of davka elements without a common root. The reader
        // would report an error at the second one, so the text is wrapped in a root element of its
        // own. fromRawData does not copy, so bytes has to outlive the decoding.
        const QString text = QStringLiteral("<r>") +
                             decode(QByteArray::fromRawData(bytes.data(), bytes.size())) +
                             QStringLiteral("</r>");
        std::vector<kavlen::JournalBatch> result;
        QXmlStreamReader reader(text);
        while (!reader.atEnd()) {
            // End tags, line breaks between elements and the document's start and end are skipped,
            // because all the data is in attributes.
            if (reader.readNext() != QXmlStreamReader::StartElement) continue;
            std::map<std::string, std::string> attributes;
            for (const QXmlStreamAttribute& a : reader.attributes())
                attributes[a.name().toString().toStdString()] = a.value().toString().toStdString();
            if (reader.name() == QLatin1String("davka")) {
                result.push_back({std::move(attributes), {}});
            } else if (reader.name() == QLatin1String("faktura") && !result.empty()) {
                result.back().invoices.push_back(std::move(attributes));
            }
        }
        batches = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_QXmlStreamJournalLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The pairs are matched by the registered names, given here as strings, so renaming a
    // benchmark function means changing its name here too.
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_RevenueSums", "BM_SqliteRevenueSums", "SQLite"},
         {"BM_JournalLoad", "BM_QXmlStreamJournalLoad", "plain Qt"}});
}
