// "Prodeje dle odběratelů" in detail (recapitulation kind 2) over a whole
// year of 13 stations: 12 months × 13 station letters, each month file with
// 128 invoices of two own items and two sale documents of 8 lines, and 32
// purchase documents that the selection passes over (399,360 lines, 19,968
// invoices). The production report reads every month's invoice list and
// document file, values each sale line after its invoice's discounts, sorts
// the work file with the external sort and prints the lines with item and
// customer totals to a text file through the print loop. The peer is SQLite
// doing the same from the same rows in one database file in the same run:
// the same selection (own items under the invoice's customer, documents of
// the sale characteristics), the valuation, the order and the group sums
// (window sums), writing as many lines with fprintf. The peak memory of the
// process is printed at the end.
//
// Size by environment: KAVLEN_BENCH_RECAP_INVOICES (invoices per station and
// month, 128 unless set).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/files/program_values.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "print/report_run.h"
#include "sales/invoices/invoice_index.h"
#include "sqlite_statement.h"
#include "stock/documents/document_file.h"
#include "ui/dialogs/dialog_runner.h"
#include "windows/reports/sales/purchase_sales_recap.h"

namespace {

using namespace kavlen;

// Measures a yearly sales report against an SQLite query over the same generated rows. One shared
// Year object writes the station files and the peer database in a single pass, so both sides hold
// the same random values, and prints the report once before anything is timed. The two benchmarks
// then read that data and each write a text file of their own: one through Print, the other by
// stepping a query and formatting its rows by hand. main has to create the Qt application before
// the benchmarks start, because building Year already runs the report with its progress window.
constexpr int kLetters = 13;
constexpr int kLinesPerDocument = 8;
constexpr int kPurchasesPerMonth = 32;
constexpr int kCustomers = 500;
constexpr int kItems = 3000;

// Text that is not a number gives 0 through atoi, and so a year without invoices. Sale documents
// take the numbers 1 to twice this count and purchases start at 5000, so the two ranges stay apart
// up to 2499 invoices.
int InvoicesPerMonth() {
    const char* n = std::getenv("KAVLEN_BENCH_RECAP_INVOICES");
    return n ? std::atoi(n) : 128;
}

// Stations 0 to 9 get the digits and 10 to 12 the letters A to C.
std::string Letter(int n) {
    return std::string(1, n < 10 ? static_cast<char>('0' + n) : static_cast<char>('A' + n - 10));
}

// The constructor does all the building, so a finished Year is ready to be measured. Record
// numbers, chains and peer rows depend on one another, so a change to what goes into the files
// needs the same change in the rows of the peer.
struct Year {
    Year() {
        std::filesystem::create_directories(HostPath(firm.path + "/WORK1"));
        WorkFolder = "C:\\WORK1";
        // A message goes to stderr and is answered with OK at once, so the benchmark does not wait
        // for somebody to press a button.
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
        // The key type set here has to agree with the 2 passed to TextToItemKey when the lines are
        // made.
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 20;
        WorkingPeriod.Month = 12;
        WorkingPeriod.MonthText = "12";
        // 10 a receipt, 61 an issued invoice, 52 a cash sale.
        bench::UseMovementTypes({{10, 1}, {61, 4}, {52, 5}});

        sqlite3_open((firm.path + "/recap.db").c_str(), &peer);
        // The peer's copy of the movement types above. Both lists must stay the same, since the
        // query selects sale lines by characteristics 4 and 5, and that is what drops the
        // purchases of type 10.
        bench::Exec(peer, "CREATE TABLE types(code INTEGER PRIMARY KEY, characteristic INTEGER)");
        bench::Exec(peer, "INSERT INTO types VALUES(10, 1), (61, 4), (52, 5)");
        // The primary key doubles as the index through which the query finds the invoice of a line
        // by station, month and number.
        bench::Exec(
            peer,
            "CREATE TABLE invoices(letter INTEGER, month INTEGER, number INTEGER, customer INTEGER, "
            "discount REAL, PRIMARY KEY(letter, month, number))");
        bench::Exec(
            peer,
            "CREATE TABLE lines(letter INTEGER, month INTEGER, own INTEGER, doc INTEGER, type INTEGER, "
            "firm INTEGER, invoice INTEGER, warehouse INTEGER, item TEXT, name TEXT, quantity REAL, "
            "price REAL, daymonth INTEGER)");
        // One transaction around all the inserts. Without it SQLite would commit each row by
        // itself, which would make the setup very slow.
        bench::Exec(peer, "BEGIN");
        bench::Statement addInvoice(peer, "INSERT INTO invoices VALUES(?, ?, ?, ?, ?)");
        bench::Statement addLine(peer,
                                 "INSERT INTO lines VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

        // The fixed seed gives the same data in each run. The values depend on the order of the
        // draws, so an added or removed rng call changes everything generated after it.
        std::mt19937 rng(7);
        const int perMonth = InvoicesPerMonth();
        for (int l = 0; l < kLetters; ++l) {
            // Set before the file names are asked for, because the calls for the invoice index and
            // the invoice file are not given the letter.
            UserLetter = Letter(l);
            std::ofstream index(HostPath(InvoiceIndexFileName()),
                                std::ios::binary | std::ios::trunc);
            InvoiceIndexHeader indexHeader{};
            indexHeader.sorted = 1;
            // The index covers the station's twelve months, 1536 entries at 128 invoices. They can
            // be declared sorted because they are written by rising invoice number: the month
            // leads the number and the position within the month ends it.
            indexHeader.sortedCount = 12 * perMonth;
            index.write(reinterpret_cast<const char*>(&indexHeader), sizeof indexHeader);
            for (int month = 1; month <= 12; ++month) {
                const std::string mm = IntToStrZero(month, 2);
                std::ofstream invoices(HostPath(InvoiceFileName(mm)),
                                       std::ios::binary | std::ios::trunc);
                std::ofstream documents(
                    HostPath(DocumentFileName(mm, WorkingPeriod.YearText2, UserLetter)),
                    std::ios::binary | std::ios::trunc);
                // The zero-based number of the next record in the month file. The chains are built
                // from it, so it must advance once for each record written.
                std::int32_t record = 0;
                // A record of the month file and the peer's row of it (an own
                // item dated by its invoice).
                auto write = [&](const DocumentRecord& r, bool own, int firm, int dayMonth) {
                    documents.write(reinterpret_cast<const char*>(&r), sizeof r);
                    // Callers work out documentLink before they call write, while the counter
                    // still holds the number of the record being written. Its successor is
                    // therefore record + 1.
                    ++record;
                    addLine.Int(1, l)
                        .Int(2, month)
                        .Int(3, own ? 1 : 0)
                        .Int(4, r.number)
                        .Int(5, r.movementType);
                    addLine.Int(6, firm).Int(7, r.invoiceNumber).Int(8, r.warehouse);
                    addLine.Text(9, std::string(ItemKeyText(r.item.View()))).Text(10, r.name.Str());
                    addLine.Real(11, r.quantity.ToDouble())
                        .Real(12, r.salePrice.ToDouble())
                        .Int(13, dayMonth)
                        .Run();
                };
                // Fills one line with a random item and quantity, drawn in that order. Prices
                // follow from the item alone: item 123 gets the code 100123, the sale price 10 +
                // 33 = 43 and the unit price 5 + 33 = 38. The link starts as -1, the end of a
                // chain, and callers replace it where another line follows.
                auto line = [&](std::int32_t doc, int ordinal, int type, int firm,
                                std::int32_t invoice, int day) {
                    DocumentRecord r{};
                    TDocumentFile::InitRecord(r);
                    r.flags = kDocMovement;
                    r.ordinal = static_cast<std::uint8_t>(ordinal);
                    r.number = doc;
                    r.warehouse = 1001;
                    r.movementType = static_cast<std::uint8_t>(type);
                    r.firm = static_cast<std::int16_t>(firm);
                    r.invoiceNumber = invoice;
                    // Day and month share one number: 5 March is 503 and 28 December is 2812.
                    r.dayMonth = static_cast<std::int16_t>(day * 100 + month);
                    const int item = static_cast<int>(rng() % kItems);
                    r.item = TextToItemKey(std::to_string(100000 + item), 2);
                    r.name.Assign("Zbozi " + std::to_string(item));
                    r.quantity = static_cast<double>(1 + rng() % 10);
                    r.salePrice = static_cast<double>(10 + item % 90);
                    r.unitPrice = static_cast<double>(5 + item % 45);
                    r.vatRateCode = 5;
                    r.unit = 1;
                    r.documentLink = -1;
                    return r;
                };
                for (int i = 0; i < perMonth; ++i) {
                    // Month, station and position make up the number: the first invoice of station
                    // 2 in March is 300000 + 2000 + 1 = 302001.
                    const std::int32_t number = month * 100000 + l * 1000 + i + 1;
                    const int customer = static_cast<int>(rng() % kCustomers) + 1;
                    const int day = 1 + i % 28;
                    InvoiceHeaderRecord h{};
                    h.number = number;
                    h.partner = static_cast<std::int16_t>(customer);
                    h.customerName.Assign("Odberatel " + std::to_string(customer));
                    h.issueDate = h.supplyDate = EncodeDateNum(
                        static_cast<std::uint16_t>(day), static_cast<std::uint16_t>(month), 2026);
                    h.dueDate = static_cast<std::uint16_t>(h.issueDate + 14);
                    h.vatKindOverride = 255;
                    h.messageRecord = -1;
                    // Two own items, chained, dated by the invoice.
                    h.ownItems = record;
                    for (int k = 0; k < 2; ++k) {
                        DocumentRecord own = line(0, 2, 0, 0, number, day);
                        own.flags = kDocOwnInvoiceItem;
                        // The file record carries no date of its own, while the peer row receives
                        // the invoice's day and month through the last argument of write.
                        own.dayMonth = 0;
                        own.quantity = 1.0;
                        own.documentLink = k == 0 ? record + 1 : -1;
                        write(own, true, 0, day * 100 + month);
                    }
                    // Its two sale documents: an invoiced issue and a cash sale.
                    for (int k = 0; k < 2; ++k) {
                        const std::int32_t doc = i * 2 + k + 1;
                        // The header refers to its sale documents by document number, unlike the
                        // own items, which it finds by record number. Invoice 0 has documents 1
                        // and 2, invoice 1 has 3 and 4.
                        h.links[k] = doc;
                        const int type = k == 0 ? 61 : 52;
                        for (int n = 0; n < kLinesPerDocument; ++n) {
                            DocumentRecord r =
                                line(doc, n == 0 ? 1 : 2, type, customer, number, day);
                            // Links the eight lines of a document one after the other; the last
                            // one keeps -1.
                            r.documentLink = n + 1 < kLinesPerDocument ? record + 1 : -1;
                            write(r, false, customer, r.dayMonth);
                        }
                    }
                    // Written after its lines, once ownItems and links are filled in. Headers
                    // follow each other in the order of i, which is why the index entry below can
                    // give i as the header's position in the month file.
                    invoices.write(reinterpret_cast<const char*>(&h), sizeof h);
                    const InvoiceIndexEntry e{number, 0, h.partner,
                                              static_cast<std::uint8_t>(month), i};
                    index.write(reinterpret_cast<const char*>(&e), sizeof e);
                    addInvoice.Int(1, l)
                        .Int(2, month)
                        .Int(3, number)
                        .Int(4, customer)
                        .Real(5, 0)
                        .Run();
                }
                for (int p = 0; p < kPurchasesPerMonth; ++p) {
                    const std::int32_t doc = 5000 + p;
                    for (int n = 0; n < kLinesPerDocument; ++n) {
                        // Firm 3 is also a possible customer number, so it is the movement type,
                        // not the firm, that keeps these lines out of the sales.
                        DocumentRecord r = line(doc, n == 0 ? 1 : 2, 10, 3, 0, 1 + p % 28);
                        r.documentLink = n + 1 < kLinesPerDocument ? record + 1 : -1;
                        write(r, false, 3, r.dayMonth);
                    }
                }
                lines += record;
            }
        }
        bench::Exec(peer, "COMMIT");
        UserLetter = "A";
        // The month files' document indexes are made once, as a station's
        // first open does.
        Print("C:\\WARM.TXT");
    }
    // The body closes the database before the member firm is destroyed.
    ~Year() { sqlite3_close(peer); }

    // The report into a text file; its line count.
    std::int64_t Print(const char* file) {
        RecapRun run;
        run.kind = 2;
        run.variant = 2;
        // The twelve lowest bits are set, one for each month of the year.
        run.months = 0x0FFF;
        TRecapReport report(run);
        ReportRunOptions options;
        options.output = kOutputFile;
        options.fileName = file;
        // A report that does not finish gives -1, which the benchmark tells apart from a line
        // count and reports as an error.
        if (RunDataReport(report, options) != ReportRunResult::kDone) return -1;
        return bench::CountFileLines(HostPath(file));
    }

    bench::BenchFirm firm{"sales-recap"};
    sqlite3* peer = nullptr;
    std::int64_t lines = 0;
};

// Built on the first call. Both benchmarks call it ahead of their timed loop, so the building is
// not measured.
Year& TheYear() {
    static Year year;
    return year;
}

void BM_SalesRecapByCustomer(benchmark::State& state) {
    Year& year = TheYear();
    std::int64_t printed = 0;
    for (auto _ : state) {
        printed = year.Print("C:\\RECAP.TXT");
        if (printed < 0) state.SkipWithError("report failed");
    }
    state.counters["lines_read"] = static_cast<double>(year.lines);
    state.counters["lines_printed"] = static_cast<double>(printed);
}

void BM_SqliteSalesRecapByCustomer(benchmark::State& state) {
    Year& year = TheYear();
    std::int64_t printed = 0;
    for (auto _ : state) {
        // Opening the file, preparing the query and closing the file again lie inside the timed
        // loop, as the report also does its whole run there.
        std::FILE* out = std::fopen(year.firm.File("PEER.TXT").c_str(), "wb");
        // Dates are ordered by daymonth % 100 and then daymonth / 100, month before day; as plain
        // numbers 28 January (2801) would come after 5 March (503). The frames span the whole
        // partition, so each row carries the full sums of its item and customer instead of running
        // ones. A row number equal to the count marks the last row of a group. Three pieces at 43
        // without discount give a net value of 129.00 and a unit price of 43.00.
        bench::Statement query(
            year.peer,
            "WITH sel AS ("
            // Own items under their invoice's customer.
            " SELECT i.customer AS partner, l.warehouse, l.item, l.name, l.daymonth, l.type, l.doc, l.invoice,"
            "  l.quantity, ROUND(l.quantity * l.price * (1 - i.discount / 100), 2) AS net"
            " FROM lines l JOIN invoices i ON i.letter = l.letter AND i.month = l.month AND i.number = l.invoice"
            " WHERE l.own = 1"
            " UNION ALL"
            // Lines of sale documents under the document's partner, valued
            // after their invoice's discount.
            " SELECT l.firm, l.warehouse, l.item, l.name, l.daymonth, l.type, l.doc, l.invoice, l.quantity,"
            "  ROUND(l.quantity * l.price * (1 - COALESCE(i.discount, 0) / 100), 2)"
            " FROM lines l JOIN types t ON t.code = l.type AND t.characteristic IN (4, 5)"
            " LEFT JOIN invoices i ON i.letter = l.letter AND i.month = l.month AND i.number = l.invoice"
            " WHERE l.own = 0)"
            "SELECT partner, warehouse, item, name, daymonth, type, doc, invoice, quantity, net,"
            " CASE WHEN quantity <> 0 THEN ROUND(net / quantity, 2) ELSE 0 END, ROUND(net * 0.21, 2),"
            " SUM(quantity) OVER it, SUM(net) OVER it, ROW_NUMBER() OVER it = COUNT(*) OVER it, COUNT(*) OVER it,"
            " SUM(quantity) OVER p, SUM(net) OVER p, ROW_NUMBER() OVER p = COUNT(*) OVER p, ROW_NUMBER() OVER p = 1"
            " FROM sel WINDOW"
            " it AS (PARTITION BY partner, item ORDER BY daymonth % 100, daymonth / 100, doc, invoice"
            "  ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING),"
            " p AS (PARTITION BY partner ORDER BY item, daymonth % 100, daymonth / 100, doc, invoice"
            "  ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING)"
            " ORDER BY partner, item, daymonth % 100, daymonth / 100, doc, invoice");
        printed = 0;
        double totalQuantity = 0, totalNet = 0;
        while (query.Row()) {
            sqlite3_stmt* s = query.s;
            // Column 19 marks the first row of a customer. The heading is an empty line, a rule,
            // the number and another rule, hence 4.
            if (sqlite3_column_int(s, 19)) {
                std::fprintf(out, "\r\n%s\r\n%5d\r\n%s\r\n", std::string(117, '-').c_str(),
                             sqlite3_column_int(s, 0), std::string(117, '-').c_str());
                printed += 4;
            }
            const int dayMonth = sqlite3_column_int(s, 4);
            // The warehouse is split by thousands, so 1001 prints as 01/001, and a dayMonth of 503
            // prints as 5.03.
            std::fprintf(
                out,
                "%5d  %02d/%03d  %-10s %-20s %3d.%02d. %02d %6d %5d %11d %10.2f %10.2f %12.2f\r\n",
                sqlite3_column_int(s, 0), sqlite3_column_int(s, 1) / 1000,
                sqlite3_column_int(s, 1) % 1000, sqlite3_column_text(s, 2),
                sqlite3_column_text(s, 3), dayMonth / 100, dayMonth % 100, sqlite3_column_int(s, 5),
                sqlite3_column_int(s, 6), 0, sqlite3_column_int(s, 7), sqlite3_column_double(s, 10),
                sqlite3_column_double(s, 8), sqlite3_column_double(s, 9));
            ++printed;
            totalQuantity += sqlite3_column_double(s, 8);
            totalNet += sqlite3_column_double(s, 9);
            // An item with a single line gets no total, which would only repeat that line. This
            // comes before the customer total, because a customer's last row also closes its last
            // item.
            if (sqlite3_column_int(s, 14) && sqlite3_column_int(s, 15) > 1) {
                std::fprintf(out, "%5d          %-10s %-20s %64.2f %12.2f\r\n",
                             sqlite3_column_int(s, 0), sqlite3_column_text(s, 2),
                             sqlite3_column_text(s, 3), sqlite3_column_double(s, 12),
                             sqlite3_column_double(s, 13));
                ++printed;
            }
            if (sqlite3_column_int(s, 18)) {
                std::fprintf(out, "%s\r\n%104.2f %12.2f\r\n\r\n", std::string(117, '-').c_str(),
                             sqlite3_column_double(s, 16), sqlite3_column_double(s, 17));
                printed += 3;
            }
        }
        // The grand total comes from the sums kept in this loop, since the query has windows for
        // items and customers but none over the whole selection.
        std::fprintf(out, "%s\r\n%104.2f %12.2f\r\n", std::string(117, '=').c_str(), totalQuantity,
                     totalNet);
        printed += 2;
        // Closing writes out what stdio still buffers, so that cost counts in the measured time.
        std::fclose(out);
    }
    state.counters["lines_read"] = static_cast<double>(year.lines);
    state.counters["lines_printed"] = static_cast<double>(printed);
}

// Wall-clock time includes waiting for files, which CPU time would leave out.
BENCHMARK(BM_SalesRecapByCustomer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteSalesRecapByCustomer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform when the application object is created, so the variable must be set
    // before that. A value already set by the user is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallDialogServices();  // the report run's progress window
    // The names must match the registered benchmark functions for the pair to be found.
    const int rc = bench::RunWithRatios(
        argc, argv, {{"BM_SalesRecapByCustomer", "BM_SqliteSalesRecapByCustomer", "SQLite"}});
    // Read after the benchmarks, so the peak covers the building of the data and both sides
    // together, not the report alone.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return rc;
}
