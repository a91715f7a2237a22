// The repriced items of an invoice printed in another currency: the "EUR"
// window offers editing only and comes back while an item has no price.

#include "windows/sales/prints/print_currency_items.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>
#include <QTest>

#include "sales/invoices/invoice_items.h"
#include "ui/dialogs/list_box_dialog.h"
#include "ui/screen/screen_text.h"
#include "ui/screen/ui_test_support.h"
#include "windows/sales/prints/invoice_print_test_support.h"

namespace kavlen {
namespace {

using PrintCurrencyItemsTest = testing::InvoicePrintFixture;

TEST_F(PrintCurrencyItemsTest, TheWindowComesBackUntilEveryItemHasAPrice) {
    const InvoiceHeaderRecord header = Stored(MakeInvoice(2, 2));
    auto items = TSeznamPOL::OfHeader(header, false);
    ASSERT_EQ(items->Count(), 2);
    items->Items[1].record.salePrice = 0;  // a price the currency's list lacks
    int openings = 0;
    std::string caption;
    bool newOffered = true, deleteOffered = true, editOffered = false;
    testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* w) {
        ++openings;
        caption = QStringToScreen(w->windowTitle());
        newOffered = w->Nova->isEnabled();
        deleteOffered = w->Ruseni->isEnabled();
        editOffered = w->Oprava->isEnabled();
        testing::OnNextModalOf<TListBoxDialog>([&](TListBoxDialog* again) {
            ++openings;
            // The user gives the item its price in the window's item dialog.
            items->Items[1].record.salePrice = 4.5;
            QTest::keyClick(again->ListBox, Qt::Key_Escape);
        });
        QTest::keyClick(w->ListBox, Qt::Key_Escape);
    });
    RunPrintCurrencyItemWindow(header, *items);
    EXPECT_EQ(openings, 2) << "closed with an item without a price, the window comes back";
    EXPECT_EQ(caption, "EUR");
    EXPECT_FALSE(newOffered);
    EXPECT_FALSE(deleteOffered);
    EXPECT_TRUE(editOffered);
}

}  // namespace
}  // namespace kavlen
