/*
 * Converts single fields of a binary record to and from text, and compares and copies them between
 * records. A field is given by its type, a word index counted from 1, a format and a length, and
 * FieldInside turns these into a byte range that has to lie in the record before the public field
 * functions touch it. Access then goes through RdaGetWord and RdaPutWord, with bit and nibble
 * helpers on top for fields that share a word. No state is kept between calls; the record passed
 * in is the only thing changed. The sign of a length carries no meaning here and is dropped first.
 */
#include "base/storage/rda_field_value.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/numbers/real48.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"

namespace kavlen {

namespace {

// Reading cuts a longer text field to this many bytes, while storing into one is refused.
constexpr std::size_t kMaxFieldText = 255;
// A zero date is shown with a four-digit year from these widths on.
constexpr int kNoDateLongWidthMonth = 7;
constexpr int kNoDateLongWidthDay = 10;

// Digits of the value padded on the left with `fill` to `width` (never cut).
std::string PadNumber(std::uint32_t value, std::size_t width, char fill) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) digits.insert(0, width - digits.size(), fill);
    return digits;
}

// Inserts "." before the last `decimals` characters (at the front when fewer).
void InsertPoint(std::string& text, int decimals) {
    // With two decimals "00125" becomes "001.25", and "5" becomes ".5".
    std::size_t at = text.size() >= static_cast<std::size_t>(decimals) ? text.size() - decimals : 0;
    text.insert(at, 1, '.');
}

// An unsigned decimal number made of digits only.
std::optional<std::uint32_t> ParseDigits(std::string_view text) {
    // Nine digits are at most 999999999, so the sum below can't overflow 32 bits.
    if (text.empty() || text.size() > 9) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

// Bit positions count from the highest bit of a 16-bit word, and a bit field may not run into the
// next word.
bool BitsFit(int position, int length) {
    return position >= 0 && length >= 0 && position + length <= 16;
}

// A format packs two numbers: 204 means two decimals and start position 4. Month, day and text
// fields don't use this split.
int Decimals(int format) {
    return format / 100;
}
int Position(int format) {
    return format % 100;
}

// Byte range of a field inside the record, by type; false when it has none or
// lies outside.
bool FieldInside(std::size_t recordBytes, int type, int wordIndex, int format, int length) {
    if (wordIndex < 1) return false;
    // Word indexes start at 1, so word 1 is at byte 0 and word 3 at byte 4. Callers pass the
    // length without its sign, since a negative one would turn into a huge size in the casts
    // below.
    std::size_t start = static_cast<std::size_t>(wordIndex - 1) * 2;
    std::size_t bytes = 0;
    switch (type) {
        case kRdaBits:
        case kRdaCodeListBits:
            if (!BitsFit(Position(format), length)) return false;
            bytes = 2;
            break;
        case kRdaMonth1840:
        case kRdaMonth1900:
            // A month date takes 12 bits and its whole format is the bit position, so only 0 to 4
            // fit.
            if (!BitsFit(format, 12)) return false;
            bytes = 2;
            break;
        case kRdaDay1830:
        case kRdaDay1900:
            bytes = 2;
            break;
        case kRdaText:
            if (format < 0) return false;
            // For text the format is a byte offset from the start of the word, which lets a field
            // begin at an odd byte.
            start += static_cast<std::size_t>(format);
            bytes = static_cast<std::size_t>(length);
            break;
        case kRdaDecimalWords:
            bytes = static_cast<std::size_t>(length) * 2;
            break;
        case kRdaPackedDigits: {
            int nibble = Position(format);
            if (nibble < 0 || nibble > 3) return false;
            // Digits are rounded up to whole words: six digits from nibble 3 reach over nine
            // nibbles, so three words or 6 bytes.
            bytes = (static_cast<std::size_t>(nibble + length) + 3) / 4 * 2;
            break;
        }
        case kRdaVariablePart:
            bytes = 8;
            break;
        default:
            return false;
    }
    return start + bytes <= recordBytes;
}

// Replaces only the field's own bits, since other fields may share the word. At position 4 with
// length 3 the shift is 9 and the mask 0x0E00, so the value 5 is stored as 0x0A00. Higher bits of
// a value too wide for the field are masked off.
void PutBits(std::span<std::uint8_t> record, int wordIndex, int position, int length,
             std::uint32_t value) {
    std::uint16_t word = 0;
    RdaGetWord(record, wordIndex, word);
    int shift = 16 - position - length;
    std::uint32_t mask = ((length >= 16 ? 0xFFFFu : (1u << length) - 1u)) << shift;
    word = static_cast<std::uint16_t>((word & ~mask) | ((value << shift) & mask));
    RdaPutWord(record, wordIndex, word);
}

std::uint32_t LimitOfBits(int length) {
    return length >= 16 ? 0xFFFFu : (1u << length) - 1u;
}

// Splits "d.m.y" into up to three whole numbers; a missing or empty part is 0.
bool SplitDateParts(std::string_view text, std::uint32_t parts[3]) {
    parts[0] = parts[1] = parts[2] = 0;
    int k = 0;
    while (true) {
        std::size_t dot = text.find('.');
        std::string_view piece = text.substr(0, dot);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
        while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
        // A fourth part is refused even when empty, so "1.2.3." fails while "1.2." passes with
        // year 0.
        if (k >= 3) return false;
        if (!piece.empty()) {
            auto value = ParseDigits(piece);
            if (!value) return false;
            parts[k] = *value;
        }
        ++k;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

std::uint32_t FullYear(std::uint32_t year) {
    // Two-digit years cover 1950 to 2049: 50 gives 1950 and 49 gives 2049. A missing year arrives
    // as 0 and so becomes 2000.
    if (year < 100) return year >= 50 ? 1900 + year : 2000 + year;
    return year;
}

std::string DateYearText(std::uint32_t year, bool shortYear) {
    std::string text = PadNumber(year, 4, '0');
    return shortYear ? text.substr(text.size() - 2) : text;
}

// The value counts months from January of the base year: 1214 from 1900 is 101 years and 2 months,
// shown as " 3.2001", or " 3.01" for widths 5 and 6. Zero means no date, so January of the base
// year itself can't be shown.
std::string MonthDateText(std::uint32_t value, int base, int width) {
    if (value == 0) return width < kNoDateLongWidthMonth ? "00.00" : "00.0000";
    std::uint32_t month = value % 12 + 1;
    std::uint32_t year = base + value / 12;
    return PadNumber(month, 2, ' ') + "." + DateYearText(year, width == 5 || width == 6);
}

// Every month has 31 slots and so every year 372, which makes the division exact without a
// calendar. From 1900 the value 37638 leaves day 5, month 3 and year 101, shown as "05.03.2001".
// Zero means no date here too.
std::string DayDateText(std::uint32_t value, int base, int width) {
    if (value == 0) return width < kNoDateLongWidthDay ? "00.00.00" : "00.00.0000";
    std::uint32_t day = value % 31 + 1;
    std::uint32_t month = value / 31 % 12 + 1;
    std::uint32_t year = base + value / 372;
    return PadNumber(day, 2, '0') + "." + PadNumber(month, 2, '0') + "." +
           DateYearText(year, width == 8 || width == 9);
}

std::string DecimalWordsText(std::span<const std::uint8_t> record, int wordIndex, int words,
                             int decimals) {
    std::vector<std::uint16_t> value(static_cast<std::size_t>(words));
    for (int i = 0; i < words; ++i) RdaGetWord(record, wordIndex + i, value[i]);
    // The first word is the most significant and its top bit is the sign of the whole number. The
    // negation therefore starts at the last word and carries towards the first.
    bool negative = words > 0 && (value[0] & 0x8000) != 0;
    if (negative) {
        std::uint32_t carry = 1;
        for (int i = words - 1; i >= 0; --i) {
            std::uint32_t t = (~static_cast<std::uint32_t>(value[i]) & 0xFFFFu) + carry;
            carry = t >> 16;
            value[i] = static_cast<std::uint16_t>(t);
        }
    }
    std::string text;
    // Each word holds four decimal digits, so inner words need their leading zeros: 12 and 345
    // give "00120345", with two decimals "1203.45" in the end.
    for (std::uint16_t w : value) text += PadNumber(w, 4, '0');
    if (decimals > 0) InsertPoint(text, decimals);
    // The last character is kept even if it is a zero, so zero reads "0". Stripping stops at the
    // point, and the line after the erase puts one zero back, giving "0.00".
    std::size_t zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == '0') ++zeros;
    text.erase(0, zeros);
    if (!text.empty() && text.front() == '.') text.insert(0, 1, '0');
    if (negative) text.insert(0, 1, '-');
    return text;
}

// Nibbles count from the low end of the word, the opposite of bit positions. Nibble 5 is bits 4 to
// 7 of the word after wordIndex.
int NibbleAt(std::span<const std::uint8_t> record, int wordIndex, int nibble) {
    std::uint16_t word = 0;
    RdaGetWord(record, wordIndex + nibble / 4, word);
    return (word >> (4 * (nibble % 4))) & 0xF;
}

// The digit has to fit in four bits, because it isn't masked before being merged with its
// neighbours.
void PutNibble(std::span<std::uint8_t> record, int wordIndex, int nibble, int digit) {
    std::uint16_t word = 0;
    int at = wordIndex + nibble / 4;
    RdaGetWord(record, at, word);
    int shift = 4 * (nibble % 4);
    word = static_cast<std::uint16_t>((word & ~(0xF << shift)) | (digit << shift));
    RdaPutWord(record, at, word);
}

std::string PackedDigitsText(std::span<const std::uint8_t> record, int wordIndex, int format,
                             int width, int length) {
    std::string text;
    for (int k = 0; k < length; ++k)
        text.push_back(static_cast<char>('0' + NibbleAt(record, wordIndex, Position(format) + k)));
    if (Decimals(format) > 0) InsertPoint(text, Decimals(format));
    // A negative width blanks the leading zeros: "0012" becomes "  12". The point ends the
    // blanking as well, so "000.50" becomes "   .50".
    if (width < 0)
        for (char& c : text) {
            if (c != '0') break;
            c = ' ';
        }
    return text;
}

// Stores what DecimalWordsText reads. "-1.5" with two words and two decimals becomes the digits
// "00000150", so the words 0 and 150, and after negation 0xFFFF and 0xFF6A. The minus is taken out
// wherever it stands.
int StoreDecimalWords(std::span<std::uint8_t> record, int wordIndex, std::string_view text,
                      int format, int words) {
    std::string plain(text);
    std::size_t minus = plain.find('-');
    bool negative = minus != std::string::npos;
    if (negative) plain.erase(minus, 1);
    std::string digits;
    // Normalizing to exactly four digits a word is what keeps the substr below in range; a number
    // too large for the words fails here, before anything is written.
    if (!RdaNormalizeDigits(plain, 4 * words, Decimals(format), digits)) return kRdaNotConverted;
    // Four digits to a word, the last word first: a negative value is the
    // two's complement of all of them, its carry running towards the first.
    std::uint32_t carry = 1;
    for (int i = words - 1; i >= 0; --i) {
        std::uint32_t value = static_cast<std::uint16_t>(
            ParseDigits(std::string_view(digits).substr(4 * static_cast<std::size_t>(i), 4))
                .value_or(0));
        if (negative) {
            value = (~value & 0xFFFFu) + carry;
            carry = value >> 16;
        }
        RdaPutWord(record, wordIndex + i, static_cast<std::uint16_t>(value));
    }
    return kRdaStored;
}

}  // namespace

// kRdaVariablePart counts as having a text form although RdaValueToText gives an empty string for
// it.
bool RdaTypeHasTextForm(int type) {
    switch (type) {
        case kRdaBits:
        case kRdaText:
        case kRdaMonth1840:
        case kRdaDecimalWords:
        case kRdaPackedDigits:
        case kRdaCodeListBits:
        case kRdaDay1830:
        case kRdaDay1900:
        case kRdaMonth1900:
        case kRdaVariablePart:
            return true;
        default:
            return false;
    }
}

// Words are stored low byte first. Outside the record the value is set to 0, so callers that
// ignore the result still work with a defined number.
bool RdaGetWord(std::span<const std::uint8_t> record, int wordIndex, std::uint16_t& value) {
    if (wordIndex < 1 || static_cast<std::size_t>(wordIndex) * 2 > record.size()) {
        value = 0;
        return false;
    }
    std::size_t at = static_cast<std::size_t>(wordIndex - 1) * 2;
    value = static_cast<std::uint16_t>(record[at] | (record[at + 1] << 8));
    return true;
}

// A word outside the record is dropped without notice; callers that need to know must check the
// range first.
void RdaPutWord(std::span<std::uint8_t> record, int wordIndex, std::uint16_t value) {
    if (wordIndex < 1 || static_cast<std::size_t>(wordIndex) * 2 > record.size()) return;
    std::size_t at = static_cast<std::size_t>(wordIndex - 1) * 2;
    record[at] = static_cast<std::uint8_t>(value);
    record[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Takes the same position and length as PutBits: position 4 and length 3 in the word 0x0A00 give
// 5. A field that doesn't fit gives 0, the same as a stored zero.
std::uint32_t RdaGetBits(std::span<const std::uint8_t> record, int wordIndex, int position,
                         int length) {
    length = std::abs(length);
    if (!BitsFit(position, length) || length == 0) return 0;
    std::uint16_t word = 0;
    if (!RdaGetWord(record, wordIndex, word)) return 0;
    return (static_cast<std::uint32_t>(word) >> (16 - position - length)) & LimitOfBits(length);
}

// Makes exactly `width` digits with the point removed: "12.5" with width 5 and two decimals
// becomes "01250". It doesn't check that the characters are digits, so callers have to. `digits`
// is left alone when the result is false.
bool RdaNormalizeDigits(std::string_view text, int width, int decimals, std::string& digits) {
    std::string s(text);
    std::size_t point = s.find('.');
    std::size_t decimalsStart = s.size();
    if (point != std::string::npos) {
        s.erase(point, 1);
        decimalsStart = point;
    }
    if (decimals > 0)
        while (s.size() - decimalsStart < static_cast<std::size_t>(decimals)) s.push_back('0');
    // After the padding above this can only shorten, so surplus decimals are cut, not rounded:
    // "1.239" with two decimals leaves "123".
    s.resize(decimalsStart + static_cast<std::size_t>(decimals > 0 ? decimals : 0));
    std::size_t blanks = 0;
    while (blanks < s.size() && s[blanks] == ' ') ++blanks;
    s.erase(0, blanks);
    std::size_t w = static_cast<std::size_t>(width > 0 ? width : 0);
    if (s.size() < w) s.insert(0, w - s.size(), '0');
    // Characters in front of the last `width` may only be zeros; anything else means the number is
    // too large.
    for (std::size_t i = 0; i + w < s.size(); ++i)
        if (s[i] != '0') return false;
    digits = s.substr(s.size() - w);
    return true;
}

std::string RdaValueToText(std::span<const std::uint8_t> record, int type, int wordIndex,
                           int format, int width, int length) {
    length = std::abs(length);
    if (!FieldInside(record.size(), type, wordIndex, format, length)) return {};
    switch (type) {
        case kRdaBits:
        case kRdaCodeListBits: {
            std::uint32_t value = RdaGetBits(record, wordIndex, Position(format), length);
            // A negative width pads with zeros, a positive one with blanks, and 0 stands for five
            // places.
            std::string text =
                width < 0 ? PadNumber(value, static_cast<std::size_t>(-width), '0')
                          : PadNumber(value, width == 0 ? 5 : static_cast<std::size_t>(width), ' ');
            int decimals = Decimals(format);
            // The point is added after padding, so the text grows by one: 5 with width -5 and two
            // decimals reads "000.05".
            if (decimals >= 1 && decimals <= 5) InsertPoint(text, decimals);
            return text;
        }
        case kRdaText: {
            std::size_t start =
                static_cast<std::size_t>(wordIndex - 1) * 2 + static_cast<std::size_t>(format);
            std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), kMaxFieldText);
            // The bytes are returned as stored, with trailing blanks and in the record's own code
            // page.
            return std::string(reinterpret_cast<const char*>(record.data()) + start, n);
        }
        case kRdaMonth1840:
        case kRdaMonth1900:
            return MonthDateText(RdaGetBits(record, wordIndex, format, 12),
                                 type == kRdaMonth1840 ? 1840 : 1900, width);
        case kRdaDay1830:
        case kRdaDay1900: {
            std::uint16_t value = 0;
            RdaGetWord(record, wordIndex, value);
            return DayDateText(value, type == kRdaDay1830 ? 1830 : 1900, width);
        }
        case kRdaDecimalWords:
            return DecimalWordsText(record, wordIndex, length, Decimals(format));
        case kRdaPackedDigits:
            return PackedDigitsText(record, wordIndex, format, width, length);
        default:
            return {};
    }
}

bool RdaDecimalWordsReal(std::span<const std::uint8_t> record, int type, int wordIndex, int format,
                         int length, double& value) {
    length = std::abs(length);
    if (type != kRdaDecimalWords || !FieldInside(record.size(), type, wordIndex, format, length))
        return false;
    // The text is each word's magnitude in at least four digits, one after
    // another; its number is read here as those digits make it.
    std::uint16_t words[4] = {};
    // Checked before the loop because the array holds four words.
    if (length > 4) return false;
    for (int i = 0; i < length; ++i) RdaGetWord(record, wordIndex + i, words[i]);
    const bool negative = length > 0 && (words[0] & 0x8000) != 0;
    if (negative) {
        std::uint32_t carry = 1;
        for (int i = length - 1; i >= 0; --i) {
            const std::uint32_t t = (~static_cast<std::uint32_t>(words[i]) & 0xFFFFu) + carry;
            carry = t >> 16;
            words[i] = static_cast<std::uint16_t>(t);
        }
    }
    std::uint64_t digits = 0;
    int count = 0;
    for (int i = 0; i < length; ++i) {
        // PadNumber never cuts, so a word of 10000 or more adds five digits to the text, and the
        // number has to be shifted by five places to agree with it.
        const int wide = words[i] >= 10000 ? 5 : 4;
        count += wide;
        // Nineteen decimal digits still fit in 64 bits, but twenty may not, so four words of five
        // digits each are refused.
        if (count > 19) return false;
        digits = digits * (wide == 5 ? 100000u : 10000u) + words[i];
    }
    // A point before fewer digits than the decimals stands before them all.
    const int decimals = std::min(std::max(Decimals(format), 0), count);
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // Both operands are exact, so the quotient is the decimal text correctly
    // rounded, as reading the text gives it.
    const long double number = static_cast<long double>(digits) / scale;
    value = Real48(negative ? -number : number).ToDouble();
    return true;
}

// Gives kRdaStored or kRdaNotConverted. Text is converted using the same type, format and length
// that RdaValueToText reads with, but without a width.
int RdaTextToValue(std::span<std::uint8_t> record, int type, int wordIndex, std::string_view text,
                   int format, int length) {
    length = std::abs(length);
    if (!FieldInside(record.size(), type, wordIndex, format, length)) return kRdaNotConverted;
    switch (type) {
        case kRdaBits:
        case kRdaCodeListBits: {
            std::uint32_t value = 0;
            // A minus anywhere in the text stores 0, as these fields hold no negative values.
            if (text.find('-') == std::string_view::npos) {
                std::string digits;
                // Five digits are enough for 65535, the largest 16-bit value. The limit below then
                // depends on the field: with three bits 7 is stored and 8 refused.
                if (!RdaNormalizeDigits(text, 5, Decimals(format), digits)) return kRdaNotConverted;
                auto parsed = ParseDigits(digits);
                if (!parsed || *parsed > LimitOfBits(length)) return kRdaNotConverted;
                value = *parsed;
            }
            // A field of length 0 accepts only zero and writes nothing.
            if (length > 0) PutBits(record, wordIndex, Position(format), length, value);
            return kRdaStored;
        }
        case kRdaText: {
            if (static_cast<std::size_t>(length) > kMaxFieldText) return kRdaNotConverted;
            std::size_t start =
                static_cast<std::size_t>(wordIndex - 1) * 2 + static_cast<std::size_t>(format);
            // Short text is filled up with blanks so that nothing of the old content stays; longer
            // text is cut at the field's end.
            for (std::size_t i = 0; i < static_cast<std::size_t>(length); ++i)
                record[start + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
            return kRdaStored;
        }
        case kRdaDay1830:
        case kRdaDay1900: {
            std::uint32_t parts[3];
            if (!SplitDateParts(text, parts)) return kRdaNotConverted;
            std::uint32_t value = 0;
            // A zero or missing day or month stores 0, the no-date value, and the year is then not
            // looked at.
            if (parts[0] != 0 && parts[1] != 0) {
                std::uint32_t base = type == kRdaDay1830 ? 1830 : 1900;
                std::uint32_t year = FullYear(parts[2]);
                // Days up to 31 are accepted in every month, matching the 31 slots in the
                // encoding. The year check also keeps the unsigned subtraction below from
                // wrapping.
                if (parts[0] > 31 || parts[1] > 12 || year < base) return kRdaNotConverted;
                value = ((year - base) * 12 + parts[1] - 1) * 31 + parts[0] - 1;
                // The last value that fits, 65535, is 2 March of the 176th year after the base, so
                // 2076 for 1900 and 2006 for 1830.
                if (value > 0xFFFF) return kRdaNotConverted;
            }
            RdaPutWord(record, wordIndex, static_cast<std::uint16_t>(value));
            return kRdaStored;
        }
        case kRdaMonth1840:
        case kRdaMonth1900: {
            std::uint32_t parts[3];
            if (!SplitDateParts(text, parts)) return kRdaNotConverted;
            std::uint32_t value = 0;
            // The parts are month and year here; a third part has to be a number but is otherwise
            // ignored.
            if (parts[0] != 0) {
                std::uint32_t base = type == kRdaMonth1840 ? 1840 : 1900;
                std::uint32_t year = FullYear(parts[1]);
                if (parts[0] > 12 || year < base) return kRdaNotConverted;
                value = (year - base) * 12 + parts[0] - 1;
                // Twelve bits reach 4095, which is April of the 341st year after the base.
                if (value > 0xFFF) return kRdaNotConverted;
            }
            PutBits(record, wordIndex, format, 12, value);
            return kRdaStored;
        }
        case kRdaDecimalWords:
            return StoreDecimalWords(record, wordIndex, text, format, length);
        case kRdaPackedDigits: {
            std::string digits;
            // The result has exactly `length` digits, so the index below stays inside it.
            if (!RdaNormalizeDigits(text, length, Decimals(format), digits))
                return kRdaNotConverted;
            for (int k = 0; k < length; ++k) {
                char c = digits[static_cast<std::size_t>(k)];
                if (c < '0' || c > '9') return kRdaNotConverted;
                PutNibble(record, wordIndex, Position(format) + k, c - '0');
            }
            return kRdaStored;
        }
        case kRdaVariablePart:
            // The text isn't used for this type: its four words are simply cleared.
            for (int i = 0; i < 4; ++i) RdaPutWord(record, wordIndex + i, 0);
            return kRdaStored;
        default:
            return kRdaNotConverted;
    }
}

namespace {

int Sign(long long d) {
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// The value of a bit-like field (bit fields, month and day dates) for comparing.
std::uint32_t OrderValue(std::span<const std::uint8_t> r, const RdaLocator& l) {
    // Dates are stored as counts of months or day slots, so the raw numbers already sort in date
    // order. Zero, meaning no date, comes before every other date.
    switch (l.type) {
        case kRdaMonth1840:
        case kRdaMonth1900:
            return RdaGetBits(r, l.wordIndex, l.format, 12);
        case kRdaDay1830:
        case kRdaDay1900: {
            std::uint16_t w = 0;
            RdaGetWord(r, l.wordIndex, w);
            return w;
        }
        default:
            return RdaGetBits(r, l.wordIndex, Position(l.format), std::abs(l.length));
    }
}

// The view points into the record, so it must not outlive it. There is no range check here;
// callers run FieldInside first.
std::string_view TextOf(std::span<const std::uint8_t> r, const RdaLocator& l) {
    std::size_t start =
        static_cast<std::size_t>(l.wordIndex - 1) * 2 + static_cast<std::size_t>(l.format);
    return std::string_view(reinterpret_cast<const char*>(r.data()) + start,
                            static_cast<std::size_t>(std::abs(l.length)));
}

}  // namespace

// Returns -1, 0 or 1. The kind of comparison follows la.type alone, so lb should describe the same
// kind of field, though position and length may differ. A field outside its record compares as
// equal.
int RdaCompareField(std::span<const std::uint8_t> a, const RdaLocator& la,
                    std::span<const std::uint8_t> b, const RdaLocator& lb, int compareKind) {
    if (!FieldInside(a.size(), la.type, la.wordIndex, la.format, std::abs(la.length)) ||
        !FieldInside(b.size(), lb.type, lb.wordIndex, lb.format, std::abs(lb.length)))
        return 0;
    switch (la.type) {
        case kRdaBits:
        case kRdaCodeListBits:
        case kRdaMonth1840:
        case kRdaMonth1900:
        case kRdaDay1830:
        case kRdaDay1900:
            return Sign(static_cast<long long>(OrderValue(a, la)) -
                        static_cast<long long>(OrderValue(b, lb)));
        case kRdaText: {
            std::string_view x = TextOf(a, la), y = TextOf(b, lb);
            if (compareKind == kRdaCompareCzech) return Sign(CompareCz(x, y, 3));
            if (compareKind == kRdaCompareAscii) {
                // Conversion gives copies, so the upper-casing doesn't reach the records.
                std::string px = ConvertCP(x, 3, 4), py = ConvertCP(y, 3, 4);
                UpperStrInPlace(px);
                UpperStrInPlace(py);
                return Sign(px.compare(py));
            }
            // Any other compareKind compares plain bytes; when one text is the beginning of the
            // other, the shorter comes first.
            return Sign(x.compare(y));
        }
        case kRdaDecimalWords: {
            // Only the words both fields have are compared, starting with the most significant;
            // fields that agree in these are equal.
            int words = std::min(std::abs(la.length), std::abs(lb.length));
            for (int i = 0; i < words; ++i) {
                std::uint16_t x = 0, y = 0;
                RdaGetWord(a, la.wordIndex + i, x);
                RdaGetWord(b, lb.wordIndex + i, y);
                // The sign sits in the first word only. As signed it puts 0xFFFF 0xFFFF, which is
                // -1, before 0 and 1; later words have to stay unsigned for the order to hold
                // between negative values too.
                long long dx = i == 0 ? static_cast<std::int16_t>(x) : x;
                long long dy = i == 0 ? static_cast<std::int16_t>(y) : y;
                if (dx != dy) return Sign(dx - dy);
            }
            return 0;
        }
        case kRdaPackedDigits: {
            // The first digit is the most significant, so the first difference decides.
            int digits = std::min(std::abs(la.length), std::abs(lb.length));
            for (int k = 0; k < digits; ++k) {
                int x = NibbleAt(a, la.wordIndex, Position(la.format) + k);
                int y = NibbleAt(b, lb.wordIndex, Position(lb.format) + k);
                if (x != y) return Sign(x - y);
            }
            return 0;
        }
        default:
            return 0;
    }
}

// Copies raw contents without conversion, choosing the method by ls.type, so both locators should
// be of the same type. If either field lies outside its record, the target stays as it was.
void RdaCopyField(std::span<const std::uint8_t> source, const RdaLocator& ls,
                  std::span<std::uint8_t> target, const RdaLocator& ld) {
    int ns = std::abs(ls.length), nd = std::abs(ld.length);
    if (!FieldInside(source.size(), ls.type, ls.wordIndex, ls.format, ns) ||
        !FieldInside(target.size(), ld.type, ld.wordIndex, ld.format, nd))
        return;
    switch (ls.type) {
        case kRdaBits:
        case kRdaCodeListBits:
            // A value too wide for the target loses its high bits: 9 copied into three bits leaves
            // 1.
            PutBits(target, ld.wordIndex, Position(ld.format), nd,
                    RdaGetBits(source, ls.wordIndex, Position(ls.format), ns));
            break;
        case kRdaMonth1840:
        case kRdaMonth1900:
            // The count of months is taken over as it is, so two fields with different base years
            // would show different dates.
            PutBits(target, ld.wordIndex, ld.format, 12,
                    RdaGetBits(source, ls.wordIndex, ls.format, 12));
            break;
        case kRdaDay1830:
        case kRdaDay1900: {
            std::uint16_t w = 0;
            RdaGetWord(source, ls.wordIndex, w);
            RdaPutWord(target, ld.wordIndex, w);
            break;
        }
        case kRdaText: {
            std::string_view text = TextOf(source, ls);
            std::size_t start = static_cast<std::size_t>(ld.wordIndex - 1) * 2 +
                                static_cast<std::size_t>(ld.format);
            // Unlike storing from text, this doesn't pad: with a shorter source the rest of the
            // target keeps its old bytes.
            for (std::size_t i = 0; i < static_cast<std::size_t>(nd) && i < text.size(); ++i)
                target[start + i] = static_cast<std::uint8_t>(text[i]);
            break;
        }
        case kRdaDecimalWords:
            // Copying starts at the first word and stops at the shorter length, so extra words of
            // the target are left alone and the number isn't realigned.
            for (int i = 0; i < std::min(ns, nd); ++i) {
                std::uint16_t w = 0;
                RdaGetWord(source, ls.wordIndex + i, w);
                RdaPutWord(target, ld.wordIndex + i, w);
            }
            break;
        case kRdaPackedDigits:
            for (int k = 0; k < std::min(ns, nd); ++k)
                PutNibble(target, ld.wordIndex, Position(ld.format) + k,
                          NibbleAt(source, ls.wordIndex, Position(ls.format) + k));
            break;
        // A kRdaVariablePart field ends up here, so its four words are not copied.
        default:
            break;
    }
}

}  // namespace kavlen
