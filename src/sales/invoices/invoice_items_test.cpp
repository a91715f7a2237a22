// Invoice items: loading documents and own items, writing them back, and the
// card links other stations set in the meantime.

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "platform/write_faults.h"
#include "sales/invoices/invoice_items.h"
#include "sales/invoices/invoice_list.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_test_support.h"
#include "testing/child_process.h"

namespace kavlen {
namespace {

using testing::ChildProcess;
using testing::Movement;

// Writes document `number` with `lines` records (the first opens the chain);
// returns the record numbers.
std::vector<std::int32_t> MakeDocument(std::int32_t number, int lines, int type = 5) {
    std::vector<std::int32_t> records;
    // The document is registered before its first line is written and released after its last, so
    // the writes below all fall between the two calls.
    EXPECT_TRUE(DocumentFile->RegisterDocument(number, 1001, 12));
    std::int32_t previous = -1;
    for (int i = 1; i <= lines; ++i) {
        DocumentRecord r = Movement(number, i, type);
        r.quantity = 1;
        // Quantity 1 and price 10 x line number make the sale values easy to predict: lines cost
        // 10, 20, 30, and a two-line document is worth 30. The repricing and transfer tests count
        // on these figures.
        r.salePrice = 10.0L * i;
        std::int32_t recno = -1;
        // `recno` goes in as -1 and comes back as the place of the new record. It is then the
        // predecessor of the next line, and the first line has none (-1).
        DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
        records.push_back(recno);
        previous = recno;
    }
    DocumentFile->ReleaseDocument(number);
    return records;
}

// Document numbers fill the links from slot 0 and the rest stay 0. The own chain needs an explicit
// -1 for "none", because 0 is a valid record number.
InvoiceHeaderRecord HeaderWith(std::initializer_list<std::int32_t> documents,
                               std::int32_t own = -1) {
    InvoiceHeaderRecord h{};
    int i = 0;
    for (std::int32_t d : documents) h.links[i++] = d;
    h.ownItems = own;
    h.number = 1;
    h.vatKindOverride = 255;
    return h;
}

// CurrentItems is global, so the fixture drops it after each test; otherwise one test's list would
// live on into the next. It goes before the base class takes its own set-up down.
class InvoiceItemsTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        OpenDocumentFile("03");
        // A fatal failure here makes gtest skip the test body, which uses DocumentFile without
        // checking it.
        ASSERT_TRUE(DocumentFile && DocumentFile->OK());
    }
    void TearDown() override {
        CloseInvoiceItems();
        InvoiceTest::TearDown();
    }
};

TEST_F(InvoiceItemsTest, AnOverflowListOf36DocumentsLoadsAllAndSkipsAMissingOne) {
    NumberList list{};
    for (int d = 0; d < 36; ++d) {
        // The first document gets two lines and the other 35 one each, so 2 + 35 = 37 lines. A
        // count of documents instead of lines would give 36.
        MakeDocument(100 + d, d == 0 ? 2 : 1);
        list[static_cast<std::size_t>(d)] = 100 + d;
    }
    std::int32_t reference = kNewNumberList;
    // The call replaces kNewNumberList with the reference of the stored list. The header carries
    // that reference in its first link, and the later write under the same reference changes the
    // list in place.
    DocumentFile->WriteNumberList(reference, list);
    OpenInvoiceItems(HeaderWith({reference}));
    EXPECT_EQ(CurrentItems->Count(), 37);
    EXPECT_EQ(CurrentItems->DocumentLines, 37);

    // A document gone from the month is skipped; the rest close up.
    list[1] = 999;
    DocumentFile->WriteNumberList(reference, list);
    OpenInvoiceItems(HeaderWith({reference}));
    EXPECT_EQ(CurrentItems->Count(), 36);
    // Document 102 moves from slot 2 to slot 1, where 101 was replaced by the absent 999. The 35
    // numbers left end in slot 34, so slot 35 is 0.
    EXPECT_EQ(CurrentItems->Documents[1], 102);
    EXPECT_EQ(CurrentItems->Documents[35], 0);

    // Cancelled lines only with every line asked for.
    DocumentFile->ReadRecord(MakeDocument(200, 2)[1]);
    // This acts on the record read last, so the read of the document's second line must come
    // directly before it.
    DocumentFile->CancelCurrentRecord();
    OpenInvoiceItems(HeaderWith({200}));
    EXPECT_EQ(CurrentItems->Count(), 1);
    OpenInvoiceItemsAll(HeaderWith({200}));
    EXPECT_EQ(CurrentItems->Count(), 2);
}

TEST_F(InvoiceItemsTest, OwnItemsChainAndRechainAndAnUnchangedListWritesNothing) {
    MakeDocument(57, 2);
    OpenInvoiceItems(HeaderWith({57}));
    for (int i = 1; i <= 3; ++i) {
        // SetNew only hands out a prepared record; the list changes with TakeIn. The quantity has
        // to be set in between, since an item with quantity 0 is not taken in.
        DocumentRecord item = CurrentItems->SetNew(1001);
        item.quantity = i;
        CurrentItems->TakeIn(item);
    }
    DocumentRecord zero = CurrentItems->SetNew(1001);  // quantity 0: not added
    CurrentItems->TakeIn(zero);
    ASSERT_EQ(CurrentItems->Count(), 5);
    CurrentItems->Modified = true;
    CurrentItems->WriteBack();
    // WriteBack has emptied the list and left only the head. It is copied because the next
    // OpenInvoiceItems replaces CurrentItems, and the caller has to put it into the header itself.
    const std::int32_t head = CurrentItems->OwnHead;
    ASSERT_GE(head, 0);

    OpenInvoiceItems(HeaderWith({57}, head));
    ASSERT_EQ(CurrentItems->Count(), 5);
    EXPECT_EQ(CurrentItems->DocumentLines, 2);
    EXPECT_EQ(testing::V(CurrentItems->Items[2].record.flags), kDocOwnInvoiceItem);
    EXPECT_EQ(static_cast<double>(CurrentItems->Items[4].record.quantity), 3);
    // Document lines take indexes 0 and 1 and own items 2 to 4, so index 3 is the second own item.
    // Its record must become the head once the first is deleted.
    const std::int32_t second = CurrentItems->Items[3].recno;

    // Unchanged: not one write.
    SetWriteFault(0, WriteFault::kNone);
    CurrentItems->WriteBack();
    // The count covers the writes since SetWriteFault just above, not those of the earlier
    // write-back.
    EXPECT_EQ(WritesCounted(), 0);
    EXPECT_EQ(CurrentItems->OwnHead, head);

    // A document line cannot be deleted; the first own item can, and the
    // chain then starts at the old second one.
    OpenInvoiceItems(HeaderWith({57}, head));
    // The script must be in place before CanDelete, which shows its refusal in a message box; the
    // script catches it and the test counts it.
    MessageBoxScript script;
    EXPECT_FALSE(CurrentItems->CanDelete(0));
    ASSERT_EQ(script.Boxes().size(), 1u);
    ASSERT_TRUE(CurrentItems->CanDelete(2));
    // Modified is not set here on purpose: Delete has to mark the list itself, or WriteBack would
    // write nothing and OwnHead would still be the old head.
    CurrentItems->Delete(2);
    CurrentItems->WriteBack();
    EXPECT_EQ(CurrentItems->OwnHead, second);
    OpenInvoiceItems(HeaderWith({57}, second));
    EXPECT_EQ(CurrentItems->Count(), 4);
}

TEST_F(InvoiceItemsTest, APrintListMixesDocumentLinesAndOwnItemsInItsOrder) {
    const auto lines = MakeDocument(57, 3);
    // The names tell Czech order from byte order: compared by unsigned bytes, "Čep" would come
    // after "Hřebík", because its first letter lies beyond ASCII.
    const std::string names[] = {"Šroub"_kam, "Čep"_kam, "Hřebík"_kam};
    const std::uint16_t shelves[] = {30, 10, 20};
    for (int i = 0; i < 3; ++i) {
        DocumentRecord r{};
        // The whole stored record is read first, so that writing it back changes only name and
        // weight and leaves its links as they were.
        DocumentFile->ReadRecordInto(lines[static_cast<std::size_t>(i)], r);
        r.name = names[i];
        r.weight = shelves[i];
        DocumentFile->WriteRecordFrom(lines[static_cast<std::size_t>(i)], r);
    }
    OpenInvoiceItems(HeaderWith({57}));
    DocumentRecord own = CurrentItems->SetNew(1001);
    own.quantity = 1;
    own.name = "Brusivo";
    // Mode 3 sorts by this field. 15 falls between the document lines' 10 and 20, so the own item
    // must be sorted in among them and not just follow them.
    own.weight = 15;
    CurrentItems->TakeIn(own);
    CurrentItems->Modified = true;
    CurrentItems->WriteBack();
    NumberList documents{57};
    // Each call loads a separate list from the file. CurrentItems is empty after WriteBack but
    // must stay open, because its OwnHead is read here.
    const auto order = [&](int mode) {
        TSeznamPOL list(TSeznamPOL::SortedBy{mode}, documents, 326, 0, 0, CurrentItems->OwnHead);
        std::vector<std::string> names;
        for (const TInvoiceLine& item : list.Items) names.push_back(item.record.name.Str());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(order(0), (Names{"Šroub"_kam, "Čep"_kam, "Hřebík"_kam, "Brusivo"}));
    EXPECT_EQ(order(1), (Names{"Brusivo", "Čep"_kam, "Hřebík"_kam, "Šroub"_kam}));
    EXPECT_EQ(order(3), (Names{"Čep"_kam, "Brusivo", "Hřebík"_kam, "Šroub"_kam}));
}

// Adds two own items to the invoice whose own chain starts at args[0],
// killed at the write args[1] (0: none; it then tells how many there were).
KAVLEN_TEST_CHILD(AddOwnItemsDying) {
    // The child is a process of its own and shares only the files with the parent, so it sets up
    // the station and opens the month again.
    testing::SetUpInvoiceStation();
    OpenDocumentFile("03");
    OpenInvoiceItems(HeaderWith({57}, std::stoi(args.at(0))));
    for (int i = 0; i < 2; ++i) {
        DocumentRecord item = CurrentItems->SetNew(1001);
        item.quantity = 5;
        CurrentItems->TakeIn(item);
    }
    CurrentItems->Modified = true;
    // Armed only after loading and editing, so that write 1 is the first write of WriteBack.
    SetWriteFault(std::stoi(args.at(1)), WriteFault::kKill);
    CurrentItems->WriteBack();
    // Reached only when the child was not killed, so just the counting run reports a number.
    testing::TellParent(std::to_string(WritesCounted()));
    return 0;
}

TEST_F(InvoiceItemsTest, OwnItemsWrittenBackSurviveAStationDyingAtEveryWrite) {
    MakeDocument(57, 1);
    OpenInvoiceItems(HeaderWith({57}));
    DocumentRecord item = CurrentItems->SetNew(1001);
    item.quantity = 1;
    CurrentItems->TakeIn(item);
    CurrentItems->Modified = true;
    CurrentItems->WriteBack();
    const std::string head = std::to_string(CurrentItems->OwnHead);
    CloseInvoiceItems();
    int writes = 0;
    {
        ChildProcess counter("AddOwnItemsDying", {head, "0"});
        writes = std::stoi(counter.ReadLine());
        ASSERT_EQ(counter.Wait(), 0);
    }
    // Two new records and at least one link to them need three writes; fewer would mean the loop
    // below does not cover the whole append.
    ASSERT_GE(writes, 3);
    // The rounds build on each other: the counting run has already added two items, and each
    // killed run may add more. The header's head stays the same, since new items are chained
    // behind the old one.
    for (int nth = 1; nth <= writes; ++nth) {
        SCOPED_TRACE("killed at write " + std::to_string(nth));
        ChildProcess stopped("AddOwnItemsDying", {head, std::to_string(nth)});
        // The status proves that the child really died at that write; a run that got through would
        // return 0.
        EXPECT_EQ(stopped.Wait(), 128 + SIGKILL);
        // From the head the header still holds: the old item, then either
        // nothing or whole new items.
        OpenInvoiceItems(HeaderWith({57}, std::stoi(head)));
        // The document line and the old own item are the least that must load, at indexes 0 and 1.
        ASSERT_GE(CurrentItems->Count(), 2);
        EXPECT_EQ(static_cast<double>(CurrentItems->Items[1].record.quantity), 1);
        for (int i = 2; i < CurrentItems->Count(); ++i)
            EXPECT_EQ(static_cast<double>(
                          CurrentItems->Items[static_cast<std::size_t>(i)].record.quantity),
                      5);
        CloseInvoiceItems();
    }
}

// Appends a movement of the item on line `args[0]` to its card chain, as a
// station posting the same item does: the line's card link points at it.
KAVLEN_TEST_CHILD(AppendCardMovement) {
    testing::SetUpInvoiceStation();
    OpenDocumentFile("03");
    const std::int32_t line = std::stoi(args.at(0));
    // The file size serves as the number of the new record, which holds only while no other
    // station can append. The lock also covers reading the line again and changing its link.
    DocumentFile->BeginUpdate();
    const std::int32_t added = DocumentFile->FileSize();
    // The movement is written before the line points at it, so the link never leads to a record
    // that does not exist yet.
    DocumentFile->WriteRecordFrom(added, Movement(58, 1));
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(line, r);
    r.cardLink = added;
    DocumentFile->WriteRecordFrom(line, r);
    DocumentFile->EndUpdate();
    testing::TellParent(std::to_string(added));
    CloseMonthDocumentFile();
    return 0;
}

TEST_F(InvoiceItemsTest, WritingLinesBackKeepsTheCardLinkAnotherStationSet) {
    const std::vector<std::int32_t> lines = MakeDocument(57, 2);
    // Loaded before the other station appends, so the lines in memory hold outdated card links.
    // Writing them back unchanged would cut the new movement off.
    OpenInvoiceItems(HeaderWith({57}));
    auto appendBehind = [](std::int32_t line) {
        ChildProcess other("AppendCardMovement", {std::to_string(line)});
        const std::int32_t added = std::stoi(other.ReadLine());
        // Waiting for the child's end makes sure its append is complete before this process writes
        // the same line.
        EXPECT_EQ(other.Wait(), 0);
        return added;
    };
    // The discounts (written at once) and the whole write-back.
    const std::int32_t first = appendBehind(lines[0]);
    // No WriteBack follows, since the discounts reach the file within this call; the check
    // therefore reads the stored record and not the list.
    SetItemDiscounts(*CurrentItems, 500);
    DocumentRecord stored{};
    DocumentFile->ReadRecordInto(lines[0], stored);
    EXPECT_EQ(testing::V(stored.discount), 500);
    EXPECT_EQ(testing::V(stored.cardLink), first);

    const std::int32_t second = appendBehind(lines[1]);
    // The changed VAT code shows that the line was really written, so a kept card link cannot
    // simply come from a skipped write.
    CurrentItems->Items[1].record.vatRateCode = 3;
    CurrentItems->Modified = true;
    CurrentItems->WriteBack();
    DocumentFile->ReadRecordInto(lines[1], stored);
    EXPECT_EQ(testing::V(stored.vatRateCode), 3);
    EXPECT_EQ(testing::V(stored.cardLink), second);
    EXPECT_EQ(testing::V(stored.documentLink), -1);
}

TEST_F(InvoiceItemsTest, RevenueAccountsComeFromTheListsAccountOrAnOwnItemsLineAccount) {
    MakeDocument(101, 2);
    OpenInvoiceItems(HeaderWith({101}));
    CurrentItems->RevenueAccount = 604100;
    AssignRevenueAccounts(*CurrentItems, 3);
    for (const TInvoiceLine& item : CurrentItems->Items)
        EXPECT_EQ(testing::V(item.record.accountDal2), 604100);
    CurrentItems->RevenueAccount = 0;
    DocumentRecord own = CurrentItems->SetNew(1001);
    own.accountDal1 = 602500;
    // Put straight into the list, because TakeIn would drop the item: its quantity is still 0. The
    // -1 marks it as not stored yet.
    CurrentItems->Items.push_back({own, -1});
    AssignRevenueAccounts(*CurrentItems, 3);
    EXPECT_EQ(testing::V(CurrentItems->Items.back().record.accountDal2), 602500)
        << "an own item keeps its line account";
}

TEST_F(InvoiceItemsTest, RepricingTakesThePriceRoutineBeforeTheRule) {
    testing::UseWarehouses({{"01/001", 0}});
    // RepriceItems opens the card file of each item's warehouse, so the file must exist before the
    // first call.
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    MakeDocument(101, 2);
    OpenInvoiceItems(HeaderWith({101}));
    RepriceItems(
        *CurrentItems, [](double price) { return price / 2; }, nullptr);
    EXPECT_DOUBLE_EQ(CurrentItems->Items[1].record.salePrice.ToDouble(), 10.0);
    std::vector<std::string> seen;
    // The second line went from 20 to 10 by the rule above; the routine now makes it 11. The rule
    // passed along returns 0 and would show at once if it were applied.
    RepriceItems(
        *CurrentItems, [](double) { return 0.0; },
        [&seen](std::string_view, std::string_view, double& price) {
            seen.emplace_back("x");
            price += 1;
        });
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_DOUBLE_EQ(CurrentItems->Items[1].record.salePrice.ToDouble(), 11.0);
    EXPECT_EQ(CardWarehouse, "01/001") << "the items' card file is open";
    // RepriceItems leaves the last card file open, so the test closes it before freeing the
    // warehouse list.
    CloseCardFile();
    FreeWarehouseList();
}

TEST_F(InvoiceItemsTest, TheTransferRecordTakesTenDocumentsTheStationAndTheSaleValues) {
    CreateInvoiceList("03");
    NumberList documents{};
    for (int d = 0; d < 11; ++d) {
        MakeDocument(101 + d, d == 0 ? 2 : 1);
        documents[static_cast<std::size_t>(d)] = 101 + d;
    }
    // The number is reserved before the header is stored, and it is what the caller gets back to
    // find the invoice by.
    auto invoiceOf = [](std::int32_t firstLink) {
        InvoiceHeaderRecord h{};
        InvoiceList->SetNew(h);
        h.links[0] = firstLink;
        h.total = 121.0L;
        EXPECT_TRUE(InvoiceList->ReserveNumber(h.number, 3, "03"));
        EXPECT_TRUE(InvoiceList->Store(h, true));
        return h.number;
    };
    std::int32_t overflow = kNewNumberList;
    DocumentFile->WriteNumberList(overflow, documents);
    const std::int32_t two = invoiceOf(101);
    {
        InvoiceHeaderRecord h{};
        h.number = two;
        InvoiceList->ReadByNumber(h);
        // The second document is added by rewriting the stored header, which makes an invoice with
        // two direct links beside the one that uses an overflow list.
        h.links[1] = 102;
        InvoiceList->WriteHeader(InvoiceList->IndexOfNumber(two), h);
    }
    const std::int32_t eleven = invoiceOf(overflow);
    auto prepare = [](std::int32_t number, std::uint8_t(&record)[150], double& total, double& sum) {
        // The filler makes untouched bytes visible: a slot that reads 0 was cleared by the call,
        // and 0xEE was left alone.
        std::memset(record, 0xEE, sizeof record);
        const std::string text = std::to_string(number) + "  ";
        // The number goes in as a length byte followed by its text with two trailing blanks, so 12
        // is stored as length 4 and "12  ".
        record[0] = static_cast<std::uint8_t>(text.size());
        std::memcpy(record + 1, text.data(), text.size());
        return InvoiceList->PrepareTransferRecord(record, sizeof record, total, sum);
    };
    std::uint8_t record[150];
    double total = -1, sum = -1;
    ASSERT_TRUE(prepare(two, record, total, sum));
    std::int32_t area[10];
    // Ten four-byte numbers lie at offsets 36 to 75. They are copied out because the record is a
    // plain byte array.
    std::memcpy(area, record + 36, sizeof area);
    EXPECT_EQ(std::vector<std::int32_t>(area, area + 3), (std::vector<std::int32_t>{101, 102, 0}));
    EXPECT_EQ(record[120], CodeCharToNumber(UserLetter));
    // The station number fills all ten bytes from 120 to 129, also for the slots that hold no
    // document.
    EXPECT_EQ(record[129], CodeCharToNumber(UserLetter));
    EXPECT_EQ(record[130], 0xEE) << "nothing beyond the station bytes";
    EXPECT_DOUBLE_EQ(total, 121.0);
    EXPECT_DOUBLE_EQ(sum, 10 + 20 + 10) << "the document lines' sale values";

    EXPECT_FALSE(prepare(eleven, record, total, sum)) << "more than ten documents";
    std::memcpy(area, record + 36, sizeof area);
    // Even when the call returns false the area is filled with the first ten documents, 101 to
    // 110; only 111 is left out.
    EXPECT_EQ(area[9], 110);

    ASSERT_TRUE(prepare(99999, record, total, sum));
    std::memcpy(area, record + 36, sizeof area);
    EXPECT_EQ(area[0], 0) << "an invoice not listed leaves the area empty";
    EXPECT_EQ(total, 0);
}

}  // namespace
}  // namespace kavlen
