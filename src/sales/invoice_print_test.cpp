// The invoice print on a port (a file): copies, the printed mark, the EET
// codes registered once and printed on every copy, and the footer texts.

#include "sales/invoice_print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/core/param_sections.h"
#include "app/core/program_ini.h"
#include "app/core/working_period.h"
#include "base/code_page_literal.h"
#include "base/message_box.h"
#include "base/text_routines.h"
#include "sales/invoice_doc.h"
#include "sales/invoice_list.h"
#include "sales/invoice_print_test_support.h"
#include "stock/document_registry.h"

namespace kavlen {
namespace {

using InvoicePrintTest = testing::InvoicePrintFixture;

TEST_F(InvoicePrintTest, TwoFurtherCopiesEachEndedByAFormFeedAndTheInvoiceMarkedPrinted) {
    // The setting counts copies beyond the first, so 2 leads to three form feeds and three prints
    // of the item.
    Ks3ParConfig.copies = 2;
    const std::int32_t number = MakeInvoice(0);
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    const std::string bytes = PortBytes();
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 3) << bytes;
    EXPECT_EQ(testing::Occurrences(bytes, "Sroub M6"), 3u);
    EXPECT_NE(Stored(number).flags & kInvPrinted, 0);
    EXPECT_TRUE(boxes_.Boxes().empty());
}

TEST_F(InvoicePrintTest, AccountingRecapitulationUnderTheTotals) {
    GlobalSettings.recapWithoutVat = true;
    const std::int32_t number = MakeInvoice(0);
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    const std::string bytes = PortBytes();
    EXPECT_NE(bytes.find("311000/604000       50.00"), std::string::npos) << bytes;
    // The settings are shared by the whole program, so they are put back for the tests that
    // follow.
    GlobalSettings = GlobalIniSettings{};
}

TEST_F(InvoicePrintTest, CashInvoiceRegisteredOnceAndEveryCopyPrintsTheSameCodes) {
    Ks3ParConfig.copies = 1;
    int registrations = 0;
    // The sale is not in the store, so the print has to ask; the answer is queued below before
    // printing starts.
    EetSaleRegistered = [](const InvoiceHeaderRecord&, int) { return false; };
    RegisterEetSale = [&](const InvoiceHeaderRecord&, int, std::string_view) {
        ++registrations;
        EetPrintCodes a;
        a.state = 2;  // the service failed: a PKP only
        // The counter goes into the codes, so a second registration would show up on paper as
        // BKP-2.
        a.pkp = std::string(64, 'P') + std::to_string(registrations);
        a.bkp = "BKP-" + std::to_string(registrations);
        return a;
    };
    const std::int32_t number = MakeInvoice(1);
    boxes_.Answer(kResultYes);  // "EET"
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    EXPECT_EQ(registrations, 1) << "registered once, before the first copy";
    const std::string bytes = PortBytes();
    EXPECT_EQ(testing::Occurrences(bytes, "BKP: BKP-1"), 2u) << "the same codes on both copies";
    EXPECT_EQ(testing::Occurrences(bytes, "BKP-2"), 0u);
    const InvoiceHeaderRecord stored = Stored(number);
    EXPECT_NE(stored.flags & kInvPrinted, 0);
    EXPECT_EQ(stored.flags & (kInvPosted | kInvReleased), kInvPosted | kInvReleased) << "an EET answer posts it";
    // No queued answer may be left over, which proves that the question was really asked.
    EXPECT_EQ(boxes_.Unanswered(), 0u);
}

TEST_F(InvoicePrintTest, CashInvoiceAlreadyInTheStoreIsNotAskedAgain) {
    // With the sale in the store the print skips the question, so no answer is queued here. The
    // hook for the codes is still called and supplies the FIK.
    EetSaleRegistered = [](const InvoiceHeaderRecord&, int) { return true; };
    RegisterEetSale = [](const InvoiceHeaderRecord&, int, std::string_view) {
        EetPrintCodes a;
        a.state = 1;
        a.bkp = "B1";
        a.fik = "F1";
        return a;
    };
    const std::int32_t number = MakeInvoice(1);
    TInvoiceDoc invoice;
    invoice.Open(number);
    PrintInvoiceDocument(invoice, false);
    invoice.Done();
    EXPECT_TRUE(boxes_.Boxes().empty()) << "no question EET";
    EXPECT_EQ(testing::Occurrences(PortBytes(), "Fik: F1"), 1u);
}

TEST_F(InvoicePrintTest, FooterTakesTheDueDateAndTheTotalOrBlanksForThePackagingReturn) {
    InvoiceHeaderRecord h{};
    h.paymentForm = 0;
    h.dueDate = static_cast<std::uint16_t>(EncodeDateNum(17, 3, 2026));
    h.total = 1234.5;
    // Ten $ signs make a field of ten places, so 1234.50 is printed with three spaces before it.
    // The word DD.MM.RRRR is replaced by a date of the same length, which keeps the columns.
    InvoiceTexts.secondFooter[0] = "Splatno DD.MM.RRRR, k úhradě $$$$$$$$$$ Kč"_kam.str();
    InvoiceTexts.secondFooter[2] = "Dekujeme";
    const auto lines = BuildFooterLines(h, false);
    ASSERT_EQ(lines.size(), 3u) << "up to the last filled line";
    EXPECT_EQ(lines[0], "Splatno 17.03.2026, k úhradě    1234.50 Kč"_kam.str());
    const auto returned = BuildFooterLines(h, true);
    // The ten blanks stand for the amount. The three behind them are the space before the currency
    // label and the two characters of the label itself.
    EXPECT_EQ(returned[0], "Splatno 17.03.2026, k úhradě "_kam.str() + Spaces(10) + "   ");
    InvoiceTexts.footer[0] = "Hotove";
    // Payment form 1 counts as cash, so the text comes from the first footer and the second one,
    // still filled from above, must not appear.
    h.paymentForm = 1;
    EXPECT_EQ(BuildFooterLines(h, false), std::vector<std::string>{"Hotove"}) << "a cash invoice's own footer";
}

}  // namespace
}  // namespace kavlen
