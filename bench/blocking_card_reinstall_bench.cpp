// The reinstallation of the blocking cards (command 179) against GNU sort and
// awk: five years of 20,000 received orders of 5 lines each. Ours reads the
// order files and walks every order's chain in the line file, sums what is
// still to deliver by card key and writes the card file. The peer gets the
// same lines as text (card key, ordered, covered; one line each), sorts them
// by key (sort, LC_ALL=C) and sums each key's open quantity (awk) into a text
// file: two processes with a pipe between them, argument vectors, no shell.
// One line in nine is open, so that the cards (about 55,600) fit the card
// file, an indexed file of at most 65,534 records.
//
//   ratio BM_Reinstall / BM_SortAwk

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_firm.h"
#include "bench_ratio.h"
#include "core/program/item_keys.h"
#include "orders/blocking_cards/blocking_card_file.h"
#include "orders/received/order_line_file.h"
#include "orders/received/received_order_file.h"
#include "sort_awk_peer.h"
#include "windows/orders/received/blocking_card_reinstall.h"

namespace kavlen::bench {
namespace {

constexpr int kYears = 5;
constexpr int kFirstYear = 22;
constexpr int kOrders = 20000;
constexpr int kLines = 5;
constexpr int kItems = 3000;

std::string ItemOf(int n) {
    return TextToItemKey(std::to_string(100000 + n % kItems), ItemKeyType());
}

struct Fixture {
    Fixture() : firm("reinstall") {
        std::string text;
        for (int y = 0; y < kYears; ++y) {
            const int yy = kFirstYear + y;
            std::filesystem::create_directories(HostPath(YearDataDir(std::to_string(yy))));
            {
                OrderFile orders;
                orders.RewriteSE(OrderIndexFileName(yy, 1), kOrderRecLen, kOrderBlockFactor,
                                 orders.Header);
                for (int o = 0; o < kOrders; ++o) {
                    OrderRecord order{};
                    order.key.Assign(OrderKeyOf("  ", o + 1), true);
                    order.customer = static_cast<std::int16_t>(1 + o % 500);
                    order.flags = kOrderActive;
                    order.firstLine = o * kLines;
                    orders.WriteSE(&order);
                }
                orders.CloseIS();
            }
            std::vector<OrderLineRecord> lines(static_cast<std::size_t>(kOrders) * kLines);
            for (int o = 0; o < kOrders; ++o) {
                const std::int32_t reference = OrderReference(yy, o + 1);
                for (int l = 0; l < kLines; ++l) {
                    const int n = o * kLines + l;
                    OrderLineRecord& line = lines[static_cast<std::size_t>(n)];
                    line.warehouse = 1001;
                    line.item.Assign(ItemOf(n * 7 + y), true);
                    line.quantity = 4.0L;
                    line.covered = n % 9 == 0 ? 1.0L : 4.0L;
                    line.orderNumber = o + 1;
                    line.nextLine = l + 1 < kLines ? n + 1 : -1;
                    text += BlockingCardKey(1001, line.item.View(), reference, 1 + o % 500);
                    text += n % 9 == 0 ? "\t4\t1\n" : "\t4\t4\n";
                }
            }
            FILE* f = std::fopen(HostPath(OrderLineFileName(yy)).c_str(), "wb");
            if (f == nullptr ||
                std::fwrite(lines.data(), sizeof(OrderLineRecord), lines.size(), f) != lines.size())
                std::abort();
            std::fclose(f);
        }
        peerInput = firm.File("lines.txt");
        peerOutput = firm.File("sums.txt");
        FILE* f = std::fopen(peerInput.c_str(), "wb");
        if (f == nullptr || std::fwrite(text.data(), 1, text.size(), f) != text.size())
            std::abort();
        std::fclose(f);
    }

    BenchFirm firm;
    std::string peerInput;
    std::string peerOutput;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// sort -t TAB -k1,1 lines | awk (sum of ordered - covered above 0 per key) > sums
void SumOpenLines(const std::string& in, const std::string& out) {
    bench::SortAndSum(
        {"sort", "-t", "\t", "-k1,1", "-s", in},
        {"awk", "-F", "\t",
         // Keys are digits: compared as text, not as (rounded) numbers.
         "($1 \"\") != key { if (key != \"\" && sum > 0) print key \"\\t\" sum; key = $1 \"\"; sum = 0 }"
         " { open = $2 - $3; if (open > 0) sum += open }"
         " END { if (key != \"\" && sum > 0) print key \"\\t\" sum }"},
        out);
}

std::int64_t LinesOf(const std::string& path) {
    std::int64_t count = 0;
    FILE* f = std::fopen(path.c_str(), "rb");
    for (int c; f != nullptr && (c = std::fgetc(f)) != EOF;) count += c == '\n';
    if (f != nullptr) std::fclose(f);
    return count;
}

// Both sides find the same number of cards, or the figures mean nothing.
void CheckSameCount() {
    static bool checked = false;
    if (checked) return;
    checked = true;
    Fixture& f = Shared();
    BlockingCardFile cards;
    cards.ResetSE(BlockingCardFileName(), &cards.Header);
    const std::int64_t ours = cards.TotalRecords();
    cards.CloseIS();
    const std::int64_t peer = LinesOf(f.peerOutput);
    if (ours != peer || ours == 0) {
        std::fprintf(stderr, "cards: ours %lld, peer %lld\n", static_cast<long long>(ours),
                     static_cast<long long>(peer));
        std::abort();
    }
}

void BM_Reinstall(benchmark::State& state) {
    Shared();
    for (auto _ : state)
        if (!RebuildCardsFromOrders(2000 + kFirstYear, (1u << kYears) - 1)) std::abort();
    CheckSameCount();  // the peer ran first
}

void BM_SortAwk(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) SumOpenLines(f.peerInput, f.peerOutput);
}

BENCHMARK(BM_SortAwk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Reinstall)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kavlen::bench

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(argc, argv,
                                        {{"BM_Reinstall", "BM_SortAwk", "GNU sort and awk"}});
}
