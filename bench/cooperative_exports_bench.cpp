// The cooperative's grower balance and the card export through the
// production code, against SQLite doing the same joins and producing the
// same rows in the same run, no fsync anywhere (SQLite with synchronous=OFF):
//  - the grower balance over a year: 12 month files of 20,000 documents of
//    the cooperative warehouse, half received invoices from growers and
//    half sales through them, each document looked up in the accounting
//    system's book (KDF for a purchase, KOF for a sale; 120,000 rows each),
//    collected, merged per document and sorted as the balance keeps them;
//    SQLite joins its document, line and book tables and groups and orders
//    the same rows;
//  - the card export (713) of 30,000 cards of a warehouse with their sale
//    prices into a dBase table, against SQLite writing the join of its card
//    and price tables into a new table in one transaction.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "accounting/books/cash_book.h"
#include "base/messages/message_box.h"
#include "base/storage/indexed_file.h"
#include "base/text/text_routines.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "codelists/accounting/rda_fixture_test_support.h"
#include "core/param_sections.h"
#include "core/program/business_predicates.h"
#include "core/program/item_keys.h"
#include "partners/prices/price_list.h"
#include "period/closing/passing_card_file.h"
#include "reports/exports/card_dbf_export.h"
#include "reports/sales/grower_sales.h"
#include "sqlite_statement.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"

namespace kavlen {
namespace {

using codelist_test::RdaColumn;

constexpr int kDocumentsPerMonth = 20000;
constexpr int kGrowers = 500;
constexpr int kPurchase = 10;  // received invoice
constexpr int kSale = 64;      // sale through the cooperative
constexpr std::int32_t kCooperativeWarehouse = 1001;
constexpr int kCards = 30000;

void UseMonth(int month) {
    WorkingPeriod.Month = month;
    WorkingPeriod.MonthText = IntToStrZero(month, 2);
}

// Document n of a month: even a grower's received invoice, odd the sale of
// that delivery; the delivery note's first four digits name the grower.
struct BenchDocument {
    int month, n;
    int grower() const { return 1000 + n / 2 % kGrowers; }
    bool sale() const { return n % 2 == 1; }
    std::int32_t number() const { return n + 1; }
    std::int32_t note() const { return grower() * 1000000 + month * 10000 + n / 2; }
    std::int32_t invoice() const {
        return month * 100000 + n + 1;
    }  // KDF's CD or the issued invoice
    int customer() const { return 1 + n % 300; }
    double value() const { return 100 + n % 97; }
    std::string item() const { return std::to_string(100000 + n % 2000); }
};

std::string Fakt(std::int32_t invoice) {
    return PadLeft(10, StripChar('B', ' ', FullInvoiceNumberText(invoice)));
}
std::string BookDateText(const BenchDocument& d) {
    return IntToStrZero(1 + d.n % 28, 2) + "." + IntToStrZero(d.month, 2) + ".2026";
}

// The year 2026 of a cooperative firm: the month files, the books and the
// same data in SQLite.
struct GrowerYear {
    GrowerYear() : firm("grower-year") {
        bench::UseMovementTypes({{kPurchase, 1}, {kSale, 4}});
        BusinessConfig.cooperativeMode = true;
        BusinessConfig.cooperativeTransferTypes = "64";
        BusinessConfig.cooperativeVatCashTypes = "62";
        BusinessConfig.cooperativeWarehouse = kCooperativeWarehouse;
        XwDataDirectory = ProductFolder = VjDataDirectory = DataDirectory + "\\QD\\";
        std::filesystem::create_directories(HostPath(ProductFolder));

        if (sqlite3_open((firm.path + "/grower.db").c_str(), &db) != SQLITE_OK) std::abort();
        bench::Exec(
            db,
            "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"
            "CREATE TABLE doc(month INT, number INT, warehouse INT, type INT, firm INT, note INT,"
            " invoice INT, fakt TEXT, day INT, PRIMARY KEY(month, number));"
            "CREATE TABLE line(month INT, number INT, item TEXT, quantity REAL, value REAL);"
            "CREATE INDEX line_doc ON line(month, number);"
            "CREATE TABLE kof(fakt TEXT PRIMARY KEY, uhra TEXT);"
            "CREATE TABLE kdf(cd INT PRIMARY KEY, uhra TEXT, vs TEXT);"
            "BEGIN");
        bench::Statement addDoc(db, "INSERT INTO doc VALUES(?,?,?,?,?,?,?,?,?)");
        bench::Statement addLine(db, "INSERT INTO line VALUES(?,?,?,?,?)");
        bench::Statement addKof(db, "INSERT INTO kof VALUES(?,?)");
        bench::Statement addKdf(db, "INSERT INTO kdf VALUES(?,?,?)");
        std::vector<std::vector<std::string>> kof, kdf;
        for (int month = 1; month <= 12; ++month) {
            UseMonth(month);
            std::ofstream out(HostPath(DocumentFileName(WorkingPeriod.MonthText, "26", UserLetter)),
                              std::ios::binary | std::ios::trunc);
            for (int n = 0; n < kDocumentsPerMonth; ++n) {
                const BenchDocument d{month, n};
                DocumentRecord r = bench::StockLine(n % 2000, d.sale() ? kSale : kPurchase, 1,
                                                    d.value(), d.number());
                r.ordinal = 1;  // one line, which heads its document
                r.warehouse = kCooperativeWarehouse;
                r.firm = static_cast<std::int16_t>(d.sale() ? d.customer() : d.grower());
                r.headerValue = d.note();
                r.invoiceNumber = d.invoice();
                r.dayMonth = static_cast<std::int16_t>((1 + n % 28) * 100 + month);
                r.salePrice = d.value();
                out.write(reinterpret_cast<const char*>(&r), sizeof r);
                addDoc.Int(1, month)
                    .Int(2, d.number())
                    .Int(3, kCooperativeWarehouse)
                    .Int(4, r.movementType);
                addDoc.Int(5, r.firm)
                    .Int(6, d.note())
                    .Int(7, d.invoice())
                    .Text(8, Fakt(d.invoice()));
                addDoc.Int(9, 1 + n % 28).Run();
                addLine.Int(1, month)
                    .Int(2, d.number())
                    .Text(3, d.item())
                    .Real(4, 1)
                    .Real(5, d.value())
                    .Run();
                if (d.sale()) {
                    kof.push_back({Fakt(d.invoice()), BookDateText(d)});
                    addKof.Text(1, Fakt(d.invoice())).Text(2, BookDateText(d)).Run();
                } else {
                    kdf.push_back({std::to_string(d.invoice()), BookDateText(d),
                                   std::to_string(d.note() % 100000)});
                    addKdf.Int(1, d.invoice())
                        .Text(2, BookDateText(d))
                        .Text(3, std::to_string(d.note() % 100000))
                        .Run();
                }
            }
            out.close();
            // The registry of each month made once, as the first open of the month makes it.
            TDocumentFile documents;
            documents.Init(WorkingPeriod.MonthText, 1);
            if (!documents.OK() || documents.DocumentCount() != kDocumentsPerMonth) std::abort();
            documents.Done();
        }
        bench::Exec(db, "COMMIT");
        UseMonth(12);
        if (!codelist_test::WriteRdaTable(ProductFolder, FinancialDir(), "KOF",
                                          {{"FAKT", kRdaText, 10}, {"UHRA", kRdaText, 10}}, kof) ||
            !codelist_test::WriteRdaTable(
                ProductFolder, FinancialDir(), "KDF",
                {{"CD", kRdaText, 10}, {"UHRA", kRdaText, 10}, {"VS", kRdaText, 10}}, kdf))
            std::abort();
    }
    ~GrowerYear() { sqlite3_close(db); }

    bench::BenchFirm firm;
    sqlite3* db = nullptr;
};

GrowerYear& TheYear() {
    static GrowerYear year;
    return year;
}

// Every month of the year collected with its payments, merged per document
// and sorted as the balance and its reports keep the records.
void BM_GrowerBalanceYear(benchmark::State& state) {
    TheYear();
    std::size_t rows = 0;
    for (auto _ : state) {
        const PaymentBooks books = PaymentBooks::Load();
        GrowerSalesRun run;
        run.books = &books;
        run.Collect(0x0FFF);
        run.Merge();
        run.Sort();
        rows = run.records.size();
        benchmark::DoNotOptimize(run.records.data());
    }
    if (rows != 12u * kDocumentsPerMonth) state.SkipWithError("rows");
    state.SetItemsProcessed(state.iterations() * 12 * kDocumentsPerMonth);
}

// The same rows from SQLite: each document's lines summed, its book's
// payment joined (KOF by invoice text for a sale, KDF by document number for
// a purchase), ordered by grower, delivery note, type, date and document.
void BM_GrowerBalanceYearSqlite(benchmark::State& state) {
    GrowerYear& year = TheYear();
    bench::Statement query(
        year.db,
        "SELECT CASE WHEN d.type >= 50 THEN d.note / 1000000 ELSE d.firm END AS grower, d.note,"
        " d.firm, d.type, d.invoice, d.number, COALESCE(kdf.vs, ''), d.month * 100 + d.day AS date,"
        " MIN(l.item), SUM(l.quantity), SUM(l.value), SUM(l.value) * 0.21,"
        " CASE WHEN d.type >= 50 THEN SUM(l.value) ELSE -SUM(l.value) END,"
        " CASE WHEN d.type >= 50 THEN kof.uhra ELSE kdf.uhra END"
        " FROM doc d JOIN line l ON l.month = d.month AND l.number = d.number"
        " LEFT JOIN kof ON d.type >= 50 AND kof.fakt = d.fakt"
        " LEFT JOIN kdf ON d.type < 50 AND kdf.cd = d.invoice"
        " WHERE d.warehouse = 1001 GROUP BY d.month, d.number"
        " ORDER BY grower, d.note, d.type, date, d.number");
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        double sum = 0;
        while (query.Row()) {
            sum += sqlite3_column_double(query.s, 10);
            ++rows;
        }
        query.Done();
        benchmark::DoNotOptimize(sum);
    }
    if (rows != 12u * kDocumentsPerMonth) state.SkipWithError("rows");
    state.SetItemsProcessed(state.iterations() * 12 * kDocumentsPerMonth);
}

// A warehouse of 30,000 cards (every tenth without stock) in March with the
// sale prices of every item, and the same in SQLite.
struct CardWarehouse {
    CardWarehouse() : firm("card-export") {
        Ks3ParConfig.priceListPerWarehouse = 0;
        Ks3ParConfig.salesPriceLevels = 5;
        std::vector<StockCardRecord> cards;
        std::vector<PriceListRecord> prices;
        for (int n = 0; n < kCards; ++n) {
            StockCardRecord c{};
            c.item = TextToItemKey(std::to_string(100000 + n), 1);
            c.flags = 1;
            c.name.Assign("Polozka skladu " + std::to_string(n), true);
            c.unit = 1;
            c.weight = static_cast<std::int16_t>(n % 500);
            c.balanceQuantity = n % 10;
            c.balanceValue = (n % 10) * 12.5;
            c.monthOpeningQuantity = n % 10 + 2;
            c.monthOpeningValue = (n % 10 + 2) * 12.5;
            c.issuesQuantity = 2;
            c.averagePrice = 12.5;
            for (int k = 0; k < 12; ++k) c.monthLinks[k] = -1;
            c.tail = -1;
            cards.push_back(c);
            PriceListRecord p{};
            p.key = c.item;
            for (int i = 0; i < 5; ++i) p.prices[i] = 15.0 + i + n % 7;
            p.basePrice = 12.5;
            prices.push_back(p);
        }
        SortCardsByKey(cards, 1);
        TPassingCardFile file;
        if (!file.Begin("01/001", 3, 26)) std::abort();
        for (const StockCardRecord& c : cards) file.Append(c);
        if (!file.Commit()) std::abort();
        std::sort(prices.begin(), prices.end(),
                  [](const PriceListRecord& a, const PriceListRecord& b) {
                      return a.key.View() < b.key.View();
                  });
        TIndexedFile list;
        std::uint8_t header[kPriceListRecLen] = {};
        list.RewriteSE(CommonPriceListName(), kPriceListRecLen, kPriceListBlockFactor, header);
        for (const PriceListRecord& p : prices) list.WriteSE(&p);
        list.CloseIS();

        if (sqlite3_open((firm.path + "/cards.db").c_str(), &db) != SQLITE_OK) std::abort();
        bench::Exec(
            db,
            "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY;"
            "CREATE TABLE card(item TEXT PRIMARY KEY, name TEXT, shelf INT, unit TEXT, price REAL,"
            " balq REAL, balv REAL, openq REAL, openv REAL, recq REAL, recv REAL, issq REAL, issv REAL);"
            "CREATE TABLE prices(item TEXT PRIMARY KEY, a REAL, b REAL, c REAL, d REAL, e REAL);"
            "BEGIN");
        bench::Statement addCard(db, "INSERT INTO card VALUES(?,?,?,'ks',?,?,?,?,?,0,0,?,?)");
        bench::Statement addPrice(db, "INSERT INTO prices VALUES(?,?,?,?,?,?)");
        for (const StockCardRecord& c : cards) {
            const std::string item = ItemKeyText(c.item.View());
            addCard.Text(1, item)
                .Text(2, std::string(c.name.View()))
                .Int(3, c.weight)
                .Real(4, c.averagePrice.ToDouble());
            addCard.Real(5, c.balanceQuantity.ToDouble()).Real(6, c.balanceValue.ToDouble());
            addCard.Real(7, c.monthOpeningQuantity.ToDouble())
                .Real(8, c.monthOpeningValue.ToDouble());
            addCard.Real(9, c.issuesQuantity.ToDouble()).Real(10, 25.0).Run();
        }
        for (const PriceListRecord& p : prices) {
            addPrice.Text(1, ItemKeyText(p.key.View()));
            for (int i = 0; i < 5; ++i) addPrice.Real(2 + i, p.prices[i].ToDouble());
            addPrice.Run();
        }
        bench::Exec(db, "COMMIT");
    }
    ~CardWarehouse() {
        ClosePriceList();
        sqlite3_close(db);
    }

    bench::BenchFirm firm;
    sqlite3* db = nullptr;
};

CardWarehouse& TheWarehouse() {
    static CardWarehouse warehouse;
    return warehouse;
}

// 713 without its file dialog: the cards with stock and their prices into
// KARTY.DBF in Latin 2, written beside the table and renamed over it.
void BM_CardExport(benchmark::State& state) {
    TheWarehouse();
    for (auto _ : state)
        if (!WriteCardTable("01/001", "F:\\KARTY.DBF", 1, false)) std::abort();
    state.SetItemsProcessed(state.iterations() * kCards);
}

// The same rows written by SQLite into a new table, in key order, in one transaction.
void BM_CardExportSqlite(benchmark::State& state) {
    CardWarehouse& w = TheWarehouse();
    for (auto _ : state)
        bench::Exec(
            w.db,
            "BEGIN; DROP TABLE IF EXISTS export;"
            "CREATE TABLE export AS SELECT '01001' AS sklad, c.item, '0000000000000' AS ident2,"
            " c.name, c.shelf, c.unit, c.price, c.balq, c.balv, c.openq, c.openv, c.recq, c.recv,"
            " c.issq, c.issv, p.a, p.b, p.c, p.d, p.e"
            " FROM card c LEFT JOIN prices p ON p.item = c.item WHERE c.balq <> 0 ORDER BY c.item;"
            "COMMIT;");
    state.SetItemsProcessed(state.iterations() * kCards);
}

BENCHMARK(BM_GrowerBalanceYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrowerBalanceYearSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardExport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardExportSqlite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kavlen

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kavlen::MessageBoxCalls.messageBox = [](const kavlen::MessageBoxRequest& box) -> std::int16_t {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        return kavlen::kResultOk;
    };
    return kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_GrowerBalanceYear", "BM_GrowerBalanceYearSqlite", "SQLite"},
         {"BM_CardExport", "BM_CardExportSqlite", "SQLite"}});
}
