/*
 * Compares the note texts character by character, padding and CR included, and the running totals
 * by value. The expected balance texts assume two decimals for both prices and quantities. Tests
 * that depend on VAT reset the rate tables first.
 */
#include "stock/lines/document_line_notes.h"

#include <gtest/gtest.h>

#include "base/numbers/date_num.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "core/program/vat_rates.h"
#include "core/program_ini.h"

namespace kavlen {
namespace {

TEST(DocumentLineNotes, BalanceShowsPriceQuantityAndTheMonthOfTheLastIssue) {
    StockCardRecord card{};
    card.averagePrice = 12.5L;
    card.balanceQuantity = 30.0L;
    card.lastIssue = 324;
    const std::string march = ScreenToFile(MonthName(3));
    // The month name comes from the program's own table and is padded here to 8 characters, the
    // width the note uses.
    const std::string monthLine = std::string(8 - march.size(), ' ') + march + " 2024";
    EXPECT_EQ(NoteBalance(card, true), "        12.50 \r        30.00 \r" + monthLine);
    // Of the 14 blanks, 13 replace the hidden price and one is the blank added for two decimals.
    EXPECT_EQ(NoteBalance(card, false), std::string(14, ' ') + "\r        30.00 \r" + monthLine);
    card.lastIssue = 0;
    EXPECT_EQ(NoteBalance(card, true), "        12.50 \r        30.00 ");
    card.lastIssue = 1279;  // above 78: the 1900s
    EXPECT_NE(NoteBalance(card, true).find(" 1979"), std::string::npos);
}

TEST(DocumentLineNotes, ReceivedValueAndAmounts) {
    // 600 + 300 = 900 is received, which leaves 100 of the invoiced 1000.
    EXPECT_EQ(NoteInvoiceDifference(1000, 600, 300), "      900.00\r      100.00");
    DocumentRecord line{};
    line.movementType = 60;
    line.quantity = 2.0L;
    line.salePrice = 100.0L;
    line.discount = 1000;  // 10 %
    line.amount = 77.0L;
    EXPECT_EQ(NoteAmount(line, true), "       77.00");
    EXPECT_EQ(NoteAmount(line, false), "      180.00");  // the sale value while the price is hidden
    // GlobalSettings is shared by the whole program, so the old value is kept and put back for the
    // tests that follow.
    const bool cashDesk = GlobalSettings.cashDeskMode;
    GlobalSettings.cashDeskMode = true;
    // Cash-desk mode wins over the shown stock price: the note is 2 × 100 less 10 %, not the
    // stored 77.
    EXPECT_EQ(NoteAmount(line, true), "      180.00");
    GlobalSettings.cashDeskMode = cashDesk;
}

TEST(DocumentLineNotes, SalePriceWithVatAndTheExchangeRate) {
    ResetVatRateTables();
    const int period = 324;
    const double basic = VatRateForPeriod(5, period);
    // The 121.00 expected below holds only at 21 %, so the test stops here if the tables give
    // another rate.
    ASSERT_EQ(basic, 21);
    EXPECT_EQ(NotePriceWithVat(100, 5, period, false, 4, ""), "121.00");
    EXPECT_EQ(NotePriceWithVat(121, 5, period, true, 4, ""), std::string("včetně DPH"_kam));
    EXPECT_EQ(NotePriceWithVat(100, 5, period, false, 2, ""), "");  // a plain issue shows nothing
    EXPECT_EQ(NotePriceWithVat(100, 5, period, false, 4, "EUR"), "EUR");
    EXPECT_EQ(ExchangeRateLabel(1, "EUR  ", 25.30), "Kurs: 1 EUR = 25.30 " + std::string("Kč"_kam));
}

TEST(DocumentLineNotes, RunningTotals) {
    EXPECT_DOUBLE_EQ(PlainDocumentTotal(600, 300.004), 900.00);
    // An invoice without discounts: the other line 100 at 21 % and the edited
    // line changed from 50 to 200 (both without VAT).
    ResetVatRateTables();
    InvoiceHeaderRecord header{};
    header.vatKindOverride = 255;
    header.vatPeriod = 324;
    header.flags = 0;
    Real48 bases[7] = {}, vats[7] = {};
    bases[4] = 150.0L;  // kind 5 in slot 5: the other line and the old line
    DocumentRecord old{};
    old.movementType = 60;
    old.vatRateCode = 5;
    old.quantity = 1.0L;
    old.salePrice = 50.0L;
    DocumentRecord working = old;
    working.salePrice = 200.0L;
    // Slot 5 goes 150 - 50 + 200 = 300 and 21 % of it is 63. The recapitulation's VAT starts at
    // zero, so the 63 has to come from the recalculation.
    const double total = InvoiceDocumentTotal(header, bases, vats, old, true, working);
    EXPECT_NEAR(total, 363.0, 0.5);  // 300 + 21 %, rounded by the header's mode
}

}  // namespace
}  // namespace kavlen
