// The month-wide runs that change several files of the month as one, reached
// through the real main window: the recalculation (174), stopped by the fault
// seam at every write of another station's run, killed or its write failing,
// and made to fail; after the next station has opened the month, the month is
// the old one or the recalculated one, byte for byte, its cards agreeing with
// their lines. The year's recalculation (447) stopped the same way while a
// station that had started goes on in a later month: that month, rebuilt
// before anyone opens the earlier one, still follows it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/period_state.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"
#include "main_window_tests/support/period_closing_test_support.h"
#include "period/closing/passing_card_file.h"
#include "platform/host_path.h"
#include "platform/write_faults.h"
#include "shell/main_window.h"
#include "shell/main_window_test_fixture.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/card_line_check.h"
#include "stock/posting/stock_card_file.h"
#include "stock/posting/stock_consistency_check.h"
#include "testing/child_process.h"
#include "ui/dialogs/choice_controls.h"
#include "ui/screen/ui_test_support.h"
#include "windows/period/archive/archive_dialogs.h"
#include "windows/period/closing/annual_recalculation.h"

namespace kavlen {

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
// With args[3] "wait" it says "started" once its window has started and
// runs only on the parent's word.
KAVLEN_TEST_CHILD(RecalculateMonthStopped) {
    testing::PrepareSecondStation();
    UserLetter = args.at(2);  // the same documents as the parent
    MessageBoxScript script;
    script.Answer(kResultYes);  // the parent's start was here before: started again
    THlavni window;
    if (!testing::ShowStarted(window)) return 3;
    ProgramOptionsLow &= ~1;
    if (args.size() > 3 && args[3] == "wait") {
        testing::TellParent("started");
        testing::WaitForParent();
    }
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

// Another station runs the year's recalculation (447) from February,
// handed over "Ne", the fault seam armed at its n-th write ("kill" or
// "fail"; 0: none); it says how many writes the run made.
KAVLEN_TEST_CHILD(RecalculateYearStopped) {
    testing::PrepareSecondStation();
    UserLetter = args.at(2);
    MessageBoxScript script;
    script.Answer(kResultYes);
    THlavni window;
    if (!testing::ShowStarted(window)) return 3;
    ProgramOptionsLow &= ~1;
    testing::OnNextModalOf<TRocniPrepDlg>([](TRocniPrepDlg* d) {
        d->Mesice->SetItemIndex(1);
        if (d->Prevod->isEnabled()) d->Prevod->SetItemIndex(1);
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
    });
    SetWriteFault(std::stoll(args.at(0)),
                  args.at(1) == "kill" ? WriteFault::kKill : WriteFault::kFail);
    window.Dispatch(447);
    testing::TellParent(std::to_string(WritesCounted()));
    testing::ResetAfterMainWindow();
    return 0;
}

// The firm of two warehouses, started once through the main window, with
// its year's folder.
class RunCrashTest : public testing::MainWindowFirmTest {
protected:
    void StartFirm() {
        MainWindowFirmTest::SetUp();
        WriteFirm(2);
        THlavni window;
        Start(window);
        ProgramOptionsLow &= ~1;
        std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    }
};

class MonthRunCrashTest : public RunCrashTest {
protected:
    void SetUp() override {
        StartFirm();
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

// February's cards do not follow its lines, March is built from February:
// the year's recalculation from February changes both.
class YearRunCrashTest : public RunCrashTest {
protected:
    void SetUp() override {
        StartFirm();
        for (const std::string& w : kWarehouses)
            for (const char* mm : {"01", "03"}) CreateStockCardFile(w, mm, "26");
        SetWorkingMonth(2);
        CreateDocumentFile();
        CloseMonthDocumentFile();
        testing::PostTransferAtWrongPrice();
        // February's cards close 50 above their lines: its recalculation
        // lowers every warehouse's closing value.
        for (const std::string& w : kWarehouses) {
            TStockCardFile cards;
            ASSERT_TRUE(cards.InitKeyed(w, "02", "26"));
            cards.LockWhole();
            cards.ReadCard(TextToItemKey("100", ItemKeyType()));
            ASSERT_TRUE(cards.Found) << w;
            cards.Card.balanceValue = cards.Card.balanceValue.ToDouble() + 50;
            cards.Store(&cards.Card, true);
            cards.UnlockWhole();
            cards.Done();
        }
        SetWorkingMonth(3);
        CreateDocumentFile();
        CloseMonthDocumentFile();
        CloseCardFile();
        testing::ResetAfterMainWindow();
    }
    // February's and March's files.
    static std::map<std::string, std::string> Snapshot() {
        std::map<std::string, std::string> bytes;
        for (int month : {2, 3}) {
            std::vector<std::string> files{
                DocumentFileName(IntToStrZero(month, 2), WorkingPeriod.YearText2, UserLetter)};
            for (const std::string& w : kWarehouses)
                files.push_back(CardFileNameOf(w, month, WorkingPeriod.Year2));
            for (const std::string& f : files) bytes[f] = testing::ReadFileBytes(HostPath(f));
        }
        return bytes;
    }
    // A station that has started meanwhile recalculates March (174).
    static void RecalculateMarch(testing::ChildProcess& station, const std::string& at) {
        station.WriteLine("go");
        EXPECT_NE(station.ReadLine(), "") << at;
        for (std::string box = station.ReadLine(5000); !box.empty(); box = station.ReadLine(5000))
            ADD_FAILURE() << at << ": " << box;
        EXPECT_EQ(station.Wait(), 0) << at;
    }
    // February opened (which puts back what a dead run left of it), then
    // March's openings tested against February's closings as the menu's
    // test does it: the boxes it showed.
    static std::vector<std::string> OpeningTest() {
        if (auto february = TDocumentFile::InitNoIndex("02")) february->Done();
        MessageBoxScript script;
        for (const std::string& w : kWarehouses) {
            TStockCardFile cards;
            EXPECT_TRUE(cards.Init(w, "03", WorkingPeriod.YearText2)) << w;
            ConsistencyTest(&cards, w, 3, WorkingPeriod.Year2, false);
            cards.Done();
        }
        std::vector<std::string> boxes;
        for (const auto& box : script.Boxes()) boxes.push_back(box.text);
        return boxes;
    }
};

// The year's recalculation from February killed (or its write failing) at
// every write, while a station that started before goes on in March and
// recalculates it before anyone opens February: February then opens as the
// run left it put back, and March still follows it. The months end as
// before the run or as after it, never a mixture.
TEST_F(YearRunCrashTest, ALaterMonthRecalculatedAfterAStoppedYearRunFollowsTheEarlierOne) {
    const testing::SavedDrives saved(std::filesystem::path(File("FIRMA")).parent_path());
    const auto march = [] {
        return std::make_unique<testing::ChildProcess>(
            "RecalculateMonthStopped", std::vector<std::string>{"0", "count", UserLetter, "wait"});
    };
    // The test sees a March that does not follow February.
    ASSERT_EQ(OpeningTest().size(), 2u);
    std::unique_ptr<testing::ChildProcess> station = march();
    ASSERT_EQ(station->ReadLine(), "started");
    RecalculateMarch(*station, "before");
    EXPECT_EQ(OpeningTest(), std::vector<std::string>{});
    const std::map<std::string, std::string> before = Snapshot();
    int writes = -1;
    {
        testing::ChildProcess year("RecalculateYearStopped", {"0", "count", UserLetter});
        writes = std::stoi(year.ReadLine());
        ASSERT_EQ(year.Wait(), 0);
    }
    EXPECT_EQ(OpeningTest(), std::vector<std::string>{});
    const std::map<std::string, std::string> after = Snapshot();
    ASSERT_NE(before, after);
    ASSERT_GT(writes, 4);
    for (const std::string kind : {"kill", "fail"})
        for (int n = 1; n <= writes; ++n) {
            const std::string at = kind + " " + std::to_string(n);
            saved.Restore();
            station = march();
            ASSERT_EQ(station->ReadLine(), "started") << at;
            {
                testing::ChildProcess year("RecalculateYearStopped",
                                           {std::to_string(n), kind, UserLetter});
                year.ReadLine();
                const int code = year.Wait();
                if (kind == "kill") {
                    EXPECT_EQ(code, 128 + 9) << at;
                }
            }
            RecalculateMarch(*station, at);
            EXPECT_EQ(OpeningTest(), std::vector<std::string>{}) << at;
            const std::map<std::string, std::string> left = Snapshot();
            EXPECT_TRUE(left == before || left == after) << at;
            if (HasFailure()) return;
        }
}

// The year's recalculation from February killed at every write while this
// station runs: opening a month from the menu (March, where it works) puts
// back what the dead run left of any month of the year, as a start does,
// though no one has opened February: each month is as before the run or as
// after it.
TEST_F(YearRunCrashTest, OpeningAMonthFromTheMenuPutsBackTheMonthsADeadYearRunLeft) {
    const testing::SavedDrives saved(std::filesystem::path(File("FIRMA")).parent_path());
    const std::map<std::string, std::string> before = Snapshot();
    int writes = -1;
    {
        testing::ChildProcess year("RecalculateYearStopped", {"0", "count", UserLetter});
        writes = std::stoi(year.ReadLine());
        ASSERT_EQ(year.Wait(), 0);
    }
    const std::map<std::string, std::string> after = Snapshot();
    ASSERT_NE(before, after);
    for (int n = 1; n <= writes; ++n) {
        const std::string at = "kill " + std::to_string(n);
        saved.Restore();
        {
            THlavni window;
            Start(window);
            testing::ChildProcess year("RecalculateYearStopped",
                                       {std::to_string(n), "kill", UserLetter});
            year.ReadLine();
            EXPECT_EQ(year.Wait(), 128 + 9) << at;
            window.Dispatch(259 + 3);
            EXPECT_EQ(WorkingPeriod.Month, 3) << at;
            // Each month whole, old or new; the run may have died between them.
            const std::map<std::string, std::string> left = Snapshot();
            for (const char* month : {".M02", ".M03"}) {
                bool old = true, recalculated = true;
                for (const auto& [file, bytes] : left)
                    if (file.ends_with(month)) {
                        old = old && bytes == before.at(file);
                        recalculated = recalculated && bytes == after.at(file);
                    }
                EXPECT_TRUE(old || recalculated) << at << month;
            }
        }
        testing::ResetAfterMainWindow();
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace kavlen
