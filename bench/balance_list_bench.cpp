// The balance list ("Zůstatková soupiska") over 40 warehouses of 5,000 cards
// each, by warehouses with the material-group and warehouse totals, printed
// to a text file through the print loop; against SQLite computing the same
// detail rows, group and warehouse totals and order from the same cards in
// one table (window sums, ORDER BY) and writing the same number of lines
// with snprintf in the same run. The peak memory of the process is printed
// at the end.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files/program_values.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/numbers/stock_card_record.h"
#include "base/storage/indexed_file.h"
#include "base/text/text_routines.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "codelists/own_lists/warehouses.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "platform/host_path.h"
#include "print/report_run.h"
#include "reports/stock/stock_list_report.h"
#include "sqlite_statement.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/dialog_runner.h"

namespace {

using namespace kavlen;

// Times one printed report against one SQL query over identical data. Both benchmarks reach it
// through Data(), which on first use builds a single Cards object: it writes the warehouse list
// and one card file per warehouse, and puts the same values into the SQLite table row by row. Each
// benchmark then writes its own text file into the firm's temporary folder and reports a line
// count as a counter. main has to create the QApplication and install the dialog services before
// the benchmarks run.
constexpr int kWarehouses = 40;
constexpr int kCards = 5000;

// Pads the number to three digits, so 1 gives 01/001 and 40 gives 01/040. The warehouse list and
// the card file names both take the code from here and so agree.
std::string WarehouseCode(int n) {
    return "01/" + IntToStrZero(n, 3);
}

// firm is initialised before the constructor body runs, so the drive letters already lead to the
// temporary folder when the first path is resolved. On destruction the body closes the database
// first, and only then does firm delete the folder.
struct Cards {
    Cards() {
        std::filesystem::create_directories(HostPath(firm.path + "/WORK1"));
        WorkFolder = "C:\\WORK1";
        // Messages go to stderr and are answered with OK at once, so none can hold up the run
        // waiting for a user.
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
        std::ofstream warehouses(HostPath(WarehouseFileName()), std::ios::binary | std::ios::trunc);
        for (int w = 1; w <= kWarehouses; ++w) {
            WarehouseFileRecord r{};
            r.code.Assign(WarehouseCode(w), true);
            r.name.Assign("Sklad", true);
            warehouses.write(reinterpret_cast<const char*>(&r), sizeof r);
        }
        // Closing flushes the buffered records, which must be in the file before the list is built
        // from it.
        warehouses.close();
        CreateWarehouseList();
        // The cards below are keyed with TextToItemKey(text, 2); these settings and the stored
        // keys have to name the same key type.
        ItemKeyConfig.overrideKeyType = 2;
        WorkingPeriod.ItemKeyType = 2;
        ItemKeyConfig.itemCodeMask = "$$$$$$$$$$";
        ItemKeyConfig.itemNameLength = 30;

        sqlite3_open((firm.path + "/cards.db").c_str(), &peer);
        bench::Exec(
            peer,
            "CREATE TABLE card(warehouse INTEGER, grp INTEGER, item TEXT, name TEXT, price REAL, "
            "open_q REAL, open_v REAL, bal_q REAL, bal_v REAL)");
        // One transaction spans all 200,000 inserts; otherwise SQLite would commit every row by
        // itself and the set-up would take far longer.
        bench::Exec(peer, "BEGIN");
        bench::Statement insert(peer, "INSERT INTO card VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (int w = 1; w <= kWarehouses; ++w) {
            TIndexedFile file;
            StockCardFileHeader header{};
            header.month = 3;
            header.year = 26;
            file.InitRewrite(HostPath(StockCardFileName(WarehouseCode(w), "03", "26")), kCardRecLen,
                             kCardBlockFactor, &header);
            for (int i = 0; i < kCards; ++i) {
                // Items 0100000.. in key order, 20 material groups of 250 cards.
                const int group = 1 + i / 250;
                // Card 250 falls in group 2 and gets 0200250. The group never falls and the index
                // rises with i, so the cards are written in ascending order without a sort.
                const std::string text = IntToStrZero(group, 2) + IntToStrZero(i, 5);
                StockCardRecord card{};
                card.item = TextToItemKey(text, 2);
                card.flags = 1;
                card.name = "Zbozi " + std::to_string(i);
                card.materialGroup = static_cast<std::uint8_t>(group);
                // Quantities run from 10 to 99 and prices from 5 to 44. Card 250 of warehouse 1
                // has 10 + 1751 % 90 = 51 pieces at 5 + 10 = 15, a value of 765. Whole numbers
                // keep the totals exact in a double.
                const double quantity = 10 + (i * 7 + w) % 90;
                const double price = 5 + (i % 40);
                card.monthOpeningQuantity = quantity;
                card.monthOpeningValue = quantity * price;
                card.balanceQuantity = quantity;
                card.balanceValue = quantity * price;
                card.averagePrice = price;
                card.lastIssue = -1;
                card.tail = -1;
                for (int m = 0; m < 12; ++m) card.monthLinks[m] = -1;
                file.WriteSE(&card);
                insert.Int(1, w)
                    .Int(2, group)
                    .Text(3, text)
                    .Text(4, card.name.Str())
                    .Real(5, price);
                insert.Real(6, quantity)
                    .Real(7, quantity * price)
                    .Real(8, quantity)
                    .Real(9, quantity * price);
                insert.Run();
            }
            file.CloseIS();
        }
        bench::Exec(peer, "COMMIT");
    }
    ~Cards() { sqlite3_close(peer); }
    bench::BenchFirm firm{"balance-list"};
    sqlite3* peer = nullptr;
};

// The local static is built by the first call, which each benchmark makes ahead of its timed loop,
// so the set-up enters neither timing. Later calls get the same object.
Cards& Data() {
    static Cards cards;
    return cards;
}

void BM_BalanceList(benchmark::State& state) {
    Cards& data = Data();
    std::int64_t lines = 0;
    for (auto _ : state) {
        // StockRun outlives the iteration, so it is reset here and no setting carries over from
        // the previous report.
        StockRun = StockListRun{};
        StockRun.flags = kListBalance;
        StockRun.byWarehouse = true;
        TStockListReport report(2);
        report.Setup();
        ReportRunOptions options;
        options.output = kOutputFile;
        // Drive C leads to the firm's folder, so this is the file that firm.File finds below.
        options.fileName = "C:\\SOUPISKA.TXT";
        if (RunDataReport(report, options) != ReportRunResult::kDone)
            state.SkipWithError("report failed");
        // Reading the report back is not part of printing it, so the clock stops while the lines
        // are counted.
        state.PauseTiming();
        lines = bench::CountFileLines(data.firm.File("SOUPISKA.TXT"));
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(lines);
}

void BM_SqliteBalanceList(benchmark::State& state) {
    Cards& data = Data();
    std::int64_t lines = 0;
    for (auto _ : state) {
        std::FILE* out = std::fopen(data.firm.File("PEER.TXT").c_str(), "wb");
        // Both frames span the whole partition, so each row carries the full group and warehouse
        // sums. The row number equals the row count just on a partition's last row, such as 250 =
        // 250 in a group, which tells the loop when a total is due.
        bench::Statement query(
            data.peer,
            "SELECT warehouse, grp, item, name, price, open_q, open_v, bal_q, bal_v, "
            "SUM(bal_q) OVER g, SUM(bal_v) OVER g, SUM(bal_q) OVER w, SUM(bal_v) OVER w, "
            "ROW_NUMBER() OVER g = COUNT(*) OVER g, ROW_NUMBER() OVER w = COUNT(*) OVER w "
            "FROM card WINDOW g AS (PARTITION BY warehouse, grp ORDER BY item "
            "ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING), "
            "w AS (PARTITION BY warehouse ORDER BY grp, item "
            "ROWS BETWEEN UNBOUNDED PRECEDING AND UNBOUNDED FOLLOWING) "
            "ORDER BY warehouse, grp, item");
        lines = 0;
        char line[256];
        while (query.Row()) {
            sqlite3_stmt* s = query.s;
            std::fprintf(out, "%-10s %-30s %11.2f %10.2f %11.2f %10.2f %11.2f\r\n",
                         sqlite3_column_text(s, 2), sqlite3_column_text(s, 3),
                         sqlite3_column_double(s, 4), sqlite3_column_double(s, 5),
                         sqlite3_column_double(s, 6), sqlite3_column_double(s, 7),
                         sqlite3_column_double(s, 8));
            ++lines;
            // Columns count from 0: 13 marks the last card of a group, 14 the last of a warehouse.
            // A warehouse's last card sets both, and this order puts the group total before the
            // warehouse total.
            if (sqlite3_column_int(s, 13)) {
                std::snprintf(line, sizeof line, "%2d %-30s %10.2f %11.2f\r\n",
                              sqlite3_column_int(s, 1), "Skupina", sqlite3_column_double(s, 9),
                              sqlite3_column_double(s, 10));
                std::fputs(line, out);
                lines += 3;
            }
            if (sqlite3_column_int(s, 14)) {
                std::fprintf(out, "Sklad CELKEM: %10.2f %11.2f\r\n", sqlite3_column_double(s, 11),
                             sqlite3_column_double(s, 12));
                ++lines;
            }
        }
        std::fclose(out);
    }
    state.counters["lines"] = static_cast<double>(lines);
}

// UseRealTime adds a suffix to the reported name, and the ratio is found by matching suffixes, so
// both registrations need it. They also need the same unit, since the reported times are divided
// as they stand.
BENCHMARK(BM_BalanceList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqliteBalanceList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Qt picks its platform plugin when the QApplication is constructed, so the default must be
    // set before that; a value from the environment wins.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InstallDialogServices();  // the report run's progress window
    const int rc =
        bench::RunWithRatios(argc, argv, {{"BM_BalanceList", "BM_SqliteBalanceList", "SQLite"}});
    // This is the high-water mark of the whole process, so it covers the set-up and both
    // benchmarks together and cannot be read as the report's own use.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory %ld KiB\n", usage.ru_maxrss);
    return rc;
}
