/*
 * Answers the business questions the agendas ask about movement types, document lines, invoices,
 * partners, VAT numbers, item groups and stock cards. Nearly all functions are short tests on a
 * record or number passed in, combined with the shared settings in BusinessConfig, the program
 * options and the current WorkingPeriod, so the same record can get another answer after a change
 * of settings or period. Larger answers are built from smaller ones, as with the invoice number
 * texts, which rest on one prefix function. A few functions change the record they are given, and
 * the temporary collection at the end is owned here.
 */
#include "core/program/business_predicates.h"

#include <cmath>

#include "base/collection.h"
#include "base/condition.h"
#include "base/numbers/real48.h"
#include "base/numbers/stock_card_record.h"
#include "base/text/text_routines.h"
#include "core/program/document_record.h"
#include "core/program/invoice_header_record.h"
#include "core/program/item_keys.h"
#include "core/program/movement_type_codes.h"
#include "core/program/program_options.h"
#include "core/program/working_period.h"

namespace kavlen {

BusinessSettings BusinessConfig;
// Starts with all fields zero, so no flag is set before a document is entered; IsSingleCentreSale
// reads this record and not one passed in.
DocumentRecord DocumentEntryRecord{};

namespace {

// True when the text is one of the colon-separated entries of the list
// (blanks around an entry do not count).
bool InColonList(std::string_view list, std::string_view text) {
    std::string wanted = StripChar('B', ' ', text);
    // Without this an empty text would match an empty list, whose single entry is empty too.
    if (wanted.empty()) return false;
    while (true) {
        std::size_t colon = list.find(':');
        // Without a colon the position is npos and substr takes the whole rest, so the last entry
        // is compared before the loop ends. In "12: 14" the text "14" is found in the second
        // round.
        if (StripChar('B', ' ', list.substr(0, colon)) == wanted) return true;
        if (colon == std::string_view::npos) return false;
        list.remove_prefix(colon + 1);
    }
}

bool InRange(int value, int from, int to) {
    return value >= from && value <= to;
}

}  // namespace

// --- movement types

bool IsReceiptMovement(int type) {
    // The range takes in the transfers 40 to 43, so those are receipts and transfers at once.
    return type == kMovementRevaluation || InRange(type, 5, 49);
}
bool IsIssueMovement(int type) {
    return InRange(type, 50, 89) || type == kMovementDifferenceWriteOff ||
           type == kMovementAcquisitionCostUse;
}
bool IsTransferMovement(int type) {
    // The first range lies within the receipts 5 to 49, the second within the issues 50 to 89.
    return InRange(type, 40, 43) || InRange(type, 80, 83);
}
bool IsTwoWayTransferMovement(int type) {
    return type == kMovementItemTransferIssue || type == kMovementWholeItemTransferIssue;
}

bool IsIncomingMovementRecord(const DocumentRecord& record) {
    int type = record.movementType;
    // Types 1 and 2 lie outside the receipt range but still bring stock in; a two-way transfer
    // does so on its line with ordinal 2.
    return IsReceiptMovement(type) || type == 1 || type == 2 ||
           (IsTwoWayTransferMovement(type) && record.ordinal == 2);
}

bool IsOutgoingMovementRecord(const DocumentRecord& record) {
    int type = record.movementType;
    // Both two-way types go out only on their issue side, so that no line
    // counts as incoming and outgoing at once.
    if (IsTwoWayTransferMovement(type)) return record.ordinal == 1;
    return !IsReceiptMovement(type);
}

bool IsCooperativeMovement(int type) {
    return NumberInList(type, BusinessConfig.cooperativeVatCashTypes) ||
           NumberInList(type, BusinessConfig.cooperativeTransferTypes);
}

// --- document records

bool DocFlagSet(const DocumentRecord& record, std::uint16_t bits) {
    // One matching bit is enough when several are passed. The field is signed, so the work is done
    // on its unsigned form, where the top bit is a flag like the others.
    return (static_cast<std::uint16_t>(record.flags) & bits) != 0;
}
void SetDocFlags(DocumentRecord& record, std::uint16_t bits) {
    record.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(record.flags) | bits);
}
void ClearDocFlags(DocumentRecord& record, std::uint16_t bits) {
    record.flags = static_cast<std::int16_t>(static_cast<std::uint16_t>(record.flags) & ~bits);
}
bool DocFlag512Set(const DocumentRecord& record) {
    return DocFlagSet(record, kDocSpreadSetting);
}

std::int32_t DocumentLinkField(const DocumentRecord& record) {
    // The link has no field of its own: it shares accountMd2, so setting a link overwrites an
    // account stored there.
    return record.accountMd2;
}
void SetDocumentLinkField(std::int32_t value, DocumentRecord& record) {
    record.accountMd2 = value;
}
void CopyDocumentLinkField(const DocumentRecord& from, DocumentRecord& to) {
    to.accountMd2 = from.accountMd2;
}

bool UsesCategory(int type) {
    return BusinessConfig.categoriesOn && (type == kMovementOpeningChange ||
                                           type == kMovementNameChange || IsReceiptMovement(type));
}

int LineCategory(const DocumentRecord& record) {
    // Receipts keep the category in the last two digits, other lines in the millions, as
    // PackCategoryAndPrice writes it: 3012550 gives category 3.
    if (IsReceiptMovement(record.movementType)) return record.plotOrCategory % 100;
    return (record.plotOrCategory / 1000000) & 0xFF;
}

void PackCategoryAndPrice(std::int32_t& out, int category, double price) {
    // Price in hundredths below, category in the millions: category 3 and 125.50 give 12550 +
    // 3000000 = 3012550. The price must stay below 10000.00, or it runs into the category.
    out = static_cast<std::int32_t>(std::nearbyint(price * 100)) + category * 1000000;
}

bool IsPre2004NegativeLine(const DocumentRecord& record) {
    // Covers the periods up to and including April 2004.
    bool early =
        WorkingPeriod.Year < 2004 || (WorkingPeriod.Year == 2004 && WorkingPeriod.Month <= 4);
    if (!early) return false;
    long double p =
        static_cast<long double>(record.salePrice) * static_cast<long double>(record.quantity);
    // Either of the two flags is enough. The zero test keeps a tiny rounding remainder from
    // passing as a negative amount, and the division takes the first digit of a six-digit account:
    // 602100 / 100000 = 6 rules the line out.
    return DocFlagSet(record, kDocOwnInvoiceItem | kDocWrittenOnly) && record.vatRateCode == 0 &&
           !IsZeroAmount(p) && p < 0 && record.accountDal1 / 100000 != 6;
}

bool IsSingleCentreSale() {
    return SinglePlantMode && DocFlagSet(DocumentEntryRecord, kDocMarkB);
}

// --- invoices and payment

bool IsAdvanceInvoice(const InvoiceHeaderRecord& header) {
    return header.type == 2;
}
bool IsProForma(const InvoiceHeaderRecord& header) {
    return header.type == 3;
}
bool IsAdvanceOrProForma(const InvoiceHeaderRecord& header) {
    return header.type == 2 || header.type == 3;
}
bool InForeignCurrency(std::uint16_t flags) {
    return (flags & kInvForeignCurrency) != 0;
}

void SetInvoiceForeignCurrency(InvoiceHeaderRecord& header) {
    header.flags |= kInvForeignCurrency;
    // Must follow the change of the flag, because the rounding is chosen from it.
    SetInvoiceRoundingFlags(header, header.issueDate);
}

void ClearInvoiceForeignCurrency(InvoiceHeaderRecord& header) {
    header.flags &= static_cast<std::uint16_t>(~kInvForeignCurrency);
    SetInvoiceRoundingFlags(header, header.issueDate);
}

void SetInvoiceRoundingFlags(InvoiceHeaderRecord& header, DateNum date) {
    // Clearing all rounding bits first leaves exactly one choice set afterwards. The date matters
    // only for invoices in home currency.
    header.flags &= static_cast<std::uint16_t>(~kInvRoundingMask);
    if (InForeignCurrency(header.flags))
        header.flags |= kInvRoundForeign;
    else if (ProgramOptionOn(kOptRoundToHalfCrown) && date < BusinessConfig.roundingCutOver)
        header.flags |= kInvRoundHalfCrown;
    else
        header.flags |= kInvRoundOrdinary;
}

bool IsUnlinkedInvoiceHeader(const InvoiceHeaderRecord& header) {
    for (int i = 1; i < 5; ++i)
        if (header.links[i] != 0) return false;
    // The first link has a second value that also means no link; it has the top bit set, so it is
    // compared unsigned.
    auto first = static_cast<std::uint32_t>(header.links[0]);
    return first == 0 || first == 0x80000001u;
}

bool IsCashPayment(int form) {
    return form == 1;
}
bool IsPaidOnDelivery(int form) {
    return form == 3;
}
bool IsCashLikePayment(int form) {
    return form == 1 || form == 3;
}
bool ForeignCurrencyAllowedFor(int form) {
    return BusinessConfig.foreignCurrencyInvoices && (form == 0 || form == 1 || form == 3);
}

std::string InvoiceNumberPrefix(int length) {
    const std::string& unit = BusinessConfig.invoiceUnitCode;
    bool ownUnit = unit != "00";
    if (length == 10) return {};
    // Two blanks keep the width of a unit code, so prefix and number still make ten characters.
    if (length == 8) return ownUnit ? unit : std::string("  ");
    std::string p;
    if (BusinessConfig.invoiceYearPrefix)
        p = WorkingPeriod.Year >= 2000 ? WorkingPeriod.YearText4 : WorkingPeriod.YearText2;
    if (ownUnit) {
        // Unit 07 without a year gives "0700"; with the year 1999 it gives "0799". A four-digit
        // year such as 2007 fills the prefix alone and the unit is left out.
        if (p.empty())
            p = unit + "00";
        else if (p.size() <= 2)
            p = (unit + p).substr(0, 4);
    }
    if (!p.empty()) p = PadLeft(4, p);
    return p;
}

std::string CurrentInvoiceNumberPrefix() {
    return InvoiceNumberPrefix(InvoiceNumberLength());
}

std::string InvoiceNumberText(std::int32_t n) {
    int length = InvoiceNumberLength();
    // Strips the two blanks of an eight-digit number without a unit, so that it counts as having
    // no prefix and is filled with blanks instead of zeros. With unit 07 and length 8, number 123
    // becomes "0700000123".
    std::string prefix = StripChar('L', ' ', CurrentInvoiceNumberPrefix());
    std::string text = prefix.empty() ? IntToStrWidth(n, length) : prefix + IntToStrZero(n, length);
    return PadLeft(10, text.substr(0, 10));
}

std::string FullInvoiceNumberText(std::int32_t n) {
    // The number decides the least length: 999999 fits in 6, 1234567 needs 8 and 100000000 needs
    // 10. A longer configured length wins, and the prefix is then chosen for the length really
    // used.
    int needed = n >= 100000000 ? 10 : n < 1000000 ? 6 : 8;
    int length = std::max(InvoiceNumberLength(), needed);
    return InvoiceNumberPrefix(length) + IntToStrZero(n, length);
}

bool KofPostToRevenue() {
    // The bits name what is not written, so a clear bit means yes: the value 9 = 8 + 1 stops this
    // posting but not the payment date below.
    return (BusinessConfig.kofNoWriteBits & 8) == 0;
}
bool KofWritePaymentDate() {
    return (BusinessConfig.kofNoWriteBits & 4) == 0;
}
bool Par52CashInvoices() {
    // The method must be 1 in both cases; bit 1 of the range covers cash invoices and bit 2 sales
    // slips.
    return BusinessConfig.par52Method == 1 && (BusinessConfig.par52Range & 1) != 0;
}
bool Par52SalesSlips() {
    return BusinessConfig.par52Method == 1 && (BusinessConfig.par52Range & 2) != 0;
}
bool Par52AppliesTo(int form) {
    return form == 1 && Par52CashInvoices();
}

int CooperativePartnerCode(const InvoiceHeaderRecord& header) {
    if (BusinessConfig.cooperativeMode) return LeadingFourDigits(header.number);
    return header.partner;
}

int CooperativePartnerCodeForDoc(const InvoiceHeaderRecord& header, const DocumentRecord& record) {
    // From 2005 on, a cooperative line carries its own partner code in headerValue, which goes
    // before the one from the header.
    if (WorkingPeriod.Year > 2004 && IsCooperativeMovement(record.movementType))
        return LeadingFourDigits(record.headerValue);
    return CooperativePartnerCode(header);
}

int LeadingFourDigits(std::int32_t n) {
    // The leading blanks must go before the cut, or short numbers would lose digits: 12345678
    // gives 1234 and 57 stays 57.
    return TextToLong(StripChar('L', ' ', IntToStrWidth(n, 10)).substr(0, 4));
}

// --- accounting transfer, remote transfer and VAT identification

bool RemoteTransferIncludes(int bits) {
    // All the bits asked for must be set, not just one of them.
    return BusinessConfig.remoteTransferOn && (BusinessConfig.remoteTransferContent & bits) == bits;
}

bool NoAccountingTransfer() {
    return ProgramOptionOn(kOptNoAccountingTransfer) ||
           (SatelliteMode && RemoteTransferIncludes(4));
}

int PriceDiffPostingGroup(int materialGroup) {
    int group = 1;
    if (InRange(materialGroup, BusinessConfig.priceDiffGroupFrom1,
                BusinessConfig.priceDiffGroupTo1))
        group = 2;
    // Later tests overrule earlier ones: a group in both ranges ends as 3, and the fixed groups 91
    // and 99 win over the configured ranges.
    if (InRange(materialGroup, BusinessConfig.priceDiffGroupFrom2,
                BusinessConfig.priceDiffGroupTo2))
        group = 3;
    if (materialGroup == 91) group = 2;
    if (materialGroup == 99) group = 3;
    return group;
}

std::string VatIdForDate(std::string_view vatNumber, std::string_view countryPrefix, DateNum date) {
    // No number is no VAT id: never the prefix alone.
    if (vatNumber.find_first_not_of(' ') == std::string_view::npos) return {};
    if (date < BusinessConfig.vatIdCutOver) return std::string(vatNumber);
    // The older form has three characters and a dash in front, which the prefix replaces:
    // "123-4567890" with CZ becomes "CZ4567890". At most twelve characters are kept after the
    // dash.
    if (vatNumber.size() >= 4 && vatNumber[3] == '-')
        return std::string(countryPrefix) + std::string(vatNumber.substr(4, 12));
    if (vatNumber.substr(0, 2) != countryPrefix)
        return std::string(countryPrefix) + std::string(vatNumber);
    return std::string(vatNumber);
}

std::string PartnerVatIdText(std::string_view countryPrefix, std::string_view vatNumber,
                             int taxOffice, DateNum date) {
    std::string number = StripChar('L', ' ', vatNumber);
    // A number typed with its country prefix ("CZ27082440") keeps it once.
    if (date >= BusinessConfig.vatIdCutOver) {
        // The comparison ignores case, and the result takes the prefix as the caller spells it:
        // "cz123" with CZ gives "CZ123".
        if (!countryPrefix.empty() && number.size() > countryPrefix.size() &&
            UpperStr(number.substr(0, countryPrefix.size())) == UpperStr(countryPrefix))
            return std::string(countryPrefix) + number.substr(countryPrefix.size());
        return std::string(countryPrefix) + number;
    }
    // Before the cut-over the tax office goes in front with three digits: office 7 gives "007-"
    // and the number. Without an office the result is empty.
    if (taxOffice != 0) return IntToStrZero(taxOffice, 3) + "-" + number;
    return {};
}

bool IsPositiveDigitText(std::string_view text) {
    // With the leading zeros gone, "000" is empty and so not positive, while "  007" leaves "7"
    // and passes.
    std::string digits = StripChar('L', '0', StripChar('L', ' ', text));
    return !digits.empty() && IsAllDigits(digits);
}

// --- items and packaging

bool ItemsByName() {
    return ProgramOptionOn(kOptItemsByName);
}

bool IsIntrastatMaterialGroup(std::string_view group) {
    return InColonList(BusinessConfig.intrastatGroups, group);
}

bool HasPackagingMaterialGroups() {
    return BusinessConfig.receivedPackagingGroup > 0 || BusinessConfig.ownPackagingGroup > 0 ||
           !BusinessConfig.packagingGroups.empty();
}

bool IsPackagingMaterialGroup(int group) {
    if (!HasPackagingMaterialGroups()) return false;
    // The test for more than zero keeps an item in group 0 from matching a setting that is not
    // filled in.
    if (BusinessConfig.receivedPackagingGroup > 0 && group == BusinessConfig.receivedPackagingGroup)
        return true;
    if (BusinessConfig.ownPackagingGroup > 0 && group == BusinessConfig.ownPackagingGroup)
        return true;
    return NumberInList(group, BusinessConfig.packagingGroups);
}

bool IsPackagingItem(int group, std::string_view storedKey) {
    // An item can be packaging by its group or by being listed itself; the stored key is turned
    // into its text form before it is looked up.
    return IsPackagingMaterialGroup(group) ||
           InColonList(BusinessConfig.packagingItems, ItemKeyText(storedKey));
}

bool SalesPriceWithVat(int level) {
    // Levels 1 to 5 map to indexes 0 to 4, and the range test must come first because it guards
    // the array access.
    return InRange(level, 1, 5) && BusinessConfig.salesPriceKinds[level - 1] == 1;
}

bool SalesPriceInForeignCurrency(int level) {
    return InRange(level, 1, 5) && BusinessConfig.salesPriceKinds[level - 1] == 2;
}

void SetStockCardMark(StockCardRecord& card, bool on) {
    // Touches the lowest bit alone; the other flags of the card stay.
    card.flags = static_cast<std::uint8_t>(on ? card.flags | 1 : card.flags & ~1);
}

bool StockCardMarked(const StockCardRecord& card) {
    return (card.flags & 1) != 0;
}

double StockCardValue(const StockCardRecord& card) {
    double value = RoundMoney(card.averageIssueValue);
    // When the rounded average value is zero, it is worked out from price and quantity instead.
    // The settled part is added in either case.
    if (value == 0)
        value = RoundMoney(static_cast<long double>(card.averagePrice) *
                           static_cast<long double>(card.averageIssueQuantity));
    return value + card.settledIssueValue.ToDouble();
}

double CardValueDifference(const StockCardRecord& card) {
    const long double quantity = card.balanceQuantity;
    // A card with stock left has no difference to report unless it is packaging. With zero
    // quantity the product below vanishes and what remains of the balance value is the difference.
    if (!IsZeroAmount(quantity) && !IsPackagingItem(card.materialGroup, card.item.View())) return 0;
    return RoundMoney(static_cast<long double>(card.balanceValue) -
                      quantity * static_cast<long double>(card.averagePrice));
}

bool MatchesSelectionCondition(const void* field) {
    const void* only[] = {field};
    return EvalConditionFor(ActiveCondition, only);
}

TCollection* TempCollection = nullptr;

void CreateTempCollection() {
    // Frees the former collection first, so a repeated call does not leak it; pointers to the old
    // one are invalid afterwards.
    FreeTempCollection();
    TempCollection = new TCollection(10, 1);
}

void FreeTempCollection() {
    delete TempCollection;
    // Resetting the pointer makes a second call harmless, since deleting null does nothing.
    TempCollection = nullptr;
}

bool AlwaysTrue() {
    return true;
}

}  // namespace kavlen
