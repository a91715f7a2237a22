// Posting movements onto stock cards against SQLite: 100,000 movements in
// documents of 10 lines onto 10,000 cards, spread evenly ("uniform") or with
// nine movements of ten on a tenth of the cards ("hot").
//
// Ours: the production PostMovement into the month's document file, opened
// with its registry as the program opens it, and the warehouse's card file,
// with the item index kept.
// SQLite: the same records, one transaction per posting that appends the
// movement, reads and rewrites the card with the same refusals (the same
// card arithmetic), links the previous line of the document and the card's
// previous tail, re-prices the month's issues of the card on a receipt and
// updates the item-index row.
//
// Durability is the same on both sides: nothing is flushed to the disk
// (SQLite: synchronous=OFF, journal_mode=WAL). Both runs end with the same
// balances and average prices, byte for byte; the program stops otherwise.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "bench_stock.h"
#include "codelists/own_lists/movement_types.h"
#include "core/program/business_predicates.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "partners/prices/price_list.h"
#include "platform/host_path.h"
#include "sqlite_statement.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/card_indexes.h"
#include "stock/posting/movement_posting.h"
#include "stock/posting/stock_card_file.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

constexpr int kMovements = 100000;
constexpr int kLinesPerDocument = 10;
constexpr int kCards = 10000;
// Lines must name this same warehouse in numeric form, 1001, or the movements would not belong to
// the card file opened here.
const std::string kWarehouse = "01/001";

// Sets process-wide state that both benchmarks rely on: the program directory, the document limit,
// the movement types and the message handler. It has to exist before the first month file is
// created.
struct Folder : bench::BenchFirm {
    Folder() : BenchFirm("posting") {
        ProgramDirectory = "C:\\PRG\\";
        GlobalSettings.maxDocumentRecord =
            200000;  // [Global] KVD010 MAXVET: a month of 100,000 lines
        // HostPath needs ProgramDirectory, so the directory can be created only after the
        // assignment above.
        fs::create_directories(HostPath(ProgramDirectory));
        // The generated lines use just these two types, 10 for receipts and 60 for issues.
        bench::UseMovementTypes({{10, 1}, {60, 0}});
        // Refusals are answered; anything else is shown and ends the run.
        MessageBoxCalls.messageBox = [](const MessageBoxRequest& box) -> std::int16_t {
            // Refusals are an expected part of the load and stay silent. The SQLite side passes
            // the same phrase to CheckCardAfterMovement, so its refusals match here too.
            if (box.text.find("Pohyb nelze") == std::string::npos)
                std::fprintf(stderr, "%s\n", box.text.c_str());
            return kResultOk;
        };
    }
};

// Built on the first call and kept until the process exits. Each benchmark calls it before
// touching any file or movement line.
const Folder& BenchFolder() {
    static const Folder folder;
    return folder;
}

// The month's lines: two receipts of 1 to 5 pieces at 10 to 50 for every
// issue of 1 to 3 pieces (an issue beyond the balance is refused).
std::vector<DocumentRecord> Lines(bool hot) {
    // Fixed seeds give the same lines in every run. Adding, dropping or reordering a draw below
    // changes all the lines after it.
    std::mt19937 random(hot ? 2 : 1);
    std::vector<DocumentRecord> lines(kMovements);
    for (int i = 0; i < kMovements; ++i) {
        int card = static_cast<int>(random() % kCards);
        // The first draw is always taken and nine times in ten replaced by one from cards 0 to
        // 999. The tenth that keeps it still lands there one time in ten, so about 91 of 100 hot
        // movements hit those cards.
        if (hot && random() % 10 != 0) card = static_cast<int>(random() % (kCards / 10));
        const bool issue = random() % 3 == 0;
        DocumentRecord& r = lines[static_cast<std::size_t>(i)];
        TDocumentFile::InitRecord(r);
        r.flags = kDocMovement;
        // Ordinals run from 2 to 11 within a document: index 0 gives 2, index 9 gives 11, index 10
        // gives 2 again.
        r.ordinal = static_cast<std::uint8_t>(i % kLinesPerDocument + 2);
        r.number = i / kLinesPerDocument + 1;
        r.warehouse = 1001;
        r.movementType = static_cast<std::uint8_t>(issue ? 60 : 10);
        r.item = TextToItemKey(std::to_string(100000 + card), 1);
        r.name = "Polozka " + std::to_string(card);
        r.unit = 1;
        r.vatRateCode = 2;
        const int quantity =
            issue ? 1 + static_cast<int>(random() % 3) : 1 + static_cast<int>(random() % 5);
        r.quantity = quantity;
        // An issue enters without price or amount; a receipt carries both, such as 3 pieces at 40
        // for an amount of 120.
        r.unitPrice = issue ? 0.0 : 10.0 * (1 + static_cast<int>(random() % 5));
        r.amount = issue ? 0.0L : static_cast<long double>(r.unitPrice) * quantity;
        // -1 marks the end of a chain; both links are filled in later, when a following movement
        // is posted.
        r.cardLink = -1;
        r.documentLink = -1;
    }
    return lines;
}

// Both sets are built together on the first call and shared by the two benchmarks, so each side
// posts identical input. The callers fetch them before the timed loop, which keeps the generation
// out of the measurement.
const std::vector<DocumentRecord>& MonthLines(bool hot) {
    static const std::vector<DocumentRecord> uniform = Lines(false), hotLines = Lines(true);
    return hot ? hotLines : uniform;
}

std::string CardHostName() {
    return HostPath(StockCardFileName(kWarehouse, "03", "26"));
}

// Fresh month files: an empty document file, card file and item index.
void FreshFiles() {
    // The index and card file are closed before their files are removed and created anew. Removing
    // a file that does not exist is no error for fs::remove, so the first call needs no special
    // case.
    CloseItemIndex();
    CloseCardFile();
    DeleteDocumentIndexFiles();
    fs::remove(HostPath(DocumentFileName("03", "26", "A")));
    fs::remove(HostPath(NameIndexFileName(kWarehouse)));
    fs::remove(HostPath(CardIndexFileName("03", 1)));
    CreateDocumentFile();
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateStockCardFile(kWarehouse, "03", "26");
    OpenCardFile(kWarehouse);
    TItemIndexFile index;
    index.Create();
}

using Results = std::map<std::string, std::pair<Real48, Real48>>;  // item: balance, average price
// Indexed by the load, 0 for uniform and 1 for hot. An entry stays empty when its benchmark did
// not run.
Results ours[2], theirs[2];

void BM_Ours_Posting(benchmark::State& state) {
    BenchFolder();
    const bool hot = state.range(0) != 0;
    const std::vector<DocumentRecord>& lines = MonthLines(hot);
    for (auto _ : state) {
        state.PauseTiming();
        FreshFiles();
        state.ResumeTiming();
        std::int32_t previous = -1;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The document chain starts afresh with each document.
            if (i % kLinesPerDocument == 0) previous = -1;
            std::int32_t recno = -1;
            // A refused line leaves previous alone, so the next accepted line of the document is
            // linked to the last accepted one. With the second of three lines refused, the third
            // follows the first.
            if (PostMovement(*CardFile, lines[i], recno, previous, kOpNew)) previous = recno;
        }
        state.PauseTiming();
        Results& r = ours[hot];
        r.clear();
        // The balances are read back from the card file itself, outside the timed part. ReadSE is
        // the only step in the loop, so it also has to move on to the next card.
        if (!CardFile->First())
            while (!CardFile->Eof() && CardFile->OK()) {
                StockCardRecord c{};
                CardFile->ReadSE(&c);
                r[c.item.Str()] = {c.balanceQuantity, c.averagePrice};
            }
        state.ResumeTiming();
    }
    // Refused movements count as items too, here and on the SQLite side, so the rates compare over
    // the same 100,000 attempts.
    state.SetItemsProcessed(state.iterations() * kMovements);
}

using bench::Check;
using bench::Exec;
using bench::Statement;

void BM_Sqlite_Posting(benchmark::State& state) {
    BenchFolder();
    const bool hot = state.range(0) != 0;
    const std::vector<DocumentRecord>& lines = MonthLines(hot);
    const std::string name = BenchFolder().File("posting.db");
    // monthLinks counts from zero, so March, month 3, uses index 2.
    const int m = WorkingPeriod.Month - 1;
    for (auto _ : state) {
        state.PauseTiming();
        FreshFiles();  // the card arithmetic and the re-pricing rule come from our objects
        // In WAL mode committed pages can sit in the -wal file, so the database and its two side
        // files go together to start from nothing.
        fs::remove(name);
        fs::remove(name + "-wal");
        fs::remove(name + "-shm");
        sqlite3* db = nullptr;
        Check(sqlite3_open(name.c_str(), &db), db);
        // Movements and cards are stored as whole records, so the same structures and arithmetic
        // serve both sides. The movement id stands in for the record number in the document file.
        Exec(db,
             "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL;"
             "CREATE TABLE movements(id INTEGER PRIMARY KEY, rec BLOB NOT NULL);"
             "CREATE TABLE cards(item BLOB PRIMARY KEY, rec BLOB NOT NULL) WITHOUT ROWID;"
             "CREATE TABLE item_index(key TEXT PRIMARY KEY, name TEXT, average REAL, balance REAL) "
             "WITHOUT ROWID;");
        state.ResumeTiming();
        {
            // The statements are prepared once per run and live in this inner block, because
            // sqlite3_close refuses a connection that still has unfinalized statements.
            Statement readCard(db, "SELECT rec FROM cards WHERE item = ?");
            Statement writeCard(db, "INSERT OR REPLACE INTO cards VALUES(?, ?)");
            Statement append(db, "INSERT INTO movements VALUES(?, ?)");
            Statement readMovement(db, "SELECT rec FROM movements WHERE id = ?");
            Statement writeMovement(db, "UPDATE movements SET rec = ? WHERE id = ?");
            Statement itemRow(db, "INSERT OR REPLACE INTO item_index VALUES(?, ?, ?, ?)");
            Statement begin(db, "BEGIN"), commit(db, "COMMIT"), rollback(db, "ROLLBACK");
            // Only the calculation is borrowed from these two objects; the cards and movements
            // themselves come from SQLite and go back to it.
            TStockCardFile& arithmetic = *CardFile;
            TDocumentFile& pricing = *DocumentFile;
            // Reads a movement, lets the caller change one link and writes the whole record back.
            // Links lead only to ids already appended, so a missing row means a broken chain and
            // stops the program.
            auto relink = [&](std::int32_t id, auto change) {
                DocumentRecord r{};
                if (!readMovement.Int(1, id).Row()) std::abort();
                readMovement.Column(0, r);
                readMovement.Done();
                change(r);
                writeMovement.Blob(1, &r, sizeof r).Int(2, id).Run();
            };
            std::int32_t previous = -1, next = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i % kLinesPerDocument == 0) previous = -1;
                // Posting works on a copy, since the lines are shared with the other benchmark.
                DocumentRecord rec = lines[i];
                begin.Run();
                StockCardRecord card{};
                card.item = rec.item.View();
                // The item key is handed over before InitNewCard, whose result replaces the local
                // card when the lookup finds nothing.
                arithmetic.Card = card;
                const bool found =
                    readCard.Blob(1, card.item.chars, static_cast<int>(card.item.Size())).Row();
                if (found) readCard.Column(0, card);
                readCard.Done();
                // Set for every line, or the state of the previous card would carry over into this
                // one.
                arithmetic.Found = found;
                if (!found) {
                    arithmetic.InitNewCard();
                    card = arithmetic.Card;
                }
                ApplyMovement(arithmetic, rec, card, +1);
                // No row has been written yet at this point, so a refusal only has to end the
                // transaction. Skipping the rest also leaves previous unchanged, as in our own
                // run.
                if (!CheckCardAfterMovement(arithmetic, card, "Pohyb nelze provést;", kOpNew)) {
                    rollback.Run();
                    continue;
                }
                // Ids are given only to accepted movements, so they run from 0 without gaps.
                const std::int32_t id = next++;
                // The record must be in the table before the links are set: the re-pricing below
                // follows the card's chain up to this id and aborts on a missing row.
                append.Int(1, id).Blob(2, &rec, sizeof rec).Run();
                if (previous >= 0)
                    relink(previous, [&](DocumentRecord& r) { r.documentLink = id; });
                // The old tail now points to the new movement. For a card with movements 0, 5 and
                // 9 the chain reads 0, 5, 9 and ends with -1, and the tail is 9.
                if (card.tail != -1) relink(card.tail, [&](DocumentRecord& r) { r.cardLink = id; });
                card.tail = id;
                if (IsIncomingMovementRecord(rec)) {
                    long double sum = 0;
                    // Walks the card's chain from the month's first movement, so each receipt
                    // costs more the longer the chain is. Before refusals a hot card gathers about
                    // 91 movements, against 10 on a uniform one. On the card's first movement of
                    // the month the head is still -1 and the loop does nothing.
                    for (std::int32_t n = card.monthLinks[m]; n >= 0;) {
                        DocumentRecord r{};
                        if (!readMovement.Int(1, n).Row()) std::abort();
                        readMovement.Column(0, r);
                        readMovement.Done();
                        // Only lines that RepriceIssueLine accepts are added and rewritten, and
                        // the amount is taken after the call, at the new price.
                        if ((r.flags & kDocCancelled) == 0 &&
                            pricing.RepriceIssueLine(r, card.materialGroup, card.averagePrice)) {
                            sum += static_cast<long double>(r.amount);
                            writeMovement.Blob(1, &r, sizeof r).Int(2, n).Run();
                        }
                        // A movement of type 4 starts the sum again, leaving only the issues after
                        // it. This load has types 10 and 60 only, so the sum runs over the whole
                        // chain.
                        if (r.movementType == 4) sum = 0;
                        n = r.cardLink;
                    }
                    card.averageIssueValue = static_cast<double>(sum);
                }
                // The head is set once, by the first movement of the month; card.tail already
                // holds the new id here.
                if (card.monthLinks[m] == -1) card.monthLinks[m] = card.tail;
                // Follows the re-pricing because StockCardValue receives the card with its new
                // averageIssueValue.
                card.balanceValue = static_cast<double>(
                    static_cast<long double>(card.yearOpeningValue) +
                    static_cast<long double>(card.receiptsValue) - StockCardValue(card));
                // The latest receipt decides the card's name, and it must be set before the card
                // and its index row are written.
                if (IsReceiptMovement(rec.movementType)) card.name = rec.name.View();
                writeCard.Blob(1, card.item.chars, static_cast<int>(card.item.Size()))
                    .Blob(2, &card, sizeof card)
                    .Run();
                itemRow.Text(1, ItemIndexKey(card.item.View(), rec.warehouse))
                    .Text(2, card.name.Str())
                    .Real(3, card.averagePrice.ToDouble())
                    .Real(4, card.balanceQuantity.ToDouble())
                    .Run();
                commit.Run();
                previous = id;
            }
            state.PauseTiming();
            Results& r = theirs[hot];
            r.clear();
            Statement all(db, "SELECT rec FROM cards");
            while (all.Row()) {
                StockCardRecord c{};
                all.Column(0, c);
                r[c.item.Str()] = {c.balanceQuantity, c.averagePrice};
            }
            all.Done();
            // Timing resumes before the database is closed, so the WAL checkpoint SQLite makes on
            // the last close counts towards its time.
            state.ResumeTiming();
        }
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kMovements);
}

// The argument picks the load, 0 uniform and 1 hot. The single iteration and real time become part
// of the benchmark's name, which main has to spell exactly.
BENCHMARK(BM_Ours_Posting)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Sqlite_Posting)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Equal sizes together with every item of a found in b mean the same set of items. Values are
// compared as stored bytes, so even a difference in the last bit fails.
bool SameResults(const Results& a, const Results& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [item, values] : a) {
        auto it = b.find(item);
        if (it == b.end() || std::memcmp(&it->second.first, &values.first, sizeof(Real48)) != 0 ||
            std::memcmp(&it->second.second, &values.second, sizeof(Real48)) != 0)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int rc = kavlen::bench::RunWithRatios(
        argc, argv,
        {{"BM_Ours_Posting/0/iterations:1/real_time", "BM_Sqlite_Posting/0/iterations:1/real_time",
          "SQLite, no flush"},
         {"BM_Ours_Posting/1/iterations:1/real_time", "BM_Sqlite_Posting/1/iterations:1/real_time",
          "SQLite, no flush"}});
    for (int hot = 0; hot < 2; ++hot) {
        // A load that ran on one side only, for instance under a benchmark filter, has nothing to
        // compare with.
        if (ours[hot].empty() || theirs[hot].empty()) continue;
        if (!SameResults(ours[hot], theirs[hot])) {
            std::fprintf(stderr, "%s: the balances or average prices differ\n",
                         hot ? "hot" : "uniform");
            return 1;
        }
        std::printf("%s: %zu cards with the same balances and average prices\n",
                    hot ? "hot" : "uniform", ours[hot].size());
    }
    // The files are closed before main returns, while the static folder that holds them still
    // exists.
    CloseItemIndex();
    CloseCardFile();
    ClosePriceList();
    CloseMonthDocumentFile();
    return rc;
}
