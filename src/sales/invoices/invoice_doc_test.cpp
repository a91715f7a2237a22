// The invoice object's document list and recalculation, and the totals
// recomputed from items.

#include <gtest/gtest.h>

#include <cstring>

#include "core/param_sections.h"
#include "core/program/working_period.h"
#include "sales/invoices/invoice_doc.h"
#include "sales/invoices/invoice_totals.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/documents/document_registry.h"

namespace kavlen {
namespace {

using testing::Movement;
using testing::V;

// Document `number` with one line per price, VAT code 0, sold at the price.
std::vector<std::int32_t> MakeDocument(std::int32_t number, std::vector<double> prices,
                                       std::int16_t flags = 0) {
    std::vector<std::int32_t> records;
    EXPECT_TRUE(DocumentFile->RegisterDocument(number, 1001, 12));
    std::int32_t previous = -1;
    // Lines are numbered from 1, and each is written with the record number of the line before it,
    // -1 for the first.
    int ordinal = 1;
    for (double price : prices) {
        DocumentRecord r = Movement(number, ordinal++);
        r.flags = static_cast<std::int16_t>(r.flags | flags);
        r.dayMonth = 1503;
        r.quantity = 1;
        r.salePrice = price;
        r.unitPrice = price;
        r.vatRateCode = 0;
        // The write call replaces -1 with the number of the record it used, which the tests need
        // to read the line back.
        std::int32_t recno = -1;
        DocumentFile->WriteMovementRecord(r, recno, previous, kOpNew, true);
        records.push_back(recno);
        previous = recno;
    }
    DocumentFile->ReleaseDocument(number);
    return records;
}

// Reads the line from the file again, so a test sees what was really written and not a copy in
// memory.
DocumentRecord Stored(std::int32_t recno) {
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(recno, r);
    return r;
}

// The fixture's invoice is never opened: its header is filled by hand, so it has no list entry and
// recalculation runs with a null one.
class InvoiceDocTest : public testing::InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        OpenDocumentFile("03");
        ASSERT_TRUE(DocumentFile && DocumentFile->OK());
        doc.Header.ownItems = -1;
        doc.Header.vatKindOverride = 255;
        // 255 sends the recalculation through ItemsVatRecap instead of InvoiceVatRecap.
        doc.Header.currencyOrDesk = 255;
        doc.Header.flags = 0x0210;
        doc.Header.vatPeriod = 326;
    }
    void TearDown() override {
        doc.Done();
        CloseInvoiceItems();
        InvoiceTest::TearDown();
    }
    TInvoiceDoc doc;
};

TEST_F(InvoiceDocTest, TheDocumentListInTheHeaderAndInItsOverflowRecord) {
    // Five slots in the header: a repeated or sixth document changes nothing.
    for (std::int32_t d : {11, 12, 11, 13, 14, 15, 16}) doc.AddDocument(d);
    // The second 11 is ignored, 15 takes the fifth slot, and 16 finds none free.
    EXPECT_EQ(V(doc.Header.links[4]), 15);
    doc.RemoveDocument(12);
    EXPECT_EQ(V(doc.Header.links[1]), 13);
    EXPECT_EQ(V(doc.Header.links[4]), 0);

    // Overflow: the list lives in the document file; emptied, the header
    // says "none yet" and the old record is left as it was.
    MakeDocument(57, {1});  // record 0 is never a list
    // The call turns this request value into a negative reference, whose absolute value is the
    // record number; that is why record 0 cannot hold a list.
    std::int32_t reference = kNewNumberList;
    DocumentFile->WriteNumberList(reference, NumberList{57, 58});
    ASSERT_LT(reference, 0);
    doc.Header = InvoiceHeaderRecord{};
    doc.Header.links[0] = reference;
    doc.DocumentSlots = 30;
    // 58 moves to the front and is written to the same record, so the reference stays.
    doc.RemoveDocument(57);
    EXPECT_EQ(V(doc.Header.links[0]), reference);
    EXPECT_EQ(DocumentFile->ReadNumberList(reference)[0], 58);
    // Taken before the last number goes, to show byte for byte that emptying the list does not
    // touch the record.
    const DocumentRecord before = Stored(-reference);
    doc.RemoveDocument(58);
    EXPECT_EQ(V(doc.Header.links[0]), kNoOverflowListYet);
    const DocumentRecord after = Stored(-reference);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    // The header was zeroed above, and IsEmpty expects -1 here rather than 0.
    doc.Header.ownItems = -1;
    EXPECT_TRUE(doc.IsEmpty());
    // The first document after that makes a new overflow record.
    doc.AddDocument(59);
    EXPECT_LT(V(doc.Header.links[0]), 0);
    EXPECT_NE(V(doc.Header.links[0]), kNoOverflowListYet);
    EXPECT_EQ(DocumentFile->ReadNumberList(doc.Header.links[0])[0], 59);
}

TEST_F(InvoiceDocTest, PromotionItemsGiveTheOthersTheTotalDiscount) {
    const auto plain = MakeDocument(57, {100, 200});
    const auto promoted = MakeDocument(58, {50}, kDocPromotionPrice);
    doc.AddDocument(57);
    doc.AddDocument(58);
    // 500 hundredths are 5 per cent. Recalculate hands this to the items only because document 58
    // brings a promotion line, which itself must stay at 0.
    doc.Header.discount1 = 500;
    doc.Recalculate();
    EXPECT_EQ(V(Stored(plain[0]).discount), 500);
    EXPECT_EQ(V(Stored(plain[1]).discount), 500);
    EXPECT_EQ(V(Stored(promoted[0]).discount), 0);
    EXPECT_EQ(doc.Header.flags & kInvPromotion, kInvPromotion);
}

TEST_F(InvoiceDocTest, AnAccountWithoutVatClearsTheVatCodeOfDocumentLinesOnly) {
    // The rule applies only when this setting is positive and equals the invoice's receivables
    // account, set to the same number below.
    Ks3ParConfig.customerAccountWithoutVat = 311900;
    const auto lines = MakeDocument(57, {100});
    DocumentRecord line = Stored(lines[0]);
    // MakeDocument writes VAT code 0, so the line needs another code before clearing can be seen.
    line.vatRateCode = 5;
    DocumentFile->WriteRecordFrom(lines[0], line);
    doc.AddDocument(57);
    OpenInvoiceItems(doc.Header);
    DocumentRecord own = CurrentItems->SetNew(1001);
    own.quantity = 1;
    own.vatRateCode = 5;
    CurrentItems->TakeIn(own);
    CurrentItems->Modified = true;
    CurrentItems->WriteBack();
    // OwnHead is the record where the invoice's own items start; without it in the header,
    // Recalculate would not find the own line that must keep code 5.
    doc.Header.ownItems = CurrentItems->OwnHead;
    CloseInvoiceItems();

    doc.Header.receivablesAccount = 311900;
    doc.Recalculate();
    EXPECT_EQ(V(Stored(lines[0]).vatRateCode), 0);
    EXPECT_EQ(V(Stored(doc.Header.ownItems).vatRateCode), 5);
    // The setting is global and would otherwise affect later tests.
    Ks3ParConfig.customerAccountWithoutVat = 0;
}

TEST(InvoiceOrderNumbers, KeptOnceModuloAMillionWithin20Characters) {
    struct Case {
        std::vector<std::int32_t> keys;
        std::string text;
    };
    // The first two keys both reduce to 12. In the second case the text has 17 characters after
    // 333; 444444 would make 24, while 55 brings it to exactly 20. The third has no positive key,
    // so the old contract text stays.
    const Case cases[] = {
        {{26000012, 27000012, 345}, "12,345"},
        {{111111, 222222, 333, 444444, 55}, "111111,222222,333,55"},
        {{0, -5}, "before"},
    };
    for (const Case& c : cases) {
        TSeznamPOL items(0);
        for (std::int32_t key : c.keys) {
            TInvoiceLine line;
            line.record.inventoryNumber = key;
            items.Items.push_back(line);
        }
        InvoiceHeaderRecord h{};
        h.contract = "before";
        FillOrderNumbersText(h, items);
        EXPECT_EQ(h.contract.Str(), c.text);
        EXPECT_LE(h.contract.Str().size(), 20u);
    }
}

TEST_F(InvoiceDocTest, AStoredTotalMatchesItemsWithinOneCrown) {
    struct Case {
        double items;
        bool matches;
    };
    // The stored total is 1000.00. A difference of 0.90 or exactly 1.00 still matches, while 1.01
    // fails in either direction.
    for (const Case& c :
         {Case{1000.90, true}, Case{1001.01, false}, Case{999.00, true}, Case{998.99, false}}) {
        TSeznamPOL items(0);
        TInvoiceLine line;
        line.record.quantity = 1;
        line.record.salePrice = c.items;
        items.Items.push_back(line);
        doc.Header.total = 1000.00;
        EXPECT_EQ(InvoiceTotalMatches(doc.Header, items), c.matches) << c.items;
    }
}

TEST_F(InvoiceDocTest, ACopyIsRecomputedWithTheSitesFlagsAndTheEntryKeepsItsOwn) {
    MakeDocument(57, {10});
    doc.AddDocument(57);
    doc.Header.currencyOrDesk = 3;
    OpenInvoiceItems(doc.Header);
    for (const char* site : {"476", ""}) {
        SiteCode = site;
        InvoiceListEntry entry;
        entry.flags = 0x8011;
        // A fresh copy for each site keeps one round's flags out of the next.
        InvoiceHeaderRecord h = doc.Header;
        RecalcIntoCopy(h, h, &entry, *CurrentItems);
        // Site 476 ends with bit 0x0008 in place of 0x0010; bit 0x0200 is common to both results.
        EXPECT_EQ(V(h.flags), SiteCode == "476" ? 0x0208 : 0x0210);
        EXPECT_EQ(V(h.currencyOrDesk), 3);
        // RecalcInvoiceHeader rewrites the flags of an entry it is given, so this shows that
        // recomputing a copy leaves the real entry alone.
        EXPECT_EQ(entry.flags, 0x8011);
        EXPECT_DOUBLE_EQ(h.total.ToDouble(), 10.0);
    }
}

TEST_F(InvoiceDocTest, AStockDocumentAsAnInvoiceHeader) {
    MakeDocument(57, {100.00, 21.37});
    DocumentRecord first = Stored(DocumentFile->FindDocument(57));
    // A stock line stores only day and month, 1503 for 15 March; the year comes from the working
    // period.
    WorkingPeriod.Year = 2011;
    InvoiceHeaderRecord h{};
    DocumentAsInvoiceHeader(first, h, false);
    const Real48 exact = 121.37L;
    // Comparing the bytes catches a sum of 100.00 and 21.37 that is off only in its last bits,
    // which a rounded comparison would let through.
    EXPECT_EQ(std::memcmp(&h.total, &exact, sizeof exact), 0) << h.total.ToDouble();
    EXPECT_EQ(DecodeDateNum(h.issueDate), (DateParts{15, 3, 2011}));
    EXPECT_EQ(V(h.vatKindOverride), 0);
    EXPECT_EQ(V(h.links[0]), 57);
    EXPECT_EQ(V(h.partner), 12);
    // Puts the global year back for the tests that follow.
    WorkingPeriod.Year = 2026;
}

// The object clears the in-use mark only when it took it: an invoice that
// another station holds keeps that station's mark after Done.
TEST_F(InvoiceDocTest, DoneClearsOnlyTheMarkTheObjectTook) {
    CreateInvoiceList("03");
    const std::int32_t n = testing::NewInvoice();
    // Taken directly on the list, so the object below finds the invoice already marked and its own
    // attempt fails.
    ASSERT_TRUE(InvoiceList->LockInvoice(n));  // another station's mark
    {
        TInvoiceDoc other;
        other.Open(n);
        ASSERT_TRUE(other.HasEntry());
        other.Done();
    }
    EXPECT_FALSE(InvoiceList->NotInUseElsewhere(n)) << "the holder's mark stays";
    // The holder clears its mark, so the second half starts with a free invoice.
    ASSERT_TRUE(InvoiceList->UnlockInvoice(n));
    {
        TInvoiceDoc own;
        // Done is not called here: the destructor must release the mark at the end of the block.
        own.OpenAt(InvoiceList->IndexOfNumber(n));
        EXPECT_FALSE(InvoiceList->NotInUseElsewhere(n)) << "marked while open";
    }
    EXPECT_TRUE(InvoiceList->NotInUseElsewhere(n)) << "its own mark goes with it";
}

}  // namespace
}  // namespace kavlen
