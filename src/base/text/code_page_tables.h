#pragma once
// The five code pages of the program and their tables, all usable at compile
// time: the conversion at run time (code_page.h) and the code-page literals
// (code_page_literal.h) are built on these same tables.
//
// Pages 0 to 3 are sources and targets; page 4 (plain ASCII, accents removed)
// is a target only. Every page reads a byte as a character identity 1 to 126
// (0 = none); a common matrix gives each identity's byte in each page.
// Identities 1 to 99 are the letters in collation order, 29 to 31 are kept
// free for "CH", 101 to 126 are the DOS box-drawing pieces and a few symbols.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kavlen {

enum CodePageNumber : int {
    kKamenicky = 0,   // DOS Kamenický (KEYBCS2): records, data files, stored messages
    kLatin2Dos = 1,   // CP852: optional page of text printers and text files
    kWin1250 = 2,     // CP1250: screen and Windows printers
    kKoi8Cs = 3,      // KOI8-CS: the accounting system's table files
    kPlainAscii = 4,  // accents removed; a target only
};
constexpr int kSourcePageCount = 4;
constexpr int kTargetPageCount = 5;

namespace code_page_tables {

// The characters of bytes 80 to FF hexadecimal of pages 0 to 3 as Unicode
// (0 = the byte has no character). Pages 1 and 2 are the published IBM and
// Windows tables; page 0 is CP437 with the Czech and Slovak letters in 80 to AB
// and "§" in AD; page 3 is KOI8-CS (the bytes 80 to 9F are control codes).
// Only the letters of kLetters and the symbols of kSymbols take part in the
// conversion between pages; the other characters matter at the widget edge.
inline constexpr char16_t kHighHalf[kSourcePageCount][128] = {
    // 0 Kamenický
    {
        /* 80 */ 0x010C, 0x00FC, 0x00E9, 0x010F, 0x00E4, 0x010E, 0x0164, 0x010D,
        0x011B,          0x011A, 0x0139, 0x00CD, 0x013E, 0x013A, 0x00C4, 0x00C1,
        /* 90 */ 0x00C9, 0x017E, 0x017D, 0x00F4, 0x00F6, 0x00D3, 0x016F, 0x00DA,
        0x00FD,          0x00D6, 0x00DC, 0x0160, 0x013D, 0x00DD, 0x0158, 0x0165,
        /* A0 */ 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0148, 0x0147, 0x016E, 0x00D4,
        0x0161,          0x0159, 0x0155, 0x0154, 0x00BC, 0x00A7, 0x00AB, 0x00BB,
        /* B0 */ 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
        0x2555,          0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
        /* C0 */ 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
        0x255A,          0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
        /* D0 */ 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A,          0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
        /* E0 */ 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6,          0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
        /* F0 */ 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0,          0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
    },
    // 1 CP852
    {
        /* 80 */ 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
        0x0142,          0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
        /* 90 */ 0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
        0x015B,          0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
        /* A0 */ 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
        0x0118,          0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
        /* B0 */ 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
        0x015E,          0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
        /* C0 */ 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
        0x255A,          0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
        /* D0 */ 0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
        0x011B,          0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
        /* E0 */ 0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
        0x0154,          0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
        /* F0 */ 0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
        0x00B0,          0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
    },
    // 2 CP1250
    {
        /* 80 */ 0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
        0x0000,          0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
        /* 90 */ 0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x0000,          0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
        /* A0 */ 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
        0x00A8,          0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
        /* B0 */ 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
        0x00B8,          0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
        /* C0 */ 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
        0x010C,          0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
        /* D0 */ 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
        0x0158,          0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
        /* E0 */ 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
        0x010D,          0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
        /* F0 */ 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
        0x0159,          0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
    },
    // 3 KOI8-CS (the published table of the upper half; C7 and E7, the letter
    // "ch", have no Unicode character of their own: see kKoi8Digraphs)
    {
        /* 80 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
        0x0000,          0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
        /* 90 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
        0x0000,          0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
        /* A0 */ 0x00A0, 0x0000, 0x00B4, 0x0000, 0x02DC, 0x0000, 0x02D8, 0x02D9,
        0x00A8,          0x0000, 0x02DA, 0x00B8, 0x0000, 0x02DD, 0x02DB, 0x02C7,
        /* B0 */ 0x00A9, 0x2122, 0x250C, 0x2510, 0x2514, 0x2518, 0x2500, 0x2193,
        0x03A9,          0x00A7, 0x03B1, 0x03B3, 0x03B5, 0x03BC, 0x03C0, 0x03C9,
        /* C0 */ 0x00E0, 0x00E1, 0x01CE, 0x010D, 0x010F, 0x011B, 0x0155, 0x0000,
        0x00FC,          0x00ED, 0x016F, 0x013A, 0x013E, 0x00F6, 0x0148, 0x00F3,
        /* D0 */ 0x00F4, 0x00E4, 0x0159, 0x0161, 0x0165, 0x00FA, 0x00EB, 0x00E9,
        0x0171,          0x00FD, 0x017E, 0x0000, 0x0000, 0x0151, 0x0117, 0x00DF,
        /* E0 */ 0x00C0, 0x00C1, 0x01CD, 0x010C, 0x010E, 0x011A, 0x0154, 0x0000,
        0x00DC,          0x00CD, 0x016E, 0x0139, 0x013D, 0x00D6, 0x0147, 0x00D3,
        /* F0 */ 0x00D4, 0x00C4, 0x0158, 0x0160, 0x0164, 0x00DA, 0x00CB, 0x00C9,
        0x0170,          0x00DD, 0x017D, 0x0000, 0x0000, 0x0150, 0x0116, 0x0000,
    },
};

// KOI8-CS writes the Czech letter "ch" as one byte: C7 the small letter, E7
// the capital. Unicode has no such character; at the widget edge each is its
// two letters joined by ZERO WIDTH JOINER, which shows as "ch" and comes back
// as the one byte, while a plain "ch" stays two letters.
inline constexpr char32_t kZeroWidthJoiner = 0x200D;
struct Koi8Digraph {
    unsigned char byte;
    char first, second;
};
inline constexpr Koi8Digraph kKoi8Digraphs[] = {{0xC7, 'c', 'h'}, {0xE7, 'C', 'H'}};

// The letters by identity (index 0 and 29 to 31 hold no letter).
inline constexpr char16_t kLetters[] =
    u"\0AaáäÁÄBbCcčČDdďĎEeěéĚÉFfGgHh\0\0\0"
    u"IiíÍJjKkLlĺľĹĽMmNnňŇOoöóôÖÓÔPpQqRrŕřŔŘSsšŠTtťŤUuüůúÜŮÚVvWwXxYyýÝZzžŽ";
// The same letters without their accents: their bytes in page 4.
inline constexpr char kPlainLetters[] =
    "\0AaaaAABbCccCDddDEeeeEEFfGgHh\0\0\0"
    "IiiIJjKkLlllLLMmNnnNOooooOOOPpQqRrrrRRSssSTttTUuuuuUUUVvWwXxYyyYZzzZ";
static_assert(sizeof(kLetters) / sizeof(kLetters[0]) == 101);
static_assert(sizeof(kPlainLetters) == 101);

constexpr int kLastLetter = 99;
constexpr int kFirstSymbol = 101;
constexpr int kLastIdentity = 126;
constexpr int kChWeightBase = 29;  // "CH" 29, "Ch" 30, "ch" and "cH" 31

// Identities 101 to 126: their bytes read in each page and written to each
// page (0 = none). Page 2 reads the listed bytes as these pieces but has no
// byte for a box-drawing piece as a target.
struct SymbolBytes {
    std::uint8_t page0, page1, page2Read, page2Write, page3, page4;
};
inline constexpr SymbolBytes kSymbols[kLastIdentity - kFirstSymbol + 1] = {
    {0xB3, 0xB3, 0x80, 0, 0, 0xB3},     // 101 │
    {0xC4, 0xC4, 0x81, 0, 0, 0xC4},     // 102 ─
    {0xDA, 0xDA, 0x82, 0, 0, 0xDA},     // 103 ┌
    {0xC0, 0xC0, 0x83, 0, 0, 0xC0},     // 104 └
    {0xBF, 0xBF, 0x84, 0, 0, 0xBF},     // 105 ┐
    {0xD9, 0xD9, 0x85, 0, 0, 0xD9},     // 106 ┘
    {0xC3, 0xC3, 0x86, 0, 0, 0xC3},     // 107 ├
    {0xB4, 0xB4, 0x00, 0, 0, 0xB4},     // 108 ┤
    {0xC2, 0xC2, 0x88, 0, 0, 0xC2},     // 109 ┬
    {0xC1, 0xC1, 0x90, 0, 0, 0xC1},     // 110 ┴
    {0xC5, 0xC5, 0x91, 0, 0, 0xC5},     // 111 ┼
    {0xBA, 0xBA, 0x92, 0, 0, 0xBA},     // 112 ║
    {0xCD, 0xCD, 0x93, 0, 0, 0xCD},     // 113 ═
    {0xC9, 0xC9, 0x94, 0, 0, 0xC9},     // 114 ╔
    {0xC8, 0xC8, 0x95, 0, 0, 0xC8},     // 115 ╚
    {0xBB, 0xBB, 0x98, 0, 0, 0xBB},     // 116 ╗
    {0xBC, 0xBC, 0xA0, 0, 0, 0xBC},     // 117 ╝
    {0xCC, 0xCC, 0xA1, 0, 0, 0xCC},     // 118 ╠
    {0xB9, 0xB9, 0xA2, 0, 0, 0xB9},     // 119 ╣
    {0xCB, 0xCB, 0xA3, 0, 0, 0xCB},     // 120 ╦
    {0xCA, 0xCA, 0xA5, 0, 0, 0xCA},     // 121 ╩
    {0xCE, 0xCE, 0xA8, 0, 0, 0xCE},     // 122 ╬
    {0xAD, 0x15, 0xA7, 0xA7, 0, 0x15},  // 123 §
    {0x19, 0x19, 0xBB, 0xBB, 0, 0x00},  // 124 DOS control character 25 (arrow glyph)
    {0xDF, 0xDF, 0x97, 0x97, 0, 0x00},  // 125 upper half block
    {0xDC, 0xDC, 0x87, 0x87, 0, 0x00},  // 126 lower half block
};

// The character of a byte in a page as Unicode; 0 when it has none. Bytes
// below 80 hexadecimal are ASCII in every page. Page 4 and unknown pages read
// their high bytes as page 0 does (page 4 keeps the DOS box-drawing bytes).
constexpr char32_t ByteToUnicode(int page, unsigned char byte) {
    if (byte < 0x80) return byte;
    if (page < 0 || page >= kSourcePageCount) page = kKamenicky;
    return kHighHalf[page][byte - 0x80];
}

// The identity of a Unicode letter, 0 when it is none of the letters.
constexpr int LetterIdentity(char32_t u) {
    if (u == 0) return 0;
    for (int i = 1; i <= kLastLetter; ++i)
        if (kLetters[i] == u) return i;
    return 0;
}

struct Tables {
    std::uint8_t identity[kSourcePageCount][256];              // byte -> identity
    std::uint8_t byteOf[kLastIdentity + 1][kTargetPageCount];  // identity -> byte, 0 = none
    std::uint8_t upper[kSourcePageCount][256];                 // byte -> upper-cased byte
};

// The lower-case accented letters, each followed by its capital.
inline constexpr char16_t kCapitals[] = u"áÁäÄčČďĎěĚéÉíÍĺĹľĽňŇöÖóÓôÔŕŔřŘšŠťŤüÜůŮúÚýÝžŽ";

// Capital of a lower-case accented letter as Unicode, else 0.
constexpr char32_t AccentedCapital(char32_t u) {
    for (std::size_t i = 0; kCapitals[i] != 0; i += 2)
        if (kCapitals[i] == u) return kCapitals[i + 1];
    return 0;
}

consteval Tables BuildTables() {
    Tables t{};
    for (int page = 0; page < kSourcePageCount; ++page) {
        for (int b = 0; b < 256; ++b)
            t.identity[page][b] = static_cast<std::uint8_t>(
                LetterIdentity(ByteToUnicode(page, static_cast<unsigned char>(b))));
    }
    for (int i = 1; i <= kLastLetter; ++i) {
        if (kLetters[i] == 0) continue;
        for (int page = 0; page < kSourcePageCount; ++page)
            for (int b = 0; b < 256; ++b)
                if (t.identity[page][b] == i) t.byteOf[i][page] = static_cast<std::uint8_t>(b);
        t.byteOf[i][kPlainAscii] = static_cast<std::uint8_t>(kPlainLetters[i]);
    }
    for (int i = kFirstSymbol; i <= kLastIdentity; ++i) {
        const SymbolBytes& s = kSymbols[i - kFirstSymbol];
        const std::uint8_t id = static_cast<std::uint8_t>(i);
        if (s.page0) t.identity[kKamenicky][s.page0] = id;
        if (s.page1) t.identity[kLatin2Dos][s.page1] = id;
        if (s.page2Read) t.identity[kWin1250][s.page2Read] = id;
        if (s.page3) t.identity[kKoi8Cs][s.page3] = id;
        t.byteOf[i][kKamenicky] = s.page0;
        t.byteOf[i][kLatin2Dos] = s.page1;
        t.byteOf[i][kWin1250] = s.page2Write;
        t.byteOf[i][kKoi8Cs] = s.page3;
        t.byteOf[i][kPlainAscii] = s.page4;
    }
    for (int page = 0; page < kSourcePageCount; ++page) {
        for (int b = 0; b < 256; ++b) {
            std::uint8_t up = static_cast<std::uint8_t>(b >= 'a' && b <= 'z' ? b - 32 : b);
            const int id = t.identity[page][b];
            if (id != 0 && id <= kLastLetter && kLetters[id] > 0x7F) {
                const int capital = LetterIdentity(AccentedCapital(kLetters[id]));
                if (capital != 0) up = t.byteOf[capital][page];
            }
            t.upper[page][b] = up;
        }
    }
    return t;
}

inline constexpr Tables kTables = BuildTables();

// The byte of a Unicode character in a page, or -1 when the page lacks it.
// Page 4 gives Czech and Slovak letters without accents, the DOS box-drawing
// pieces and "§" as byte 15 hexadecimal.
constexpr int UnicodeToByte(int page, char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    if (page == kPlainAscii) {
        for (int b = 0x80; b < 0x100; ++b) {
            if (kHighHalf[kKamenicky][b - 0x80] != u) continue;
            const int id = kTables.identity[kKamenicky][b];
            const int out = id ? kTables.byteOf[id][kPlainAscii] : 0;
            return out ? out : -1;
        }
        return -1;
    }
    if (page < 0 || page >= kSourcePageCount || u > 0xFFFF) return -1;
    for (int b = 0; b < 128; ++b)
        if (kHighHalf[page][b] == u) return b + 0x80;
    return -1;
}

// What DecodeUtf8 gives for a malformed sequence.
constexpr char32_t kInvalidUtf8 = 0xFFFFFFFF;

// Decodes the UTF-8 character at `pos` and moves past it. A malformed sequence
// (a stray or cut-short byte, an overlong form, a surrogate, a code above
// 10FFFF hexadecimal) gives kInvalidUtf8 and moves past its first byte only.
constexpr char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t more = 0;
    char32_t u = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, u = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, u = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, u = lead & 0x07, least = 0x10000;
    } else {
        ++pos;
        return kInvalidUtf8;
    }
    if (pos + more >= text.size()) {
        ++pos;
        return kInvalidUtf8;
    }
    for (std::size_t k = 1; k <= more; ++k) {
        const auto next = static_cast<unsigned char>(text[pos + k]);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kInvalidUtf8;
        }
        u = (u << 6) | (next & 0x3F);
    }
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        ++pos;
        return kInvalidUtf8;
    }
    pos += more + 1;
    return u;
}

}  // namespace code_page_tables
}  // namespace kavlen
