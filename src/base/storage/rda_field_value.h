#pragma once
// Field values of the accounting system's tables: how a field of each type is
// stored in a record of 16-bit little-endian words and how it reads as text.
//
// A field is placed by its type, its 1-based word index, its length (bits,
// bytes, words or digits by type; the absolute value counts), its format
// (decimals * 100 + a bit, byte or nibble position) and its display width.
// Types with a text form: 1 and 9 bit fields, 2 text, 3 and 15 month dates
// (from 1840 and 1900), 10 and 14 day dates (from 1830 and 1900), 4 decimal
// words, 5 packed digits and 22 the variable part (text form empty). Every
// other type has none.
//
// Values are never converted between code pages: texts hold the accounting
// system's bytes (KOI8-CS) as they stand.
//
// A value that the field cannot hold is refused (code 3) and nothing is
// stored: a number with more digits than the field has, a bit field value
// wider than its bits, a date before the field's base year or past its last
// representable day or month, a month above 12 or a day above 31. A field
// that does not lie inside the record has no text form.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kavlen {

enum RdaFieldType : std::uint8_t {
    kRdaBits = 1,
    kRdaText = 2,
    kRdaMonth1840 = 3,
    kRdaDecimalWords = 4,
    kRdaPackedDigits = 5,
    kRdaCodeListBits = 9,
    kRdaDay1830 = 10,
    kRdaDay1900 = 14,
    kRdaMonth1900 = 15,
    kRdaVariablePart = 22,
};

// Result codes of RdaTextToValue.
inline constexpr int kRdaStored = 0;
inline constexpr int kRdaNotConverted = 3;

// True for the types listed above (22 included).
bool RdaTypeHasTextForm(int type);

// The 16-bit word with the 1-based index, or false when it lies outside the record.
bool RdaGetWord(std::span<const std::uint8_t> record, int wordIndex, std::uint16_t& value);
void RdaPutWord(std::span<std::uint8_t> record, int wordIndex, std::uint16_t value);

// The unsigned field of `length` bits whose top bit is bit 15 - position of
// the word; 0 when it does not lie inside the record or the word.
std::uint32_t RdaGetBits(std::span<const std::uint8_t> record, int wordIndex, int position,
                         int length);

// The text form of a field; empty for a type without one and for a field
// that does not lie inside the record.
std::string RdaValueToText(std::span<const std::uint8_t> record, int type, int wordIndex,
                           int format, int width, int length);

// The number the text form of a decimal-words field reads as (StrToReal of
// RdaValueToText), made from the words without the text. False for another
// type, a field outside the record, or words whose text has more than 19
// digits: their text is to be read then.
bool RdaDecimalWordsReal(std::span<const std::uint8_t> record, int type, int wordIndex, int format,
                         int length, double& value);

// Stores the text into the field: kRdaStored, or kRdaNotConverted when the
// type has no text form, the text is not a number where one is needed, or the
// value does not fit (see above). A refused value leaves the field as it was,
// except that a packed-digits field keeps the digits stored before the first
// character that is not a digit.
int RdaTextToValue(std::span<std::uint8_t> record, int type, int wordIndex, std::string_view text,
                   int format, int length);

// Where a field lies in a record or key.
struct RdaLocator {
    int type = 0;
    int wordIndex = 0;
    int length = 0;
    int format = 0;
    int width = 0;
};

// Text compare kinds: Czech alphabetical order of KOI8-CS, plain ASCII in capitals, bytes.
inline constexpr int kRdaCompareCzech = 2;
inline constexpr int kRdaCompareAscii = 3;

// Compares field `la` of `a` with field `lb` of `b` (-1, 0, 1): bit fields and
// dates by their unsigned values, texts by the compare kind (a shorter text
// that starts the longer is smaller), decimal words as signed numbers, packed
// digits digit by digit. Other types, and fields outside their records, are equal.
int RdaCompareField(std::span<const std::uint8_t> a, const RdaLocator& la,
                    std::span<const std::uint8_t> b, const RdaLocator& lb, int compareKind);

// Copies field `ls` of `source` into field `ld` of `target`, as a key is built
// from a record: bit fields and month dates by value, day dates by word, texts
// byte for byte, decimal words word for word, packed digits digit for digit.
void RdaCopyField(std::span<const std::uint8_t> source, const RdaLocator& ls,
                  std::span<std::uint8_t> target, const RdaLocator& ld);

// A decimal text as exactly `width` digits with `decimals` decimals: the first
// "." removed, decimals filled with "0" or cut (no rounding), leading blanks
// removed, zeros prepended. False when the whole part needs more digits than
// remain (only leading zeros are ever dropped).
bool RdaNormalizeDigits(std::string_view text, int width, int decimals, std::string& digits);

}  // namespace kavlen
