/*
 * Works the print dialog through its real controls and checks what comes out: files, port bytes,
 * the preview and the number of records processed. Since the dialogs are modal, a test registers
 * with OnNextModal what to do in the next window before it causes that window to open, and nests
 * the handlers of windows that follow one another. The last two tests skip the dialog and call
 * RunDataReport with reports whose ReadRecord presses a key or a button in the middle of the run.
 */
#include "print/report_print_dialog.h"

#include <unistd.h>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <climits>

#include "base/files/work_folder.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "print/channel/print_cancel_window.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "print/sample_report_fixture.h"
#include "print/text_preview.h"
#include "ui/condition_builder.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/dialogs/dialog_runner.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"

namespace kavlen {
namespace {

using testing::OnNextModal;

// Puts the current directory and the work folder inside the temporary folder of PrintTest, so that
// condition files and previews stay there, and sets directory, work folder and code page back
// afterwards.
class ReportPrintDialogTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        ASSERT_EQ(chdir(tmp_.Path().c_str()), 0);  // the condition files
        savedWorkFolder_ = WorkFolder;
        WorkFolder = "C:\\WORK1";
        ParallelPortsOffered = false;
    }
    void TearDown() override {
        WorkFolder = savedWorkFolder_;
        ScreenCodePage = kWin1250;
        DoneCondition(ActiveCondition);
        // Leaves the temporary folder before the base class tears down, so that the process no
        // longer stands in it.
        ASSERT_EQ(chdir(cwd_), 0);
        PrintTest::TearDown();
    }

    // Waits until the window is active, so that keys and clicks reach it, then casts it. A wrong
    // type is reported by EXPECT, which does not end the test, so callers have to return on null.
    template <class W>
    static W* Active(QWidget* modal) {
        modal->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
        auto* w = qobject_cast<W*>(modal);
        EXPECT_NE(w, nullptr);
        return w;
    }
    // Answers the next output-file dialog with the name, or cancels it.
    // `then` runs before the answer (to wait for the window that follows).
    static void AnswerFileName(std::string name, std::function<void()> then = {}) {
        // The name and the callback are captured by copy, because the handler runs after this
        // function has returned.
        OnNextModal([name, then](QWidget* modal) {
            auto* files = Active<TNameOfFileDlg>(modal);
            if (!files) return;
            if (name.empty()) {
                QTest::mouseClick(files->CancelButton, Qt::LeftButton);
                return;
            }
            files->NazevSoub->ShowText(name);
            // Has to come before the click: accepting the name lets HandlePrintCommand go on to
            // the condition builder, whose handler must be waiting by then.
            if (then) then();
            QTest::mouseClick(files->OKButton, Qt::LeftButton);
        });
    }
    // The click returns only after the print or the cancelled attempt is over, so the checks that
    // follow it see the outcome.
    static void Print(TTiskSestavy* dialog) { QTest::mouseClick(dialog->OKButton, Qt::LeftButton); }

    char cwd_[PATH_MAX] = {};
    std::string savedWorkFolder_;
};

TEST_F(ReportPrintDialogTest, FileOutputIsCp1250AndACancelledFileNameLeavesTheButtonReady) {
    // With the screen at the Kamenicky page, the run has to switch to 1250 for the file and back
    // afterwards; the checks after the dialog cover both.
    ScreenCodePage = kKamenicky;
    SampleReport report(kRows);
    // Shows that the handler got to its end. If no dialog came up, none of the checks inside it
    // would have run.
    bool ran = false;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = Active<TTiskSestavy>(modal);
        if (!dialog) return;
        dialog->Vystup->SetItemIndex(kOutputFile);
        AnswerFileName("");
        Print(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->PrintStarted()) << "nothing printed, the button prints again";
        AnswerFileName("C:\\OUT\\SESTAVA.TXT");
        Print(dialog);
        EXPECT_EQ(dialog->LastResult, ReportRunResult::kDone);
        ran = true;
    });
    RunReportDialog("", nullptr, &report, 0);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ScreenCodePage, kKamenicky);
    EXPECT_EQ(LastReportOutput, kOutputFile);
    EXPECT_EQ(testing::ReadFileBytes(tmp_.File("OUT/SESTAVA.TXT")),
              testing::ReadFileBytes(KAVLEN_TEST_DATA_DIR "/sample_report.txt"));
    EXPECT_EQ(ReportBeingPrinted, nullptr);
}

TEST_F(ReportPrintDialogTest, ScreenOutputIsPreviewedFromTheWorkFolderAndDeleted) {
    SampleReport report(kRows);
    const std::string preview = tmp_.File("WORK1/SESTAVA.LST");
    // No line count can be -1, so a preview that never opens fails the comparison below.
    int shownLines = -1;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = Active<TTiskSestavy>(modal);
        if (!dialog) return;
        OnNextModal([&](QWidget* window) {
            auto* view = qobject_cast<TViewText*>(window);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(QFile::exists(QString::fromStdString(preview)));
            EXPECT_EQ(view->LineLength(), 40);
            EXPECT_EQ(view->windowTitle(), ScreenToQString("Přehled skladu"_win));
            shownLines = view->LineCount();
            // Closing the view lets RunDataReport go on and delete the file, which the check above
            // still found.
            view->reject();
        });
        Print(dialog);
    });
    RunReportDialog("", nullptr, &report, 0);
    EXPECT_EQ(shownLines, 4 * 12);  // four pages of twelve lines
    EXPECT_FALSE(QFile::exists(QString::fromStdString(preview)));
}

TEST_F(ReportPrintDialogTest, PortItemsFollowThePortMaskAndSelectionNeedsFields) {
    SampleReport report(kRows);
    auto enabled = [](TRadioButtons* group) {
        std::string bits;
        for (int i = 0; i < group->Count(); ++i) bits += group->Button(i)->isEnabled() ? '1' : '0';
        return bits;
    };
    // Ports 1 and 3 are active, but count only once ports are offered. Until then bits 2 to 4 are
    // off, and items 0 to 5, read from the left, give "110001".
    ActivePorts = 0b101;
    {
        TTiskSestavy dialog("", nullptr, report, 0);
        EXPECT_EQ(enabled(dialog.Vystup), "110001") << "ports not offered";
        EXPECT_EQ(enabled(dialog.dObsah), "10") << "no fields to select by";
        EXPECT_EQ(dialog.InpStr1->text().trimmed(), QStringLiteral("1"));
        EXPECT_EQ(dialog.InpStr2->text().trimmed(), QStringLiteral("9999"));
    }
    ParallelPortsOffered = true;
    TTiskSestavy dialog("Jiný název"_kam, NewCondField("Skupina", 'S', report.group_), report, 0);
    // 0b101 shifted by two enables items 2 and 4, LPT1 and LPT3, so item 3 is the one left at 0.
    EXPECT_EQ(enabled(dialog.Vystup), "111011");
    EXPECT_EQ(enabled(dialog.dObsah), "11");
    EXPECT_EQ(dialog.NazevSestavy->text(), ScreenToQString("Jiný název"_win));
    EXPECT_EQ(dialog.Sirka->text(), ScreenToQString("Šířka sestavy: 40 znaků"_win));
}

TEST_F(ReportPrintDialogTest, SelectedItemsRunTheConditionBuilder) {
    SampleReport report(kRows);
    bool ran = false;
    OnNextModal([&](QWidget* modal) {
        auto* dialog = Active<TTiskSestavy>(modal);
        if (!dialog) return;
        dialog->dObsah->SetItemIndex(1);
        dialog->Vystup->SetItemIndex(kOutputFile);
        // First the condition is cancelled: nothing printed, the button stays ready.
        AnswerFileName("C:\\VYBER.TXT", [] {
            OnNextModal([](QWidget* window) {
                if (auto* builder = Active<TGenerPodminku>(window)) builder->reject();
            });
        });
        Print(dialog);
        // The builder runs before the output is opened, so cancelling it leaves no file behind.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(tmp_.File("VYBER.TXT"))));
        // An ASSERT, since with the flag still set the next press would do nothing and the
        // handlers below would wait in vain.
        ASSERT_FALSE(dialog->PrintStarted());

        AnswerFileName("C:\\VYBER.TXT", [] {
            OnNextModal([](QWidget* window) {
                auto* b = Active<TGenerPodminku>(window);
                if (!b) return;
                b->ONazvy->setFocus();
                b->ONazvy->setCurrentRow(0);
                // Each Return confirms one step of the builder: field, operator, constant, end of
                // the condition and at last the composed condition.
                QTest::keyClick(b->ONazvy, Qt::Key_Return);
                QTest::keyClick(b->OAriOp, Qt::Key_Return);  // "="
                b->OKonst->selectAll();
                QTest::keyClicks(b->OKonst, QStringLiteral("BBB"));
                QTest::keyClick(b->OKonst, Qt::Key_Return);
                QTest::keyClick(b->OLogOp, Qt::Key_Return);  // "konec"
                QTest::keyClick(b->SlozPodm, Qt::Key_Return);
            });
        });
        Print(dialog);
        EXPECT_EQ(dialog->LastResult, ReportRunResult::kDone);
        ran = true;
    });
    RunReportDialog("Výběr skupin"_kam, NewCondField("Skupina", 'S', report.group_), &report, 42);
    ASSERT_TRUE(ran);
    // Records that the condition refuses are read but not processed, so only the BBB record
    // counts.
    EXPECT_EQ(report.RecordsProcessed, 1);
    const std::string text = testing::ReadFileBytes(tmp_.File("VYBER.TXT"));
    EXPECT_NE(text.find("Soucet BBB      4.00 pocet 1"), std::string::npos);
    EXPECT_EQ(text.find("AAA"), std::string::npos);
    // The mode 42 becomes the extension, filled up to three digits. The file lands in the current
    // directory that SetUp chose.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(tmp_.File("Condit.042"))));
    EXPECT_FALSE(ActiveCondition.terms.has_value()) << "the dialog's end clears the condition";
}

TEST_F(ReportPrintDialogTest, PortOutputOpensItsPort) {
    ParallelPortsOffered = true;
    // Bit 1 stands for LPT2, which is item 3; the run works out the port as 3 - 1 = 2.
    ActivePorts = 0b010;
    SampleReport report(kRows);
    OnNextModal([&](QWidget* modal) {
        auto* dialog = Active<TTiskSestavy>(modal);
        if (!dialog) return;
        dialog->Vystup->SetItemIndex(kOutputLpt2);
        Print(dialog);
        EXPECT_NE(dialog->Mode->text().indexOf(ScreenToQString(" řádkový"_win)), -1);
    });
    RunReportDialog("", nullptr, &report, 0);
    const std::string port = testing::ReadFileBytes(PortFile(2));
    EXPECT_NE(port.find("Celkem"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(PortFile(1))));
}

// On a Windows printer the cancel window's "Zrušit tisk" stops the job.
TEST_F(ReportPrintDialogTest, EveryEscAsksWhetherToStopAndYesStops) {
    // Esc in the progress window at records 2 and 4: "Ne" goes on, "Ano" stops.
    struct EscapingReport : SampleReport {
        using SampleReport::SampleReport;
        // The key arrives while the record is being read, so the run notices it right after that
        // record. The increment comes first, so both comparisons see the new count.
        void ReadRecord() override {
            SampleReport::ReadRecord();
            if (++read == 2 || read == 4) {
                if (TSlideBarDlg* progress = CurrentProgressWindow())
                    QTest::keyClick(progress, Qt::Key_Escape);
            }
        }
        int read = 0;
    };
    InstallDialogServices();  // the real progress window
    boxes_.Answer(kResultNo).Answer(kResultYes);
    EscapingReport report(kRows);
    ReportRunOptions options;
    options.output = kOutputFile;
    options.fileName = "C:\\OUT\\STOP.TXT";
    EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kAborted);
    // Two boxes and not three: after "Ne" the run resets Cancelled, so record 3 asks nothing.
    ASSERT_EQ(boxes_.Boxes().size(), 2u);
    for (const auto& box : boxes_.Boxes()) EXPECT_EQ(box.text, "Přerušit přípravu tisku?"_win);
    EXPECT_EQ(report.read, 4);
    // Records 1 to 3. Record 4 was read, but the run stopped before processing it.
    EXPECT_EQ(report.RecordsProcessed, 3);
    EXPECT_FALSE(PrintOutputOpen());
    EXPECT_EQ(CurrentProgressWindow(), nullptr);
    // The services installed above are global and are emptied again for the tests that follow.
    ProgressWindowCalls = {};
    StatusHintCalls.processMessages = {};
}

TEST_F(ReportPrintDialogTest, CancelWindowStopsAWindowsPrintJob) {
    struct ClickingReport : SampleReport {
        using SampleReport::SampleReport;
        void ReadRecord() override {
            SampleReport::ReadRecord();
            if (++read == 2) {
                // The run does not hand out its cancel window, so it is looked up by type among
                // the top-level widgets.
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* window = qobject_cast<TZrusTisk*>(w); window && window->isVisible()) {
                        seen = window->Uloha->text();
                        // Not blocked by the modal progress window under it.
                        onTop = QApplication::activeModalWidget() == window;
                        QTest::mouseClick(window->ZrusitTisk, Qt::LeftButton);
                    }
                }
            }
        }
        int read = 0;
        QString seen;
        bool onTop = false;
    };
    // A PDF printer takes the Windows job path without needing a real device.
    SelectPdfPrinter(tmp_.File("job.pdf"));
    ClickingReport report(kRows);
    ReportRunOptions options;
    options.output = kOutputPrinter;
    options.dialogName = "Přehled skladu"_kam;
    EXPECT_EQ(RunDataReport(report, options), ReportRunResult::kAborted);
    EXPECT_EQ(report.seen, ScreenToQString("Přehled skladu"_win));
    EXPECT_TRUE(report.onTop);
    EXPECT_EQ(report.read, 2);
    // The press at record 2 is seen before that record is processed, which leaves one.
    EXPECT_EQ(report.RecordsProcessed, 1);
    EXPECT_FALSE(PrintOutputOpen());
    // The window has to be destroyed by the end of the run, not just hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TZrusTisk*>(w), nullptr);
}

}  // namespace
}  // namespace kavlen
