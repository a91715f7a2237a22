/*
 * Runs one report to one output and tells how it ended. The data are prepared first, then the
 * output is opened, then records are read one by one and processed if both the report and the
 * active condition accept them. RunScope puts the code page back and closes the windows on each
 * way out. Screen output is a file in the work folder, shown through the preview hook once those
 * windows are gone and then deleted.
 */
#include "print/report_run.h"

#include <algorithm>

#include "base/condition.h"
#include "base/files/file_helpers.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/file_system.h"
#include "print/channel/czech_printer.h"
#include "print/channel/hardware_file.h"
#include "print/channel/print_cancel_window.h"
#include "print/channel/print_channel.h"
#include "print/channel/printer_formats.h"
#include "print/channel/windows_printer.h"
#include "ui/dialogs/dialog_runner.h"

namespace kavlen {

// Points to a report owned elsewhere. The dialog sets it when built, the run sets it again and
// clears it before returning.
TDataReport* ReportBeingPrinted = nullptr;

namespace {

// Restores what the run changes, however it ends.
struct RunScope {
    // Taken when the scope is created, so the scope must exist before OpenOutput can switch the
    // page.
    std::int16_t savedCodePage = ScreenCodePage;
    bool progressOpen = false;
    bool cancelWindowOpen = false;
    ~RunScope() {
        // Still open only if the run left before its own ClosePrintOutput succeeded. Exceptions
        // are dropped here, because one that leaves a destructor would end the program.
        if (PrintOutputOpen()) {
            try {
                ClosePrintOutput();
            } catch (...) {
            }
        }
        ScreenCodePage = savedCodePage;
        if (cancelWindowOpen) ClosePrintCancelWindow();
        if (progressOpen) CloseProgressWindow();
    }
};

// A report file and the preview file get no printer Init string: the set-up
// in force is put back with the page values the run has set.
std::int32_t OpenPlainFile(const std::string& name) {
    PrinterSetupRecord setup;
    GetPrinterSetup(setup);
    PrinterSetupRecord plain = setup;
    plain.Init = "";
    // Holds the width 60 and indent 0 set by RunDataReport over both set-up changes; they are put
    // back even when the open returned an error.
    const std::uint16_t width = PageWidth, length = PageLength, indent = LeftIndent;
    SetPrinterSetup(plain);
    std::int32_t result = OpenFileOutput(name);
    SetPrinterSetup(setup);
    PageWidth = width;
    PageLength = length;
    LeftIndent = indent;
    return result;
}

// Opens the output; 0 or the error shown already (kPrintJobCancelled: the
// user cancelled the printer set-up).
std::int32_t OpenOutput(TDataReport& report, const ReportRunOptions& options,
                        const std::string& preview) {
    std::int32_t result = 0;
    std::string name;
    switch (options.output) {
        case kOutputScreen:
            name = preview;
            ForceFileDir(name);
            result = OpenPlainFile(name);
            break;
        case kOutputFile:
            name = options.fileName;
            ForceFileDir(name);
            result = OpenPlainFile(name);
            // Switched only once the file is open, so an error box for a failed open still uses
            // the screen's own page.
            if (result == 0) ScreenCodePage = options.fileCodePage;
            break;
        default: {
            // Stands in for the printer and the ports alike; the screen and file outputs above are
            // not redirected.
            if (OutputForcedToStartFile) {
                // The start switch's file takes every report, created anew
                // each time (the run before closed it).
                name = StartSwitchFile;
                result = OpenFileOutput(name);
            } else {
                if (options.output == kOutputPrinter) {
                    LoadPrinterSetup(1);
                    // Nothing is open yet, so a cancelled set-up can return directly, past the
                    // error box.
                    if (!PrinterSetupIfGraphic()) return kPrintJobCancelled;
                    name = "*" + FileToScreen(options.dialogName);
                } else {
                    // LPT2 is output 3, so the port is 2 and the name "LPT2:".
                    int port = options.output - 1;
                    LoadPrinterSetup(port);
                    name = "LPT" + std::to_string(port) + ":";
                }
                result = OpenPrintOutput(name);
            }
            if (result == 0) {
                if (options.modeLabel)
                    options.modeLabel(IsGraphicPrinter() ? " grafický"_win.view()
                                                         : " řádkový"_win.view());
                if (IsGraphicPrinter()) {
                    std::uint16_t width = PageWidth, indent = LeftIndent;
                    GetPrinterFormat(PrinterNameOnly(CurrentWindowsPrinterName()), width, indent);
                    PageWidth = width;
                    LeftIndent = indent;
                } else {
                    ReloadCzechCharacters();
                }
                // Handed to the report only after the set-up and the printer format have settled
                // width and indent.
                report.PrinterWidth = PageWidth;
                report.SetIndent(LeftIndent);
                report.ChooseStyle();
                report.OutputOpened();
                // The length can only shrink: 72 lines in the report and 60 on the printer give
                // 60.
                report.PageLength = std::min<std::int32_t>(report.PageLength, PageLength);
            }
        }
    }
    if (result != 0 && result != kPrintJobCancelled && result != kPortNotMapped)
        ShowIOError(name, result);
    return result;
}

}  // namespace

std::string ReportPreviewFileName() {
    // The work folder "C:\WORK1" gives "C:\WORK1\SESTAVA.LST"; a longer result is cut after 80
    // bytes.
    return (WorkFolder + "\\SESTAVA.LST").substr(0, 80);
}

bool ReportProgress(std::int32_t n) {
    SetProgressWindowPos(n);
    return true;
}

ReportRunResult RunDataReport(TDataReport& report, const ReportRunOptions& options) {
    const std::string preview = ReportPreviewFileName();
    bool aborted = false;
    {
        // The block around the scope ends before the preview opens, so by then the code page is
        // back and the progress window closed.
        RunScope scope;
        ReportBeingPrinted = &report;
        report.OutputKind = options.output == kOutputScreen ? 1 : 2;
        OpenProgressWindow("Příprava před tiskem"_kam, 0, 100);
        scope.progressOpen = true;
        report.DataFailed = false;
        report.PrepareData();
        // Failed data end the run before any output is opened, and count as aborted.
        if (report.DataFailed) {
            ReportBeingPrinted = nullptr;
            return ReportRunResult::kAborted;
        }
        // Starting values, which opening a printer can replace.
        PageWidth = 60;
        LeftIndent = 0;
        std::int32_t opened = OpenOutput(report, options, preview);
        if (opened != 0) {
            ReportBeingPrinted = nullptr;
            return opened == kPrintJobCancelled ? ReportRunResult::kCancelled
                                                : ReportRunResult::kOutputError;
        }
        try {
            SetProgressWindowCaption("Průběh tisku"_kam);
            SetProgressWindowMax(report.RecordCount());
            SetProgressWindowPos(0);
            // Asked after the opening, since the output decides it. It also selects which window
            // can stop the run: the cancel window or the progress window.
            const bool windowsJob = IsGraphicPrinter();
            if (windowsJob) {
                OpenPrintCancelWindow(FileToScreen(options.dialogName));
                scope.cancelWindowOpen = true;
            }
            std::int32_t count = 0;
            while (!report.AtEnd()) {
                // A cancel is looked for between reading and processing, so one seen at record 4
                // leaves three processed.
                report.ReadRecord();
                ++count;
                if (windowsJob) {
                    if (PrintCancelPressed()) {
                        AbortWindowsPrintJob();
                        aborted = true;
                        break;
                    }
                } else if (ProgressWindowCancelled()) {
                    if (AskYesNo("Přerušit přípravu tisku?"_kam)) {
                        aborted = true;
                        break;
                    }
                    // "Ne": the next Esc asks again.
                    if (TSlideBarDlg* progress = CurrentProgressWindow())
                        progress->Cancelled = false;
                }
                // Counts the records read, so the bar reaches its end even when the condition
                // refuses many.
                SetProgressWindowPos(count);
                if (report.Accept() && EvalActiveCondition()) report.ProcessRecord();
            }
            // Reached after a break as well: an aborted report is also finished and its output
            // closed.
            report.Finish();
            ClosePrintOutput();
        } catch (const EInOutError& error) {
            report.Finished = true;
            ReportBeingPrinted = nullptr;
            ShowIOError(error.FileName(), error.ErrorCode());
            return ReportRunResult::kOutputError;
        }
        ReportBeingPrinted = nullptr;
    }
    if (aborted) {
        if (options.output == kOutputScreen) DeleteFile(preview);
        return ReportRunResult::kAborted;
    }
    if (options.output == kOutputScreen) {
        const ReportPreviewHook& show = options.preview;
        // The file is deleted as soon as the hook returns, so the hook must be done with it by
        // then. Without a hook the file is deleted unseen.
        if (show) show(preview, report.Width + report.Indent, options.dialogName);
        DeleteFile(preview);
    }
    return ReportRunResult::kDone;
}

}  // namespace kavlen
