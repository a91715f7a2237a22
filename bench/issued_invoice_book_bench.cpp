// The book of issued invoices in mode 0 over a year: 12 months x 2 stations
// x 5,000 invoices of 3 documents each (120,000 invoices), collected from the
// month files, written to the work file and sorted by the external sort,
// against the same book in plain C++ (BM_PlainBookOfTheMonthFiles): the
// same invoice and document files read, the same lines summed by VAT rate,
// the same records written to a work file and sorted by date, but sorted in
// memory (ours keeps three pages) and without our recomputation of the VAT
// summary through the program's rounding rules.
// The peak resident memory is reported as a counter: it stays flat because
// the sort keeps three pages in memory and spills the rest to its work file.
//
// Size by environment: KAVLEN_BENCH_BOOK_INVOICES (per station and month).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/files/work_folder.h"
#include "base/text/text_routines.h"
#include "bench_firm.h"
#include "bench_ratio.h"
#include "core/program/data_file_names.h"
#include "core/program/document_record.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "sales/invoices/invoice_index.h"
#include "sales/invoices/invoice_list.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "windows/sales/invoice_reports/issued_invoice_book.h"

namespace {

using namespace kavlen;

int InvoicesPerMonth() {
    const char* n = std::getenv("KAVLEN_BENCH_BOOK_INVOICES");
    return n ? std::atoi(n) : 5000;
}

constexpr const char* kStations[] = {"0", "B"};

struct Year : bench::BenchFirm {
    Year() : BenchFirm("invoice-book") {
        InvoiceListCalls.showDuplicateInvoices = nullptr;
        WorkFolder = "C:\\WORK";
        const int perMonth = InvoicesPerMonth();
        for (const char* letter : kStations) {
            UserLetter = letter;
            std::ofstream index(HostPath(InvoiceIndexFileName()), std::ios::binary);
            InvoiceIndexHeader header{};
            header.sorted = 1;
            header.sortedCount = 12 * perMonth;
            index.write(reinterpret_cast<const char*>(&header), sizeof header);
            for (int month = 1; month <= 12; ++month) {
                const std::string mm = IntToStrZero(month, 2);
                monthFiles.push_back(HostPath(InvoiceFileName(mm)));
                documentFiles.push_back(HostPath(DocumentFileName(mm, "26", letter)));
                std::ofstream invoices(monthFiles.back(), std::ios::binary);
                std::ofstream documents(documentFiles.back(), std::ios::binary);
                std::int32_t record = 0;
                for (int i = 0; i < perMonth; ++i) {
                    const std::int32_t number = month * 100000 + i + 1;
                    InvoiceHeaderRecord h{};
                    h.number = number;
                    h.partner = static_cast<std::int16_t>(i % 900 + 1);
                    h.customerName.Assign("Odberatel " + std::to_string(i % 900));
                    h.issueDate = h.supplyDate =
                        EncodeDateNum(static_cast<std::uint16_t>(28 - i % 28),
                                      static_cast<std::uint16_t>(month), 2026);
                    h.dueDate = static_cast<std::uint16_t>(h.issueDate + 14);
                    h.paymentForm = static_cast<std::uint8_t>(i % 4);
                    h.vatKindOverride = 255;
                    h.ownItems = -1;
                    h.messageRecord = -1;
                    double base = 0;
                    for (int k = 0; k < 3; ++k) {
                        const std::int32_t doc = number * 3 + k;
                        h.links[k] = doc;
                        DocumentRecord head{};
                        TDocumentFile::InitRecord(head);
                        head.flags = kDocMovement;
                        head.ordinal = 1;
                        head.number = doc;
                        head.warehouse = 1001;
                        head.movementType = 5;
                        head.invoiceNumber = number;
                        head.firm = h.partner;
                        head.dayMonth = static_cast<std::int16_t>((28 - i % 28) * 100 + month);
                        head.name.Assign("Dodavka " + std::to_string(doc));
                        head.documentLink = record + 1;
                        DocumentRecord line = head;
                        line.ordinal = 2;
                        line.salePrice = 100.0 + k;
                        line.quantity = 1.0;
                        line.vatRateCode = 5;
                        line.documentLink = -1;
                        documents.write(reinterpret_cast<const char*>(&head), sizeof head);
                        documents.write(reinterpret_cast<const char*>(&line), sizeof line);
                        record += 2;
                        base += 100.0 + k;
                    }
                    h.bases[4] = base;
                    h.vats[4] = base * 0.21;
                    h.total = base * 1.21;
                    invoices.write(reinterpret_cast<const char*>(&h), sizeof h);
                    const InvoiceIndexEntry e{number, 0, h.partner,
                                              static_cast<std::uint8_t>(month), i};
                    index.write(reinterpret_cast<const char*>(&e), sizeof e);
                }
            }
        }
        UserLetter = "A";
        // The document registries are built once, as a station's first open does.
        KofBookReport warm(0, 0x0FFF);
        warm.Collect();
    }
    std::vector<std::string> monthFiles, documentFiles;
};

Year& TheYear() {
    static Year year;
    return year;
}

double PeakRssMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_BookByDateOverAYear(benchmark::State& state) {
    TheYear();
    std::int32_t records = 0;
    for (auto _ : state) {
        KofBookReport report(0, 0x0FFF);
        records = report.Collect();
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

// The book in plain C++ over the same files: each station's month read
// whole, its documents found by number, each invoice's lines summed by VAT
// rate code with the VAT rounded to hellers, one 230-byte record per invoice
// written to a work file, read back, sorted by date and number in memory and
// written again.
std::int32_t PlainBook(const Year& year, const std::string& workFile) {
    std::FILE* work = std::fopen(workFile.c_str(), "wb");
    std::int32_t written = 0;
    const auto readAll = [](const std::string& name, auto& records) {
        records.clear();
        FILE* f = std::fopen(name.c_str(), "rb");
        if (f == nullptr) return;
        std::fseek(f, 0, SEEK_END);
        records.resize(static_cast<std::size_t>(std::ftell(f)) / sizeof records[0]);
        std::fseek(f, 0, SEEK_SET);
        if (std::fread(records.data(), sizeof records[0], records.size(), f) != records.size())
            records.clear();
        std::fclose(f);
    };
    std::vector<InvoiceHeaderRecord> invoices;
    std::vector<DocumentRecord> documents;
    std::unordered_map<std::int32_t, std::int32_t> heads;
    std::unordered_map<std::uint16_t, std::array<double, 8>> periodRates;
    for (std::size_t file = 0; file < year.monthFiles.size(); ++file) {
        readAll(year.monthFiles[file], invoices);
        readAll(year.documentFiles[file], documents);
        heads.clear();
        for (std::size_t n = 0; n < documents.size(); ++n)
            if (documents[n].ordinal == 1)
                heads.emplace(documents[n].number, static_cast<std::int32_t>(n));
        for (const InvoiceHeaderRecord& h : invoices) {
            if (h.number == 0) continue;
            double bases[8] = {};
            for (std::int32_t link : h.links) {
                auto head = heads.find(link);
                if (link <= 0 || head == heads.end()) continue;
                for (std::int32_t n = head->second;
                     n >= 0 && n < static_cast<std::int32_t>(documents.size());
                     n = documents[static_cast<std::size_t>(n)].documentLink) {
                    const DocumentRecord& line = documents[static_cast<std::size_t>(n)];
                    if (line.vatRateCode >= 1 && line.vatRateCode <= 7)
                        bases[line.vatRateCode] +=
                            std::round(line.salePrice.ToDouble() * line.quantity.ToDouble() * 100) /
                            100;
                }
            }
            KofWorkRecord r{};
            r.number = h.number;
            r.customer = h.partner;
            r.issueDate = h.issueDate;
            r.customerName = h.customerName;
            r.total = h.total;
            auto rates = periodRates.find(h.vatPeriod);
            if (rates == periodRates.end()) {
                std::array<double, 8> of{};
                for (int k = 1; k <= 5; ++k)
                    of[static_cast<std::size_t>(k)] = VatRateForPeriod(k, h.vatPeriod);
                rates = periodRates.emplace(h.vatPeriod, of).first;
            }
            for (int k = 1; k <= 7; ++k) {
                r.bases[k - 1] = bases[k];
                r.vats[k - 1] =
                    std::round(bases[k] * rates->second[static_cast<std::size_t>(k)]) / 100;
            }
            std::fwrite(&r, sizeof r, 1, work);
            ++written;
        }
    }
    std::fclose(work);
    std::vector<KofWorkRecord> records;
    readAll(workFile, records);
    std::sort(records.begin(), records.end(), [](const KofWorkRecord& a, const KofWorkRecord& b) {
        return a.issueDate != b.issueDate ? a.issueDate < b.issueDate : a.number < b.number;
    });
    work = std::fopen(workFile.c_str(), "wb");
    std::fwrite(records.data(), sizeof records[0], records.size(), work);
    std::fclose(work);
    return written;
}

void BM_PlainBookOfTheMonthFiles(benchmark::State& state) {
    const Year& year = TheYear();
    const std::string workFile = year.File("plain-book.$$$");
    std::int32_t records = 0;
    for (auto _ : state) {
        records = PlainBook(year, workFile);
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * records);
}

BENCHMARK(BM_BookByDateOverAYear)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainBookOfTheMonthFiles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return kavlen::bench::RunWithRatios(
        argc, argv, {{"BM_BookByDateOverAYear", "BM_PlainBookOfTheMonthFiles", "plain C++"}});
}
