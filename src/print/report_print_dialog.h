#pragma once
// The print dialog of every list report: what the report contains (all
// records, or those a filter condition selects), where it goes (the screen
// preview, the Windows printer, a port printer LPT1 to LPT3, a text file) and
// which pages; "&Tisk" then runs the report (print/report_run.h) once.
//
// A sub-dialog cancelled on the way (output file name, condition builder)
// prints nothing and leaves "&Tisk" ready for another try.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/condition.h"
#include "base/text/short_string.h"
#include "print/report_run.h"
#include "ui/dialogs/dialog_set.h"

class QLabel;

namespace kavlen {

class TInpStr;
class TRadioButtons;
class TSlideBar;

#pragma pack(push, 1)
struct ReportDialogRecord {
    std::int16_t content;     // 0 "&vše", 1 "v&ybrané položky"
    std::int16_t output;      // ReportOutput
    std::uint16_t firstPage;  // 1
    std::uint16_t lastPage;   // 9999
    std::uint8_t spare[2];
};
static_assert(sizeof(ReportDialogRecord) == 10);

// The record of the output-file dialog: the name and the code page the file
// is written in.
struct ReportFileRecord {
    ShortString<40> name;
    std::int16_t codePage;
};
static_assert(sizeof(ReportFileRecord) == 43);
#pragma pack(pop)

// Command of the print dialog's "&Tisk".
constexpr int kPrintReportCommand = 500;

// The output and content of the last run.
extern std::int16_t LastReportOutput;
extern std::int16_t LastReportContent;
// Set when the running print was aborted.
extern bool ReportPrintAborted;

// "Výstup sestavy do souboru": the output file's name, with a "Procházet"
// button that picks one in the file dialog.
class TNameOfFileDlg : public TDialogSet {
    Q_OBJECT
public:
    explicit TNameOfFileDlg(QWidget* owner);
    TInpStr* NazevSoub;
    QPushButton* Prochazet;

private:
    void Browse();
};

// The form: report name, content, output, pages, progress, width.
class TTiskSestavy_ : public TDialogSet {
    Q_OBJECT
public:
    // CreateDialog: name a stored text.
    TTiskSestavy_(std::string_view name, int command, std::int32_t reportWidth);

    QLabel* NazevSestavy;
    TRadioButtons* dObsah;
    TRadioButtons* Vystup;
    TInpStr* InpStr1;
    TInpStr* InpStr2;
    TSlideBar* dSlideBar;
    QLabel* Sirka;
    QLabel* Mode;

    // "&Tisk": the first time the command runs; later presses do nothing
    // while a print has been started.
    void OKButtonClick();
    void EndModal(int result) override;
    bool PrintStarted() const { return printStarted_; }

protected:
    virtual void HandlePrintCommand(int command) = 0;
    void ClearPrintStarted() { printStarted_ = false; }
    // Closes with OK once the report has run.
    void CloseAfterRun();

private:
    int command_;
    bool printStarted_ = false;
    bool closingAfterRun_ = false;
};

class TTiskSestavy : public TTiskSestavy_ {
    Q_OBJECT
public:
    // CreateFor: an empty name takes the report's own; without fields the
    // content cannot be "v&ybrané položky". The field list becomes the dialog's.
    TTiskSestavy(std::string_view name, CondFieldList fields, TDataReport& report,
                 std::int16_t conditionMode);

    void InitData();
    void ReadData();
    // The print loop, to the output of the dialog record.
    void Run();
    void EndProcs() override;

    ReportDialogRecord Data{};
    ReportFileRecord FileName{};
    ReportRunResult LastResult = ReportRunResult::kCancelled;

protected:
    void HandlePrintCommand(int command) override;

private:
    TDataReport& report_;
    CondFieldList fields_;
    std::int16_t conditionMode_;
    std::string conditionCaption_;  // up to 120 characters
    std::string dialogName_;        // up to 60 characters
};

// The entry of the report agendas: the dialog for the report (name a stored
// text; empty: the report's own), the fields a condition may use (none: no
// selection) and the condition file's mode. The caller keeps the report.
void RunReportDialog(std::string_view name, CondFieldList fields, TDataReport* report,
                     std::int16_t conditionMode);
// RunReportDialog, then the report is released in every case.
void PrintReport(std::string_view name, CondFieldList fields, std::unique_ptr<TDataReport> report,
                 std::int16_t conditionMode);

// The mask of the output items: the port items follow the active ports when
// parallel-port printers are offered, and are all off otherwise.
std::uint32_t ReportOutputMask();

}  // namespace kavlen
