/*
 * Asks what a report is to contain, where it goes and which pages, then hands these choices to
 * RunDataReport. The base form builds the controls and guards the print button; the derived dialog
 * ties the form to one report and answers the button's command. A press copies the controls into
 * Data, runs the file name and condition dialogs if the choices need them, prints and closes.
 * Cancelling a sub-dialog clears the started flag, so the form stays open for another press. The
 * report is held by reference and has to outlive the dialog.
 */
#include "print/report_print_dialog.h"

#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/host_path.h"
#include "print/channel/print_channel.h"
#include "print/text_preview.h"
#include "ui/condition_builder.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"

namespace kavlen {

std::int16_t LastReportOutput = 0;
std::int16_t LastReportContent = 0;
bool ReportPrintAborted = false;

namespace {

// The port items "LPT&1" to "LPT&3" are bits 2 to 4 of the output mask.
constexpr std::uint32_t kOutputsWithoutPorts = 0xFFE3;

QLabel* MakeLabel(QWidget* parent, std::string_view screenText, int x, int y, int width) {
    auto* label = new QLabel(ScreenToQString(screenText), parent);
    label->setGeometry(x, y, width, 20);
    return label;
}

TInpStr* MakePageField(QWidget* parent, std::string_view screenLabel, int x, int y) {
    auto* field = new TInpStr(parent);
    field->SetTypItem(ioWord);
    field->SetSizeInChars(4);
    field->move(x, y);
    field->SetMyLabel(MakeLabel(parent, screenLabel, x - 110, y, 105));
    return field;
}

// OK, Cancel and Help in a row at the bottom right, kept there on resizing.
void PlaceButtons(TDialogSet& dialog) {
    // The row is three steps of 81 pixels and stops 8 short of the edge: a form 420 wide starts it
    // at 420 - 243 - 8 = 169. The dialog must have its size by now.
    int x = dialog.width() - 3 * 81 - 8;
    const int y = dialog.height() - 25 - 8;
    for (QPushButton* button : {dialog.OKButton, dialog.CancelButton, dialog.HelpButton}) {
        button->move(x, y);
        x += 81;
    }
    dialog.AnchorButtons();
}

std::string Cut(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, n));
}

}  // namespace

std::uint32_t ReportOutputMask() {
    if (!ParallelPortsOffered) return kOutputsWithoutPorts;
    // Bit n of ActivePorts moves to item n + 2. With 0b101 the shift gives 0b10100 and the mask
    // 0xFFF7, so LPT2 alone stays off.
    return kOutputsWithoutPorts | (static_cast<std::uint32_t>(ActivePorts & 7u) << 2);
}

// ---------------------------------------------------------------- output file

TNameOfFileDlg::TNameOfFileDlg(QWidget* owner) : TDialogSet(owner, sizeof(ReportFileRecord)) {
    setWindowTitle(ScreenToQString(GetLibText(4, 1, "Výstup sestavy do souboru"_win)));
    resize(360, 130);
    NazevSoub = new TInpStr(this);
    NazevSoub->setObjectName(QStringLiteral("NazevSoub"));
    NazevSoub->SetTypItem(ioString);
    NazevSoub->SetSizeInChars(40);
    NazevSoub->move(10, 30);
    NazevSoub->SetMyLabel(MakeLabel(this, GetLibText(4, 2, "Název souboru:"_win), 10, 8, 200));
    NazevSoub->SetAlignLabel(OnTop);
    Prochazet = new QPushButton(ScreenToQString("Procházet"_win), this);
    Prochazet->setObjectName(QStringLiteral("Prochazet"));
    Prochazet->setGeometry(10, 58, 90, 25);
    // Without focus and auto-default the button cannot be pressed by an Enter meant for the name
    // field.
    Prochazet->setFocusPolicy(Qt::NoFocus);
    Prochazet->setAutoDefault(false);
    connect(Prochazet, &QPushButton::clicked, this, &TNameOfFileDlg::Browse);
    PlaceButtons(*this);
}

void TNameOfFileDlg::Browse() {
    QFileDialog dialog(this, windowTitle());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets the user enter a file that does not exist yet, although the dialog is in open
    // mode.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(ScreenToQString("textové soubory (.TXT) (*.TXT)"_win));
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    const std::string present = NazevSoub->ScreenText();
    if (!present.empty()) dialog.selectFile(QString::fromStdString(HostPath(present)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    NazevSoub->ShowText(ScreenToInput(ProgramPathOf(dialog.selectedFiles().first().toStdString())));
}

// ---------------------------------------------------------------- the form

TTiskSestavy_::TTiskSestavy_(std::string_view name, int command, std::int32_t reportWidth)
    : TDialogSet(nullptr, sizeof(ReportDialogRecord)), command_(command) {
    setWindowTitle(ScreenToQString(GetLibText(3, 1, "Sestava"_win)));
    resize(420, 330);
    NazevSestavy = MakeLabel(this, FileToScreen(name), 10, 8, 400);
    NazevSestavy->setObjectName(QStringLiteral("NazevSestavy"));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    NazevSestavy->setFont(courier);

    dObsah = new TRadioButtons(this);
    dObsah->setObjectName(QStringLiteral("dObsah"));
    dObsah->setTitle(ScreenToQString(GetLibText(3, 2, "Sestava obsahuje:"_win)));
    dObsah->setGeometry(10, 35, 190, 10);
    dObsah->SetItemList(ScreenToFile(GetLibText(3, 3, "&vše"_win) + ";" +
                                     GetLibText(3, 4, "v&ybrané položky"_win)));

    Vystup = new TRadioButtons(this);
    Vystup->setObjectName(QStringLiteral("Vystup"));
    Vystup->setTitle(ScreenToQString(GetLibText(3, 5, "Výstup sestavy:"_win)));
    Vystup->setGeometry(215, 35, 190, 10);
    // The position of an item is its ReportOutput value: 0 screen, 1 printer, 2 to 4 the ports, 5
    // file. The enable mask and the port number worked out in OpenOutput both rest on this order.
    Vystup->SetItemList(ScreenToFile(GetLibText(3, 6, "&obrazovka"_win) + ";" +
                                     GetLibText(3, 7, "t&iskárna"_win) + ";LPT&1;LPT&2;LPT&3;" +
                                     GetLibText(3, 8, "&soubor"_win)));
    Vystup->SetEnableMask(Vystup->EnableMask() & ReportOutputMask());

    InpStr1 = MakePageField(this, GetLibText(3, 12, "Tisk od stránky"_win), 125, 110);
    InpStr2 = MakePageField(this, GetLibText(3, 13, "do stránky"_win), 125, 140);

    dSlideBar = new TSlideBar(this);
    dSlideBar->setObjectName(QStringLiteral("dSlideBar"));
    dSlideBar->setGeometry(10, 205, 395, 40);
    dSlideBar->Init(0, 100, ScreenToFile(GetLibText(3, 14, "Příprava před tiskem"_win)));
    dSlideBar->Bar->setGeometry(8, 16, 379, 16);

    Sirka = MakeLabel(this,
                      GetLibText(3, 9, "Šířka sestavy:"_win) + " " + std::to_string(reportWidth) +
                          " " + GetLibText(3, 10, "znaků"_win),
                      10, 175, 200);
    Mode = MakeLabel(this, GetLibText(3, 11, "Parametry tisku:"_win), 215, 175, 190);
    OKButton->setText(ScreenToQString("&Tisk"));
    PlaceButtons(*this);
}

void TTiskSestavy_::OKButtonClick() {
    // Takes the focus from the field being edited before ReadData reads the controls.
    OKButton->setFocus(Qt::OtherFocusReason);
    if (printStarted_) return;
    // Set before the command runs, so that a second press during the run returns above.
    // HandlePrintCommand clears it again when a sub-dialog is cancelled.
    printStarted_ = true;
    HandlePrintCommand(command_);
}

void TTiskSestavy_::EndModal(int result) {
    // OK (the button or Enter on it) prints; the dialog closes once the
    // report has run.
    if (result == kModalOk && !closingAfterRun_) {
        OKButtonClick();
        return;
    }
    TDialogSet::EndModal(result);
}

void TTiskSestavy_::CloseAfterRun() {
    // The base method is called directly, past the override. The flag also lets through an OK that
    // reaches the override while closing, which would otherwise go to OKButtonClick again.
    closingAfterRun_ = true;
    TDialogSet::EndModal(kModalOk);
    closingAfterRun_ = false;
}

// ---------------------------------------------------------------- the dialog of a report

TTiskSestavy::TTiskSestavy(std::string_view name, CondFieldList fields, TDataReport& report,
                           std::int16_t conditionMode)
    : TTiskSestavy_(name.empty() ? std::string_view(report.ReportName) : name, kPrintReportCommand,
                    report.Width),
      report_(report),
      fields_(std::move(fields)),
      conditionMode_(conditionMode) {
    // Chosen a second time, because the base class had to be constructed with its name before this
    // body could hold a variable.
    const std::string_view shown = name.empty() ? std::string_view(report.ReportName) : name;
    ReportBeingPrinted = &report;
    SetHelpContext(10007);
    dSlideBar->SetHigh(std::max(report.RecordCount(), 0));
    dialogName_ = Cut(shown, 60);
    conditionCaption_ = Cut(shown, 120);
    // Tests the member, as the parameter has been moved from. 0xFFF1 clears bits 1 to 3 and keeps
    // bit 0, which leaves "&vše" as the one choice.
    if (!fields_) dObsah->SetEnableMask(0xFFF1);
    InitData();
}

// Starts from screen output, all records and pages 1 to 9999, the largest number of four digits,
// which is the size of the page fields.
void TTiskSestavy::InitData() {
    Data = ReportDialogRecord{0, kOutputScreen, 1, 9999, {0, 0}};
    SetRecord(Data);
    ReportPrintAborted = false;
}

void TTiskSestavy::ReadData() {
    GetRecord(Data);
    LastReportOutput = Data.output;
    LastReportContent = Data.content;
    report_.SetPageRange(Data.firstPage, Data.lastPage);
}

// Collects the controls, the file name and the condition, in this order, before anything is
// printed. Each cancel returns before Run, so no output has been opened by then.
void TTiskSestavy::HandlePrintCommand(int command) {
    if (command != kPrintReportCommand) return;
    ReadData();
    if (Data.output == kOutputFile) {
        // Emptied on each try, so a name from a cancelled one does not come back. The code page is
        // preset because the dialog has a field for the name only.
        FileName = ReportFileRecord{};
        FileName.codePage = kWin1250;
        auto* names = new TNameOfFileDlg(this);
        if (ExecuteDialog(names, FileName) != kModalOk ||
            FileName.name.View().find_first_not_of(' ') == std::string_view::npos) {
            ClearPrintStarted();
            return;
        }
    }
    // Drops a condition left from before, since RunDataReport tests records against the active one
    // even when "&vše" is chosen.
    DoneCondition(ActiveCondition);
    if (Data.content == 1 && fields_) {
        if (ExecuteDialog(NewConditionBuilder(conditionCaption_, fields_.get(), conditionMode_)) !=
            kModalOk) {
            ClearPrintStarted();
            return;
        }
    }
    Run();
    // Closes whatever the run returned; LastResult keeps how it ended.
    CloseAfterRun();
}

void TTiskSestavy::Run() {
    repaint();
    ReportRunOptions options;
    options.output = Data.output;
    // The field keeps the name padded; Windows drops trailing blanks of a name.
    std::string name = InputToScreen(FileName.name.View());
    // For "A.TXT  " the last character that is no blank is at 4, so the erase starts at 5. With
    // nothing but blanks npos + 1 wraps to 0 and the name becomes empty.
    name.erase(name.find_last_not_of(' ') + 1);
    options.fileName = name;
    options.fileCodePage = FileName.codePage;
    options.dialogName = dialogName_;
    options.preview = ShowTextPreview;
    // Called from within RunDataReport once a printer output is open. The dialog outlives that
    // call, so the lambda may capture this.
    options.modeLabel = [this](std::string_view screenText) {
        Mode->setText(Mode->text() + ScreenToQString(screenText));
    };
    LastResult = RunDataReport(report_, options);
    ReportPrintAborted = LastResult == ReportRunResult::kAborted;
}

void TTiskSestavy::EndProcs() {
    fields_.reset();
    DoneCondition(ActiveCondition);
    // RunDataReport clears the pointer itself; this covers a dialog closed without a run, and
    // leaves a pointer to another report alone.
    if (ReportBeingPrinted == &report_) ReportBeingPrinted = nullptr;
}

// ---------------------------------------------------------------- entries

void RunReportDialog(std::string_view name, CondFieldList fields, TDataReport* report,
                     std::int16_t conditionMode) {
    TTiskSestavy* dialog = nullptr;
    // Covers the construction only: what ExecuteDialog throws goes on to the caller. A null report
    // skips the constructor and ends in the same error box.
    try {
        if (report) dialog = new TTiskSestavy(name, std::move(fields), *report, conditionMode);
    } catch (const std::exception&) {
        dialog = nullptr;
    }
    if (!dialog) {
        ShowErrorBox("Inicializace dialogu před tiskem se nezdařila."_kam);
        return;
    }
    ExecuteDialog(dialog);
}

void PrintReport(std::string_view name, CondFieldList fields, std::unique_ptr<TDataReport> report,
                 std::int16_t conditionMode) {
    try {
        RunReportDialog(name, std::move(fields), report.get(), conditionMode);
    } catch (...) {
        // Releases the report before the exception goes on; on a normal return the end of the
        // parameter does it.
        report.reset();
        throw;
    }
}

}  // namespace kavlen
