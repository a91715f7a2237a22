// The receipts file that the separate cash-desk program writes for a month
// (Paragony.M<mm>, 80-byte records): listed by the receipts report and set
// against the sales slips by the cash-payments recapitulation, each written
// to a text file.

#include <fstream>

#include "core/program/data_file_names.h"
#include "fuzz/fuzz_station.h"
#include "fuzz/fuzz_support.h"
#include "platform/host_path.h"
#include "print/report_run.h"
#include "windows/sales/invoice_reports/cash_recap_report.h"

namespace {

void RunToFile(kavlen::TDataReport& report) {
    kavlen::ReportRunOptions options;
    options.output = kavlen::kOutputFile;
    options.fileName = "C:\\REPORT.TXT";
    kavlen::RunDataReport(report, options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    static const bool ready = (fuzz::StartApplication(), fuzz::SetUpStation(), true);
    (void)ready;
    std::ofstream(HostPath(ReceiptFileName()), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        ReceiptsReport receipts;
        RunToFile(receipts);
        RecapSettings settings;
        settings.checks = 0x1C;
        settings.level = 3;
        settings.documents = RecapDocuments::kCashPayments;
        CashRecapReport payments("Rekapitulace plateb za hotové", settings);
        RunToFile(payments);
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
