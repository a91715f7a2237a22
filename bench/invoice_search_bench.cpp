// The invoice window's customer search over a month of 20,000 invoices: a
// full wrap without a match (one header read from the month file per
// invoice, the name converted and compared), against a plain sequential
// read of the same month file comparing the same names.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_list.h"
#include "windows/sales/invoices/invoice_agenda_window.h"

namespace {

namespace fs = std::filesystem;
using namespace kavlen;

// Sets the number of headers and index entries written, and also the item count both benchmarks
// report, so their rates are per invoice.
constexpr int kInvoices = 20000;

// Writes the month file and its index, then opens the list over them. The destructor frees the
// list before the BenchFirm base is destroyed.
struct Month : bench::BenchFirm {
    Month() : BenchFirm("invoice-search") {
        InvoiceListCalls.showDuplicateInvoices = nullptr;
        monthFile = HostPath(InvoiceFileName("03"));
        {
            // Both streams live in this inner block so that they are flushed and closed before
            // CreateInvoiceList runs.
            std::ofstream out(monthFile, std::ios::binary);
            std::ofstream index(HostPath(InvoiceIndexFileName()), std::ios::binary);
            InvoiceIndexHeader header{};
            header.sorted = 1;
            // All entries count as sorted, which holds because the loop writes the numbers in
            // ascending order from 1.
            header.sortedCount = kInvoices;
            index.write(reinterpret_cast<const char*>(&header), sizeof header);
            for (int i = 0; i < kInvoices; ++i) {
                InvoiceHeaderRecord h{};
                h.number = i + 1;
                h.partner = static_cast<std::int16_t>(i % 900 + 1);
                // The names repeat after 900 invoices, from "Odberatel 0" to "Odberatel 899". None
                // contains the searched text, so neither search can match.
                h.customerName.Assign("Odberatel " + std::to_string(i % 900));
                out.write(reinterpret_cast<const char*>(&h), sizeof h);
                // The last field is the position of the header in the month file, counted from 0:
                // invoice 1 is record 0. The 3 must agree with the month "03" used for the file.
                const InvoiceIndexEntry e{i + 1, 0, h.partner, 3, i};
                index.write(reinterpret_cast<const char*>(&e), sizeof e);
            }
        }
        CreateInvoiceList("03");
    }
    ~Month() { FreeCurrentInvoiceList(); }
    std::string monthFile;
};

Month& TheMonth() {
    static Month month;
    return month;
}

// Without a match the search has to pass all the invoices, which is why kInvoices items are
// counted per iteration.
void BM_CustomerSearchWrap(benchmark::State& state) {
    TheMonth();
    for (auto _ : state) benchmark::DoNotOptimize(SearchInvoiceCustomer(0, "nikdo", 0));
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void BM_SequentialMonthRead(benchmark::State& state) {
    // Calling TheMonth here creates the files before the timing starts.
    const std::string name = TheMonth().monthFile;
    for (auto _ : state) {
        FILE* f = std::fopen(name.c_str(), "rb");
        InvoiceHeaderRecord h{};
        int found = -1, i = 0;
        while (std::fread(&h, sizeof h, 1, f) == 1) {
            // The loop does not stop at a match, so the whole file is read in any case. With these
            // names found stays -1.
            if (std::string(h.customerName.View()).find("NIKDO") != std::string::npos) found = i;
            ++i;
        }
        std::fclose(f);
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

BENCHMARK(BM_CustomerSearchWrap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SequentialMonthRead)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The sequential read serves as the floor: the same headers and a name comparison, without the
    // list or its index.
    return kavlen::bench::RunWithRatios(
        argc, argv, {{"BM_CustomerSearchWrap", "BM_SequentialMonthRead", "floor"}});
}
