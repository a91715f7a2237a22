// The month-wide runs that change several files of the month as one, reached
// through the real main window: the recalculation (174), stopped by the fault
// seam at every write of another station's run, killed or its write failing,
// and made to fail; after the next station has opened the month, the month is
// the old one or the recalculated one, byte for byte, its cards agreeing with
// their lines.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>
#include <filesystem>
#include <map>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/data_file_names.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "main_window_tests/period_closing/period_repair_test_support.h"
#include "period/closing/passing_card_file.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/stock_card_file.h"
#include "testing/child_process.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/archive/archive_dialogs.h"

namespace kavlen {

namespace testing {

void AnswerArchives(int count) {
    if (count == 0) return;
    OnNextModalOf<TDialogArc>([count](TDialogArc* d) {
        AnswerArchives(count - 1);
        for (QAbstractButton* b : d->Drives()->buttons())
            if (b->text().startsWith(QStringLiteral("C:"))) b->setChecked(true);
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("OK")) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "OK";
    });
}

}  // namespace testing

namespace {

const std::vector<std::string> kWarehouses{"01/001", "01/002"};

// The files of the month that the recalculation changes.
std::vector<std::string> MonthFiles() {
    std::vector<std::string> files{
        DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)};
    for (const std::string& w : kWarehouses)
        files.push_back(CardFileNameOf(w, WorkingPeriod.Month, WorkingPeriod.Year2));
    return files;
}

std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> bytes;
    for (const std::string& f : MonthFiles())
        bytes[f] = std::filesystem::is_directory(HostPath(f)) ? "<folder>"
                                                              : testing::ReadFileBytes(HostPath(f));
    return bytes;
}

// Every warehouse's cards against the month's lines: each line in its
// card's chain once, each card the replay of its lines. Opening the month's
// documents first puts back what a dead station left.
std::vector<std::string> CardsAgainstLines() {
    std::vector<std::string> all;
    OpenDocumentFile(WorkingPeriod.MonthText);
    for (const std::string& w : kWarehouses) {
        auto cards = NewKeyedCardFileObject(w);
        for (const std::string& d : CardLineDifferences(*cards, *DocumentFile))
            all.push_back(w + ": " + d);
        cards->Done();
    }
    CloseMonthDocumentFile();
    return all;
}

// Another station recalculates the month (174) through its own main window,
// the fault seam armed at its n-th write ("kill" or "fail"; 0: none); it
// says how many writes the run made and the boxes it showed.
KAVLEN_TEST_CHILD(RecalculateMonthStopped) {
    testing::PrepareSecondStation();
    UserLetter = args.at(2);  // the same documents as the parent
    MessageBoxScript script;
    script.Answer(kResultYes);  // the parent's start was here before: started again
    THlavni window;
    if (!testing::ShowStarted(window)) return 3;
    ProgramOptionsLow &= ~1;
    const std::size_t shown = script.Boxes().size();
    testing::AnswerArchives(2);
    SetWriteFault(std::stoll(args.at(0)),
                  args.at(1) == "kill" ? WriteFault::kKill : WriteFault::kFail);
    window.Dispatch(174);
    testing::TellParent(std::to_string(WritesCounted()));
    for (std::size_t i = shown; i < script.Boxes().size(); ++i)
        testing::TellParent(script.Boxes()[i].text);
    testing::ResetAfterMainWindow();
    return 0;
}

class MonthRunCrashTest : public testing::MainWindowFirmTest {
protected:
    void SetUp() override {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
        THlavni window;
        Start(window);
        ProgramOptionsLow &= ~1;
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
        CreateDocumentFile();
        CloseMonthDocumentFile();
        testing::PostTransferAtWrongPrice();
        CloseCardFile();
        testing::ResetAfterMainWindow();
    }
    // A station's run; its first line (the writes) and exit code.
    std::int64_t Run(std::int64_t n, const std::string& kind, int* code = nullptr) {
        testing::ChildProcess station("RecalculateMonthStopped",
                                      {std::to_string(n), kind, UserLetter});
        const std::string said = station.ReadLine();
        if (n == 0)
            for (std::string box = station.ReadLine(5000); !box.empty();
                 box = station.ReadLine(5000))
                boxes.push_back(box);
        const int exit = station.Wait();
        if (code) *code = exit;
        return said.empty() ? -1 : std::stoll(said);
    }
    // Names the files that differ.
    static std::string Changed(const std::map<std::string, std::string>& a,
                               const std::map<std::string, std::string>& b) {
        std::string names;
        for (const auto& [name, bytes] : a)
            if (b.count(name) == 0 || b.at(name) != bytes) names += name + " ";
        return names;
    }
    std::vector<std::string> boxes;  // what an uninterrupted run showed
};

// Each write of another station's 174 killed, then failing, in turn: the
// next station finds the month as it was or as an uninterrupted run leaves
// it, never a mixture, and its own 174 (tried after every fourth kill) then
// ends as the uninterrupted one.
TEST_F(MonthRunCrashTest, ARecalculationStoppedAtAnyWriteLeavesTheOldMonthOrTheNewOne) {
    ASSERT_TRUE(CardsAgainstLines().empty());
    const std::map<std::string, std::string> before = Snapshot();
    const testing::SavedDrives saved(std::filesystem::path(File("FIRMA")).parent_path());
    int code = -1;
    const std::int64_t writes = Run(0, "count", &code);
    ASSERT_EQ(code, 0);
    const std::map<std::string, std::string> after = Snapshot();
    ASSERT_NE(Changed(after, before), "");  // the transfer's price is set right
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_TRUE(CardsAgainstLines().empty());
    ASSERT_GT(writes, 4);
    for (const std::string kind : {"kill", "fail"})
        for (std::int64_t n = 1; n <= writes; ++n) {
            const std::string at = kind + " " + std::to_string(n);
            saved.Restore();
            Run(n, kind, &code);
            if (kind == "kill") {
                EXPECT_EQ(code, 128 + 9) << at;
            }
            EXPECT_EQ(CardsAgainstLines(), std::vector<std::string>{}) << at;
            const std::map<std::string, std::string> left = Snapshot();
            EXPECT_TRUE(left == before || left == after)
                << at << ": " << Changed(left, before) << "/ " << Changed(left, after);
            if (kind == "kill" && (n % 4 == 1 || n == writes)) {
                Run(0, "count", &code);
                EXPECT_EQ(code, 0) << at;
                EXPECT_EQ(Changed(Snapshot(), after), "") << at;
            }
        }
}

// 174 with the second warehouse's card file unusable. A folder in its place
// cannot be saved: the run says it failed before it writes anything. A
// damaged file ends the program when the run reaches it (the card file's
// rule), after the first warehouse was rebuilt: the next opening of the
// month puts the documents and that warehouse back. No archive follows either.
TEST_F(MonthRunCrashTest, AFailedRecalculationLeavesTheMonthAsItWas) {
    const std::string broken =
        HostPath(CardFileNameOf("01/002", WorkingPeriod.Month, WorkingPeriod.Year2));
    for (const bool damaged : {false, true}) {
        std::filesystem::remove_all(broken);
        if (damaged)
            testing::WriteFileBytes(broken, "poskozeny soubor");
        else
            std::filesystem::create_directory(broken);
        const std::map<std::string, std::string> before = Snapshot();
        {
            THlavni window;
            Start(window);
            MessageBoxScript script;
            if (damaged) {
                EXPECT_ANY_THROW(window.Dispatch(174));
            } else {
                window.Dispatch(174);
                ASSERT_EQ(script.Boxes().size(), 1u);
                EXPECT_EQ(script.Boxes()[0].text,
                          "Přepočítání se nezdařilo, měsíc zůstal beze změny.\r"_win.str() +
                              CardFileNameOf("01/002", WorkingPeriod.Month, WorkingPeriod.Year2));
            }
            CloseCardFile();
            CloseMonthDocumentFile();
        }
        testing::ResetAfterMainWindow();
        OpenDocumentFile(WorkingPeriod.MonthText);
        CloseMonthDocumentFile();
        EXPECT_EQ(Changed(Snapshot(), before), "") << damaged;
    }
}

}  // namespace
}  // namespace kavlen
