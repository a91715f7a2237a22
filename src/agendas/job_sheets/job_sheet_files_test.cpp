/*
 * Tests the job-sheet file and its chains on real files in the working year's data directory. Most
 * cases add sheets or lines, then read them back through a new chain or as text from ReadBack, so
 * that the stored links are checked and not just the lists in memory. The carry-over cases set the
 * working period before the first open, since creating the file is what triggers the copying. Two
 * cases start child processes as other stations and keep them in step by messages: one holds the
 * network semaphore, the others append to the same lines file at once.
 */
#include "agendas/job_sheets/job_sheet_files.h"
#include "agendas/job_sheets/job_sheet_test_support.h"
#include "agendas/job_sheets/job_sheet_total.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_lists.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/vat_rates.h"
#include "core/program/working_period.h"
#include "platform/file_variable.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::ChildProcess;

using testing::AddSheet;
using testing::Hex;
using testing::Part;

std::vector<std::string> ReadBack(int year) {
    return testing::ReadJobSheets(year);
}

class JobSheetFilesTest : public testing::DocumentTest {};

TEST_F(JobSheetFilesTest, RecordsAndChainsAsTheFilesHoldThem) {
    TJobSheetFile file(26);
    JobSheetRecord fresh{};
    file.InitRecord(&fresh);
    EXPECT_EQ(fresh.number.View(), "         1");
    EXPECT_EQ(static_cast<int>(fresh.flags), int{kJobSheetActive});
    EXPECT_EQ(static_cast<int>(fresh.partsHead), kNoLine);
    EXPECT_EQ(static_cast<int>(fresh.descriptionHead), kNoLine);
    EXPECT_EQ(static_cast<int>(fresh.accepted), TodayNum());

    AddSheet(file, 1, kJobSheetActive, {"A1", "A2"}, {"Brzdy", "Olej"});
    const JobSheetRecord second = AddSheet(file, 2, kJobSheetActive | kJobSheetInvoiced, {"B1"});
    file.Done();

    // The first sheet used records 0 and 1 for its parts and 2 and 3 for its description, so the
    // next free one is 4.
    EXPECT_EQ(static_cast<int>(second.partsHead), 4)
        << "its line was appended behind the first sheet's";
    // The last three numbers of a sheet line are the flags, the parts head and the description
    // head: sheet 2 has flags 5 (active 1 and invoiced 4), parts from record 4 and no description.
    // Entries of a chain begin with their record number.
    const std::vector<std::string> expected = {
        "lines 5",
        "sheet _________1 12 1 0 2",
        "parts _________1 0:1001:" + Hex("A1") + ":1.00:2 1:1001:" + Hex("A2") + ":1.00:2",
        "desc _________1 2:" + Hex("Brzdy") + " 3:" + Hex("Olej"),
        "sheet _________2 12 5 4 -1",
        "parts _________2 4:1001:" + Hex("B1") + ":1.00:2",
        "desc _________2",
    };
    EXPECT_EQ(ReadBack(26), expected);

    // A head beyond the end of the lines file gives an empty chain.
    JobSheetChain beyond(26, 99);
    EXPECT_EQ(beyond.Count(), 0);
    EXPECT_EQ(beyond.Head(), kNoLine);
}

TEST_F(JobSheetFilesTest, DescriptionWrittenBackReusesItsRecords) {
    JobSheetChain chain(26, kNoLine);
    chain.WriteDescription({"a"});
    EXPECT_EQ(chain.Head(), 0) << "the first line appended to an empty chain is its head";
    EXPECT_EQ(static_cast<int>(chain.Read(0).next), kNoLine);

    // Record 0 is reused for the first text and the other four are appended as 1 to 4.
    chain.WriteDescription({"1", "2", "3", "4", "5"});
    EXPECT_EQ(chain.Lines(), (std::vector<std::int32_t>{0, 1, 2, 3, 4}));
    chain.WriteDescription({"x", "y", "z"});
    EXPECT_EQ(chain.Lines(), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(chain.File().FileSize(), 5) << "records 3 and 4 stay unreferenced";

    // A second chain built from the head alone follows the links in the file, so it shows that
    // record 2 was really written as the end.
    JobSheetChain again(26, chain.Head());
    EXPECT_EQ(again.DescriptionTexts(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(static_cast<int>(again.Read(2).next), kNoLine);

    // This empties the list of this object and writes nothing. The older object still holds
    // records 0 to 2, so its next write reuses record 0.
    again.WriteDescription({});
    EXPECT_EQ(again.Head(), kNoLine);

    // A long text is cut to 78 characters.
    chain.WriteDescription({std::string(90, 'q')});
    EXPECT_EQ(JobSheetChain(26, chain.Head()).DescriptionTexts().at(0), std::string(78, 'q'));
}

TEST_F(JobSheetFilesTest, TheDescriptionIsStoredInTheInputCodePageWhoeverWritesIt) {
    JobSheetRecord sheet{};
    sheet.descriptionHead = kNoLine;
    // The sheet need not be in the file: opening its lines takes just the head from the record
    // passed in.
    OpenJobSheetLines(26, sheet, kRepairDescription);
    JobSheetLines->FromStrings({"Výměna čepů řízení"_win.str(), "olej"});
    // Taken before CloseJobSheetLines, which destroys the object that knows the head.
    const std::int32_t head = JobSheetLines->Head();
    EXPECT_EQ(JobSheetLines->DescriptionToStrings(),
              (std::vector<std::string>{"Výměna čepů řízení"_win.str(), "olej"}));
    CloseJobSheetLines();
    // JobSheetChain does not convert texts, so this shows the stored bytes, while
    // DescriptionToStrings above has turned them back for the screen.
    EXPECT_EQ(JobSheetChain(26, head).DescriptionTexts(),
              (std::vector<std::string>{"Výměna čepů řízení"_kam.str(), "olej"}));
}

TEST_F(JobSheetFilesTest, UnlinkingALineKeepsTheRestOfTheChain) {
    JobSheetChain chain(26, kNoLine);
    for (const char* item : {"P1", "P2", "P3"}) chain.Append(Part(item, 2));
    // Record 0 now points to record 2. The second call moves only the head, to record 2, so the
    // walk from there finds P3 alone.
    chain.Unlink(1);
    chain.Unlink(0);
    JobSheetChain again(26, chain.Head());
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Read(0).item.View(), "P3");
}

TEST_F(JobSheetFilesTest, TotalIsTheDocumentTotalOfThePartsAndWork) {
    JobSheetChain parts(26, kNoLine);
    EXPECT_EQ(JobSheetTotal(parts), 0.0);
    parts.Append(Part("P1", 2, 4));  // 2 × 100 at the basic rate
    JobSheetLine text = ZeroLine();
    SetDescriptionText(text, "popis");
    parts.Append(text);  // not a part: no price
    // The period is month times 100 plus the two-digit year: April 2026 gives 426.
    const double rate = VatRateForPeriod(4, WorkingPeriod.Month * 100 + WorkingPeriod.Year2);
    ASSERT_GT(rate, 0);
    // At a rate of 20, for example, this expects 200 × 1.2 = 240; the half unit of tolerance
    // leaves room for rounding.
    EXPECT_NEAR(JobSheetTotal(parts), 200 * (1 + rate / 100), 0.5);
}

TEST_F(JobSheetFilesTest, JanuaryCarriesOpenSheetsWithLinesAndTheirDescription) {
    {
        // Sheets 1 and 5 qualify. Sheet 2 is invoiced, sheet 3 has a description but no parts, and
        // sheet 4 is not active.
        TJobSheetFile old(26);
        AddSheet(old, 1, kJobSheetActive, {"A1", "A2"}, {"Výměna oleje", "Brzdy"});
        AddSheet(old, 2, kJobSheetActive | kJobSheetInvoiced, {"B1"});
        AddSheet(old, 3, kJobSheetActive, {}, {"Jen popis"});
        AddSheet(old, 4, 0, {"D1"});
        AddSheet(old, 5, kJobSheetActive | kJobSheetLocked, {"E1"});
    }
    // A first open in February carries nothing.
    testing::SetPeriod(2, 2027);
    {
        TJobSheetFile feb(27);
        EXPECT_EQ(feb.TotalRecords(), 0);
    }
    // The February file must go, because the carry-over runs only when the file is created.
    // Without the lines file, record numbers start again from 0.
    std::filesystem::remove(HostPath(JobSheetFileName(27)));
    std::filesystem::remove(HostPath(JobSheetLineFileName(27)));

    testing::SetPeriod(1, 2027);
    {
        TJobSheetFile jan(27);
        EXPECT_EQ(jan.TotalRecords(), 2);
    }
    const auto lines = ReadBack(27);
    // The copies are numbered afresh: the line of sheet 5 was record 7 in the old year and is
    // record 4 here. Its flags 3 are active and locked, carried as they were.
    const std::vector<std::string> expected = {
        "lines 5",
        "sheet _________1 12 1 0 2",
        "parts _________1 0:1001:" + Hex("A1") + ":1.00:2 1:1001:" + Hex("A2") + ":1.00:2",
        "desc _________1 2:" + Hex("Výměna oleje") + " 3:" + Hex("Brzdy"),
        "sheet _________5 12 3 4 -1",
        "parts _________5 4:1001:" + Hex("E1") + ":1.00:2",
        "desc _________5",
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(JobSheetFilesTest, AFileOfAnotherRecordLengthEndsTheProgram) {
    {
        TIndexedFile other;
        std::uint8_t header[100]{};
        // A well-formed indexed file whose records are 100 bytes long, so that opening succeeds
        // and the length check is what fails.
        other.RewriteSE(JobSheetFileName(26), 100, 20, header);
        other.CloseIS();
    }
    MessageBoxScript script;
    EXPECT_THROW(TJobSheetFile file(26), ProgramEnded);
    ASSERT_EQ(script.Boxes().size(), 1u);
    // Only the part of the word before its accented letter is searched for, so the code page of
    // the message does not matter.
    EXPECT_NE(script.Boxes()[0].text.find("chybn"), std::string::npos) << script.Boxes()[0].text;
    TJobSheetFile reading(26, TJobSheetFile::ForReading{});
    EXPECT_FALSE(reading.OK()) << "the carry-over only skips such a file";
}

TEST_F(JobSheetFilesTest, YearZeroHasNothingToCarry) {
    testing::SetPeriod(1, 2000);
    std::filesystem::create_directories(HostPath(WorkingPeriod.YearDataDir));
    // The month is January, so the carry-over is called, but it returns before it would look for a
    // year -1.
    TJobSheetFile file(0);
    EXPECT_TRUE(file.OK());
    EXPECT_EQ(file.TotalRecords(), 0);
}

KAVLEN_TEST_CHILD(JobSheetStationPresent) {
    testing::SetUpStation();
    FileVar semaphore;
    testing::HoldSemaphore(semaphore);
    // Sent once the semaphore is held, so the parent cannot try the reorganisation too early. The
    // semaphore stays held until the parent answers.
    testing::TellParent("ready");
    testing::WaitForParent();
    return 0;
}

TEST_F(JobSheetFilesTest, ReorganisationDropsDeletedSheetsAndNeedsTheStationAlone) {
    {
        TJobSheetFile file(26);
        // Added out of key order as 3, 1, 2; the rebuilt file lists 1 before 3. Sheet 1 stays
        // although invoiced, since only the active flag decides.
        AddSheet(file, 3, kJobSheetActive, {"C1"});
        AddSheet(file, 1, kJobSheetActive | kJobSheetInvoiced, {"A1"});
        AddSheet(file, 2, 0, {"B1"});
    }
    const auto before = ReadBack(26);
    {
        ChildProcess other("JobSheetStationPresent");
        ASSERT_EQ(other.ReadLine(), "ready");
        MessageBoxScript script;
        ReorganizeJobSheets();
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_NE(script.Boxes()[0].text.find("nejsem v s"), std::string::npos);
        other.WriteLine("end");
        EXPECT_EQ(other.Wait(), 0);
    }
    // The refused run must leave both sheets and lines as they were.
    EXPECT_EQ(ReadBack(26), before);

    ReorganizeJobSheets();
    std::vector<std::string> sheets;
    // Sixteen characters cover the word, a blank and the ten-character number.
    for (const auto& line : ReadBack(26))
        if (line.rfind("sheet", 0) == 0) sheets.push_back(line.substr(0, 16));
    EXPECT_EQ(sheets, (std::vector<std::string>{"sheet _________1", "sheet _________3"}));
}

// A station appending `count` lines to a chain of its own once the parent says go.
KAVLEN_TEST_CHILD(JobSheetLineAppender) {
    testing::SetUpStation();
    const int count = std::stoi(args.at(0));
    // Opened before reporting ready, so that after the go signal little but appending is left to
    // do.
    JobSheetChain chain(26, kNoLine);
    testing::TellParent("ready");
    testing::WaitForParent();
    // The quantities run from 1 up to the count, which lets the parent check the order of the
    // chain as well as its length.
    for (int n = 0; n < count; ++n) chain.Append(Part(args.at(1).c_str(), n + 1));
    testing::TellParent(std::to_string(chain.Head()));
    return 0;
}

TEST_F(JobSheetFilesTest, TwoStationsAppendingAtOnceShareNoRecord) {
    { TJobSheetLineFile create(26); }
    ChildProcess a("JobSheetLineAppender", {"500", "A"});
    ChildProcess b("JobSheetLineAppender", {"500", "B"});
    ASSERT_EQ(a.ReadLine(), "ready");
    ASSERT_EQ(b.ReadLine(), "ready");
    // Both children are ready by now, so their appends can overlap and compete for the lock.
    a.WriteLine("go");
    b.WriteLine("go");
    const std::string headA = a.ReadLine();
    const std::string headB = b.ReadLine();
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    ASSERT_FALSE(headA.empty());
    ASSERT_FALSE(headB.empty());

    std::set<std::int32_t> used;
    for (const auto& [head, item] : {std::pair{headA, "A"}, std::pair{headB, "B"}}) {
        JobSheetChain chain(26, std::stoi(head));
        ASSERT_EQ(chain.Count(), 500) << item;
        for (std::int32_t k = 0; k < chain.Count(); ++k) {
            const JobSheetLine line = chain.Read(k);
            EXPECT_EQ(line.item.View(), item);
            // A line overwritten by the other station, or linked in the wrong place, would show a
            // wrong item or quantity.
            EXPECT_EQ(static_cast<double>(line.quantity), k + 1);
        }
        used.insert(chain.Lines().begin(), chain.Lines().end());
    }
    // Two chains of 500 give 1000 different numbers only if no record belongs to both; the file
    // size then shows that no extra record was written.
    EXPECT_EQ(used.size(), 1000u);
    EXPECT_EQ(TJobSheetLineFile(26).FileSize(), 1000);
}

}  // namespace
}  // namespace kavlen
