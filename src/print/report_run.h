#pragma once
// TDataReport, a line report with its data source, and the print loop that
// runs one: the data is prepared, the output opened, every record read,
// filtered by the report and by the active condition and passed on, the
// report finished and the output closed, under a progress window that can be
// cancelled.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "print/line_report.h"

namespace kavlen {

class TDataReport : public TLineReport {
public:
    using TLineReport::TLineReport;

    // Typically fills and sorts a work file, reporting with ReportProgress.
    virtual void PrepareData() {}
    // Reads the next record into the report's record buffer.
    virtual void ReadRecord() = 0;
    // Whether the record just read belongs to the report.
    virtual bool Accept() { return true; }
    virtual bool AtEnd() = 0;
    // The number of records ReadRecord will deliver (the progress maximum).
    virtual std::int32_t RecordCount() = 0;

    // 1 when the output is the screen, 2 otherwise; set before PrepareData.
    std::int16_t OutputKind = 2;
    // Set by PrepareData when the data could not be made whole (it has told
    // the user why): the run then opens no output and prints nothing.
    bool DataFailed = false;
};

// Outputs of the print dialog.
enum ReportOutput : std::int16_t {
    kOutputScreen = 0,   // "&obrazovka"
    kOutputPrinter = 1,  // "t&iskárna"
    kOutputLpt1 = 2,
    kOutputLpt2 = 3,
    kOutputLpt3 = 4,
    kOutputFile = 5,  // "&soubor"
};

// Shows the preview file (screen output) modally: file name (program
// spelling), line length, caption (stored text).
using ReportPreviewHook = std::function<void(const std::string& fileName, std::int32_t lineLength,
                                             const std::string& caption)>;

struct ReportRunOptions {
    std::int16_t output = kOutputScreen;
    std::string fileName;           // output 5 (program spelling)
    std::int16_t fileCodePage = 2;  // the code page the text file is written in
    std::string dialogName;         // stored text: job title and preview caption
    // The preview of the screen output; empty: none is shown.
    ReportPreviewHook preview;
    // Told " grafický" or " řádkový" (screen code page) once a printer is open.
    std::function<void(std::string_view screenText)> modeLabel;
};

enum class ReportRunResult { kDone, kAborted, kCancelled, kOutputError };

// "<work folder>\SESTAVA.LST".
std::string ReportPreviewFileName();

// The print loop (TTiskSestavy.Run). The page range is the report's. On the
// screen output the preview is shown afterwards and its file deleted. Esc in
// the progress window asks whether to stop, except while a Windows printer
// prints: then the cancel window's "Zrušit tisk" aborts the job.
ReportRunResult RunDataReport(TDataReport& report, const ReportRunOptions& options);

// The report being printed, for ReportProgress.
extern TDataReport* ReportBeingPrinted;
// Sets the progress position of the report being printed; true.
bool ReportProgress(std::int32_t n);

}  // namespace kavlen
