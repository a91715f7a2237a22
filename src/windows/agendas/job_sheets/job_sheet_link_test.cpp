// The job sheet a stock document is made from, between real stations: the
// statuses of the link, the customer's pick list, and the edit mark of a
// station that holds the sheet, released or killed.

#include "windows/agendas/job_sheets/job_sheet_link.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "agendas/job_sheets/job_sheet_lists.h"
#include "agendas/job_sheets/job_sheet_test_support.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "platform/file_variable.h"
#include "stock/documents/document_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::AddSheet;
using testing::ChildProcess;

class JobSheetLinkTest : public testing::DocumentTest {};

// Reads the stored record, so the flags checked are those in the file and not a link's copy in
// memory. 26 is the year the tests write their sheets to.
JobSheetRecord ReadSheet(int number) {
    return testing::StoredSheet(26, number);
}

// A station that takes sheet args[0] for customer 12 and holds it until told.
KAVLEN_TEST_CHILD(JobSheetHolder) {
    testing::SetUpStation();
    FileVar semaphore;
    // The variable lives to the end of the function, so the semaphore stays held while the parent
    // runs its checks.
    testing::HoldSemaphore(semaphore);
    TJobSheetLink link(std::stoi(args.at(0)), 12);
    // Sent only after the constructor has finished, so the parent cannot look at the sheet before
    // the mark is set.
    testing::TellParent(std::to_string(link.Status));
    testing::WaitForParent();
    // Reached only when the parent gives the word; a killed child never gets here and leaves its
    // mark in the file.
    link.Release();
    return 0;
}

// One child holds sheet 1 throughout, while this process tries the other sheets and then kills it.
// The steps depend on each other: the later checks need the child's mark still in place.
TEST_F(JobSheetLinkTest, StatusesBetweenStationsAndTheMarkOfAKilledOne) {
    {
        TJobSheetFile file(26);
        AddSheet(file, 1, kJobSheetActive, {"A1", "A2"});
        AddSheet(file, 2, kJobSheetActive | kJobSheetInvoiced, {"B1"});
        AddSheet(file, 3, kJobSheetActive, {});
        AddSheet(file, 5, 0, {"E1"});
        JobSheetRecord other = AddSheet(file, 4, kJobSheetActive, {"D1"});
        // The sheet is added like the others and then rewritten for customer 13, with the whole
        // file locked around the write.
        other.customer = 13;
        file.LockWhole();
        file.InsertOrUpdate(&other);
        file.UnlockWhole();
    }
    {
        // Only the open sheet with lines of the customer is offered.
        TLookupZak lookup(12);
        // Of five sheets only number 1 qualifies: 2 is invoiced, 3 has no lines, 4 belongs to
        // customer 13 and 5 is not active.
        ASSERT_EQ(lookup.Count(), 1);
        // Fourteen characters cover the blank, the ten digits and the three blanks, and stop short
        // of the date.
        EXPECT_EQ(lookup.LineAt(0).substr(0, 14), " 0000000001   ");
        EXPECT_FALSE(lookup.MustExist) << "a number typed by hand is taken";
    }

    ChildProcess a("JobSheetHolder", {"1"});
    // "0" is kLinkUsable. Waiting for this line also guarantees that the child holds the sheet
    // before the next check.
    ASSERT_EQ(a.ReadLine(), "0");
    EXPECT_TRUE(ReadSheet(1).flags & kJobSheetLocked);

    struct Case {
        int number;
        int status;
        const char* message;
    };
    // Sheet 5 exists but is not active and gives the same answer as 9, which was never added.
    for (const Case& c : {Case{1, kLinkHeld, " zabrán jinou stanicí !"},
                          Case{2, kLinkInvoiced, " je již vyfakturován !"},
                          Case{4, kLinkOtherCustomer, "je vystaven pro jiného zákazníka !"},
                          Case{5, kLinkNotFound, "ZakáZkový list nenalezen !"},
                          Case{9, kLinkNotFound, "ZakáZkový list nenalezen !"}}) {
        // Must exist before the link, whose constructor already shows the box.
        MessageBoxScript script;
        TJobSheetLink link(c.number, 12);
        EXPECT_EQ(link.Status, c.status) << c.number;
        ASSERT_EQ(script.Boxes().size(), 1u) << c.number;
        EXPECT_NE(script.Boxes()[0].text.find(Utf8ToCodePage(ScreenCodePage, c.message)),
                  std::string::npos)
            << script.Boxes()[0].text;
        link.Release();
        // Sheets 2 and 4 were marked by the refused link and must be unmarked again, while 1 must
        // keep the child's mark. The stored flags of 5 and 9 are not checked.
        if (c.number != 9 && c.number != 5)
            EXPECT_EQ(static_cast<int>(ReadSheet(c.number).flags & kJobSheetLocked),
                      static_cast<int>(c.number == 1 ? kJobSheetLocked : 0))
                << "a refused link leaves the sheet as it found it: " << c.number;
    }
    {
        // A sheet without lines opens by its number.
        MessageBoxScript script;
        TJobSheetLink link(3, 12);
        EXPECT_EQ(link.Status, kLinkUsable);
        EXPECT_TRUE(link.Items().empty());
        EXPECT_TRUE(ReadSheet(3).flags & kJobSheetLocked);
        // Nothing is stored yet; the flag reaches the file with the Release that follows.
        link.MarkInvoiced();
        link.Release();
        EXPECT_TRUE(script.Boxes().empty());
        EXPECT_EQ(static_cast<int>(ReadSheet(3).flags),
                  static_cast<int>(kJobSheetActive | kJobSheetInvoiced))
            << "invoiced and unlocked";
    }

    // The list loaded beside a running station keeps its mark ...
    { TZakazListy list(26); }
    EXPECT_TRUE(ReadSheet(1).flags & kJobSheetLocked);
    // ... a killed station's mark stays until a station alone loads the list.
    ASSERT_EQ(kill(a.Pid(), SIGKILL), 0);
    // 128 + 9 = 137 shows that the signal ended the child, so its Release did not run.
    EXPECT_EQ(a.Wait(), 128 + SIGKILL);
    EXPECT_TRUE(ReadSheet(1).flags & kJobSheetLocked);
    { TZakazListy list(26); }
    // No other station runs now, so loading the list has removed the leftover mark and only the
    // active flag remains.
    EXPECT_EQ(static_cast<int>(ReadSheet(1).flags), static_cast<int>(kJobSheetActive));
}

TEST_F(JobSheetLinkTest, ListProposesTheNextNumberAndClearsTheInvoicedMark) {
    {
        TZakazListy empty(26);
        JobSheetRecord r{};
        empty.SetNew(&r);
        // An empty file proposes 1, right-aligned in ten characters as the keys are stored.
        EXPECT_EQ(r.number.View(), "         1");
    }
    {
        TJobSheetFile file(26);
        AddSheet(file, 7, kJobSheetActive | kJobSheetInvoiced, {"A1"});
        AddSheet(file, 12, kJobSheetActive, {});
    }
    TZakazListy list(26);
    JobSheetRecord r{};
    list.SetNew(&r);
    // The proposal follows the highest number, 12 + 1, and not the count of two sheets.
    EXPECT_EQ(r.number.View(), "        13");
    std::string line;
    list.GetText(0, line);
    // The row starts with the invoiced sign \x05 and a blank, then the ten-character number of
    // sheet 7, the lowest key.
    EXPECT_EQ(line.substr(0, 12), "\x05          7");
    // Must change both the row shown and the stored record; the checks below look at each.
    list.ClearInvoicedAt(0);
    list.GetText(0, line);
    EXPECT_EQ(line.substr(0, 2), "  ");
    EXPECT_EQ(static_cast<int>(ReadSheet(7).flags), static_cast<int>(kJobSheetActive));
}

}  // namespace
}  // namespace kavlen
