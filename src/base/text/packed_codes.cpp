// Hexadecimal text, packed decimal digits and radix-40 codes. The packed forms
// come from record files, so every routine reading them takes any bytes and
// never indexes past its tables.

#include <array>

#include "base/text/text_routines.h"
#include "base/text/text_width.h"

namespace kavlen {

using text_detail::ClampWidth;
using text_detail::CutTo;
using text_detail::Head;

namespace {

// Indexed by a value of 0 to 15. Letters are upper case, the form HexDigitValue reads back as 10
// to 15.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Radix-40 alphabet in value order.
constexpr char kRadix40Chars[] = " -./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// sizeof also counts the closing zero byte, hence the - 1. Both the table builder and Radix40Char
// rely on exactly 40 characters.
static_assert(sizeof kRadix40Chars - 1 == 40);

// The inverse of the alphabet, indexed by the unsigned byte, so each of the 256 codes has an
// entry. Lower-case letters are not listed, so a text has to be upper-cased before packing to keep
// them.
constexpr std::array<std::uint8_t, 256> MakeRadix40Values() {
    std::array<std::uint8_t, 256> values{};  // unlisted characters pack as 0, a space
    for (std::uint8_t v = 0; v < 40; ++v) values[static_cast<unsigned char>(kRadix40Chars[v])] = v;
    return values;
}
constexpr std::array<std::uint8_t, 256> kRadix40Values = MakeRadix40Values();

// A value outside the alphabet can come only from a damaged word above 63999;
// it reads as a space like every other character the alphabet lacks.
char Radix40Char(unsigned value) {
    return value < 40 ? kRadix40Chars[value] : ' ';
}

}  // namespace

std::string ByteToHex(std::uint8_t value) {
    return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

// Outside "A" to "F" the low four bits count: "7" is 0x37 and gives 7. The result stays within 0
// to 15 for any character.
int HexDigitValue(char ch) {
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return static_cast<unsigned char>(ch) & 0x0F;
}

// "1F" gives 1 * 16 + 15 = 31; characters after the second are ignored.
std::uint8_t HexToByte(std::string_view text) {
    // A missing digit counts as 0.
    int high = text.size() > 0 ? HexDigitValue(text[0]) : 0;
    int low = text.size() > 1 ? HexDigitValue(text[1]) : 0;
    return static_cast<std::uint8_t>(high * 16 + low);
}

std::string StrToHex(std::string_view text) {
    std::string result;
    result.reserve(std::min<std::size_t>(text.size() * 2, kMaxTextLength));
    for (char c : text) {
        // Each byte adds two characters and the limit is odd, so 128 bytes reach 256 characters
        // and the cut below takes the last one off.
        if (result.size() >= kMaxTextLength) break;
        auto byte = static_cast<unsigned char>(c);
        result.push_back(kHexDigits[byte >> 4]);
        result.push_back(kHexDigits[byte & 0x0F]);
    }
    CutTo(result, kMaxTextLength);
    return result;
}

std::string HexToStr(std::string_view text) {
    std::string result;
    // An odd last character has no partner and is dropped.
    for (std::size_t i = 0; i + 1 < text.size() && result.size() < kMaxTextLength; i += 2)
        result.push_back(static_cast<char>(HexToByte(text.substr(i, 2))));
    return result;
}

std::string DigitsToBcd(std::string_view digits) {
    std::string result;
    DigitsToBcdVar(digits, result, kMaxTextLength);
    return result;
}

// Two digits go into a byte, the first in the high half; an odd count is closed with 0x0F, so
// "123" becomes 0x12 0x3F. The capacity counts packed bytes. The target is cleared before the
// digits are read, so they must not be a view of it.
void DigitsToBcdVar(std::string_view digits, std::string& target, int capacity) {
    std::size_t limit = ClampWidth(capacity);
    target.clear();
    for (std::size_t i = 0; i < digits.size() && target.size() < limit; i += 2) {
        unsigned high = static_cast<unsigned char>(digits[i]) & 0x0F;
        unsigned low =
            i + 1 < digits.size() ? static_cast<unsigned char>(digits[i + 1]) & 0x0F : 0x0F;
        target.push_back(static_cast<char>(high << 4 | low));
    }
}

std::string BcdToDigits(std::string_view packed) {
    std::string result;
    BcdToDigitsVar(packed, result, kMaxTextLength);
    return result;
}

// Undoes DigitsToBcdVar: 0x12 0x3F gives "123", a low half of 0x0F being the filler. Other halves
// above 9 are not rejected; they come out as the characters after "9", 10 as ":".
void BcdToDigitsVar(std::string_view packed, std::string& target, int capacity) {
    std::size_t limit = ClampWidth(capacity);
    target.clear();
    for (char c : packed) {
        if (target.size() >= limit) break;
        auto byte = static_cast<unsigned char>(c);
        target.push_back(static_cast<char>('0' + (byte >> 4)));
        if ((byte & 0x0F) != 0x0F) target.push_back(static_cast<char>('0' + (byte & 0x0F)));
    }
    // The limit is tested once per byte, but a byte can add two digits, so the target may be one
    // too long here.
    CutTo(target, limit);
}

// Three characters make a 16-bit word, low byte first. "ABC" has the values 14, 15 and 16: 14 *
// 1600 + 15 * 40 + 16 = 23016, stored as 0xE8 0x59. The largest word is 63999, so it always fits.
std::string PackRadix40(std::string_view text) {
    text = Head(text, kMaxTextLength);
    std::string result;
    result.reserve((text.size() + 2) / 3 * 2);
    auto appendWord = [&result](unsigned word) {
        result.push_back(static_cast<char>(word & 0xFF));
        result.push_back(static_cast<char>(word >> 8));
    };
    unsigned accumulator = 0;
    int pending = 0;
    for (char c : text) {
        accumulator = accumulator * 40 + kRadix40Values[static_cast<unsigned char>(c)];
        if (++pending == 3) {
            appendWord(accumulator);
            accumulator = 0;
            pending = 0;
        }
    }
    // A short last group is filled with spaces (value 0) on the right: "A" packs as 14 * 1600, the
    // same as "A  ". The original length is therefore lost, and unpacking gives the spaces back.
    if (pending == 2) appendWord(accumulator * 40);
    if (pending == 1) appendWord(accumulator * 1600);
    return result;
}

std::string UnpackRadix40(std::string_view packed) {
    std::string result;
    // An odd last byte is ignored. 255 is 85 words of three characters, so the loop stops exactly
    // at the limit.
    for (std::size_t i = 0; i + 1 < packed.size() && result.size() < kMaxTextLength; i += 2) {
        unsigned word =
            static_cast<unsigned char>(packed[i]) | static_cast<unsigned char>(packed[i + 1]) << 8;
        // Only this quotient can leave the alphabet, as 65535 / 1600 is 40; the other two are
        // remainders below 40.
        result.push_back(Radix40Char(word / 1600));
        result.push_back(Radix40Char(word / 40 % 40));
        result.push_back(Radix40Char(word % 40));
    }
    CutTo(result, kMaxTextLength);
    return result;
}

}  // namespace kavlen
