#pragma once
// Conversion of texts between the program's code pages, Czech upper-casing,
// Czech alphabetical order and the digits of the Czech keyboard's top row.
//
// Pages: 0 Kamenický (stored texts), 1 CP852, 2 CP1250 (screen), 3 KOI8-CS
// (the accounting system's tables), 4 plain ASCII without accents (a target
// only); see code_page_tables.h. No routine fails: an unknown page leaves a
// text unchanged, collates as Kamenický and upper-cases only a to z.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text/code_page_tables.h"

namespace kavlen {

// The three program-wide page settings. Start-up sets ScreenCodePage from the
// configuration; the report run switches it while it writes a text file.
extern std::int16_t FileCodePage;    // 0, never changed
extern std::int16_t ScreenCodePage;  // 2 at start
extern std::int16_t InputCodePage;   // 0, never changed

// --- conversion between pages
// A character with an identity in the source page becomes its byte in the
// target page; a character without identity or equivalent stays as it is.
char ConvertCharCP(char c, int from, int to);
// Converts the bytes 80 hexadecimal and above and the byte 25 as ConvertCharCP;
// all other bytes stay. Unchanged when `from` equals `to`, `from` is not 0 to 3
// or `to` is above 4.
std::string ConvertCP(std::string_view text, int from, int to);
void ConvertCPVar(std::string& text, int from, int to);
// Every byte of the page without its accent (ConvertCP to plain ASCII), the
// ASCII letters upper-cased: a text's plain upper form is its bytes through
// the table, without a string made for every text compared.
std::array<char, 256> PlainUpperTable(int page);
// Whether the text, each of its bytes through the table, contains `wanted`
// (given in the table's form already); no converted copy is made.
bool ContainsThrough(const std::array<char, 256>& table, std::string_view text,
                     std::string_view wanted);

std::string FileToScreen(std::string_view text);
std::string ScreenToFile(std::string_view text);
std::string ScreenToInput(std::string_view text);
std::string InputToScreen(std::string_view text);
std::string FileToInput(std::string_view text);
std::string KamenickyToScreen(std::string_view text);
std::string Win1250ToScreen(std::string_view text);
std::string PageToScreen(int sourcePage, std::string_view text);
std::string Koi8ToInput(std::string_view text);
std::string InputToKoi8(std::string_view text);

// --- upper-casing
// Lower-case accented letters become their capitals in the same page; every
// other character follows the plain rule (only a to z change).
char UpCaseCz(char c, int page);
void UpperCaseCz(std::string& text, int page);
void UpperCaseCzAnsi(std::string& text, int page);

// --- Czech alphabetical order
// One level in which case and accents count as letters of their own:
// A < a < á < ä < Á < Ä < B ... < H < h < CH < Ch < ch < I ...; characters
// below "A" weigh their own code; past the end a text reads as spaces.
// Page 1, 2 or 3 selects that page's table, any other value Kamenický.
int CompareCz(std::string_view a, std::string_view b, int page);
// The weights of the text's units, one byte each (at most 255), so that
// comparing two keys byte by byte gives the CompareCz order (apart from
// trailing spaces, which CompareCz ignores).
std::string SortKeyCz(std::string_view text, int page);

// --- numeric fields
// The keys of the Czech keyboard's top row without shift give digits:
// "+" 1, ě 2, š 3, č 4, ř 5, ž 6, ý 7, á 8, í 9, é 0 (capitals too); every
// other character is returned unchanged. The argument is in Kamenický.
char CzKeyToDigit(char c);
char ScreenKeyToDigit(char c);

// --- Unicode, for the widget edge
// The text of a page as UTF-8. Bytes below 80 hexadecimal are ASCII; a byte
// without a character in the page becomes "?". Page 4 and unknown pages read
// their high bytes as Kamenický. The KOI8-CS letter "ch" (C7, capital E7)
// becomes its two letters joined by ZERO WIDTH JOINER (U+200D), and comes
// back from them as its one byte.
std::string CodePageToUtf8(int page, std::string_view bytes);
// UTF-8 text in a page: characters the page lacks become "?", and so does
// every malformed UTF-8 sequence. Page 4 removes the accents of Czech and
// Slovak letters.
std::string Utf8ToCodePage(int page, std::string_view utf8);

}  // namespace kavlen
