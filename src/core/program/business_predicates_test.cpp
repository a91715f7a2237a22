/*
 * Checks the business predicates by setting up the state they read, calling them, and comparing
 * the answers with worked values. Much of that state is not passed in: BusinessConfig, the working
 * period, the program options, the mode flags and the document being entered are globals shared by
 * the tests. Many tests change them and leave them changed, so each expects to start from the
 * defaults, and the order of assignments inside a test matters. Records are built zeroed and then
 * given the few fields a rule looks at. The layout assertions need no run at all: they stop the
 * build.
 */
#include <cstddef>

#include "base/collection.h"
#include "base/condition.h"
#include "base/numbers/stock_card_record.h"
#include "core/program/core_test_fixture.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"

namespace kavlen {
namespace {

using BusinessPredicatesTest = testing::CoreTest;

// The record layouts the rules read at fixed offsets.
static_assert(offsetof(DocumentRecord, movementType) == 11);
// A member added, removed or resized ahead of one of these moves its offset and fails the build.
// Without this check, code that reaches the field by number would read a neighbouring field
// instead.
static_assert(offsetof(DocumentRecord, plotOrCategory) == 44);
static_assert(offsetof(DocumentRecord, vatRateCode) == 91);
static_assert(offsetof(DocumentRecord, salePrice) == 100);
static_assert(offsetof(DocumentRecord, quantity) == 106);
static_assert(offsetof(DocumentRecord, accountDal1) == 118);
static_assert(offsetof(DocumentRecord, accountMd2) == 122);
static_assert(offsetof(DocumentRecord, documentLink) == 142);
static_assert(offsetof(InvoiceHeaderRecord, issueDate) == 116);
static_assert(offsetof(InvoiceHeaderRecord, paymentForm) == 129);
static_assert(offsetof(InvoiceHeaderRecord, links) == 140);
static_assert(offsetof(InvoiceHeaderRecord, bases) == 160);
static_assert(offsetof(InvoiceHeaderRecord, vats) == 202);
static_assert(offsetof(InvoiceHeaderRecord, vatPeriod) == 249);
static_assert(offsetof(InvoiceHeaderRecord, type) == 251);
static_assert(offsetof(InvoiceHeaderRecord, rateMask) == 261);
static_assert(offsetof(StockCardRecord, averagePrice) == 17);
static_assert(offsetof(StockCardRecord, settledIssueValue) == 121);
static_assert(offsetof(StockCardRecord, averageIssueQuantity) == 139);
static_assert(offsetof(StockCardRecord, monthLinks) == 145);
static_assert(offsetof(StockCardRecord, averageIssueValue) == 216);
static_assert(offsetof(StockCardRecord, lastReceipt) == 223);

// Builds a zeroed record, so flags, amounts, accounts and links count as absent until a test sets
// them. The direction goes into ordinal, where the two-way transfer types 81 and 83 are expected
// to read it: 1 is the outgoing side, 2 the incoming side.
DocumentRecord Line(int type, int direction = 0) {
    DocumentRecord r{};
    r.movementType = static_cast<std::uint8_t>(type);
    r.ordinal = static_cast<std::uint8_t>(direction);
    return r;
}

// The sampled types sit at the edges of the ranges, where an off-by-one would show: 49 is still a
// receipt and 50 already an issue, 89 is an issue and 90 is not. Type 4 is a gap among the
// receipts, and 91 and 92 are issues standing apart from the main range.
TEST_F(BusinessPredicatesTest, MovementTypes) {
    struct Case {
        int type;
        bool receipt, issue, transfer, twoWay;
    };
    // The four answers stand in the order receipt, issue, transfer, two-way. A transfer is also a
    // receipt (40) or an issue (80, 81, 83), so the questions overlap and must not be treated as
    // exclusive. Type 84 is an issue again but no longer a transfer.
    for (const Case& c : {Case{1, false, false, false, false}, Case{2, false, false, false, false},
                          Case{3, true, false, false, false}, Case{4, false, false, false, false},
                          Case{5, true, false, false, false}, Case{40, true, false, true, false},
                          Case{44, true, false, false, false}, Case{49, true, false, false, false},
                          Case{50, false, true, false, false}, Case{80, false, true, true, false},
                          Case{81, false, true, true, true}, Case{83, false, true, true, true},
                          Case{84, false, true, false, false}, Case{89, false, true, false, false},
                          Case{90, false, false, false, false}, Case{91, false, true, false, false},
                          Case{92, false, true, false, false}, Case{93, false, false, false, false},
                          Case{99, false, false, false, false}}) {
        // The type is streamed into the message because the loop goes on after a failed
        // expectation, and the message would otherwise not tell which row failed.
        EXPECT_EQ(IsReceiptMovement(c.type), c.receipt) << c.type;
        EXPECT_EQ(IsIssueMovement(c.type), c.issue) << c.type;
        EXPECT_EQ(IsTransferMovement(c.type), c.transfer) << c.type;
        EXPECT_EQ(IsTwoWayTransferMovement(c.type), c.twoWay) << c.type;
    }
}

// Asking the record differs from asking the type. Type 81 is an issue by type, yet its record with
// direction 2 is incoming, and with direction 0 it is neither. Types 1 and 2 count as both ways,
// and 99 as outgoing, although the type questions call none of the three a receipt or an issue.
TEST_F(BusinessPredicatesTest, IncomingAndOutgoingRecords) {
    struct Case {
        int type, direction;
        bool incoming, outgoing;
    };
    for (const Case& c :
         {Case{5, 0, true, false}, Case{1, 0, true, true}, Case{2, 0, true, true},
          Case{50, 0, false, true}, Case{81, 1, false, true}, Case{81, 2, true, false},
          Case{83, 1, false, true}, Case{83, 2, true, false}, Case{81, 0, false, false},
          Case{99, 0, false, true}}) {
        DocumentRecord r = Line(c.type, c.direction);
        EXPECT_EQ(IsIncomingMovementRecord(r), c.incoming) << c.type << "/" << c.direction;
        EXPECT_EQ(IsOutgoingMovementRecord(r), c.outgoing) << c.type << "/" << c.direction;
    }
}

// A type is cooperative when it stands in either of the two colon-separated lists: 52 comes from
// the first, 81 from the second.
TEST_F(BusinessPredicatesTest, CooperativeTypesAndPartnerCodes) {
    BusinessConfig.cooperativeVatCashTypes = "52:53";
    BusinessConfig.cooperativeTransferTypes = "81";
    EXPECT_TRUE(IsCooperativeMovement(52));
    EXPECT_TRUE(IsCooperativeMovement(81));
    EXPECT_FALSE(IsCooperativeMovement(5));

    // With cooperative mode off the code is the partner field, 77. With it on, the code is cut
    // from the invoice number instead: 123456789 gives 1234.
    InvoiceHeaderRecord header{};
    header.number = 123456789;
    header.partner = 77;
    EXPECT_EQ(CooperativePartnerCode(header), 77);
    BusinessConfig.cooperativeMode = true;
    EXPECT_EQ(CooperativePartnerCode(header), 1234);

    // The same line gives different codes by working period. In March 2005 the code comes from the
    // line's headerValue, 98765 to 9876; in March 2004 it comes from the invoice number, giving
    // 1234.
    DocumentRecord line = Line(52);
    line.headerValue = 98765;
    testing::SetPeriod(3, 2005);
    EXPECT_EQ(CooperativePartnerCodeForDoc(header, line), 9876);
    testing::SetPeriod(3, 2004);
    EXPECT_EQ(CooperativePartnerCodeForDoc(header, line), 1234);

    // A number with fewer than four digits comes back whole, without padding, and zero stays zero.
    EXPECT_EQ(LeadingFourDigits(12), 12);
    EXPECT_EQ(LeadingFourDigits(1234567890), 1234);
    EXPECT_EQ(LeadingFourDigits(0), 0);
}

TEST_F(BusinessPredicatesTest, DocumentFlagsLinksAndCategories) {
    DocumentRecord r{};
    SetDocFlags(r, kDocCancelled | kDocSpreadSetting);
    EXPECT_TRUE(DocFlagSet(r, kDocCancelled));
    EXPECT_TRUE(DocFlag512Set(r));
    EXPECT_FALSE(DocFlagSet(r, kDocMovement));
    ClearDocFlags(r, kDocSpreadSetting);
    EXPECT_FALSE(DocFlag512Set(r));
    // Clearing one flag must leave the other, here the top bit of a 16-bit word. The cast keeps
    // the comparison unsigned, as 0x8000 read as a signed 16-bit value would be negative.
    EXPECT_EQ(static_cast<std::uint16_t>(r.flags), 0x8000);

    // For this blank record the link lands in accountMd2, although the record also has a
    // documentLink member. Go through the link functions rather than pick a member by its name.
    SetDocumentLinkField(4711, r);
    EXPECT_EQ(DocumentLinkField(r), 4711);
    DocumentRecord other{};
    CopyDocumentLinkField(r, other);
    EXPECT_EQ(+other.accountMd2, 4711);

    // The categoriesOn switch comes first: receipt type 5 has no category while it is off. Once it
    // is on, types 1 and 99 and the receipts use one, while type 2 and the issues do not.
    EXPECT_FALSE(UsesCategory(5));
    BusinessConfig.categoriesOn = true;
    for (int type : {1, 99, 3, 5, 49}) EXPECT_TRUE(UsesCategory(type)) << type;
    for (int type : {2, 50, 81}) EXPECT_FALSE(UsesCategory(type)) << type;

    // Category and price share one integer: category times 1000000 plus the price in hundredths,
    // so 7 and 12.34 give 7000000 + 1234. The price part has six digits, which holds up to 9999.99
    // before it would run into the category.
    std::int32_t packed = 0;
    PackCategoryAndPrice(packed, 7, 12.34);
    EXPECT_EQ(packed, 7001234);
    // How the field is read depends on the movement type. A receipt keeps the category in the last
    // two decimal digits, 123456 giving 56; an issue keeps the packed form, 7001234 / 1000000
    // giving 7.
    DocumentRecord receipt = Line(5);
    receipt.plotOrCategory = 123456;
    EXPECT_EQ(LineCategory(receipt), 56);
    DocumentRecord issue = Line(50);
    issue.plotOrCategory = 7001234;
    EXPECT_EQ(LineCategory(issue), 7);
    // 300 million still fits in 32 bits, but 300 & 0xFF is 44, so a category above 255 comes back
    // as a different number.
    issue.plotOrCategory = 300 * 1000000;  // kept to its low byte
    EXPECT_EQ(LineCategory(issue), 300 & 0xFF);
}

// 0.125 and 0.375 are exact in binary, so their hundredths are true ties. 12.5 goes down to 12,
// where rounding half up would give 13, and 37.5 goes up to 38, where truncation would give 37. A
// negative price is added with its sign: 1000000 - 150 = 999850.
TEST_F(BusinessPredicatesTest, PackCategoryRoundsTiesToEven) {
    std::int32_t packed = 0;
    PackCategoryAndPrice(packed, 0, 0.125);  // 12.5 exactly
    EXPECT_EQ(packed, 12);
    PackCategoryAndPrice(packed, 2, 0.375);  // 37.5 exactly
    EXPECT_EQ(packed, 2000038);
    PackCategoryAndPrice(packed, 1, -1.5);
    EXPECT_EQ(packed, 1000000 - 150);
}

// Despite the name, the rule still holds in April 2004 and stops with May 2004. The base line
// meets every condition: -10 x 2 = -20 is negative, the flag is a fitting one, the rate code is
// zero and the credit account does not begin with 6.
TEST_F(BusinessPredicatesTest, Pre2004NegativeLines) {
    DocumentRecord r = Line(50);
    r.flags = kDocOwnInvoiceItem;
    r.salePrice = Real48(-10);
    r.quantity = Real48(2);
    r.accountDal1 = 311000;
    testing::SetPeriod(4, 2004);
    EXPECT_TRUE(IsPre2004NegativeLine(r));
    testing::SetPeriod(5, 2004);
    EXPECT_FALSE(IsPre2004NegativeLine(r)) << "May 2004 on";
    // The period goes back to one that passes, so that each refusal below is due to the one field
    // that was changed and not to the date.
    testing::SetPeriod(12, 2003);
    EXPECT_TRUE(IsPre2004NegativeLine(r));

    DocumentRecord other = r;
    other.flags = kDocWrittenOnly;
    EXPECT_TRUE(IsPre2004NegativeLine(other));
    other.flags = kDocMovement;
    EXPECT_FALSE(IsPre2004NegativeLine(other)) << "flag";
    other = r;
    other.vatRateCode = 5;
    EXPECT_FALSE(IsPre2004NegativeLine(other)) << "rate code";
    other = r;
    other.quantity = Real48(-2);
    EXPECT_FALSE(IsPre2004NegativeLine(other)) << "positive product";
    other = r;
    // The product is -0.008, which would round to -0.01, yet the line is refused: the price by
    // itself comes to 0.00 in hundredths.
    other.salePrice = Real48(-0.004);
    EXPECT_FALSE(IsPre2004NegativeLine(other)) << "zero amount";
    other = r;
    other.accountDal1 = 604000;
    EXPECT_FALSE(IsPre2004NegativeLine(other)) << "revenue account 6";
}

// The function takes no argument and looks at the global DocumentEntryRecord, so that record must
// be filled before the call. Both the kDocMarkB flag and SinglePlantMode are needed; either one
// alone gives false.
TEST_F(BusinessPredicatesTest, SingleCentreSale) {
    DocumentEntryRecord = DocumentRecord{};
    DocumentEntryRecord.flags = kDocMarkB;
    EXPECT_FALSE(IsSingleCentreSale());
    SinglePlantMode = true;
    EXPECT_TRUE(IsSingleCentreSale());
    DocumentEntryRecord.flags = 0;
    EXPECT_FALSE(IsSingleCentreSale());
}

TEST_F(BusinessPredicatesTest, InvoiceTypesCurrencyAndRounding) {
    InvoiceHeaderRecord header{};
    for (auto [type, advance, proForma] :
         {std::tuple{0, false, false}, {2, true, false}, {3, false, true}}) {
        header.type = static_cast<std::int16_t>(type);
        EXPECT_EQ(IsAdvanceInvoice(header), advance);
        EXPECT_EQ(IsProForma(header), proForma);
        EXPECT_EQ(IsAdvanceOrProForma(header), advance || proForma);
    }

    // The two dates lie on either side of the rounding cut-over. Rounding to halves needs both the
    // program option and a date before 1 September 2008. The exact comparisons also show that a
    // new rounding flag replaces the former one instead of joining it.
    DateNum lastDay = EncodeDateNum(31, 8, 2008);
    DateNum cutOver = EncodeDateNum(1, 9, 2008);
    SetInvoiceRoundingFlags(header, lastDay);
    EXPECT_EQ(+header.flags, kInvRoundOrdinary);
    SetProgramOption(kOptRoundToHalfCrown, 1);
    SetInvoiceRoundingFlags(header, lastDay);
    EXPECT_EQ(+header.flags, kInvRoundHalfCrown);
    SetInvoiceRoundingFlags(header, cutOver);
    EXPECT_EQ(+header.flags, kInvRoundOrdinary);

    // The bits in 0x0101 stand for flags unrelated to this operation and must survive both
    // switches. The issue date is set because clearing the currency takes no date argument, yet
    // has to choose the rounding again: with 31 August 2008 and the option on, that is rounding to
    // halves.
    header.flags = 0x0101;
    header.issueDate = lastDay;
    SetInvoiceForeignCurrency(header);
    EXPECT_TRUE(InForeignCurrency(header.flags));
    EXPECT_EQ(+header.flags, 0x0101 | kInvForeignCurrency | kInvRoundForeign);
    // Foreign rounding wins while the invoice is in foreign currency; the same date and option
    // would otherwise give rounding to halves.
    SetInvoiceRoundingFlags(header, lastDay);
    EXPECT_EQ(+header.flags & kInvRoundingMask, kInvRoundForeign);
    ClearInvoiceForeignCurrency(header);
    EXPECT_EQ(+header.flags, 0x0101 | kInvRoundHalfCrown);
}

// A first link of 0x80000001 counts as no link, just like zero, so testing for non-zero is not
// enough. The other slots matter too: a 1 in links[4] alone makes the header linked. The value is
// written unsigned and cast because it does not fit a signed 32-bit literal.
TEST_F(BusinessPredicatesTest, UnlinkedInvoiceHeader) {
    InvoiceHeaderRecord header{};
    EXPECT_TRUE(IsUnlinkedInvoiceHeader(header));
    header.links[0] = static_cast<std::int32_t>(0x80000001u);
    EXPECT_TRUE(IsUnlinkedInvoiceHeader(header));
    header.links[0] = 5;
    EXPECT_FALSE(IsUnlinkedInvoiceHeader(header));
    header.links[0] = 0;
    header.links[4] = 1;
    EXPECT_FALSE(IsUnlinkedInvoiceHeader(header));
}

TEST_F(BusinessPredicatesTest, PaymentForms) {
    for (int form = 0; form <= 5; ++form) {
        EXPECT_EQ(IsCashPayment(form), form == 1) << form;
        EXPECT_EQ(IsPaidOnDelivery(form), form == 3) << form;
        EXPECT_EQ(IsCashLikePayment(form), form == 1 || form == 3) << form;
        EXPECT_FALSE(ForeignCurrencyAllowedFor(form)) << form;
    }
    // The setting is a master switch: with it off no form allows foreign currency. With it on,
    // transfer orders and the two cash-like forms do, while postal order, cash on delivery and
    // cheque stay refused.
    BusinessConfig.foreignCurrencyInvoices = true;
    for (int form = 0; form <= 5; ++form)
        EXPECT_EQ(ForeignCurrencyAllowedFor(form), form == 0 || form == 1 || form == 3) << form;
}

// The prefix fills the number out to ten characters: none for ten digits, two for eight, four for
// six. The exception is unit "00" with six digits and no year prefix, which gives an empty text
// instead of blanks. The year prefix replaces the unit at six digits.
TEST_F(BusinessPredicatesTest, InvoiceNumberPrefixesAndTexts) {
    testing::SetPeriod(3, 2007);
    struct Case {
        std::string unit;
        bool yearPrefix;
        int length;
        std::string prefix;
    };
    for (const Case& c :
         {Case{"00", false, 10, ""}, Case{"15", false, 10, ""}, Case{"00", false, 8, "  "},
          Case{"15", false, 8, "15"}, Case{"00", false, 6, ""}, Case{"15", false, 6, "1500"},
          Case{"00", true, 6, "2007"}, Case{"15", true, 6, "2007"}}) {
        BusinessConfig.invoiceUnitCode = c.unit;
        BusinessConfig.invoiceYearPrefix = c.yearPrefix;
        EXPECT_EQ(InvoiceNumberPrefix(c.length), c.prefix)
            << c.unit << " " << c.yearPrefix << " " << c.length;
    }
    // The year prefix is still on from the last row of the table. For 1999 the four characters are
    // the unit and the two-digit year, with blanks standing for unit "00", whereas 2007 takes up
    // all four.
    testing::SetPeriod(3, 1999);
    BusinessConfig.invoiceUnitCode = "00";
    EXPECT_EQ(InvoiceNumberPrefix(6), "  99");
    BusinessConfig.invoiceUnitCode = "15";
    EXPECT_EQ(InvoiceNumberPrefix(6), "1599");

    testing::SetPeriod(3, 2007);
    BusinessConfig.invoiceUnitCode = "00";
    BusinessConfig.invoiceYearPrefix = false;
    // The two texts pad differently. The plain one fills with blanks to ten characters when there
    // is no prefix; the full one fills with zeros to the first of 6, 8 or 10 digits that holds the
    // number, then adds that length's prefix. Thus 1234567 becomes two blanks and 01234567.
    EXPECT_EQ(InvoiceNumberText(42), "        42");
    EXPECT_EQ(FullInvoiceNumberText(42), "000042");
    EXPECT_EQ(FullInvoiceNumberText(1234567), "  01234567");
    EXPECT_EQ(FullInvoiceNumberText(123456789), "0123456789");
    BusinessConfig.invoiceYearPrefix = true;
    EXPECT_EQ(CurrentInvoiceNumberPrefix(), "2007");
    EXPECT_EQ(InvoiceNumberText(42), "2007000042");
    PeriodSettings.invoiceNumberCode = 1;  // eight digits
    BusinessConfig.invoiceUnitCode = "15";
    // Eight digits leave room for the unit but not for the year, so 15 and 00000042 are joined
    // although the year prefix is still on. With code 2 below, neither prefix is used.
    EXPECT_EQ(InvoiceNumberText(42), "1500000042");
    PeriodSettings.invoiceNumberCode = 2;
    EXPECT_EQ(InvoiceNumberText(42), "        42");
}

// The bits in kofNoWriteBits forbid, so zero permits both writes: 8 stops the posting to revenue
// and 4 the payment date, independently of each other.
TEST_F(BusinessPredicatesTest, AccountingAndCashSwitches) {
    EXPECT_TRUE(KofPostToRevenue());
    EXPECT_TRUE(KofWritePaymentDate());
    BusinessConfig.kofNoWriteBits = 8;
    EXPECT_FALSE(KofPostToRevenue());
    EXPECT_TRUE(KofWritePaymentDate());
    BusinessConfig.kofNoWriteBits = 4;
    EXPECT_TRUE(KofPostToRevenue());
    EXPECT_FALSE(KofWritePaymentDate());

    // The range has no effect until a method is set. Range 3 covers cash invoices and sales slips,
    // while range 2 leaves cash invoices out. Payment form 3 is not covered even with range 3,
    // although it counts as cash-like elsewhere.
    BusinessConfig.par52Range = 3;
    EXPECT_FALSE(Par52CashInvoices());
    BusinessConfig.par52Method = 1;
    EXPECT_TRUE(Par52CashInvoices());
    EXPECT_TRUE(Par52SalesSlips());
    EXPECT_TRUE(Par52AppliesTo(1));
    EXPECT_FALSE(Par52AppliesTo(3));
    BusinessConfig.par52Range = 2;
    EXPECT_FALSE(Par52CashInvoices());
    EXPECT_FALSE(Par52AppliesTo(1));

    EXPECT_FALSE(NoAccountingTransfer());
    // The question needs every bit asked for: content 4 | 8 includes 4 | 8 but not 4 | 1. With the
    // transfer switched off the content is ignored.
    BusinessConfig.remoteTransferContent = 4 | 8;
    EXPECT_FALSE(RemoteTransferIncludes(4)) << "remote transfer off";
    BusinessConfig.remoteTransferOn = true;
    EXPECT_TRUE(RemoteTransferIncludes(4));
    EXPECT_TRUE(RemoteTransferIncludes(4 | 8));
    EXPECT_FALSE(RemoteTransferIncludes(4 | 1));
    EXPECT_FALSE(NoAccountingTransfer());
    SatelliteMode = true;
    EXPECT_TRUE(NoAccountingTransfer());
    // Satellite mode is taken back so that the program option is seen to give the answer by
    // itself.
    SatelliteMode = false;
    SetProgramOption(kOptNoAccountingTransfer, 1);
    EXPECT_TRUE(NoAccountingTransfer());
}

// Both ends of an interval belong to it: 10 and 19 give 2, 20 and 99 give 3, and groups outside
// both give 1. Group 91 is an exception that gives 2 although it lies within the second interval.
TEST_F(BusinessPredicatesTest, PriceDiffPostingGroups) {
    BusinessConfig.priceDiffGroupFrom1 = 10;
    BusinessConfig.priceDiffGroupTo1 = 19;
    BusinessConfig.priceDiffGroupFrom2 = 20;
    BusinessConfig.priceDiffGroupTo2 = 99;
    for (auto [group, want] :
         {std::pair{5, 1}, {10, 2}, {19, 2}, {20, 3}, {50, 3}, {91, 2}, {99, 3}, {100, 1}})
        EXPECT_EQ(PriceDiffPostingGroup(group), want) << group;
}

TEST_F(BusinessPredicatesTest, VatIdentification) {
    DateNum before = EncodeDateNum(30, 4, 2004);
    DateNum after = EncodeDateNum(1, 6, 2004);
    // Before the cut-over the stored number is returned unchanged. After it, the part up to the
    // dash is dropped and the country prefix put in front, with at most twelve characters kept
    // behind it: 45678901234567 is cut to 456789012345.
    EXPECT_EQ(VatIdForDate("123-4567890", "CZ", before), "123-4567890");
    EXPECT_EQ(VatIdForDate("123-4567890", "CZ", after), "CZ4567890");
    EXPECT_EQ(VatIdForDate("123-45678901234567", "CZ", after), "CZ456789012345");
    EXPECT_EQ(VatIdForDate("CZ4567890", "CZ", after), "CZ4567890");
    EXPECT_EQ(VatIdForDate("4567890", "CZ", after), "CZ4567890");
    // A firm without a VAT number prints none, not the prefix alone.
    EXPECT_EQ(VatIdForDate("", "SK", EncodeDateNum(1, 5, 2004)), "");
    EXPECT_EQ(VatIdForDate("   ", "CZ", after), "");

    // After the cut-over the tax office plays no part. Before it, the office is written with three
    // digits and a dash, 7 giving 007-, and an office of zero gives an empty text. Leading blanks
    // of the number are dropped in both forms.
    EXPECT_EQ(PartnerVatIdText("CZ", "  12345678", 321, after), "CZ12345678");
    EXPECT_EQ(PartnerVatIdText("CZ", "  12345678", 7, before), "007-12345678");
    EXPECT_EQ(PartnerVatIdText("CZ", "  12345678", 0, before), "");
    // A number typed with its prefix gets no second one.
    EXPECT_EQ(PartnerVatIdText("CZ", "CZ27082440", 0, after), "CZ27082440");
    // The prefix is recognised in either case and printed in capitals. A prefix of another country
    // is not recognised, so it stays as part of the number.
    EXPECT_EQ(PartnerVatIdText("CZ", "cz27082440", 0, after), "CZ27082440");
    EXPECT_EQ(PartnerVatIdText("SK", "CZ27082440", 0, after), "SKCZ27082440");

    // Leading blanks are accepted, but a blank between digits is not, and at least one digit must
    // differ from zero.
    for (auto [text, want] : {std::pair{"  0012", true},
                              {"7", true},
                              {"000", false},
                              {"", false},
                              {"  ", false},
                              {"12a", false},
                              {"0 1", false}})
        EXPECT_EQ(IsPositiveDigitText(text), want) << "'" << text << "'";
}

TEST_F(BusinessPredicatesTest, ItemsAndPackaging) {
    EXPECT_FALSE(ItemsByName());
    SetProgramOption(kOptItemsByName, 1);
    EXPECT_TRUE(ItemsByName());

    // Groups are compared entry by entry with blanks around them ignored, so " 56" matches 56
    // while 3 does not match inside 34. An empty group matches nothing.
    BusinessConfig.intrastatGroups = "12:34: 56";
    EXPECT_TRUE(IsIntrastatMaterialGroup("34"));
    EXPECT_TRUE(IsIntrastatMaterialGroup("56"));
    EXPECT_FALSE(IsIntrastatMaterialGroup("3"));
    EXPECT_FALSE(IsIntrastatMaterialGroup(""));

    EXPECT_FALSE(HasPackagingMaterialGroups());
    // Zero in a group setting means none is set, so group 0 must not match the default zeros.
    EXPECT_FALSE(IsPackagingMaterialGroup(0));
    BusinessConfig.ownPackagingGroup = 40;
    EXPECT_TRUE(HasPackagingMaterialGroups());
    EXPECT_TRUE(IsPackagingMaterialGroup(40));
    EXPECT_FALSE(IsPackagingMaterialGroup(0));
    BusinessConfig.packagingGroups = "41:42";
    EXPECT_TRUE(IsPackagingMaterialGroup(42));
    EXPECT_FALSE(IsPackagingMaterialGroup(4));

    // The key type is set to the type the test keys are built with, so that a stored key and the
    // listed text can be compared. Group 1 is not a packaging group, so the item list decides
    // there, on whole keys: PAL matches, PALETA does not. Group 41 qualifies whatever the item.
    WorkingPeriod.ItemKeyType = 2;
    BusinessConfig.packagingItems = "KEG50:PAL";
    EXPECT_TRUE(IsPackagingItem(1, TextToItemKey("PAL", 2)));
    EXPECT_FALSE(IsPackagingItem(1, TextToItemKey("PALETA", 2)));
    EXPECT_TRUE(IsPackagingItem(41, TextToItemKey("X", 2)));

    // Levels count from 1 and the array from 0, so levels 1 to 5 use indexes 0 to 4. Levels
    // outside that range answer false instead of reading past the array.
    BusinessConfig.salesPriceKinds[0] = 1;
    BusinessConfig.salesPriceKinds[4] = 2;
    EXPECT_TRUE(SalesPriceWithVat(1));
    EXPECT_FALSE(SalesPriceWithVat(2));
    EXPECT_TRUE(SalesPriceInForeignCurrency(5));
    EXPECT_FALSE(SalesPriceInForeignCurrency(0));
    EXPECT_FALSE(SalesPriceInForeignCurrency(6));
    EXPECT_FALSE(SalesPriceWithVat(-1));
    EXPECT_TRUE(AlwaysTrue());
}

TEST_F(BusinessPredicatesTest, StockCardMarkAndValue) {
    StockCardRecord card{};
    // The mark is the lowest bit; starting from 0x06 shows that setting and clearing it keeps the
    // neighbouring bits.
    card.flags = 0x06;
    SetStockCardMark(card, true);
    EXPECT_TRUE(StockCardMarked(card));
    EXPECT_EQ(card.flags, 0x07);
    SetStockCardMark(card, false);
    EXPECT_FALSE(StockCardMarked(card));
    EXPECT_EQ(card.flags, 0x06);

    card.settledIssueValue = Real48(100);
    card.averageIssueValue = Real48(25.456);
    card.averagePrice = Real48(3);
    card.averageIssueQuantity = Real48(4);
    // The average issue value is added to the settled one: 100 + 25.456, rounded to 125.46. When
    // it rounds to zero, as 0.004 does, average price times quantity takes its place: 100 + 3 x 4
    // = 112.
    EXPECT_NEAR(StockCardValue(card), 125.46, 1e-9);
    card.averageIssueValue = Real48(0.004);
    EXPECT_NEAR(StockCardValue(card), 112, 1e-9);
}

TEST_F(BusinessPredicatesTest, TempCollectionLivesFromCreateToFree) {
    EXPECT_EQ(TempCollection, nullptr);
    CreateTempCollection();
    // A fatal assertion, because the lines after it dereference the pointer.
    ASSERT_NE(TempCollection, nullptr);
    EXPECT_EQ(TempCollection->Count(), 0);
    EXPECT_EQ(TempCollection->Limit(), 10);
    EXPECT_EQ(TempCollection->Delta, 1);
    CreateTempCollection();  // a second create replaces the first (ASan sees a leak otherwise)
    EXPECT_NE(TempCollection, nullptr);
    FreeTempCollection();
    EXPECT_EQ(TempCollection, nullptr);
    // Freeing again with nothing left must be accepted, so callers need not check first.
    FreeTempCollection();
}

// The partner term fails, as 5 is not 120, so the whole condition is false. Asked about the
// warehouse alone, that term counts as true and the answer rests on "01/", which matches the start
// of "01/100".
TEST(SelectionCondition, CountsOnlyTheTermsOnTheField) {
    ShortString<6> warehouse("01/100");
    std::int32_t partner = 5;
    CondFieldList list =
        NewCondField("Sklad", 'S', warehouse, NewCondField("Partner", 'L', &partner));
    InitCondition(ActiveCondition, list, true);
    AddCondTerm(ActiveCondition, 0, kRelEqual, kLinkAnd, 'S', "01/");
    AddCondTerm(ActiveCondition, 1, kRelEqual, kLinkEnd, 'L', "120");
    EXPECT_TRUE(MatchesSelectionCondition(&warehouse));
    EXPECT_FALSE(EvalActiveCondition());
    // The condition refers to the variable itself, so the new text is seen without rebuilding the
    // field list. For the same reason the address passed in must be that of the listed field.
    warehouse = "02/100";
    EXPECT_FALSE(MatchesSelectionCondition(&warehouse));
    // ActiveCondition is global while its fields are locals here, so it must be closed before they
    // go out of scope. With no condition left, every record passes.
    DoneCondition(ActiveCondition);
    EXPECT_TRUE(MatchesSelectionCondition(&warehouse));
}

}  // namespace
}  // namespace kavlen
