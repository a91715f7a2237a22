// The receipts file that the separate cash-desk program writes for a month
// (Paragony.M<mm>, 80-byte records): listed by the receipts report and set
// against the sales slips by the cash-payments recapitulation, each written
// to a text file.

#include <QApplication>

#include <filesystem>
#include <fstream>

#include "base/files/program_values.h"
#include "base/numbers/date_num.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "fuzz/fuzz_support.h"
#include "platform/host_path.h"
#include "print/report_run.h"
#include "windows/sales/invoice_reports/cash_recap_report.h"

namespace {

void StartApplication() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "cash_desk_receipts_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

void SetUpStation() {
    using namespace kavlen;
    DataDirectory = "F:\\FIRMA";
    UserLetter = "A";
    WorkingPeriod.Month = 3;
    WorkingPeriod.MonthText = "03";
    WorkingPeriod.MonthNameText = MonthName(3).substr(0, 8);
    WorkingPeriod.Year = 2026;
    WorkingPeriod.Year2 = 26;
    WorkingPeriod.YearText2 = "26";
    WorkingPeriod.YearText4 = "2026";
    WorkingPeriod.YearDataDir = YearDataDir("26");
    WorkingPeriod.ItemKeyType = ItemKeyTypeForPeriod(2026, 3);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
}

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
    static const bool ready = (StartApplication(), SetUpStation(), true);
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
