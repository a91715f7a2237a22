// The item window of a sales slip: its caption, and Shift+F9 enabling the
// delete button in the reserved mode only.

#include "windows/sales/cash_desk/sales_slip.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>
#include <QTest>

#include "base/messages/message_box_script.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "stock/documents/document_file.h"
#include "stock/documents/document_registry.h"
#include "stock/posting/stock_card_file.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/invoices/invoice_item_editor.h"
#include "windows/sales/prints/invoice_print_test_support.h"

namespace kavlen {
namespace {

using SalesSlipItemsTest = testing::InvoicePrintFixture;

// The buyer's DIČ on the slip: none for a partner whose field holds the zeros
// of a new partner, the number with its prefix for one who has it.
TEST_F(SalesSlipItemsTest, ABuyerWithoutADicHasNoneOnTheSlip) {
    // An empty second value means that no number is expected. Each pair gets its own print object,
    // so header lines of the first pass can't satisfy the checks of the second.
    for (const auto& [stored, shown] :
         {std::pair{"000000000000", ""}, std::pair{"27082440", "CZ27082440"}}) {
        TSalesSlipPrint slip;
        slip.Customer.country.Assign("CZ");
        slip.Customer.vatNumber.Assign(stored);
        slip.SlipDate = DateTextToNum("17.12.2026", kDateLong);
        slip.BuildHeader(1226, 0);
        std::string header;
        // The line break after each line keeps a search from matching text that runs from the end
        // of one line into the start of the next.
        for (const std::string& line : slip.HeaderLines) header += line + "\n";
        EXPECT_EQ(header.find("CZ000000000000"), std::string::npos) << header;
        // The first character decides: "" begins with the terminator, so the positive check is
        // skipped for the zeros, while the check above runs for both partners.
        if (*shown) EXPECT_NE(header.find(shown), std::string::npos) << header;
    }
}

TEST_F(SalesSlipItemsTest, ShiftF9EnablesDeletionInTheReservedModeOnly) {
    const std::int32_t number = MakeInvoice(1);
    const InvoiceHeaderRecord header = Stored(number);
    SecurityLevel = 1;  // deletion refused
    for (const bool reserved : {false, true}) {
        ReservedMode = reserved;
        auto items = TSeznamPOL::OfHeader(header, false);
        // The starting values are the wrong answers. If the handler below never ran, the empty
        // caption would fail both passes, and so would enabled without the reserved mode and
        // enabledAfter with it.
        bool enabled = true, enabledAfter = false;
        std::string caption;
        // Set before the window is run, because that call returns only once the window is closed,
        // which the Escape at the end of the handler does.
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
            caption = QStringToScreen(w->windowTitle());
            enabled = w->Ruseni->isEnabled();
            QTest::keyClick(w->ListBox, Qt::Key_F9, Qt::ShiftModifier);
            enabledAfter = w->Ruseni->isEnabled();
            QTest::keyClick(w->ListBox, Qt::Key_Escape);
        });
        RunInvoiceItemWindow(header, *items, true);
        EXPECT_NE(caption.find("Prodejka"), std::string::npos) << caption;
        if (!reserved) EXPECT_FALSE(enabled) << "security level 1 refuses deletion";
        // Shift+F9 must leave the button disabled in the first pass and enabled in the second.
        EXPECT_EQ(enabledAfter, reserved);
    }
    // Both values outlive the test, so they are put back for the tests that follow. The checks
    // above are all EXPECT, which carry on after a failure, so these lines are still reached.
    ReservedMode = false;
    SecurityLevel = 0;
}

// "&Položky" of a slip: a new line is written to the slip's document at
// once, without posting and chained behind its last line, with the
// document's own fields; a deleted one stays in its place, cancelled.
TEST_F(SalesSlipItemsTest, TheSlipsItemWindowWritesItsLinesIntoTheDocumentAtOnce) {
    MessageBoxScript script;
    MakeInvoice(1);
    CreateStockCardFile("01/001", WorkingPeriod.MonthText, WorkingPeriod.YearText2);
    DocumentRecord first{};
    ASSERT_TRUE(DocumentFile->ReadDocumentHeader(57, first));
    TRekapProdejka slip(first, true, true);
    // Finds the document anew and copies its records at each call, so the checks compare what is
    // stored in the file and not what the slip window holds in memory.
    auto lines = [] {
        std::vector<std::pair<std::int32_t, DocumentRecord>> all;
        DocumentFile->ForEachRecordOfDocument(DocumentFile->FindDocument(57),
                                              [&all](std::int32_t n, const DocumentRecord& r) {
                                                  all.emplace_back(n, r);
                                                  return true;
                                              });
        return all;
    };
    // The handlers are nested because the windows are: the one for the line editor must be in
    // place before Insert opens it, and Escape closes the list only after the editor is done.
    testing::OnNextModalOf<TListBoxDialog>([](TListBoxDialog* items) {
        testing::OnNextModalOf<TEditPOL>([](TEditPOL* d) {
            // The field numbers count from 1 and the array from 0, so {4, "Taska"} is typed into
            // Fields[3].
            const std::pair<int, const char*> typed[] = {{4, "Taska"}, {5, "1"}, {6, "2"},
                                                         {7, "3"},     {9, "2"}, {14, "1"}};
            for (const auto& [n, text] : typed)
                d->Fields[n - 1]->setText(QString::fromLatin1(text));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        QTest::keyClick(items->ListBox, Qt::Key_Insert);
        QTest::keyClick(items->ListBox, Qt::Key_Escape);
    });
    script.Answer(kResultYes);  // "Oprava ve starém měsíci!", the fixture's March
    QTest::mouseClick(slip.BPolozky, Qt::LeftButton);
    auto after = lines();
    // ASSERT, since after[1] is read below and would lie outside a shorter list.
    ASSERT_EQ(after.size(), 2u);
    const DocumentRecord& added = after[1].second;
    // rfind with position 0 matches at the very start only, so whatever follows the typed name in
    // the field doesn't matter.
    EXPECT_EQ(std::string(added.name.View()).rfind("Taska", 0), 0u);
    // The whole flag word is compared, so a further bit set on the new line fails the test too.
    EXPECT_EQ(static_cast<std::uint16_t>(added.flags), kDocWrittenOnly);
    EXPECT_EQ(+added.ordinal, 2);
    EXPECT_EQ(+added.number, 57);
    EXPECT_EQ(+added.movementType, 61);
    // The firm, the invoice number and the warehouse are compared with the document's first
    // record.
    EXPECT_EQ(+added.firm, +first.firm);
    EXPECT_EQ(+added.invoiceNumber, +first.invoiceNumber);
    EXPECT_EQ(+added.warehouse, +first.warehouse);
    EXPECT_DOUBLE_EQ(added.quantity.ToDouble(), 2.0);
    // 60.50 + 6.72 = 67.22, which rounds to 67 and lies within the 0.5 allowed; without the new
    // line the total would be about 6 lower and fail.
    EXPECT_NEAR(slip.Header.total.ToDouble(), 50 * 1.21 + 6 * 1.12, 0.5)
        << "the totals count the new line (rounded to crowns)";

    script.Answer(kResultYes);  // "Opravdu zrušit ?"
    testing::OnNextModalOf<TListBoxDialog>([](TListBoxDialog* items) {
        // End moves to the last line, the one added above, so the deletion must show in after[1]
        // and leave after[0] alone.
        QTest::keyClick(items->ListBox, Qt::Key_End);
        QTest::keyClick(items->ListBox, Qt::Key_Delete);
        QTest::keyClick(items->ListBox, Qt::Key_Escape);
    });
    QTest::mouseClick(slip.BPolozky, Qt::LeftButton);
    after = lines();
    ASSERT_EQ(after.size(), 2u) << "kept in its place";
    // The cancelled bit joins the written-only one, which must survive the deletion.
    EXPECT_EQ(static_cast<std::uint16_t>(after[1].second.flags), kDocWrittenOnly | kDocCancelled);
    EXPECT_EQ(static_cast<std::uint16_t>(after[0].second.flags) & kDocCancelled, 0);
}

// "tiskni vratku" of the cash-sale movement type asks for the packaging
// return when its slip is printed; other types are not asked.
TEST_F(SalesSlipItemsTest, TheCashSaleTypeWithTiskniVratkuAsksForThePackagingReturn) {
    const std::int32_t number = MakeInvoice(1);
    const InvoiceHeaderRecord header = Stored(number);
    DocumentRecord document = testing::Movement(57, 1, 61, 1001);
    GlobalSettings.cashSalePackagingReturn = true;
    // 61 is the movement type the document is made with, so the first pass matches the setting and
    // the second doesn't.
    for (const int type : {61, 0}) {
        SCOPED_TRACE(type);
        GlobalSettings.cashSaleMovementType = static_cast<std::uint8_t>(type);
        // The boxes of both passes gather in one list; the count taken here is the index of the
        // first box this pass shows.
        const std::size_t before = boxes_.Boxes().size();
        if (type == 61) boxes_.Answer(kResultNo);  // "Tisknout vratku obalů?"
        boxes_.Answer(kResultNo);                  // "EET"
        PrintSalesSlip(header, document, false);
        ASSERT_GT(boxes_.Boxes().size(), before);
        EXPECT_EQ(boxes_.Boxes()[before].text == "Tisknout vratku obalů?"_win.str(), type == 61);
    }
    // Three answers were queued, two for type 61 and one for type 0; one left over would mean that
    // an expected question was not asked.
    EXPECT_EQ(boxes_.Unanswered(), 0u);
    GlobalSettings.cashSalePackagingReturn = false;
    GlobalSettings.cashSaleMovementType = 0;
}

}  // namespace
}  // namespace kavlen
