// The card view: kinds and their cancelling rules, the sort switch, the
// yearly view of January, a movement edited from the card (monthly: posted;
// yearly: read-only, nothing written), and the print on a PDF printer.

#include "windows/stock/cards/stock_card_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/messages/message_box_script.h"
#include "base/text/code_page_literal.h"
#include "codelists/accounting/accounting_tables.h"
#include "codelists/accounting/currencies.h"
#include "codelists/accounting/currency_tables_test_support.h"
#include "core/period_state.h"
#include "core/program/business_predicates.h"
#include "core/program/invoice_header_record.h"
#include "print/channel/document_printers.h"
#include "print/channel/print_channel.h"
#include "print/channel/print_test_fixture.h"
#include "print/channel/windows_printer.h"
#include "sales/invoices/invoice_list.h"
#include "stock/cards/card_movements.h"
#include "stock/posting/stock_card_test_support.h"
#include "stock/prints/stock_print_test_support.h"
#include "ui/dialogs/input_field.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "ui/status_panel_button.h"
#include "windows/stock/documents/document_line_dialog.h"

namespace kavlen {
namespace {

using testing::CardLine;

// Adds movement types and posting helpers to the card fixture. The views work on the card in the
// program-wide buffer, so a test posts first, reads the card again with ReadCard100 and only then
// builds its view.
class CardViewTest : public testing::CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // Types 10, 52 and 60 are the ones the tests post: in the balances checked below, 10
        // brings goods onto the card and 60 takes them off.
        testing::UseMovementTypes({{10, 1}, {50, 0}, {52, 5}, {60, 0}});
        PeriodSettings.storedUserLetter = UserLetter;  // the station's own data
    }
    // Posts one line dated in the working month and returns its record number. A refused post is
    // reported as a failure but does not stop the test, since the ASSERT macros need a function
    // that returns void.
    std::int32_t PostLine(DocumentRecord line, int day = 1) {
        // Day and month share one number: day 20 of March is stored as 20 * 100 + 3 = 2003.
        line.dayMonth = static_cast<std::int16_t>(day * 100 + WorkingPeriod.Month);
        std::int32_t n = -1;
        EXPECT_TRUE(Post(line, n));
        return n;
    }
    static void ReadCard100() { CardFile->ReadCard(TextToItemKey("100", ItemKeyType())); }
    std::string DocumentBytes() const {
        return testing::FileBytes(HostPath(
            DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)));
    }
};

// Posts three movements and cancels the third, then opens the four kinds over the same card. The
// kinds that skip cancelled movements list 2 lines, the others 3.
TEST_F(CardViewTest, KindsShowCancelledMovementsAndAllowCancellingAsSpecified) {
    PostLine(CardLine(1, 10, "100", 10, 1000));
    PostLine(CardLine(2, 60, "100", 2, 200));
    std::int32_t cancelled = PostLine(CardLine(3, 60, "100", 1, 100));
    // The movement is cancelled from its record as stored, so that kOpCancel gets what posting
    // wrote into it and not the bare CardLine.
    DocumentRecord r{};
    DocumentFile->ReadRecordInto(cancelled, r);
    ASSERT_TRUE(Post(r, cancelled, kOpCancel));
    // The plain monthly view is the one kind here that leaves cancelling open; a yearly view or
    // one that lists cancelled lines has kCmDelete in its DisabledSet.
    struct Case {
        int kind;
        int lines;
        bool cancelRefused;
    } cases[] = {{kCardViewMonth, 2, false},
                 {kCardViewYear, 2, true},
                 {kCardViewMonthAll, 3, true},
                 {kCardViewYearAll, 3, true}};
    for (const Case& c : cases) {
        ReadCard100();
        TDialogKarta view(nullptr, c.kind,
                          c.kind != kCardViewMonthAll && c.kind != kCardViewYearAll);
        EXPECT_EQ(view.ItemCount(), c.lines) << c.kind;
        EXPECT_EQ(view.DisabledSet.Contains(kCmDelete), c.cancelRefused) << c.kind;
        // The icon column is expected just where a cancelled line can appear, which here means the
        // views with 3 lines.
        EXPECT_EQ(view.IconCount, c.lines == 3 ? 1 : 0) << c.kind;
        if (c.lines == 3) {
            std::string line;
            view.Movements().GetText(2, line);
            EXPECT_EQ(line[0], '\x05') << "the cancelled icon leads the line";
        }
    }
    ReadCard100();
    // The flags are cleared in the buffer alone, after the read, so the view meets an invalid card
    // although the stored one is intact. Even the monthly kind, which allows cancelling above,
    // must then refuse it.
    CardFile->Card.flags = 0;  // not a valid record
    TDialogKarta invalid(nullptr, kCardViewMonth, true);
    EXPECT_TRUE(invalid.DisabledSet.Contains(kCmDelete));
}

// In entry order the balance runs 10, 15, 12; by date (days 5, 20, 25) it runs 5, 15, 12. The
// steps differ, but the last balance and its value must not.
TEST_F(CardViewTest, DateOrderAndEntryOrderGiveOneClosingBalance) {
    PostLine(CardLine(1, 10, "100", 10, 1000), 20);
    PostLine(CardLine(2, 10, "100", 5, 600), 5);
    PostLine(CardLine(3, 60, "100", 3, 300), 25);
    ReadCard100();
    TDialogKarta view(nullptr, kCardViewMonth, true);
    view.show();
    // The order a new view starts in depends on a setting, so the test remembers it and expects
    // the opposite after the click, not a fixed value.
    const bool first = view.SortByDate;
    const double q1 = view.Movements().RunningQuantity, v1 = view.Movements().RunningValue;
    QTest::mouseClick(view.Trideni, Qt::LeftButton);
    EXPECT_NE(view.SortByDate, first);
    EXPECT_DOUBLE_EQ(view.Movements().RunningQuantity, q1);
    EXPECT_DOUBLE_EQ(view.Movements().RunningValue, v1);
    EXPECT_DOUBLE_EQ(q1, 12);
}

TEST_F(CardViewTest, YearlyViewInJanuaryLoadsOneMonthFromTheYearOpening) {
    // Both files are closed before the period changes, because their names carry the month and
    // year; the January files are then created and opened under the new period.
    CloseCardFile();
    CloseMonthDocumentFile();
    testing::SetPeriod(1, 2026);
    CreateDocumentFile();
    OpenDocumentFile(WorkingPeriod.MonthText);
    CreateStockCardFile(testing::CardWarehouseCode(), "01", "26");
    ASSERT_TRUE(OpenCardFile(testing::CardWarehouseCode()));
    PostLine(CardLine(1, 10, "100", 10, 1000));
    ReadCard100();
    // The card is changed through a copy and stored with the whole file locked, then read again so
    // that the view starts from the stored openings.
    CardFile->LockWhole();
    StockCardRecord card = CardFile->Card;
    // The openings differ so that the balance tells which one was used: the yearly 7 plus the
    // receipt of 10 gives 17, while the monthly 3 would give 13.
    card.yearOpeningQuantity = 7.0;
    card.yearOpeningValue = 70.0;
    card.monthOpeningQuantity = 3.0;
    CardFile->Store(&card, true);
    CardFile->UnlockWhole();
    ReadCard100();
    TDialogKarta view(nullptr, kCardViewYear, true);
    EXPECT_EQ(view.ItemCount(), 1);
    EXPECT_DOUBLE_EQ(CardViewOpeningQuantity, 7);
    EXPECT_TRUE(view.ZahlText->text().endsWith(QStringLiteral("stav k 01.01")));
    EXPECT_DOUBLE_EQ(view.Movements().RunningQuantity, 17);
}

// Edits the first movement of a view in the line dialog; `fill` drives it.
void EditFirst(TDialogKarta& view, const std::function<void(TPoriVetaB*)>& fill) {
    bool done = false;
    // The line dialog is modal, so HandleCommand returns only once it has closed. The callback
    // therefore has to be in place before the command is sent, and `fill` must close the dialog or
    // the test would hang.
    testing::OnNextModalOf<TPoriVetaB>([&](TPoriVetaB* d) {
        fill(d);
        done = true;
    });
    view.SelectItem(0);
    view.HandleCommand(kCmEdit);
    // Without this check a view that opened no dialog would pass, as none of the expectations
    // inside `fill` would have run.
    EXPECT_TRUE(done);
}

// The first movement of item 100's card opened from a view of the kind: its
// line dialog is read-only, and OK writes nothing.
void EditFirstReadOnly(int kind) {
    // The month's document file is compared byte for byte, which also catches a line that was
    // taken off and posted again with the same quantity.
    const std::string before = testing::FileBytes(
        HostPath(DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter)));
    CardFile->ReadCard(TextToItemKey("100", ItemKeyType()));
    TDialogKarta view(nullptr, kind, true);
    view.show();
    EditFirst(view, [](TPoriVetaB* d) {
        EXPECT_FALSE(d->Mnoz->isEnabled()) << "read-only";
        QTest::mouseClick(d->OKButton, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(testing::FileBytes(HostPath(
                  DocumentFileName(WorkingPeriod.MonthText, WorkingPeriod.YearText2, UserLetter))),
              before)
        << "nothing posted from the card";
}

// The same receipt of 10 is edited twice: from the monthly view to 12, which must reach the card,
// then from the yearly view, which must leave it at 12.
TEST_F(CardViewTest, AMonthlyEditPostsAndAYearlyEditOnlyShows) {
    // The document is registered before its line is posted, and this station's hold on it is
    // released at once, so that the edit does not meet a document still held.
    ASSERT_TRUE(DocumentFile->RegisterDocument(1, testing::kCardWarehouse, 12));
    DocumentFile->ReleaseDocument(1);
    PostLine(CardLine(1, 10, "100", 10, 1000));
    {
        ReadCard100();
        TDialogKarta view(nullptr, kCardViewMonth, true);
        view.show();
        // Collects the message boxes that the edit raises; the loop after it turns each one into a
        // failure that shows its text.
        MessageBoxScript script;
        EditFirst(view, [](TPoriVetaB* d) {
            ASSERT_TRUE(d->Mnoz->isEnabled());
            // Enter moves the focus from field to field as a user would. The limit of 20 steps
            // makes a quantity field that is never reached fail the test instead of looping for
            // ever.
            for (int i = 0; i < 20 && !d->Mnoz->hasFocus(); ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_TRUE(d->Mnoz->hasFocus());
            // The old quantity is selected first so that typing replaces it; otherwise the 12
            // would be added to the 10 already in the field.
            d->Mnoz->selectAll();
            testing::TypeScreenText(d->Mnoz, "12");
            QTest::keyClick(d->Mnoz, Qt::Key_Return);
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        });
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.text;
        // The buffer is checked without another ReadCard100, so the 12 can only come from the
        // view's own reading after the edit. The next line checks that the movement list was
        // renewed too.
        EXPECT_DOUBLE_EQ(CardFile->Card.balanceQuantity.ToDouble(), 12) << "the card is read again";
        EXPECT_DOUBLE_EQ(view.Movements().ItemOf(0).runningQuantity, 12);
    }
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 12);

    EditFirstReadOnly(kCardViewYear);
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 12);
}

// The plain receipt in the previous test can be edited from the monthly view. Here the promotion
// price flag alone makes the dialog read-only.
TEST_F(CardViewTest, APromotionPriceLineOnlyShowsFromTheCard) {
    ASSERT_TRUE(DocumentFile->RegisterDocument(1, testing::kCardWarehouse, 12));
    DocumentFile->ReleaseDocument(1);
    DocumentRecord line = CardLine(1, 10, "100", 10, 1000);
    // The flag is added to those CardLine set, so the line remains an ordinary movement in every
    // other respect.
    line.flags = static_cast<std::int16_t>(line.flags | kDocPromotionPrice);
    PostLine(line);
    EditFirstReadOnly(kCardViewMonth);
    EXPECT_DOUBLE_EQ(Card("100").balanceQuantity.ToDouble(), 10);
    // This looks at the card buffer: had the receipt of 10 been taken off the card for editing,
    // the balance here would be 0.
    EXPECT_DOUBLE_EQ(CardFile->Card.balanceQuantity.ToDouble(), 10) << "never reversed";
}

TEST_F(CardViewTest, ClosingLineOfTheSalesCardShowsAnAverageOnlyWithAQuantity) {
    PostLine(CardLine(1, 10, "100", 10, 1000));
    // Both passes use the same card. The first has just the receipt, so there is no sold quantity
    // to divide by and the average must be blank; the second adds a sale of 4 at 150, whose
    // average is 150.
    for (bool withSale : {false, true}) {
        if (withSale) {
            DocumentRecord sale = CardLine(2, 52, "100", 4, 400);
            sale.salePrice = 150;
            PostLine(sale);
        }
        ReadCard100();
        TDialogKarta view(nullptr, kCardViewSales, true);
        const CardPrint print = BuildCardPrint(CardFile->Card, view.Movements(), kCardViewSales);
        const std::string& closing = print.closing.back();
        ASSERT_EQ(closing.rfind("Stav ke dni ", 0), 0u) << closing;
        // Skips the 12 characters of "Stav ke dni " and the 8 after them, then takes the 76
        // columns in which the average would stand.
        const std::string average = closing.substr(20, 76);
        if (withSale) {
            EXPECT_NE(average.find(RealToStr(150, 12, StockPriceDecimals())), std::string::npos)
                << closing;
        } else {
            EXPECT_EQ(average, std::string(76, ' ')) << closing;
        }
    }
}

// With foreign-currency invoices on, the sales view prices a sale of an
// invoice in euros (its line priced in euros) by the invoice's rate and marks
// it "$"; the heading and the totals keep standing over the columns. A sale
// without an invoice keeps its own price.
TEST_F(CardViewTest, TheSalesViewPricesAForeignInvoicesSaleInItsCurrency) {
    ASSERT_TRUE(codelist_test::WriteEuroRate("25.3"));
    EnsureInvoiceMonthFile(WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    CreateInvoiceList(WorkingPeriod.MonthText);
    InvoiceHeaderRecord invoice{};
    InvoiceList->SetNew(invoice);
    invoice.number = 7;
    invoice.flags |= kInvForeignCurrency;
    invoice.currencyOrDesk = 1;
    invoice.issueDate =
        static_cast<std::uint16_t>(EncodeDateNum(2, static_cast<std::uint16_t>(WorkingPeriod.Month),
                                                 static_cast<std::uint16_t>(WorkingPeriod.Year)));
    // Number 7 is reserved, the invoice stored under it and then unlocked, before the sale that
    // names it in invoiceNumber is posted.
    ASSERT_TRUE(InvoiceList->ReserveNumber(7, 0, WorkingPeriod.MonthText));
    ASSERT_TRUE(InvoiceList->Store(invoice, true));
    InvoiceList->UnlockInvoice(7);

    PostLine(CardLine(1, 10, "100", 10, 1000));
    DocumentRecord invoiced = CardLine(2, 52, "100", 4, 400);
    invoiced.salePrice = 10;  // euros: 253 Kč at 25.30
    invoiced.invoiceNumber = 7;
    PostLine(invoiced);
    DocumentRecord cash = CardLine(3, 52, "100", 1, 100);
    cash.salePrice = 150;
    PostLine(cash);

    std::vector<std::size_t> headingOffsets;
    for (bool foreign : {false, true}) {
        // The switch is program-wide and is set before the view is built, so each pass loads its
        // lines under its own setting.
        BusinessConfig.foreignCurrencyInvoices = foreign;
        ReadCard100();
        TDialogKarta view(nullptr, kCardViewSales, true);
        ASSERT_EQ(view.Movements().Count(), 3) << foreign;  // two sales and the totals
        std::string first, second, totals;
        view.Movements().GetText(0, first);
        view.Movements().GetText(1, second);
        view.Movements().GetText(2, totals);
        const std::string converted = RealToStr(253, 11, StockPriceDecimals());
        const std::string own = RealToStr(10, 11, StockPriceDecimals());
        EXPECT_NE(first.find(foreign ? converted : own), std::string::npos) << first;
        EXPECT_EQ(first.substr(0, 3), foreign ? "52$" : "52 ") << first;
        EXPECT_EQ(second.substr(0, 3), foreign ? "52 " : "52 ") << second;
        EXPECT_NE(second.find(RealToStr(150, 11, StockPriceDecimals())), std::string::npos);
        // "prod.cena" stands where it stood over the price column without the mark.
        const std::string heading = QStringToScreen(view.Nadpis->text());
        // Distance between the right ends of the heading "prod.cena" (9 characters) and the price
        // below it (11 wide). A difference below zero wraps round in size_t, which does no harm
        // because the two passes are only compared for equality.
        headingOffsets.push_back(heading.find("prod.cena") + 9 -
                                 (second.find(RealToStr(150, 11, StockPriceDecimals())) + 11));
        // The totals line stands under the lines' last columns.
        EXPECT_EQ(totals.size(), second.size()) << totals << "\n" << second;
    }
    EXPECT_EQ(headingOffsets.front(), headingOffsets.back());
    // The switch, the current invoice list and the currency tables are program-wide and would
    // otherwise carry this test's invoice and rate into the next one.
    BusinessConfig.foreignCurrencyInvoices = false;
    FreeCurrentInvoiceList();
    ForgetCurrencyTables();
}

// Runs the card print into a PDF file in the test's own directory, so that its text can be read
// back.
class CardPrintTest : public CardViewTest {
protected:
    void SetUp() override {
        CardViewTest::SetUp();
        // Configuration is pointed at the test's directory before the print station is reset, so
        // that the station does not start from the user's own settings.
        setenv("XDG_CONFIG_HOME", File("config").c_str(), 1);
        std::filesystem::create_directories(File("config/kavlen"));
        ResetPrintStation();
        SelectPdfPrinter(File("karta.pdf"));
        std::ofstream out(File("PRG/DokumPRN.INI"), std::ios::binary | std::ios::trunc);
        // Eight document kinds go to the PDF printer, among them kind 2, which the card print
        // uses. The stream closes when SetUp ends, so the file is complete before a test prints.
        for (int kind : {1, 2, 3, 4, 5, 6, 7, 8})
            out << DocumentKindName(kind) << "=" << PdfPrinterName() << ",0\r\n";
    }
    void TearDown() override {
        // Output is closed while the test's directory is still there, before the base fixture is
        // torn down.
        ClosePrintOutput();
        unsetenv("XDG_CONFIG_HOME");
        CardViewTest::TearDown();
    }
};

TEST_F(CardPrintTest, ThePdfHasThePricesTheOpeningAndTheClosingLine) {
    PostLine(CardLine(1, 10, "100", 10, 1000));
    ASSERT_NE(PriceListFile, nullptr);
    PriceListFile->ReadItem(ItemKeyText(TextToItemKey("100", ItemKeyType())));
    // Five different prices, so that a price left out or printed twice in place of another is
    // noticed.
    PriceListFile->WritePrices({111.11, 222.22, 333.33, 444.44, 555.55});
    ReadCard100();
    TDialogKarta view(nullptr, kCardViewMonth, true);
    view.show();
    QTest::mouseClick(view.Tisk, Qt::LeftButton);
    const std::string text = testing::PdfText(File("karta.pdf"));
    for (const char* price : {"111.11", "222.22", "333.33", "444.44", "555.55"})
        EXPECT_NE(text.find(price), std::string::npos) << price << "\n" << text;
    EXPECT_NE(text.find("počáteční stav k 1.03"), std::string::npos) << text;
    EXPECT_NE(text.find("Stav ke dni"), std::string::npos) << text;
    EXPECT_NE(text.find("Sklad: "), std::string::npos) << text;
}

}  // namespace
}  // namespace kavlen
