/*
 * Prepares empty partner records, tells whether a partner is blocked or marked, and converts
 * between packed text fields and their values. Each Decode function has an Encode counterpart that
 * must keep the same character positions. The decoders accept short or blank text and give zeros
 * for the missing parts.
 */
#include "partners/partner_record.h"

#include <cmath>
#include <cstdlib>

#include "base/text/text_routines.h"

namespace kavlen {

void InitPartnerRecord(PartnerRecord& record) {
    record = PartnerRecord{};
    record.companyNumber.Assign("00000000");
    for (PartnerBankAccount& account : record.accounts) account.number.Assign("0000000000");
    record.vatNumber.Assign("000000000000");
}

namespace {

bool FirmTypeMarksX(const PartnerRecord& record) {
    return !record.firmType.Empty() &&
           (record.firmType.chars[0] == 'X' || record.firmType.chars[0] == 'x');
}

// One part of a spare field: a blank or empty part gives 0.
std::int32_t PartValue(std::string_view text, std::size_t from, std::size_t count) {
    // Without this, substr would throw when the text ends before the part begins.
    if (from >= text.size()) return 0;
    return TextToLong(text.substr(from, count));
}

}  // namespace

bool IsPartnerBlocked(const PartnerRecord& record) {
    // Just the value 1 blocks, while IsPartnerMarkedX accepts any nonzero value: a 2 marks the
    // partner but does not block it.
    return FirmTypeMarksX(record) || record.blocked == 1;
}

bool IsPartnerMarkedX(const PartnerRecord& record) {
    return FirmTypeMarksX(record) || record.blocked != 0;
}

std::int64_t LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is;
        // larger numbers stop at 0x7FFFFFFF.
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return value;
}

// The first four characters hold the dealer and the sixth the level; the fifth is not read.
// "001203" gives dealer 12, level 3. A level not below saleLevelCount falls back to 0.
DealerAndLevel DecodePn5(std::string_view text, int saleLevelCount) {
    DealerAndLevel result;
    result.dealer = static_cast<std::uint16_t>(
        LeadingNumber(text.substr(0, std::min<std::size_t>(4, text.size()))));
    if (text.size() >= 6 && text[5] >= '0' && text[5] <= '9')
        result.level = static_cast<std::uint16_t>(text[5] - '0');
    if (result.level >= saleLevelCount) result.level = 0;
    return result;
}

std::string EncodePn5(std::uint16_t dealer, std::uint16_t level) {
    return IntToStrZero(static_cast<std::int32_t>(dealer) * 100 + level, 6);
}

PaymentTerms DecodeUn5(std::string_view text) {
    // Aligned to ten characters because the parts are cut by position. "1002140550" gives payment
    // form 2, 14 days and a discount of -5.50, the leading 1 being the minus sign.
    const std::string aligned = JustifyRight(StripChar('R', ' ', text), 10);
    PaymentTerms terms;
    terms.paymentForm = static_cast<std::uint16_t>(std::max(PartValue(aligned, 3, 1), 0));
    terms.dueDays = static_cast<std::uint16_t>(std::max(PartValue(aligned, 4, 2), 0));
    terms.discount = PartValue(aligned, 6, 4) / 100.0;
    if (PartValue(aligned, 0, 1) == 1) terms.discount = -terms.discount;
    return terms;
}

std::string EncodeUn5(const PaymentTerms& terms) {
    const std::int64_t hundredths = std::llround(std::fabs(terms.discount) * 100);
    // Each part is capped at its width, so that a large value cannot spill into its neighbour.
    std::int64_t value = std::min<std::int64_t>(hundredths, 9999) +
                         std::min<std::int64_t>(terms.dueDays, 99) * 10000 +
                         std::min<std::int64_t>(terms.paymentForm, 9) * 1000000;
    // A negative discount that rounds to 0.00 gets no sign digit.
    if (terms.discount < 0 && hundredths > 0) value += 1000000000;
    return JustifyRight(std::to_string(value), 10);
}

double DecodeBa5(std::string_view text) {
    return StrToReal(StripChar('B', ' ', text)) / 100.0;
}

std::string EncodeBa5(double markup) {
    // The markup is kept in hundredths: 12.5 is written as "1250", and DecodeBa5 divides by 100
    // again.
    return IntToStrWidth(
        static_cast<std::int32_t>(RoundReal(0, static_cast<long double>(markup) * 100)), 4);
}

// Weights are counted from the left, so a shorter number needs leading zeros. "0000000019" gives
// 1*2 + 9*1 = 11 and passes.
bool BankAccountCheck(std::string_view digits, int count) {
    static constexpr int kWeights[10] = {6, 3, 7, 9, 10, 5, 8, 4, 2, 1};
    int sum = 0;
    for (int i = 0; i < count && i < 10 && static_cast<std::size_t>(i) < digits.size(); ++i)
        sum += (static_cast<unsigned char>(digits[static_cast<std::size_t>(i)]) - 48) * kWeights[i];
    return sum % 11 == 0;
}

}  // namespace kavlen
