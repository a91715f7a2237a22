/*
 * Checks the line, recapitulation and rounding arithmetic against amounts worked out by hand. The
 * fixture sets the working period to March 2026 before a test runs and has helpers that switch
 * option bits and build a line. The tests call the free functions directly; some results come back
 * through reference arguments, and the spread of a rounding difference is read from the global
 * RoundedRecap. Periods passed as numbers are month times 100 plus the two-digit year, so 326 is
 * March 2026.
 */
#include "stock/documents/document_arithmetic.h"

#include <gtest/gtest.h>

#include <string>

#include "core/config_test_fixture.h"
#include "core/param_files.h"
#include "core/program/program_options.h"
#include "core/program_ini.h"

namespace kavlen {
namespace {

// Amounts are held as 6-byte reals: equal to some nine significant digits.
constexpr double kExact = 1e-6;

class DocumentArithmeticTest : public testing::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        testing::SetPeriod(3, 2026);
    }
    // The 32-bit mask is split over two 16-bit words: 0x80000 becomes 0x0008 in the high word and
    // 0 in the low one. Bits outside the mask keep their state either way.
    static void SetOption(std::uint32_t mask, bool on) {
        if (on) {
            ProgramOptionsLow |= static_cast<std::uint16_t>(mask & 0xFFFF);
            ProgramOptionsHigh |= static_cast<std::uint16_t>(mask >> 16);
        } else {
            ProgramOptionsLow &= static_cast<std::uint16_t>(~mask & 0xFFFF);
            ProgramOptionsHigh &= static_cast<std::uint16_t>(~mask >> 16);
        }
    }
    // The discount is in hundredths of a percent, so 1000 takes off 10 %. Fields not set here keep
    // the record's initial values.
    static DocumentRecord Line(double price, double quantity, int discount, int kind = 5) {
        DocumentRecord r{};
        r.salePrice = price;
        r.quantity = quantity;
        r.discount = static_cast<std::int16_t>(discount);
        r.vatRateCode = static_cast<std::uint8_t>(kind);
        return r;
    }
};

TEST_F(DocumentArithmeticTest, DiscountFactorsFollowTheRateMask) {
    struct Case {
        int mask, kind;
        long double factor;
    };
    // The discount of 1050 gives 1 - 0.105 = 0.895 where it applies. With mask 0 it reaches kind 5
    // but not 6 or 0; mask 0x01 lets it reach 6, and mask 0x20 reaches 8 but leaves out 4.
    for (const Case& c : {Case{0, 5, 0.895L}, Case{0, 6, 1}, Case{0, 0, 1}, Case{0x40, 6, 1},
                          Case{0x01, 6, 0.895L}, Case{0x20, 4, 1}, Case{0x20, 8, 0.895L}}) {
        EXPECT_NEAR(static_cast<double>(DiscountFactorOfKind(1050, c.mask, c.kind)),
                    static_cast<double>(c.factor), 1e-12)
            << "mask " << c.mask << " kind " << c.kind;
    }
    // Compared exactly: without a discount the factor must not bring any residue into the amounts.
    EXPECT_EQ(DiscountFactorOfKind(0, 0, 5), 1.0L);
}

TEST_F(DocumentArithmeticTest, LineValuesWithTheDiscountOnTheValueOrOnThePrice) {
    struct Case {
        double price;
        bool onPrice;
        double value;
    };
    // 3.33 less 10 % is 2.997, and three of them make 8.991, so 8.99. Rounding the discounted
    // price to 3.00 first would give 9.00, which the last case rules out.
    for (const Case& c : {Case{10.00, false, 27.00}, Case{10.00, true, 27.00},
                          Case{3.33, false, 8.99}, Case{3.33, true, 8.99}}) {
        SetOption(0x80000, c.onPrice);
        EXPECT_NEAR(LineSaleValue(Line(c.price, 3, 1000), nullptr), c.value, kExact)
            << c.price << " " << c.onPrice;
    }
    ExchangeRate euro{ShortString<15>("EUR"), 100, Real48(2500)};
    // The loop above leaves the option on after its last case.
    SetOption(0x80000, false);
    EXPECT_NEAR(LineSaleValue(Line(10.00, 3, 0), &euro), 750.00, kExact) << "25 crowns a euro";
}

TEST_F(DocumentArithmeticTest, VatOfPricesWithAndWithoutVat) {
    double base = 121.00, vat = 0;
    // The base goes in as the amount with VAT and comes out without it: 121.00 splits into 100.00
    // and 21.00.
    ComputeVatOfRate(base, vat, 0, 0, 5, 326, true);
    EXPECT_NEAR(base, 100.00, kExact);
    EXPECT_NEAR(vat, 21.00, kExact);
    base = 100.00;
    vat = 0;
    // The discount comes before the tax: 100.00 becomes 90.00, and 21 % of that is 18.90.
    ComputeVatOfRate(base, vat, 1000, 0, 5, 326, false);
    EXPECT_NEAR(base, 90.00, kExact);
    EXPECT_NEAR(vat, 18.90, kExact);

    RecapArray bases{}, vats{};
    // The override 255 leaves the line its own VAT kind.
    AddLineToVatRecap(bases, vats, Line(10, 1, 0, 0), 255, 326, nullptr);
    AddLineToVatRecap(bases, vats, Line(5, 1, 0, 7), 255, 326, nullptr);
    AddLineToVatRecap(bases, vats, Line(3, 1, 0, 10), 255, 326, nullptr);
    EXPECT_NEAR(bases[6], 10, kExact) << "kind 0 counts as 6";
    EXPECT_NEAR(vats[1], 3, kExact) << "kind 10";
    double sum = 0;
    for (double b : bases) sum += b;
    EXPECT_NEAR(sum, 10, kExact) << "kind 7 is not added";
    ComputeVatRecap(bases, vats, 1000, 0, 326, false);
    EXPECT_NEAR(vats[1], 2.70, kExact) << "kind 10 is discounted, never taxed";
}

TEST_F(DocumentArithmeticTest, TotalsRoundByModeAndDate) {
    struct Case {
        int month, year;
        std::uint16_t flags;
        int period;
        double total;
    };
    // The input is 1020.30 + 214.26 = 1234.56. The first two cases share the working month and
    // differ in the period argument, so that argument decides between 1234.6 and 1234.5. The last
    // two differ in bit 0x0200, which keeps the total from going to whole units.
    for (const Case& c : {Case{10, 2003, 0x18, 1003, 1234.6}, Case{10, 2003, 0x18, 1103, 1234.5},
                          Case{10, 2003, 0x08, 1003, 1235}, Case{10, 2003, 0x10, 1003, 1234.56},
                          Case{3, 2026, 0x18, 326, 1235}, Case{3, 2026, 0x0218, 326, 1234.5}}) {
        testing::SetPeriod(c.month, c.year);
        // Built anew for each case, because RoundDocumentTotal changes the arrays it is given.
        RecapArray bases{}, vats{};
        bases[5] = 1020.30;
        vats[5] = 214.26;
        double total = 0;
        RoundDocumentTotal(bases, vats, total, c.flags, c.period);
        EXPECT_NEAR(total, c.total, kExact)
            << c.month << "/" << c.year << " flags " << c.flags << " period " << c.period;
    }
}

TEST_F(DocumentArithmeticTest, VatRoundsUpToTenthsOnlyUnderTheDatedRule) {
    ParamRecord().currentPeriodFirstDay = EncodeDateNum(1, 1, 2015);
    testing::SetPeriod(3, 2015);
    // Up means away from zero, so -12.31 goes to -12.4, while 12.30 already lies on a tenth and
    // must stay.
    EXPECT_NEAR(RoundVat(0.31), 0.4, kExact);
    EXPECT_NEAR(RoundVat(-12.31), -12.4, kExact);
    EXPECT_NEAR(RoundVat(12.30), 12.3, kExact);
    testing::SetPeriod(10, 2019);
    EXPECT_NEAR(RoundVat(0.31), 0.31, kExact);
    testing::SetPeriod(1, 2015);
    EXPECT_NEAR(RoundVat(0.31), 0.31, kExact) << "the installation's own period";
    testing::SetPeriod(3, 2015);
    // The same month gave 0.4 above; this setting alone switches the rule off.
    GlobalSettings.spreadLinesOutsideVat = true;
    EXPECT_NEAR(RoundVat(0.31), 0.31, kExact);
}

TEST_F(DocumentArithmeticTest, TheRoundingDifferenceIsSpreadSoThatTheAdjustedAmountsMakeTheTotal) {
    struct Case {
        const char* name;
        RecapArray bases, vats;
        double total;
    };
    // In the second case 0.01 split into thirds rounds to nothing for each base. In the third,
    // 0.02 over three equal amounts gives 0.01 each, one hundredth too much, which the kind-8 slot
    // takes back.
    const Case cases[] = {
        {"shares by kind", {0, 0, 0, 0, 0, 100.00, 0, 0}, {0, 0, 0, 0, 0, 21.00, 0, 0}, 121.40},
        {"every share zero", {0, 1.00, 1.00, 1.00, 0, 0, 0, 0}, {}, 3.01},
        {"remainder on the kind-8 slot",
         {0, 0, 0, 0, 0, 0, 0, 100.00},
         {0, 100.00, 0, 0, 0, 0, 0, 100.00},
         300.02},
    };
    for (const Case& c : cases) {
        DistributeRoundingDifference(c.bases, c.vats, 0x0800, c.total);
        const RoundedVatRecap& r = RoundedRecap;
        long double sum = 0;
        for (int k = 1; k <= 7; ++k) sum += r.adjBases[k];
        // VAT slots 2, 3 and 6 are empty in these cases and are left out of the sum.
        sum += static_cast<long double>(r.adjVats[1]) + r.adjVats[4] + r.adjVats[5] + r.adjVats[7];
        EXPECT_NEAR(static_cast<double>(sum), c.total, 0.001) << c.name;
    }
    // The difference of 0.40 is divided by weight: 0.40 * 100 / 121 gives 0.33 for the base and
    // 0.40 * 21 / 121 gives 0.07 for the VAT.
    DistributeRoundingDifference(cases[0].bases, cases[0].vats, 0x0800, 121.40);
    EXPECT_NEAR(RoundedRecap.shares[5], 0.33, kExact);
    EXPECT_NEAR(RoundedRecap.vatShares[5], 0.07, kExact);
    EXPECT_NEAR(RoundedRecap.adjBases[5], 100.33, kExact);
    DistributeRoundingDifference(cases[1].bases, cases[1].vats, 0x0800, 3.01);
    EXPECT_NEAR(RoundedRecap.adjBases[1], 1.01, kExact) << "the first of the largest bases";
    DistributeRoundingDifference(cases[0].bases, cases[0].vats, 0, 121.40);
    EXPECT_NEAR(RoundedRecap.adjBases[5], 100.00, kExact) << "no spreading without the flag";
}

TEST_F(DocumentArithmeticTest, InvoiceDiscountsCompoundOrAdd) {
    InvoiceHeaderRecord invoice{};
    invoice.discount1 = 1000;
    invoice.discount2 = 500;
    invoice.vatKindOverride = 255;
    invoice.vatPeriod = 326;
    // 10 % and 5 % add up to 15 %. Compounded below, 100 goes to 90 and then to 85.50.
    EXPECT_NEAR(ApplyInvoiceDiscount(5, invoice, 100), 85.00, kExact) << "added";
    invoice.compoundDiscount = 1;
    EXPECT_NEAR(ApplyInvoiceDiscount(5, invoice, 100), 85.50, kExact) << "one after the other";
    invoice.flags = 0x0100;
    EXPECT_NEAR(ApplyInvoiceDiscount(5, invoice, 100), 100.00, kExact) << "no invoice discounts";
    invoice.flags = 0;
    // Without an override the line's own kind decides what the discounts reach.
    EXPECT_NEAR(LineValueAfterInvoiceDiscounts(Line(100, 1, 0, 5), invoice), 85.50, kExact);
    EXPECT_NEAR(LineValueAfterInvoiceDiscounts(Line(100, 1, 0, 6), invoice), 100.00, kExact);
}

TEST_F(DocumentArithmeticTest, ALineOfAnInvoiceTakesTheInvoicesDiscountsAnyOtherItsOwnPercentage) {
    InvoiceHeaderRecord invoice{};
    invoice.number = 2026001;
    invoice.discount1 = 1000;
    invoice.vatKindOverride = 255;
    invoice.vatPeriod = 326;
    DocumentRecord line = Line(100, 1, 0, 5);
    line.invoiceNumber = 2026001;
    line.invoicedPrice = 5;  // a cash sale's own discount in percent
    double net = 0, vat = 0;
    LineNetAndVatWithInvoice(line, invoice, net, vat);
    EXPECT_NEAR(net, 90.00, kExact);
    EXPECT_NEAR(vat, 18.90, kExact);
    // With the invoice numbers no longer equal, the invoice's 10 % gives way to the 5 held in
    // invoicedPrice.
    line.invoiceNumber = 0;
    LineNetAndVatWithInvoice(line, invoice, net, vat);
    EXPECT_NEAR(net, 95.00, kExact);
    EXPECT_NEAR(vat, 19.95, kExact);

    InvoiceItemValue item;
    DocumentRecord gross = Line(121, 1, 0, 5);
    gross.flags = kDocPricesWithVat;
    invoice.discount1 = 0;
    PriceInvoiceLine(item, gross, invoice);
    EXPECT_TRUE(item.pricesWithVat);
    EXPECT_NEAR(item.value, 100.00, kExact);
    EXPECT_NEAR(item.vat, 21.00, kExact);
    // The account alone does not make a deduction line; the value is still 100.00 here.
    item.line.accountDal2 = 324100;
    EXPECT_FALSE(IsAdvanceDeductionLine(item)) << "a positive value";
}

}  // namespace
}  // namespace kavlen
