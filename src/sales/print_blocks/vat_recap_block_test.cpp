/*
 * Checks the recapitulation block as finished text, line by line or by fragments, and the euro
 * line printed for Slovak customers. Header and Build supply the usual path: a header made from
 * slot amounts goes through BuildVatRecap, and the result is cut to RecapLineCount. Tests that
 * print run the code inside OnPort and compare the captured lines together with the document's
 * line counter. Site, settings and exchange rate are globals, so a test sets them before it builds
 * or prints.
 */
#include "sales/print_blocks/vat_recap_block.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/numbers/real48.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/exchange_rate.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "sales/print_blocks/print_doc_test_support.h"
#include "sales/print_blocks/printed_document.h"

namespace kavlen {
namespace {

// A header of March 2026 with bases and VAT by recapitulation slot (1..7).
InvoiceHeaderRecord Header(std::vector<std::pair<int, double>> bases,
                           std::vector<std::pair<int, double>> vats, double total,
                           std::uint16_t flags = 0) {
    InvoiceHeaderRecord h{};
    h.vatPeriod = 326;
    h.vatKindOverride = 255;
    h.flags = flags;
    // Slots count from 1 as in the recapitulation and the header's arrays from 0, so slot 5 is
    // stored at index 4. Slots not named stay zero and give no line.
    for (auto [slot, value] : bases) h.bases[slot - 1] = value;
    for (auto [slot, value] : vats) h.vats[slot - 1] = value;
    h.total = total;
    return h;
}

// Builds without an advance, a packaging return or a second currency, and with prices that exclude
// VAT. RecapLineCount is read after the call, as it holds the count of the last block built; the
// rest of the 24 strings is cut off.
std::vector<std::string> Build(const InvoiceHeaderRecord& header, int purpose = kRecapForWindow) {
    std::array<std::string, 24> lines;
    BuildVatRecap(header, lines, false, purpose, false, false, 0);
    return {lines.begin(), lines.begin() + RecapLineCount};
}

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// Adds nothing to the shared fixture; it only gives the suite its name.
class VatRecapTest : public testing::PrintedDocFixture {};

// The plainest block: 1000 + 210 equals the total, so no remainder line appears. Title and amount
// take 19 + 13 = 32 positions, which leaves 46 blanks before the first rule.
TEST_F(VatRecapTest, BasicRateOnlyGivesCodeLineRuleBaseVatRuleAndTotal) {
    const InvoiceHeaderRecord header = Header({{5, 1000}}, {{5, 210}}, 1210);
    const auto lines = Build(header);
    const std::vector<std::string> expected = {
        PadLeft(78, std::string("5 - Základ 21%     "_kam) + RealToStr(1000, 13, 2)),
        Spaces(46) + std::string(32, '-'),
        PadLeft(65, std::string("Celkem bez daně    "_kam)) + RealToStr(1000, 13, 2),
        PadLeft(65, std::string("Daň 21%            "_kam)) + RealToStr(210, 13, 2),
        PadLeft(78, std::string(32, '-')),
        PadLeft(65, std::string("Celkem k úhradě Kč "_kam)) + RealToStr(1210, 13, 2),
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(RecapCurrencyColumn, "");
    // These arrays are indexed by the VAT code itself, unlike the header's, so code 5 is at index
    // 5.
    const RecapAmounts amounts = VatRecapAmounts(header, false, 0);
    EXPECT_EQ(amounts.bases[5], 1000);
    EXPECT_EQ(amounts.vats[5], 210);
}

// The rounding of the total is no tax base: "Celkem bez daně" sums the bases
// alone, and the rounding stands below the tax, where the sum to pay reads
// down the column.
TEST_F(VatRecapTest, TheRoundingStandsApartFromTheTaxBase) {
    // 63.90 + 9.59 + 50.00 + 10.50 is 133.99, and the total of 134 leaves 0.01 outside the VAT
    // records. The base sum stays 113.90.
    const auto lines = Build(Header({{4, 63.9}, {5, 50}}, {{4, 9.59}, {5, 10.5}}, 134));
    const std::vector<std::string> expected = {
        PadLeft(78, std::string("4 - Základ 15%     "_kam) + RealToStr(63.9, 13, 2)),
        PadLeft(78, std::string("5 - Základ 21%     "_kam) + RealToStr(50, 13, 2)),
        Spaces(46) + std::string(32, '-'),
        PadLeft(65, std::string("Celkem bez daně    "_kam)) + RealToStr(113.9, 13, 2),
        PadLeft(65, std::string("Daň 15%            "_kam)) + RealToStr(9.59, 13, 2),
        PadLeft(65, std::string("Daň 21%            "_kam)) + RealToStr(10.5, 13, 2),
        PadLeft(65, std::string("neevidováno v Záznamu k DPH"_kam)) + RealToStr(0.01, 13, 2),
        PadLeft(78, std::string(32, '-')),
        PadLeft(65, std::string("Celkem k úhradě Kč "_kam)) + RealToStr(134, 13, 2),
    };
    EXPECT_EQ(lines, expected);
}

// Each case looks for fragments that must or must not occur, and compares the label column
// exactly. Whole lines are left to the tests above.
TEST_F(VatRecapTest, CasesOfSignsColumnsDiscountsRoundingAndSites) {
    struct Case {
        const char* name;
        InvoiceHeaderRecord header;
        std::string site;
        std::vector<std::string> present, absent;
        std::string column;
    };
    // The header keeps positive amounts; only the type makes the block turn the signs.
    InvoiceHeaderRecord credit = Header({{5, 1000}}, {{5, 210}}, 1210);
    credit.type = 1;
    InvoiceHeaderRecord discounted = Header({{5, 1000}}, {{5, 210}}, 1089);
    // 1000 is 10.00 %: the base falls from 1000 to 900, the VAT at 21 % is 189, and 900 + 189
    // gives the total of 1089 without a remainder.
    discounted.discount1 = 1000;
    InvoiceHeaderRecord promotion = discounted;
    // The discount stays in the header and the flag alone switches it off, so the total goes back
    // to 1210.
    promotion.flags = kInvNoDiscounts;
    promotion.total = 1210;
    // The three rounding cases share their amounts: 1000.40 + 210.08 is 1210.48 against a total of
    // 1210, a difference of -0.48. It becomes a remainder line, shares, or nothing printed,
    // depending on the flag and the site. For the promotion, " %" with its blank is the mark of a
    // discount column, since a rate title such as 21% has none.
    const std::vector<Case> cases = {
        {"a credit note negates every amount and credits the total",
         credit,
         "",
         {"Celkem k  dobru ", RealToStr(-1000, 13, 2), RealToStr(-210, 13, 2),
          RealToStr(-1210, 13, 2)},
         {std::string("Celkem k úhradě"_kam)},
         ""},
        {"0 % beside 21 % gives the six-blank column",
         Header({{5, 1000}, {6, 100}}, {{5, 210}}, 1310),
         "",
         {std::string("Celkem bez daně          "_kam),
          std::string("Daň 21%                  "_kam), "0 - "},
         {},
         "      "},
        {"a discount heading and the discount columns",
         discounted,
         "",
         {"sleva", "10.00 %"},
         {},
         ""},
        {"promotion items drop the discount columns", promotion, "", {}, {"sleva", " %"}, ""},
        {"a rounding difference is not recorded in VAT",
         Header({{5, 1000.4}}, {{5, 210.08}}, 1210),
         "",
         {std::string("neevidováno v Záznamu k DPH"_kam)},
         {std::string("Zaokrouhlení"_kam)},
         ""},
        {"flag 0x0800 spreads the rounding into shares",
         Header({{5, 1000.4}}, {{5, 210.08}}, 1210, kInvSpreadRounding),
         "",
         {std::string("Zaokrouhlení"_kam)},
         {"neevidováno"},
         ""},
        {"site 206 prints neither the base total nor the unrecorded part",
         Header({{5, 1000.4}}, {{5, 210.08}}, 1210),
         "206",
         {std::string("Daň 21%"_kam)},
         {std::string("Celkem bez daně"_kam), "neevidováno"},
         ""},
    };
    for (const Case& c : cases) {
        // Set for every case, also to empty, so that a site does not carry over into the next one.
        SiteCode = c.site;
        const auto lines = Build(c.header);
        // Joined only for the failure message, which then shows the whole block.
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        for (const std::string& text : c.present)
            EXPECT_TRUE(Holds(lines, text)) << c.name << ": " << text << "\n" << all;
        for (const std::string& text : c.absent)
            EXPECT_FALSE(Holds(lines, text)) << c.name << ": " << text << "\n" << all;
        EXPECT_EQ(RecapCurrencyColumn, c.column) << c.name;
        // Holds by plain length because the window gets no bold codes; in a print, a total line is
        // two characters longer.
        for (const std::string& l : lines) EXPECT_LE(l.size(), 78u) << c.name << ": " << l;
    }
}

// 1210 / 24.2 is 50. The euro line comes seventh, after the six lines of the plain block, and the
// same header built for print stays at six.
TEST_F(VatRecapTest, TheWindowAloneAddsTheEuroTotalByTheRateSheet) {
    GlobalSettings.totalInForeign = true;
    ExchangeRateSheet.rate = 24.2;
    const auto window = Build(Header({{5, 1000}}, {{5, 210}}, 1210));
    ASSERT_EQ(window.size(), 7u);
    EXPECT_EQ(window[6],
              PadLeft(65, std::string("Celkem k úhradě Eur"_kam)) + RealToStr(50, 13, 2));
    EXPECT_EQ(Build(Header({{5, 1000}}, {{5, 210}}, 1210), kRecapForPrint).size(), 6u);
}

// Goes the way a document does, with PrepareVatRecap first and PrintVatRecap after it. The stored
// total still holds the codes around its amount.
TEST_F(VatRecapTest, PrintEnclosesTotalsInBoldCodesAndPrintsTheBlockUnderARule) {
    TPrintedDoc doc;
    doc.Header = Header({{5, 1000}}, {{5, 210}}, 1210);
    doc.PrepareVatRecap(false);
    ASSERT_EQ(doc.VatRecapCount, 6);
    EXPECT_EQ(doc.VatRecapLines[5], PadLeft(65, std::string("Celkem k úhradě Kč "_kam)) + "\x03" +
                                        RealToStr(1210, 13, 2) + "\x04");
    const auto lines = PlainLines(OnPort([&] { PrintVatRecap(doc, false); }));
    // One rule and the six lines of the block, each counted in LineNo.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], std::string(78, '-'));
    EXPECT_EQ(lines[6].size(), 78u) << "the codes take no room: " << lines[6];
    EXPECT_EQ(doc.LineNo, 7);
}

// The first two cases print and differ only in the label; each of the others breaks one condition:
// the country, the foreign currency, the first day or the last year.
TEST_F(VatRecapTest, EuroLineOnlyForASlovakCustomerInTheInvoiceCurrencyUpTo2008) {
    GlobalSettings.secondCurrencyOn = true;
    GlobalSettings.secondCurrencyFrom = EncodeDateNum(1, 11, 2008);
    GlobalSettings.secondCurrencyRate = 30.126;
    struct Case {
        const char* country;
        bool foreign;
        DateNum supply;
        std::string label;
        std::string expected;  // empty: nothing printed
    };
    // 31 October is the day before the start date, and 2 January 2009 lies past the last year
    // allowed. A label from the settings is used as it is, without padding to 19 positions.
    const std::vector<Case> cases = {
        {"SK", true, EncodeDateNum(15, 12, 2008), "",
         PadLeft(78, "Celkem Euro        " + RealToStr(100, 13, 2))},
        {"SK", true, EncodeDateNum(15, 12, 2008), "EUR",
         PadLeft(78, "EUR" + RealToStr(100, 13, 2))},
        {"CZ", true, EncodeDateNum(15, 12, 2008), "", ""},
        {"SK", false, EncodeDateNum(15, 12, 2008), "", ""},
        {"SK", true, EncodeDateNum(31, 10, 2008), "", ""},
        {"SK", true, EncodeDateNum(2, 1, 2009), "", ""},
    };
    for (const Case& c : cases) {
        GlobalSettings.secondCurrencyLabel = c.label;
        TPrintedDoc doc;
        // 3012.6 / 30.126 gives the 100.00 expected in both printed cases.
        doc.Header.total = 3012.6;
        doc.Header.supplyDate = static_cast<std::uint16_t>(c.supply);
        doc.InForeignCurrency = c.foreign;
        const auto lines = PlainLines(OnPort([&] { PrintEuroTotal(doc, c.country); }));
        const std::string context = std::string(c.country) + " " + DateNumToLongText(c.supply);
        if (c.expected.empty()) {
            EXPECT_TRUE(lines.empty()) << context;
            // The line counter must not move either, or the page layout would count a line that
            // was not printed.
            EXPECT_EQ(doc.LineNo, 0) << context;
        } else {
            ASSERT_EQ(lines.size(), 1u) << context;
            EXPECT_EQ(lines[0], c.expected) << context;
            EXPECT_EQ(doc.LineNo, 1) << context;
        }
    }
    // The settings are global, so the euro values are put back to defaults for the tests that
    // follow.
    GlobalSettings = GlobalIniSettings{};
}

}  // namespace
}  // namespace kavlen
