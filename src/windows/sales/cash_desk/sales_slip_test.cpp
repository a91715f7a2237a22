// The item window of a sales slip: its caption, and Shift+F9 enabling the
// delete button in the reserved mode only.

#include "windows/sales/cash_desk/sales_slip.h"

#include <gtest/gtest.h>

#include <QListView>
#include <QPushButton>
#include <QTest>

#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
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
    for (const auto& [stored, shown] :
         {std::pair{"000000000000", ""}, std::pair{"27082440", "CZ27082440"}}) {
        TSalesSlipPrint slip;
        slip.Customer.country.Assign("CZ");
        slip.Customer.vatNumber.Assign(stored);
        slip.SlipDate = DateTextToNum("17.12.2026", kDateLong);
        slip.BuildHeader(1226, 0);
        std::string header;
        for (const std::string& line : slip.HeaderLines) header += line + "\n";
        EXPECT_EQ(header.find("CZ000000000000"), std::string::npos) << header;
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
        bool enabled = true, enabledAfter = false;
        std::string caption;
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
        EXPECT_EQ(enabledAfter, reserved);
    }
    ReservedMode = false;
    SecurityLevel = 0;
}

// "tiskni vratku" of the cash-sale movement type asks for the packaging
// return when its slip is printed; other types are not asked.
TEST_F(SalesSlipItemsTest, TheCashSaleTypeWithTiskniVratkuAsksForThePackagingReturn) {
    const std::int32_t number = MakeInvoice(1);
    const InvoiceHeaderRecord header = Stored(number);
    DocumentRecord document = testing::Movement(57, 1, 61, 1001);
    GlobalSettings.cashSalePackagingReturn = true;
    for (const int type : {61, 0}) {
        SCOPED_TRACE(type);
        GlobalSettings.cashSaleMovementType = static_cast<std::uint8_t>(type);
        const std::size_t before = boxes_.Boxes().size();
        if (type == 61) boxes_.Answer(kResultNo);  // "Tisknout vratku obalů?"
        boxes_.Answer(kResultNo);                  // "EET"
        PrintSalesSlip(header, document, false);
        ASSERT_GT(boxes_.Boxes().size(), before);
        EXPECT_EQ(boxes_.Boxes()[before].text == "Tisknout vratku obalů?"_win.str(), type == 61);
    }
    EXPECT_EQ(boxes_.Unanswered(), 0u);
    GlobalSettings.cashSalePackagingReturn = false;
    GlobalSettings.cashSaleMovementType = 0;
}

}  // namespace
}  // namespace kavlen
