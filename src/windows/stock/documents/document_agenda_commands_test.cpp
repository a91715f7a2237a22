/*
 * Exercises the document commands and the document list against real card, document and cash-book
 * files: deletion, receipt copy, extra costs, depreciation, cash vouchers, invoice search, popup
 * items, row marks and the step to the sales slip. A fixture writes chained documents, posted to
 * the cards or not, then a test runs a command through the list, the window or a free function and
 * reads the result back from the files. Message boxes and typed answers go through a scripted
 * recorder, and modal dialogs through handlers that must be set before the command runs. Global
 * settings and mode flags outlive a test, so whoever changes one puts it back.
 */
#include "windows/stock/documents/document_agenda_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QListView>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <set>

#include "accounting/books/purchase_cash_entries.h"
#include "accounting/statutory/intrastat_file.h"
#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "core/program/business_predicates.h"
#include "core/program_ini.h"
#include "stock/posting/stock_card_test_support.h"
#include "stock/prints/stock_print_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/ui_test_support.h"
#include "windows/accounting/books/accounting_test_support.h"
#include "windows/sales/cash_desk/sales_slip.h"
#include "windows/stock/documents/document_lines_window.h"
#include "windows/stock/documents/document_list.h"
#include "windows/stock/documents/document_list_window.h"

namespace kavlen {
namespace {

// Builds documents in two ways. Document() posts its lines, so the card's balance and value move
// and deletion or averaging has something to work on; Unposted() only writes the records, for
// tests that look at lists, searches or printing. Both return the record numbers in line order, so
// index 0 is the line passed first.
class DocumentCommandsTest : public testing::CardTest {
protected:
    // A document of the lines (type, quantity, amount), chained and posted.
    std::vector<std::int32_t> Document(std::int32_t number,
                                       std::vector<std::tuple<int, double, double>> lines) {
        // Registering comes before the lines and is paired with the release at the end; the
        // commands test the held mark first, so a document left held would not be open to them.
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, 0));
        std::vector<std::int32_t> records;
        std::int32_t previous = -1;
        int ordinal = 0;
        for (auto [type, quantity, amount] : lines) {
            DocumentRecord line = testing::CardLine(number, type, "100", quantity, amount);
            line.ordinal = static_cast<std::uint8_t>(++ordinal);
            // PostMovement fills recno with the record it wrote. That number is then handed to the
            // next line as its predecessor, while the first line passes -1 for none.
            std::int32_t recno = -1;
            EXPECT_TRUE(PostMovement(*CardFile, line, recno, previous, kOpNew));
            records.push_back(recno);
            previous = recno;
        }
        DocumentFile->ReleaseDocument(number);
        return records;
    }
    // A document written without touching the cards, its lines chained in order.
    std::vector<std::int32_t> Unposted(std::int32_t number, std::int16_t firm,
                                       std::vector<DocumentRecord> lines) {
        EXPECT_TRUE(DocumentFile->RegisterDocument(number, testing::kCardWarehouse, firm));
        std::vector<std::int32_t> records;
        std::int32_t previous = -1;
        int ordinal = 0;
        for (DocumentRecord line : lines) {
            line.ordinal = static_cast<std::uint8_t>(++ordinal);
            // These flags replace whatever CardLine set. With no card effect a line can be an
            // issue or a sale without any stock having been received first.
            line.flags = kDocMovement | kDocNoCardEffect;
            std::int32_t recno = -1;
            DocumentFile->WriteMovementRecord(line, recno, previous, kOpNew, true);
            records.push_back(recno);
            previous = recno;
        }
        DocumentFile->ReleaseDocument(number);
        return records;
    }
    // Reads the record from the file anew on each call, so a check after a command sees what was
    // written and not a copy kept from before.
    DocumentRecord Stored(std::int32_t recno) {
        DocumentRecord r{};
        DocumentFile->ReadRecordInto(recno, r);
        return r;
    }
    double Balance() { return Card("100").balanceQuantity.ToDouble(); }
    double Value() { return Card("100").balanceValue.ToDouble(); }
};

// A receipt and an issue of its goods in one document: the issue must leave
// the card first, or the receipt's cancellation would take the balance below
// zero and stop the command.
TEST_F(DocumentCommandsTest, DeletingADocumentCancelsItsLinesLastFirst) {
    // 10 received and 4 issued leave 6. Cancelling the issue first gives 10 and then the receipt
    // 0; the other order would pass through 6 - 10 = -4.
    Document(1, {{10, 10, 1000}, {60, 4, 400}});
    ASSERT_DOUBLE_EQ(Balance(), 6);
    TSeznamA list;
    MessageBoxScript script;
    EXPECT_TRUE(list.DeleteDocument(DocumentFile->PositionOfDocument(1)));
    EXPECT_DOUBLE_EQ(Balance(), 0);
    EXPECT_FALSE(DocumentFile->DocumentExists(1));
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
}

TEST_F(DocumentCommandsTest, ALineItsCardRefusesLeavesTheWholeDocumentAndSaysSo) {
    // The second document takes the 9 pieces left after the first, so the card stands at 10 - 1 -
    // 9 = 0. Cancelling the issue of 1 would bring it to 1, and cancelling the receipt would then
    // need 10.
    const auto first = Document(1, {{10, 10, 1000}, {60, 1, 100}});
    Document(2, {{60, 9, 900}});
    TSeznamA list;
    MessageBoxScript script;
    EXPECT_FALSE(list.DeleteDocument(DocumentFile->PositionOfDocument(1)));
    EXPECT_DOUBLE_EQ(Balance(), 0) << "the receipt is refused, so the issue stays too";
    // Both lines must still be live: a cancelled issue beside a live receipt would leave the
    // document half deleted and the balance at 1.
    EXPECT_EQ(Stored(first[1]).flags & kDocCancelled, 0);
    EXPECT_EQ(Stored(first[0]).flags & kDocCancelled, 0);
    EXPECT_TRUE(DocumentFile->DocumentExists(1));
    EXPECT_FALSE(DocumentFile->IsHeldAt(DocumentFile->PositionOfDocument(1)));
    // Two boxes in this order: the reason the card gives for refusing the line, then the outcome
    // for the document as a whole.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[0].text, "Pohyb nelze zrušit;\rvznikl by záporný zůstatek!"_win.str());
    EXPECT_EQ(script.Boxes()[1].text, "Doklad 1 nebyl zrušen."_win.str());
}

// Doc 1 bought at 100, doc 2 at 200: the copy of doc 1 issues at the
// average 150 and keeps the purchase price as its sale price.
TEST_F(DocumentCommandsTest, AReceiptCopyIssuesItsLinesAtTheAveragePrice) {
    // The two receipts put 20 pieces worth 3000 on the card, which gives the average of 150, while
    // the first one's own price is 1000 / 10 = 100. The different prices let the checks below tell
    // the two sources apart.
    Document(1, {{10, 10, 1000}});
    Document(2, {{10, 10, 2000}});
    TSeznamA list;
    MessageBoxScript script;
    // The answer is queued before the call, because the command asks for the movement type while
    // it runs; 60 lies in the permitted 50..79.
    script.AnswerInput(kResultOk, "60");
    const std::int32_t number = CopyReceiptAsIssue(list, DocumentFile->PositionOfDocument(1));
    // The fixture has no posting bindings: the account assignment complains.
    for (const auto& box : script.Boxes())
        if (box.text.rfind("Materiálová skupina"_win.str(), 0) != 0) ADD_FAILURE() << box.text;
    // Documents 1 and 2 exist, so the copy takes 3. The check stops the test on failure, since the
    // reads below rely on that number.
    ASSERT_EQ(number, 3);
    DocumentRecord copy{};
    ASSERT_TRUE(DocumentFile->ReadDocumentHeader(3, copy));
    EXPECT_EQ(copy.movementType, 60);
    EXPECT_EQ(copy.firm, 0);
    EXPECT_EQ(copy.invoiceNumber, 0);
    EXPECT_EQ(copy.flags, kDocMovement);
    EXPECT_DOUBLE_EQ(copy.salePrice.ToDouble(), 100);
    EXPECT_DOUBLE_EQ(copy.unitPrice.ToDouble(), 150);
    // 20 pieces less the 10 issued by the copy: the new document is really posted to the card, not
    // just written.
    EXPECT_DOUBLE_EQ(Balance(), 10);
    EXPECT_FALSE(DocumentFile->IsHeldAt(DocumentFile->PositionOfDocument(3)));
    // The list was built when there were two documents, so this also shows that it takes in the
    // new one without being created again.
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(DocumentCommandsTest, AReceiptCopyRefusesOtherDocumentsAndNonIssueTypes) {
    Document(1, {{10, 10, 1000}});
    Document(2, {{60, 1, 100}});
    struct Case {
        std::int32_t document;
        const char* typed;
        std::string message;
    };
    // A null typed value means no answer is queued, as the issue is refused by its own kind before
    // a type matters. 77 lies within 50..79 and is still refused, so the range alone does not
    // admit a type; 43 falls outside it and gets the other message.
    const Case cases[] = {{2, nullptr, "Pouze pro nákup !!!"_win.str()},
                          {1, "77", "Neplatný druh pohybu !!!"_win.str()},
                          {1, "43", "Povolen pouze DP pro výdej !!!"_win.str()}};
    TSeznamA list;
    for (const Case& c : cases) {
        MessageBoxScript script;
        if (c.typed) script.AnswerInput(kResultOk, c.typed);
        EXPECT_EQ(CopyReceiptAsIssue(list, DocumentFile->PositionOfDocument(c.document)), 0);
        ASSERT_FALSE(script.Boxes().empty()) << c.message;
        EXPECT_EQ(script.Boxes().back().text, c.message);
    }
    // None of the three refusals may leave a registered but empty document behind.
    EXPECT_EQ(DocumentFile->DocumentCount(), 2);
}

// 100 crowns over a receipt worth 1000: every line and the card gain 10 %.
TEST_F(DocumentCommandsTest, ExtraCostsInCrownsRaiseEveryLineAndTheCard) {
    // The fraction is 100 / (600 + 400) = 0.1. The first line goes from 60 to 66 a piece and from
    // 600 to 660, the second from 100 to 110 and from 400 to 440, so the card ends at 1100 with
    // its quantity still 14.
    const auto lines = Document(1, {{10, 10, 600}, {10, 4, 400}});
    TSeznamA list;
    TDialogVetyA window(nullptr, &list);
    window.SelectItem(0);
    // The dialog is modal and blocks inside HandleCommand, so the handler that fills it in has to
    // be waiting beforehand.
    testing::OnNextModalOf<TViceNaklEdi>([](TViceNaklEdi* d) {
        // The kind decides what the 100 means: in crowns it is a tenth of this receipt, as a
        // percentage it would double the prices.
        d->Koruny->setChecked(true);
        d->Hodnota->ShowText("100");
        d->accept();
    });
    MessageBoxScript script;
    window.HandleCommand(174);
    for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
    EXPECT_DOUBLE_EQ(Stored(lines[0]).unitPrice.ToDouble(), 66);
    EXPECT_DOUBLE_EQ(Stored(lines[0]).amount.ToDouble(), 660);
    EXPECT_DOUBLE_EQ(Stored(lines[1]).unitPrice.ToDouble(), 110);
    EXPECT_DOUBLE_EQ(Value(), 1100);
    EXPECT_DOUBLE_EQ(Balance(), 14);
    EXPECT_FALSE(DocumentFile->IsHeldAt(0));
}

TEST_F(DocumentCommandsTest, ExtraCostsAreOnlyForReceipts) {
    // The receipt only supplies stock, so that the issue under test can be posted.
    Document(1, {{10, 10, 1000}});
    Document(2, {{60, 1, 100}});
    MessageBoxScript script;
    SpreadExtraCosts(DocumentFile->PositionOfDocument(2));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].text, "Pro tento doklad nelze provést"_win.str());
}

// Base: receipts of 1000; issues 400.
TEST_F(DocumentCommandsTest, TheDepreciationCoefficientIsIssuesOverTheBase) {
    // No opening value comes from an earlier month here, so the base is the receipt's 1000 alone
    // and the result 400 / 1000.
    Document(1, {{10, 10, 1000}, {60, 4, 400}});
    ComputeDepreciationCoefficient(testing::kCardWarehouse);
    EXPECT_DOUBLE_EQ(DepreciationCoefficient, 0.4);
    // The coefficient is a global and would otherwise carry over into later tests.
    DepreciationCoefficient = 0;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// An uninvoiced receipt's row shows quantity x unit price of its lines, not
// the price stored in its header (site 187 shows the stored one).
TEST_F(DocumentCommandsTest, AnUninvoicedReceiptRowShowsWhatItsLinesAreWorth) {
    // Each pair gives a movement type and its characteristic; type 3 gets characteristic 2, the
    // uninvoiced receipt.
    testing::UseMovementTypes({{3, 2}, {10, 1}, {60, 0}});
    DocumentRecord line = testing::CardLine(1, 3, "100", 2, 6.67);
    // Two lines of 2 x 3.335 make 6.67 each and 13.34 together. The stored price of 999 is far
    // from that, so the row shows plainly which source it used.
    line.unitPrice = 3.335;
    line.invoicedPrice = 999.0;
    Unposted(1, 0, {line, line});
    for (const auto& [site, shown] :
         {std::pair<std::string, std::string>{"", "13.34"}, {"187", "999.00"}}) {
        // The site code is set before the list is created, and a new list is made for each site.
        SiteCode = site;
        TSeznamA list;
        std::string row;
        list.GetText(0, row);
        EXPECT_NE(row.find(shown), std::string::npos) << site << ": " << row;
    }
    SiteCode.clear();
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// A cash purchase (type 12) of 2 x 50 at firm 12, cash desk 1, naming the
// cash-book document 40; the cash book holds entry 76 of that desk.
class CashVoucherFlowTest : public DocumentCommandsTest {
protected:
    // The base fixture is set up first, then the accounting tables, the cash desks and one
    // cash-book row. That row has number 76, so the next entry made gets 77, and the 40 named by
    // the lines is not in the book.
    void SetUp() override {
        DocumentCommandsTest::SetUp();
        accounting_test::WriteAccountingTables();
        accounting_test::WriteCashDesks();
        BusinessConfig.par52Method = 1;
        BusinessConfig.par52Range = 1;
        std::vector<std::string> row(accounting_test::PokColumns().size());
        row[0] = "76";
        row[1] = "1";
        row[4] = "10.03.26";
        ASSERT_TRUE(accounting_test::WriteRdaTable(ProductFolder, FinancialDir(), "POK",
                                                   accounting_test::PokColumns(), {row}));
        ResetPrintStation();
        // Printing goes to a PDF file, whose text a test can read back.
        SelectPdfPrinter(File("voucher.pdf"));
        testing::UseMovementTypes({{10, 1}, {12, 11}});
        DocumentRecord line = testing::CardLine(1, 12, "100", 1, 50);
        line.invoiceNumber = 1;
        line.accountMd2 = 40;
        records = Unposted(1, 12, {line, line});
    }
    // Every line names the cash-book document.
    void NameCashDocument(std::int32_t number) {
        // Each record is read, changed in one field and written back whole, so the other fields
        // keep their stored values.
        for (std::int32_t recno : records) {
            DocumentRecord r = Stored(recno);
            r.accountMd2 = number;
            DocumentFile->WriteRecordFrom(recno, r);
        }
    }
    // Undoes the global settings, frees the desks and closes the print output before the base
    // fixture is taken down.
    void TearDown() override {
        BusinessConfig.par52Method = BusinessConfig.par52Range = 0;
        FreeCashDesks();
        ClosePrintOutput();
        SetPrinterSetup(DefaultPrinterSetup());
        DocumentCommandsTest::TearDown();
    }
    std::vector<std::int32_t> records;
};

// The purchase is worth 2 x 50 = 100 at firm 12. One case differs only in the firm, the other two
// only by 0.01 below and above, so a difference of a single haléř is enough for refusal in either
// direction.
TEST_F(CashVoucherFlowTest, AnEntryOfAnotherFirmOrAmountIsRefused) {
    struct Case {
        std::int16_t firm;
        double amount;
        std::string message;
    };
    const Case cases[] = {{13, 100, " je jiné ČIF."_win.str()},
                          {12, 99.99, " jsou jiné koruny."_win.str()},
                          {12, 100.01, " jsou jiné koruny."_win.str()}};
    for (const Case& c : cases) {
        // Only this copy in memory gets the other firm. The cash-book entry is made from it, while
        // the stored purchase keeps firm 12, and that produces the mismatch.
        DocumentRecord header = Stored(records[0]);
        header.firm = c.firm;
        PurchaseCashEntry entry;
        ASSERT_TRUE(CreatePurchaseCashEntry(1, header, c.amount, entry));
        // Points the purchase at the entry just made; otherwise the lines would still name the
        // previous case's entry.
        NameCashDocument(entry.number);
        MessageBoxScript script;
        PrintPurchaseCashVoucher(0);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].text,
                  "V Pokladně na dokladu č. "_win.str() + std::to_string(entry.number) + c.message);
    }
}

// No entry 40 in the book: one is made, every line carries its number, and
// the notice has an OK button only.
TEST_F(CashVoucherFlowTest, AMissingEntryIsMadeAndItsNumberWrittenIntoEveryLine) {
    MessageBoxScript script;
    PrintPurchaseCashVoucher(0);
    PurchaseCashEntry made;
    // 77 follows the 76 written in SetUp; the number 40 that the lines named is not reused for the
    // new entry.
    ASSERT_TRUE(FindPurchaseCashEntry(1, 77, made));
    EXPECT_DOUBLE_EQ(made.amount, 100);
    EXPECT_EQ(made.firm, 12);
    for (std::int32_t recno : records) EXPECT_EQ(std::int32_t{Stored(recno).accountMd2}, 77);
    ASSERT_FALSE(script.Boxes().empty());
    EXPECT_EQ(script.Boxes()[0].text, "Vytvořen pokladní doklad č. 77"_win.str());
    EXPECT_EQ(script.Boxes()[0].buttons, kButtonOk);
    // The output is closed before the PDF is read, so that the file is complete.
    ClosePrintOutput();
    const std::string text = testing::PdfText(File("voucher.pdf"));
    EXPECT_NE(text.find("Výkup druhotných surovin"), std::string::npos) << text;
    EXPECT_NE(text.find("100.00"), std::string::npos) << text;
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Received invoices 1 (firm 12) and 2 (firm 7) hold item 100 under invoice
// number 1; 3 has another invoice number, 4 is an issue, 5 holds item 200.
TEST_F(DocumentCommandsTest, ReceivedInvoiceSearchTakesTheFirmsDocumentsWithTheItem) {
    struct Doc {
        std::int32_t number;
        int type;
        std::int32_t invoice;
        std::int16_t firm;
        const char* item;
    };
    // Document 1 meets all conditions for firm 12, and each of the others breaks just one of them:
    // the firm, the invoice number, the characteristic or the item.
    const Doc docs[] = {{1, 10, 1, 12, "100"},
                        {2, 10, 1, 7, "100"},
                        {3, 10, 5, 12, "100"},
                        {4, 60, 1, 12, "100"},
                        {5, 10, 1, 12, "200"}};
    for (const Doc& d : docs) {
        DocumentRecord line = testing::CardLine(d.number, d.type, d.item, 1, 10);
        line.invoiceNumber = d.invoice;
        line.firm = d.firm;
        // Day and month are packed as day x 100 + month: 1503 is 15 March, shown as 15.03. in the
        // expected text.
        line.dayMonth = 1503;
        Unposted(d.number, d.firm, {line});
    }
    // The search compares item keys, so the typed text is converted to a key first.
    const std::string item = TextToItemKey("100", ItemKeyType());
    const std::string date = " 15.03." + WorkingPeriod.YearText2;
    EXPECT_EQ(ReceivedInvoiceDocuments(12, testing::kCardWarehouse, item),
              (std::vector<std::string>{"         1" + date}));
    // Firm 0 lifts the firm condition only: document 2 of firm 7 joins in, while 3, 4 and 5 stay
    // out.
    EXPECT_EQ(ReceivedInvoiceDocuments(0, testing::kCardWarehouse, item),
              (std::vector<std::string>{"         1" + date, "         2" + date}));
    EXPECT_TRUE(ReceivedInvoiceDocuments(12, 1002, item).empty()) << "another warehouse";
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// Which popup items a row offers: by its characteristic, the cash-desk mode
// and the reserved mode.
TEST_F(DocumentCommandsTest, ThePopupOffersTheItemsOfTheCurrentDocument) {
    testing::UseMovementTypes({{10, 1}, {60, 0}, {61, 4}, {12, 11}});
    const std::pair<std::int32_t, int> docs[] = {{1, 10}, {2, 61}, {3, 12}};
    for (auto [number, type] : docs)
        Unposted(number, 0, {testing::CardLine(number, type, "100", 1, 10)});
    TSeznamA list;
    TDialogVetyA window(nullptr, &list);
    // Selects the row and emits the signal that the menu would send before opening, so the items
    // are adjusted to the document without a menu on screen. Actions without an object name are
    // skipped.
    auto shown = [&](int row) {
        window.SelectItem(row);
        emit window.PopupMenu->aboutToShow();
        std::set<std::string> names;
        for (QAction* a : window.PopupMenu->actions())
            if (a->isVisible() && !a->objectName().isEmpty())
                names.insert(a->objectName().toStdString());
        return names;
    };
    auto has = [](const std::set<std::string>& names, const char* name) {
        return names.count(name) == 1;
    };
    auto receipt = shown(0);
    EXPECT_TRUE(has(receipt, "Kopie") && has(receipt, "Vicenaklady") &&
                has(receipt, "DanRekapitulace"));
    EXPECT_FALSE(has(receipt, "DodaciList") || has(receipt, "NakladniList") ||
                 has(receipt, "TiskPoDo"));
    EXPECT_FALSE(has(receipt, "ZrusDoklad")) << "only in the reserved mode";
    auto invoice = shown(1);
    EXPECT_TRUE(has(invoice, "DodaciList") && has(invoice, "NakladniList"));
    EXPECT_FALSE(has(invoice, "Kopie"));
    auto purchase = shown(2);
    EXPECT_TRUE(has(purchase, "TiskPoDo"));
    // Runs while the cash purchase is still the current row, because the caption of this item also
    // depends on the document.
    for (QAction* a : window.PopupMenu->actions())
        if (a->objectName() == QLatin1String("TiskDokladu"))
            EXPECT_EQ(a->text(), ScreenToQString("Tisk příjemky"_win));
    // Both modes are on for the first look, so the missing ZrusDoklad shows that the cash desk
    // outweighs the reserved mode. The second look turns off the cash desk alone, and the item
    // appears.
    GlobalSettings.cashDeskMode = true;
    ReservedMode = true;
    auto desk = shown(0);
    GlobalSettings.cashDeskMode = false;
    auto reserved = shown(0);
    ReservedMode = false;
    EXPECT_FALSE(has(desk, "Kopie") || has(desk, "ZrusDoklad")) << "the cash desk hides them";
    EXPECT_TRUE(has(reserved, "ZrusDoklad") && has(reserved, "RedukceDat"));
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// With INTRASTAT evidence each row carries the mark column: "I" for a
// document whose invoice has a supplement.
TEST_F(DocumentCommandsTest, RowsMarkDocumentsWithIntrastatStatistics) {
    for (std::int32_t number : {1, 2}) {
        DocumentRecord line = testing::CardLine(number, 10, "100", 1, 10);
        // Each document gets an invoice number equal to its own number, so the supplement stored
        // for invoice 2 belongs to the second row only.
        line.invoiceNumber = number;
        Unposted(number, 0, {line});
    }
    {
        // The inner block stores the supplement and closes the file before the list is created and
        // reads its rows.
        auto file = OpenIntrastatFile("A");
        IntrastatRecord r;
        ReadIntrastatRecord(*file, 2, r);
        StoreIntrastatRecord(*file, r);
        file->CloseIS();
    }
    GlobalSettings.intrastatRecords = true;
    TSeznamA list;
    std::string first, second;
    list.GetText(0, first);
    list.GetText(1, second);
    GlobalSettings.intrastatRecords = false;
    // The mark column is three characters wide and is present in both rows, blank where there is
    // no supplement, so the columns after it stay aligned.
    EXPECT_EQ(first.substr(0, 3), "   ");
    EXPECT_EQ(second.substr(0, 3), " I ");
}

}  // namespace
}  // namespace kavlen

namespace kavlen {
namespace {

// A cash sale at a cash desk goes on to its sales slip after its lines,
// held meanwhile.
TEST_F(DocumentCommandsTest, ACashSaleAtADeskGoesOnToItsSalesSlip) {
    testing::UseMovementTypes({{10, 1}, {62, 5}});
    Unposted(1, 0, {testing::CardLine(1, 62, "100", 1, 10)});
    bool heldDuringSlip = false;
    int slips = 0;
    // The slip opens after the lines window, yet both handlers are set before the command, since
    // it runs through the two dialogs without returning. The held mark is read inside the handler,
    // as it is gone once the command ends.
    testing::OnNextModalOf<TRekapProdejka>([&](TRekapProdejka* slip) {
        ++slips;
        heldDuringSlip = DocumentFile->IsHeldAt(DocumentFile->PositionOfDocument(1));
        slip->reject();
    });
    // The lines window opens over the sale first and is left at once.
    testing::OnNextModalOf<TDialogVetyB>(
        [](TDialogVetyB* lines) { QTest::keyClick(lines->ListBox, Qt::Key_Escape); });
    TSeznamA list;
    TDialogVetyA window(nullptr, &list);
    window.SelectItem(0);
    MessageBoxScript script;
    window.HandleCommand(203);
    // The counter shows that the slip opened exactly once; the last check shows that rejecting it
    // still releases the document.
    EXPECT_EQ(slips, 1);
    EXPECT_TRUE(heldDuringSlip);
    EXPECT_FALSE(DocumentFile->IsHeldAt(0));
}

}  // namespace
}  // namespace kavlen
