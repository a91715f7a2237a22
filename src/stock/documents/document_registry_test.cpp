/*
 * Checks a document registry against record files and lists the tests make themselves: how an
 * index is rebuilt from headers, how duplicates are shown, how numbers are proposed, and how two
 * registries over one index see each other's changes. Several tests compare the registry's answers
 * with entries read straight from the index file. Modal windows are answered by a handler set
 * before the call that opens them. Some tests change process-wide settings (ProgressWindowCalls,
 * MaxDocumentNumber, SinglePlantMode) and put them back by hand at the end, so an early return
 * after the change would leak into later tests.
 */
#include "stock/documents/document_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/messages/message_box_script.h"
#include "base/messages/status_hints.h"
#include "base/text/code_page_literal.h"
#include "core/param_files.h"
#include "stock/documents/document_index.h"
#include "stock/documents/document_test_support.h"
#include "ui/screen/ui_test_support.h"
#include "ui/text_list_window.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace kavlen {
namespace {

using testing::Movement;

class DocumentRegistryTest : public testing::DocumentTest {
protected:
    // A header at `at` whose document link goes to `next`.
    static DocumentRecord Header(std::int32_t number, std::int32_t next,
                                 std::int32_t warehouse = 1001) {
        DocumentRecord r = Movement(number, 1, 5, warehouse);
        r.documentLink = next;
        return r;
    }
    static DocumentRecord Line(std::int32_t number, bool cancelled = false) {
        DocumentRecord r = Movement(number, 2);
        if (cancelled) r.flags |= kDocCancelled;
        return r;
    }
};

TEST_F(DocumentRegistryTest, AMissingIndexIsRebuiltWithoutDocumentsWhoseRecordsAreAllCancelled) {
    DocumentRecord deadHeader = Header(11, 3);
    deadHeader.flags |= kDocCancelled;
    DocumentRecord text{};
    MakeTextRecord(text, "free text", -1);
    // Links are record numbers, so the order of this list matters: header 10 is record 0 and links
    // to its line at 1, the cancelled header 11 is record 2 and links to 3, the text is 4 and
    // header 12 is 5.
    testing::WriteDocumentRecords(
        {Header(10, 1), Line(10), deadHeader, Line(11, true), text, Header(12, -1)});
    TDocumentFile f;
    f.Init("03", 0);
    ASSERT_TRUE(f.OK());
    ASSERT_EQ(f.DocumentCount(), 2);
    EXPECT_EQ(f.DocumentNumberAt(0), 10);
    EXPECT_EQ(f.DocumentNumberAt(1), 12);
    // FindDocument answers with the header's record number in the file (5), while DocumentNumberAt
    // above takes a place in the registry (0 or 1).
    EXPECT_EQ(f.FindDocument(12), 5);
    const auto entries = testing::IndexEntries();
    ASSERT_EQ(entries.size(), 2u);
    // Two live records belong to document 10: its header and its one line.
    EXPECT_EQ(entries[0].liveCount, 2);
    EXPECT_EQ(entries[0].headerRecord, 0);
    EXPECT_EQ(entries[0].warehouse, 1001) << "a rebuilt entry is not held";
}

TEST_F(DocumentRegistryTest, TwoHeadersOfOneNumberAreShownAsDuplicates) {
    testing::WriteDocumentRecords({Header(12, -1, 1001), Header(12, -1, 2002), Header(13, -1)});
    QString caption;
    QStringList texts;
    // Starts as true so that the check below fails if the window never opens.
    bool unblockVisible = true;
    // Must be set before Init, which opens the window itself. The values are copied out while the
    // form is open, and Escape closes it so that Init can return.
    testing::OnNextModal([&](QWidget* modal) {
        auto* form = dynamic_cast<TZobrDokl*>(modal);
        ASSERT_NE(form, nullptr);
        caption = form->windowTitle();
        for (int i = 0; i < form->ListBox->count(); ++i) texts << form->ListBox->item(i)->text();
        unblockVisible = form->Odblok->isVisible();
        QTest::keyClick(form, Qt::Key_Escape);
    });
    TDocumentFile f;
    f.Init("03", 0);
    EXPECT_EQ(caption, QStringLiteral("Zdvojené doklady"));
    // One line for the number although two headers carry it, right-aligned to eight places. Both
    // headers still count as entries, which makes three with document 13.
    EXPECT_EQ(texts, QStringList{QStringLiteral("      12")});
    EXPECT_FALSE(unblockVisible);
    EXPECT_EQ(f.DocumentCount(), 3);
}

TEST_F(DocumentRegistryTest, AReportCanLoadRegistriesWithoutTheirProgressWindow) {
    testing::WriteDocumentRecords({Header(10, -1), Header(11, -1)});
    {
        TDocumentFile made;  // the index made once
        made.Init("03", 1);
    }
    int opened = 0;
    // Keeps the calls in force before the test, both to pass the opening on and to restore them at
    // the end. The replacement refers to locals of this test, so it must not outlive it.
    const ProgressWindowCallTable installed = ProgressWindowCalls;
    ProgressWindowCalls.open = [&](const std::string& caption, std::int32_t low,
                                   std::int32_t high) {
        ++opened;
        if (installed.open) installed.open(caption, low, high);
    };
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        opened = 0;
        // The guard exists only in the quiet pass and ends with the loop body, so the switch is
        // expected to be on again once the loop is over.
        std::optional<QuietRegistryLoads> off;
        if (quiet) off.emplace();
        TDocumentFile f;
        f.Init("03", 1);
        EXPECT_EQ(f.DocumentCount(), 2);
        EXPECT_EQ(opened, quiet ? 0 : 1);
    }
    EXPECT_TRUE(RegistryLoadProgress) << "back on after the report";
    ProgressWindowCalls = installed;
}

TEST_F(DocumentRegistryTest, AWidthBeforeTheCaptionWidensTheTextList) {
    QString caption;
    int width = 0;
    testing::OnNextModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        width = modal->width();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    // The part before the semicolon sets the width and is not shown in the caption. The expected
    // width is 309 * 1.8 = 556.2, cut to 556.
    ShowTextList({"F 2026001"}, "70;Chybne faktury");
    EXPECT_EQ(caption, QStringLiteral("Chybne faktury"));
    EXPECT_EQ(width, static_cast<int>(309 * 1.8));
}

TEST_F(DocumentRegistryTest,
       TheProposalStartsAgainAtTheMaximumAndFollowsTheParameterRecordWhenEmpty) {
    ParamRecord().lastDocumentNumber = 41;
    TDocumentFile f;
    f.Init("03", 0);
    const DocumentRecord header = Movement(0, 1);
    EXPECT_EQ(f.NextDocumentNumber(header), 42) << "empty registry";
    ASSERT_TRUE(f.RegisterDocument(1, 1001, 1));
    ASSERT_TRUE(f.RegisterDocument(999999, 1001, 1));
    // The highest entry is already 999999, the maximum, so the search starts over: 1 is taken and
    // 2 is the first free number.
    EXPECT_EQ(f.NextDocumentNumber(header), 2) << "after the maximum the first free number above 0";
    // With room for seven digits the highest entry no longer stands at the limit, and the proposal
    // simply follows it: 999999 + 1.
    MaxDocumentNumber = MaxDocumentNumberFor(7);
    EXPECT_EQ(f.NextDocumentNumber(header), 1000000);
    // The maximum is global and goes back to six digits for later tests. Only non-fatal checks
    // stand between the change and this line, so a failed one still gets here.
    MaxDocumentNumber = 999999;
    // Ten nines do not fit a signed 32-bit number, so the largest such number is the limit.
    EXPECT_EQ(MaxDocumentNumberFor(10), 2147483647) << "held in a document record";
}

TEST_F(DocumentRegistryTest, AnEntryDeletedByAnotherStationIsDroppedWhenSearched) {
    FileVar semaphore;  // the two stations are not alone
    testing::HoldSemaphore(semaphore);
    TDocumentFile a;
    a.Init("03", 0);
    ASSERT_TRUE(a.RegisterDocument(20, 1001, 1));
    ASSERT_TRUE(a.RegisterDocument(21, 1001, 1));
    TDocumentFile b;
    b.Init("03", 0);
    ASSERT_EQ(b.DocumentCount(), 2);
    a.DeleteDocumentAt(a.PositionOfDocument(20));
    // The order of these checks matters. IndexOfDocument answers from memory and still finds the
    // entry; PositionOfDocument notices the deletion and drops it, which is why the count falls to
    // 1 only afterwards.
    EXPECT_EQ(b.IndexOfDocument(20), 0) << "still in b's memory";
    EXPECT_EQ(b.PositionOfDocument(20), -1);
    EXPECT_EQ(b.DocumentCount(), 1);
    EXPECT_FALSE(b.DocumentExists(20));
    EXPECT_TRUE(b.RegisterDocument(20, 1001, 1)) << "the number is free again";
    // Station a has not loaded the index again, yet it must refuse the number b has just
    // registered.
    EXPECT_FALSE(a.RegisterDocument(20, 1001, 1)) << "and now b's";
}

TEST_F(DocumentRegistryTest, HeldMarksAndCountsTravelThroughTheIndexFile) {
    TDocumentFile f;
    f.Init("03", 0);
    ASSERT_TRUE(f.RegisterDocument(30, 1001, 1));
    const int p = f.PositionOfDocument(30);
    EXPECT_TRUE(f.IsHeldAt(p));
    f.ReleaseDocumentAt(p);
    EXPECT_FALSE(f.IsHeldAt(p));
    // The warehouse in the file must read as plain 1001 once the document is released, as it does
    // for a rebuilt entry.
    EXPECT_EQ(testing::IndexEntries()[0].warehouse, 1001);
    std::vector<int> positions;
    f.CollectWarehouseDocuments(1001, positions);
    EXPECT_EQ(positions, std::vector<int>{p});
    int q = p;
    std::int32_t number = 35;
    f.ChangeDocumentNumber(q, number);
    EXPECT_EQ(f.DocumentNumberAt(q), 35);
    EXPECT_EQ(testing::IndexEntries()[0].number, 35);
}

TEST_F(DocumentRegistryTest, ConditionFieldsFollowThePlantMode) {
    DocumentRecord r{};
    // Builds the list anew on each call, so it shows the mode in force at that moment. The names
    // are copied into strings because the nodes go away with the list.
    const auto names = [&r] {
        std::vector<std::string> out;
        CondFieldList list = BuildDocumentConditionFields(r);
        for (const TCondFieldNode* n = list.get(); n != nullptr; n = n->next.get())
            out.push_back(n->name);
        return out;
    };
    std::vector<std::string> all = names();
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all.front(), "Sklad [ZZSSS]");
    EXPECT_EQ(all.back(), "Zakázka"_kam.str());
    SinglePlantMode = true;
    all = names();
    EXPECT_EQ(all.size(), 16u);
    EXPECT_EQ(all.front(), "Středisko skladu"_kam.str());
    // Only non-fatal checks follow the switch to true, so the global mode is put back even when
    // one of them fails.
    SinglePlantMode = false;
}

TEST_F(DocumentRegistryTest, ListLinesEndEveryNumberWithItsSign) {
    DocumentRecord header = Movement(-57, 1, 5, 1001);
    header.invoiceNumber = 2026001;
    header.firm = 12;
    header.dayMonth = 1503;
    header.invoicedPrice = 1234.5;
    const std::string line = TDocumentFile::HeaderListLine(header, 8);
    // Eight places for the number, then its sign behind it and a blank: ten characters.
    EXPECT_EQ(line.substr(0, 10), "      57- ");
    // Skips columns 10 to 15, the warehouse, which the last check looks at. The day and month 1503
    // come out as 15.03, and the positive price ends in blanks.
    EXPECT_EQ(line.substr(16), "   5     2026001     12  15.03      1234.50  ");
    header.movementType = 88;
    EXPECT_EQ(TDocumentFile::HeaderListLine(header, 8).substr(10, 6), "      ")
        << "no warehouse for 88";
}

// A number's list position is its first entry, over lists of every small
// length with runs of one number, gaps, and numbers before, between and after
// the ones held.
TEST_F(DocumentRegistryTest, ANumberIsFoundAtItsFirstEntry) {
    TSeznamDokladu registry("missing.idx", 1);
    for (int length = 0; length <= 40; ++length) {
        registry.Items.clear();
        std::int32_t number = 10;
        for (int i = 0; i < length; ++i) {
            // Gives 12, 12, 14, 16, 18, 18, 20 and so on: pairs at the start of each group of
            // four, with every odd number left out as a gap.
            if (i % 4 != 1) number += 2;  // every fourth entry repeats its number
            TDocumentIndexItem item;
            item.number = number;
            registry.Items.push_back(item);
        }
        for (std::int32_t wanted = 0; wanted <= number + 3; ++wanted) {
            // The expected place comes from a plain scan from the back, where the last match kept
            // is the lowest index: 18 gives 4, not 5. An empty list gives -1 for every number.
            int first = -1;
            for (int i = length - 1; i >= 0; --i)
                if (registry.Items[static_cast<std::size_t>(i)].number == wanted) first = i;
            ASSERT_EQ(registry.IndexOfNumber(wanted), first) << length << " entries, " << wanted;
        }
    }
}

}  // namespace
}  // namespace kavlen
