#pragma once
// Texts in a code page written as UTF-8 literals in the source and converted
// while compiling:
//
//     "Faktura nenalezena"_kam   Kamenický (page 0): stored texts and messages
//     "Chyba"_win                CP1250 (page 2): screen texts
//     "Účet"_lat                 CP852 (page 1)
//     "Účet"_koi                 KOI8-CS (page 3)
//
// The result is a CodePageText (a constant array of the bytes, one static object
// per literal) that converts to std::string_view and std::string, has .view(),
// .str(), .size() and .c_str(), and is usable in constant expressions.
//
// A character that the page lacks (say "│"_win, "€"_kam or "ł"_koi) or a
// literal that is not valid UTF-8 stops the compile. GCC reports it as
//     error: call to non-'constexpr' function
//     'void kavlen::code_page_literal::CharacterMissingInCodePage()'
// inside the expansion of the literal, so the text never comes out garbled.
// Bytes below 80 hexadecimal pass unchanged, so control characters such as the
// leading "\x03" of a message may be written as escapes.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/text/code_page_tables.h"

namespace kavlen {

template <std::size_t N>
struct CodePageText {
    char chars[N + 1] = {};  // the bytes and a closing NUL

    static constexpr std::size_t kSize = N;
    constexpr std::size_t size() const { return N; }
    constexpr const char* data() const { return chars; }
    constexpr const char* c_str() const { return chars; }
    constexpr std::string_view view() const { return {chars, N}; }
    std::string str() const { return std::string(chars, N); }
    constexpr operator std::string_view() const { return view(); }  // NOLINT: meant to be implicit
    operator std::string() const { return str(); }                  // NOLINT: meant to be implicit
    friend constexpr bool operator==(const CodePageText& a, std::string_view b) {
        return a.view() == b;
    }
};

namespace code_page_literal {

// Deliberately not constexpr: reaching it while a literal is converted makes
// the compile fail with its name in the message.
void CharacterMissingInCodePage();
void LiteralIsNotValidUtf8();

// The UTF-8 bytes of a literal, as a template argument.
template <std::size_t N>
struct Utf8Literal {
    char bytes[N] = {};
    constexpr Utf8Literal(
        const char (&text)[N]) {  // NOLINT: literal operators need the implicit form
        for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
    }
    static constexpr std::size_t kLength = N - 1;  // without the closing NUL
    constexpr std::string_view view() const { return {bytes, kLength}; }
};

// The next character of the literal; malformed UTF-8 stops the compile.
constexpr char32_t NextCharacter(std::string_view text, std::size_t& pos) {
    const char32_t u = code_page_tables::DecodeUtf8(text, pos);
    if (u == code_page_tables::kInvalidUtf8) LiteralIsNotValidUtf8();
    return u;
}

template <int Page, Utf8Literal S>
consteval std::size_t EncodedLength() {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < S.kLength; ++count) {
        const char32_t u = NextCharacter(S.view(), pos);
        if (code_page_tables::UnicodeToByte(Page, u) < 0) CharacterMissingInCodePage();
    }
    return count;
}

template <int Page, Utf8Literal S>
consteval auto Encode() {
    CodePageText<EncodedLength<Page, S>()> out{};
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < S.kLength;) {
        const char32_t u = NextCharacter(S.view(), pos);
        out.chars[n++] =
            static_cast<char>(static_cast<unsigned char>(code_page_tables::UnicodeToByte(Page, u)));
    }
    return out;
}

// One static object per literal and page, so that a view of a literal never
// dangles: `constexpr std::string_view title = "Chyba"_win;` is fine.
template <int Page, Utf8Literal S>
inline constexpr auto kEncoded = Encode<Page, S>();

}  // namespace code_page_literal

template <code_page_literal::Utf8Literal S>
consteval const auto& operator""_kam() {
    return code_page_literal::kEncoded<kKamenicky, S>;
}
template <code_page_literal::Utf8Literal S>
consteval const auto& operator""_lat() {
    return code_page_literal::kEncoded<kLatin2Dos, S>;
}
template <code_page_literal::Utf8Literal S>
consteval const auto& operator""_win() {
    return code_page_literal::kEncoded<kWin1250, S>;
}
template <code_page_literal::Utf8Literal S>
consteval const auto& operator""_koi() {
    return code_page_literal::kEncoded<kKoi8Cs, S>;
}

// For code outside namespace kavlen: `using namespace kavlen::literals;`.
namespace literals {
using kavlen::operator""_kam;
using kavlen::operator""_lat;
using kavlen::operator""_win;
using kavlen::operator""_koi;
}  // namespace literals

}  // namespace kavlen
