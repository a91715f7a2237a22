#pragma once
// Padding, cutting and trimming of texts, tokens, integer text, hexadecimal,
// packed decimal, radix-40 codes and the 8.3 file-name mask.
//
// A text is a std::string of bytes of at most 255 characters, in the code page
// of where it comes from. Widths are character counts. No routine here reports
// an error: numbers that are not numbers read as 0, results longer than 255
// characters are cut at 255.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

constexpr int kMaxTextLength = 255;

// --- padding, cutting, trimming
std::string PadRightCh(std::string_view text, int width, char fill);
std::string PadLeftCh(std::string_view text, int width, char fill);
std::string PadRight(int width, std::string_view text);
std::string PadLeft(int width, std::string_view text);
int ComparePadded(int width, std::string_view a, std::string_view b);
std::string JustifyLeft(std::string_view text, int width);
std::string JustifyRight(std::string_view text, int width);
std::string StripChar(char mode, char ch, std::string_view text);
// Unbounded heap text; the length never changes.
std::string ReplaceCharAnsi(char mode, char oldCh, char newCh, std::string_view text);
std::string Spaces(int n);
std::string RepeatChar(char ch, int n);
int CountLeadingChar(char ch, std::string_view text);
int LastCharPos(char ch, std::string_view text);
bool IsAllDigits(std::string_view text);

// --- tokens, case, overwriting
// Drops the variable's leading spaces and cuts off the text before the first
// separator together with the separator (all of it when there is none). The
// Ansi form works on an unbounded heap text.
std::string CutToken(std::string& text, int capacity, char separator);
std::string CutTokenAnsi(std::string& text, char separator);
std::string UpperStr(std::string_view text);
void UpperStrInPlace(std::string& text);
bool MatchesHotKey(char key, std::string_view caption);
// The target widened with spaces as needed and the source written over it from
// the 1-based position (below 1 counts as 1). Past column 255 the result is the
// target's first position - 1 characters and the source's first 255 - position.
std::string OverlayText(int position, std::string_view source, std::string_view target);
void OverwriteAt(std::string_view source, std::string& target, int capacity, int position);
void AppendLimited(std::string_view text, std::string& target, int capacity);
// Inserts the text before the 1-based position of the buffer (beyond the end appends).
void PCharInsert(std::string_view text, std::string& buffer, int position);

// --- integers and text
std::string IntToStrPlain(std::int32_t value);
std::string IntToStrWidth(std::int32_t value, int width);
std::string IntToStrPadCh(std::int32_t value, int width, char fill);
std::string IntToStrZero(std::int32_t value, int width);
// The text of the zero-terminated buffer: digits of the absolute value padded
// to |width| with spaces (width > 0) or zeros (width < 0), "-" in front of it
// all; 0 has no digits of its own, so it is "0" only when nothing pads it.
std::string IntToPCharWidth(std::int32_t value, int width);
std::int32_t TextToLong(std::string_view text);
std::int32_t TextToInt(std::string_view text);
std::string IncNumStr(std::string_view text);
std::string DecNumStrZero(std::string_view text);
inline std::int32_t IntMax(std::int32_t a, std::int32_t b) {
    return a > b ? a : b;
}
inline std::int32_t IntMin(std::int32_t a, std::int32_t b) {
    return a < b ? a : b;
}
bool NumberInList(std::int32_t value, std::string_view list);

// --- hexadecimal, packed decimal, radix 40
std::string ByteToHex(std::uint8_t value);
int HexDigitValue(char ch);
std::uint8_t HexToByte(std::string_view text);
std::string StrToHex(std::string_view text);
std::string HexToStr(std::string_view text);
std::string DigitsToBcd(std::string_view digits);
void DigitsToBcdVar(std::string_view digits, std::string& target, int capacity);
std::string BcdToDigits(std::string_view packed);
void BcdToDigitsVar(std::string_view packed, std::string& target, int capacity);
std::string PackRadix40(std::string_view text);
std::string UnpackRadix40(std::string_view packed);

// --- file-name mask
bool MatchWildcard83(std::string_view mask, std::string_view fileName);

}  // namespace kavlen
