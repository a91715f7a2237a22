/*
 * Runs the line list and its operations against real document and card files set up by the card
 * fixture. Each test posts its documents through Document, opens a TSeznamB at the position it
 * returns, and then checks the list in memory, the stored records or the cards. Receipts are
 * posted before the sales that draw on them. Settings, the card file and the invoice list are
 * shared by the program, so the tests set what they need themselves.
 */
#include "windows/stock/documents/document_line_operations.h"

#include <gtest/gtest.h>

#include "base/messages/message_box_script.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/invoices/sales_test_support.h"
#include "stock/posting/stock_card_test_support.h"
#include "windows/stock/documents/document_line_list.h"

namespace kavlen {
namespace {

using testing::CardLine;
using testing::FileBytes;

class LineOperationsTest : public testing::CardTest {
protected:
    // Registers document `number` and posts its lines chained; its 1-based position.
    int Document(std::int32_t number, std::vector<DocumentRecord> records) {
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        // Each posting gets the record number of the one before it, which chains the lines; -1
        // starts the chain.
        std::int32_t previous = -1;
        std::uint8_t ordinal = 1;  // the first record heads the document
        for (DocumentRecord& r : records) {
            r.number = number;
            r.ordinal = ordinal++;
            std::int32_t n = -1;
            EXPECT_TRUE(PostMovement(*CardFile, r, n, previous, kOpNew));
            previous = n;
        }
        // The registry counts positions from zero, while TSeznamB expects them from one.
        return DocumentFile->PositionOfDocument(number) + 1;
    }
    // Document and card files together, so a comparison notices a leftover in either.
    std::string Bytes() {
        return FileBytes(testing::DocumentHost()) + FileBytes(testing::CardFileHost());
    }
};

// The list's own loading hooks take effect: an issued-invoice document takes
// its invoice's settings and date of supply, a whole-item transfer reads its
// item's card.
TEST_F(LineOperationsTest, LoadingTakesTheInvoiceSettingsAndReadsTheTransferredCard) {
    // Puts both items on stock first, so that the later sale and transfer find their cards.
    Document(1, {CardLine(1, 10, "100", 10, 1000), CardLine(1, 10, "200", 1, 10)});
    // The month's invoice 55, as the invoice agenda stores it.
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    UseInvoiceList(WorkingPeriod.MonthText);
    ASSERT_TRUE(InvoiceList && InvoiceList->MonthFileUsable());
    InvoiceHeaderRecord invoice{};
    InvoiceList->SetNew(invoice);
    invoice.number = 55;
    invoice.partner = 7;
    // Above 32767 on purpose: the list keeps the date in a signed 16-bit field, and the check
    // below reads it back unsigned.
    invoice.supplyDate = 45000;
    invoice.vatKindOverride = 8;
    invoice.discount1 = 500;
    // A marker value that no line here produces; finding it in the list would mean the invoice's
    // own sums were kept.
    invoice.bases[1] = 999.0;
    invoice.constantSymbol = 7;
    ASSERT_TRUE(InvoiceList->ReserveNumber(55, 7, InvoiceList->Month));
    ASSERT_TRUE(InvoiceList->Store(invoice, true));
    InvoiceList->UnlockInvoice(55);
    DocumentRecord sale = CardLine(2, 89, "100", 1, 100);  // an issued invoice's line
    sale.invoiceNumber = 55;
    const int invoiced = Document(2, {sale});
    // The constant symbol tells the two ways of loading apart: switch 0 copies the whole header
    // and gives 7, switch 1 copies only the settings and leaves 0.
    struct Case {
        int loadSwitch;
        int constantSymbol;  // the invoice's own field, taken only with the whole header
    } cases[] = {{0, 7}, {1, 0}};
    for (const Case& c : cases) {
        TSeznamB lines(invoiced, c.loadSwitch);
        EXPECT_EQ(static_cast<std::uint16_t>(lines.DocumentDate), 45000) << c.loadSwitch;
        EXPECT_EQ(+lines.Buffer.vatKindOverride, 8) << c.loadSwitch;
        EXPECT_EQ(lines.Buffer.discount1, 500) << c.loadSwitch;
        EXPECT_EQ(lines.Buffer.constantSymbol, c.constantSymbol) << c.loadSwitch;
        EXPECT_NE(lines.Buffer.bases[1].ToDouble(), 999.0) << "the recapitulation is the lines'";
    }
    FreeCurrentInvoiceList();

    const int transfer = Document(3, {CardLine(3, 83, "200", 0, 0)});
    // Another item's card is read first, so finding 200 afterwards shows that loading the transfer
    // fetched it.
    CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    TSeznamB lines(transfer);
    EXPECT_EQ(std::string(CardFile->Card.item.View()), TextToItemKey("200", ItemKeyType()));
}

TEST_F(LineOperationsTest, ExtraCostsRaiseEveryLineAndTheCardsFollow) {
    // A line without quantity has to be skipped, as its new unit price would need a division by
    // zero.
    DocumentRecord empty = CardLine(1, 10, "300", 0, 0);
    const int position =
        Document(1, {CardLine(1, 10, "100", 10, 1000), CardLine(1, 10, "200", 3, 100), empty});
    TSeznamB lines(position);
    ASSERT_EQ(lines.Count(), 3);
    EXPECT_NEAR(SumLineValues(lines, true), 1100, 1e-9);
    ASSERT_TRUE(DistributeExtraCosts(lines, 0.10));
    // 1000 raised by a tenth is 1100, over 10 pieces 110 each.
    EXPECT_NEAR(lines.Line(0)->Record.unitPrice.ToDouble(), 110, 1e-9);
    EXPECT_NEAR(lines.Line(1)->Record.unitPrice.ToDouble(), 36.67, 1e-9);  // round2(110 / 3)
    // The rounded price times 3, not the exact 110: the amount follows the price.
    EXPECT_NEAR(lines.Line(1)->Record.amount.ToDouble(), 110.01, 1e-9);
    EXPECT_NEAR(Card("100").balanceValue.ToDouble(), 1100, 1e-9);
    EXPECT_NEAR(Card("100").averagePrice.ToDouble(), 110, 1e-9);
    DocumentRecord stored{};
    // Read back from the file, because the list's own record would look right even if nothing had
    // been stored.
    DocumentFile->ReadRecordInto(lines.Line(1)->RecordNumber, stored);
    EXPECT_NEAR(stored.amount.ToDouble(), 110.01, 1e-9);
}

TEST_F(LineOperationsTest, ADiscountACardRefusesTakesEveryLineBack) {
    // Item 200 comes first so that its line is already posted when item 100 is refused; otherwise
    // there would be nothing to take back.
    const int position =
        Document(1, {CardLine(1, 10, "200", 4, 400), CardLine(1, 10, "100", 10, 1000)});
    // Five pieces of 100 went out at a fixed 150: a deep discount leaves the card below zero.
    DocumentRecord fixed = CardLine(2, 60, "100", 5, 750);
    fixed.flags = static_cast<std::int16_t>(fixed.flags | kDocFixedPrice);
    Document(2, {fixed});
    TSeznamB lines(position);
    const std::string before = Bytes();
    MessageBoxScript script;
    // Item 200 passes, going from 400 to 40. Item 100 falls from 1000 to 100, and with 750 already
    // issued its card would stand at -650, so it refuses.
    EXPECT_FALSE(DistributeExtraCosts(lines, -0.9));
    EXPECT_EQ(Bytes(), before) << "all lines or none";
    EXPECT_NEAR(lines.Line(0)->Record.amount.ToDouble(), 400, 1e-9);
    // Exactly -1 is turned down at the entry check, before any line is posted.
    EXPECT_FALSE(DistributeExtraCosts(lines, -1));
}

TEST_F(LineOperationsTest, TransferBlockAndCashDocumentReachTheStoredLines) {
    const int position =
        Document(1, {CardLine(1, 10, "100", 1, 10), CardLine(1, 10, "200", 1, 20)});
    TSeznamB lines(position);
    ToggleLinesTransferBlock(lines);
    SetLinesCashDocument(lines, 77);
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
        DocumentRecord stored{};
        DocumentFile->ReadRecordInto(lines.Line(i)->RecordNumber, stored);
        EXPECT_NE(stored.flags & kDocTransferred, 0);
        EXPECT_EQ(+stored.accountMd2, 77);
        // The rewrite stores whole records, so the link to the card has to come through it
        // unchanged.
        EXPECT_EQ(+stored.cardLink, +lines.Line(i)->Record.cardLink);
    }
    // The second toggle has to clear the bit again in the stored record, not just in the list.
    ToggleLinesTransferBlock(lines);
    DocumentRecord stored{};
    DocumentFile->ReadRecordInto(lines.Line(0)->RecordNumber, stored);
    EXPECT_EQ(stored.flags & kDocTransferred, 0);
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

TEST_F(LineOperationsTest, TheLineTextNamesTheCountryAndInTheSinglePlantModeTheSaleValue) {
    DocumentRecord receipt = CardLine(1, 10, "100", 10, 1000);
    // The thousands digit 5 satisfies the evidence test and the remainder 203 is the country code
    // shown as CZ.
    receipt.costPlant = 5203;
    DocumentRecord sale = CardLine(2, 61, "100", 2, 200);
    // Differs from the cost of 100 apiece, so 300.00 at the end can only be the sale value and not
    // the amount of 200.
    sale.salePrice = 150.0L;
    const int receipts = Document(1, {receipt});
    const int sales = Document(2, {sale});
    // A null ending means that no sale value is expected; the text then has to end in a space.
    struct Case {
        int position;
        bool evidence;
        bool singlePlant;
        bool country;
        const char* ending;
    };
    // Neighbouring cases differ only in the setting under test, so a change in the text comes from
    // that setting.
    const Case cases[] = {
        {receipts, true, false, true, nullptr},
        {receipts, false, false, false, nullptr},
        {sales, false, true, false, "     300.00"},  // 2 at 150 after no discount
        {sales, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        GlobalSettings.intrastatRecords = c.evidence;
        SinglePlantMode = c.singlePlant;
        TSeznamB lines(c.position);
        // Set by hand, because ShowsCountryOfOrigin looks at the list's CurrentLine, while the
        // country itself is taken from the line's record.
        lines.CurrentLine.costPlant = 5203;
        std::string text;
        lines.GetText(0, text);
        EXPECT_EQ(text.find("CZ") != std::string::npos, c.country) << text;
        // The sale value takes exactly the last 11 characters, leading spaces included.
        if (c.ending)
            EXPECT_EQ(text.substr(text.size() - 11), c.ending) << text;
        else
            EXPECT_EQ(text.back(), ' ') << text;
    }
    // Both settings outlive the test, so they are switched off again for the tests that run later.
    GlobalSettings.intrastatRecords = false;
    SinglePlantMode = false;
}

}  // namespace
}  // namespace kavlen
