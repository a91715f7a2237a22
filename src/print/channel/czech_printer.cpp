#include "print/channel/czech_printer.h"

#include <cstring>

#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "print/channel/print_channel.h"

namespace kavlen {

CzechPrintSettings CzechSettings;

namespace {

constexpr std::uint8_t kFirstCzech = 128;
constexpr std::uint8_t kLastCzech = 173;

bool downloadActive = false;
bool downloaded[kLastCzech - kFirstCzech + 1] = {};

// --- the shapes of the downloadable characters
//
// Each character is drawn on a grid of 8 rows by 5 columns: accents in rows
// 0-1 over capitals (body rows 2-7), rows 1-2 over small letters (body rows
// 3-7). The FX cell takes grid column j as printer column 2j, so that no two
// dots of a row stand in adjacent columns (a 9-pin head cannot print them);
// the LQ cell takes each grid cell as 2 columns by 3 pins.

using Art = const char* [8];

struct GlyphArt {
    std::uint8_t code;
    Art rows;
};

// clang-format off
constexpr GlyphArt kArt[] = {
    {128, {".#.#.", "..#..", ".####", "#....", "#....", "#....", "#....", ".####"}},  // Č
    {131, {"....#", "....#", "...##", ".####", "#...#", "#...#", "#...#", ".####"}},  // ď
    {133, {".#.#.", "..#..", "####.", "#...#", "#...#", "#...#", "#...#", "####."}},  // Ď
    {134, {".#.#.", "..#..", "#####", "..#..", "..#..", "..#..", "..#..", "..#.."}},  // Ť
    {135, {".....", ".#.#.", "..#..", ".####", "#....", "#....", "#....", ".####"}},  // č
    {136, {".....", ".#.#.", "..#..", ".###.", "#...#", "#####", "#....", ".####"}},  // ě
    {137, {".#.#.", "..#..", "#####", "#....", "####.", "#....", "#....", "#####"}},  // Ě
    {138, {"..#..", ".#...", "#....", "#....", "#....", "#....", "#....", "#####"}},  // Ĺ
    {139, {"...#.", "..#..", ".###.", "..#..", "..#..", "..#..", "..#..", ".###."}},  // Í
    {140, {"....#", ".##.#", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},  // ľ
    {141, {"...#.", "..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},  // ĺ
    {143, {"...#.", "..#..", ".###.", "#...#", "#...#", "#####", "#...#", "#...#"}},  // Á
    {144, {"...#.", "..#..", "#####", "#....", "####.", "#....", "#....", "#####"}},  // É
    {145, {".....", ".#.#.", "..#..", "#####", "...#.", "..#..", ".#...", "#####"}},  // ž
    {146, {".#.#.", "..#..", "#####", "...#.", "..#..", ".#...", "#....", "#####"}},  // Ž
    {147, {".....", "..#..", ".#.#.", ".###.", "#...#", "#...#", "#...#", ".###."}},  // ô
    {149, {"...#.", "..#..", ".###.", "#...#", "#...#", "#...#", "#...#", ".###."}},  // Ó
    {150, {"..#..", ".#.#.", "..#..", "#...#", "#...#", "#...#", "#..##", ".##.#"}},  // ů
    {151, {"...#.", "..#..", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},  // Ú
    {152, {".....", "...#.", "..#..", "#...#", "#...#", ".####", "....#", ".###."}},  // ý
    {155, {".#.#.", "..#..", ".####", "#....", ".###.", "....#", "....#", "####."}},  // Š
    {156, {"#..#.", "#..#.", "#....", "#....", "#....", "#....", "#....", "#####"}},  // Ľ
    {157, {"...#.", "..#..", "#...#", "#...#", ".#.#.", "..#..", "..#..", "..#.."}},  // Ý
    {158, {".#.#.", "..#..", "####.", "#...#", "####.", "#.#..", "#..#.", "#...#"}},  // Ř
    {159, {".#..#", ".#..#", "####.", ".#...", ".#...", ".#...", ".#..#", "..##."}},  // ť
    {164, {".....", ".#.#.", "..#..", "####.", "#...#", "#...#", "#...#", "#...#"}},  // ň
    {165, {".#.#.", "..#..", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},  // Ň
    {166, {"..#..", ".#.#.", "#.#.#", "#...#", "#...#", "#...#", "#...#", ".###."}},  // Ů
    {167, {"..#..", ".#.#.", ".###.", "#...#", "#...#", "#...#", "#...#", ".###."}},  // Ô
    {168, {".....", ".#.#.", "..#..", ".####", "#....", ".###.", "....#", "####."}},  // š
    {169, {".....", ".#.#.", "..#..", "#.##.", "##..#", "#....", "#....", "#...."}},  // ř
    {170, {".....", "...#.", "..#..", "#.##.", "##..#", "#....", "#....", "#...."}},  // ŕ
    {171, {"...#.", "..#..", "####.", "#...#", "####.", "#.#..", "#..#.", "#...#"}},  // Ŕ
    {173, {".###.", "#....", ".##..", "#..#.", ".#..#", "..##.", "....#", ".###."}},  // §
};
// clang-format on
static_assert(sizeof(kArt) / sizeof(kArt[0]) == kDownloadGlyphCount);

// The shapes that the printers' own manuals give; they win over the art.
constexpr LqGlyph kLqGiven[] = {
    {128, {3,   255, 128, 140, 0, 96,  80, 0, 16, 40, 0, 32, 80, 0, 16,
           140, 0,   96,  3,   1, 128, 0,  0, 0,  0,  0, 0,  0,  0, 0}},
    {131, {0,  31,  0,   0, 96, 192, 0, 128, 32, 1,  0, 16, 0, 128, 32,
           31, 127, 208, 0, 0,  0,   4, 0,   0,  56, 0, 0,  0, 0,   0}},
    {152, {1,  192, 2, 0, 60,  1, 0, 3, 142, 8, 0, 112, 16, 3, 128,
           32, 60,  0, 1, 192, 0, 0, 0, 0,   0, 0, 0,   0,  0, 0}},
};
constexpr FxGlyph kFxGiven[] = {
    {128, 139, {28, 162, 0, 98, 0, 162, 20, 0, 0, 0, 0}},
    {131, 139, {28, 34, 0, 34, 0, 254, 0, 0, 192, 0, 0}},
    {152, 11, {65, 34, 20, 72, 144, 32, 64, 0, 0, 0, 0}},
};

bool ArtDot(const GlyphArt& art, int row, int column) {
    return art.rows[row][column] == '#';
}

std::array<LqGlyph, kDownloadGlyphCount> MakeLqTable() {
    std::array<LqGlyph, kDownloadGlyphCount> table{};
    for (int i = 0; i < kDownloadGlyphCount; ++i) {
        const GlyphArt& art = kArt[i];
        LqGlyph& glyph = table[i];
        glyph.code = art.code;
        for (int column = 0; column < 10; ++column) {
            std::uint32_t pins = 0;  // bit 23 = top pin
            for (int row = 0; row < 8; ++row)
                if (ArtDot(art, row, column / 2)) pins |= 0x7u << (21 - 3 * row);
            glyph.columns[3 * column] = static_cast<std::uint8_t>(pins >> 16);
            glyph.columns[3 * column + 1] = static_cast<std::uint8_t>(pins >> 8);
            glyph.columns[3 * column + 2] = static_cast<std::uint8_t>(pins);
        }
        for (const LqGlyph& given : kLqGiven)
            if (given.code == glyph.code) glyph = given;
    }
    return table;
}

std::array<FxGlyph, kDownloadGlyphCount> MakeFxTable() {
    std::array<FxGlyph, kDownloadGlyphCount> table{};
    for (int i = 0; i < kDownloadGlyphCount; ++i) {
        const GlyphArt& art = kArt[i];
        FxGlyph& glyph = table[i];
        glyph.code = art.code;
        glyph.attribute = 139;  // top 8 pins, columns 0 to 11
        for (int column = 0; column < 5; ++column) {
            std::uint8_t pins = 0;
            for (int row = 0; row < 8; ++row)
                if (ArtDot(art, row, column)) pins |= static_cast<std::uint8_t>(0x80 >> row);
            glyph.columns[2 * column] = pins;
        }
        for (const FxGlyph& given : kFxGiven)
            if (given.code == glyph.code) glyph = given;
    }
    return table;
}

void MarkDownloaded(std::uint8_t code) {
    if (code >= kFirstCzech && code <= kLastCzech) downloaded[code - kFirstCzech] = true;
}

constexpr char kEsc = 27;
const std::string kSelectDownload = {kEsc, 't', '2'};
const std::string kSelectRom = {kEsc, 't', '1', kEsc, '%', '\0'};

void AppendSelectDownload(std::string& out) {
    if (downloadActive) return;
    out += kSelectDownload;
    downloadActive = true;
}

void AppendSelectRom(std::string& out) {
    if (!downloadActive) return;
    out += kSelectRom;
    downloadActive = false;
}

}  // namespace

std::string CzechModeName(std::uint16_t mode) {
    switch (mode) {
        case kCzechNone:
            return "bez češtiny"_win;
        case kCzechKamenicky:
            return "Kameničtí"_win;
        case kCzechLatin2:
            return "Latin 2";
        case kCzechDownload:
            return "interní download"_win;
        case kCzechKoi8:
            return "KOI-8";
        default:
            return {};
    }
}

std::string DownloadVariantName(std::uint16_t variant) {
    return variant == kDownloadEpsonLq ? "EPSON LQ" : "EPSON FX";
}

const std::array<LqGlyph, kDownloadGlyphCount>& LqGlyphTable() {
    static const std::array<LqGlyph, kDownloadGlyphCount> table = MakeLqTable();
    return table;
}

const std::array<FxGlyph, kDownloadGlyphCount>& FxGlyphTable() {
    static const std::array<FxGlyph, kDownloadGlyphCount> table = MakeFxTable();
    return table;
}

bool DownloadSetActive() {
    return downloadActive;
}

bool CharacterDownloaded(std::uint8_t code) {
    return code >= kFirstCzech && code <= kLastCzech && downloaded[code - kFirstCzech];
}

void ResetCzechPrinterState() {
    downloadActive = false;
    std::memset(downloaded, 0, sizeof downloaded);
}

char ConvertPrinterChar(char c, int codePage) {
    return ConvertCharCP(c, kKamenicky, codePage);
}

std::string CzechPrinterBytes(std::string_view screenText) {
    std::string out;
    out.reserve(screenText.size() + 16);
    for (char ch : screenText) {
        char c = ConvertCharCP(ch, ScreenCodePage, kKamenicky);
        auto code = static_cast<std::uint8_t>(c);
        if (code < kFirstCzech || code > kLastCzech) {
            AppendSelectRom(out);
        } else {
            switch (CzechSettings.mode) {
                case kCzechNone:
                    c = ConvertPrinterChar(c, kPlainAscii);
                    break;
                case kCzechKamenicky:
                    break;
                case kCzechLatin2:
                    c = ConvertPrinterChar(c, kLatin2Dos);
                    break;
                case kCzechDownload:
                    if (CzechSettings.variant == kDownloadEpsonLq) {
                        if (CharacterDownloaded(code))
                            AppendSelectDownload(out);
                        else
                            AppendSelectRom(out);
                    }
                    break;
                case kCzechKoi8:
                    c = ConvertPrinterChar(c, kKoi8Cs);
                    break;
                default:
                    break;
            }
        }
        out += c;
    }
    return out;
}

std::string DownloadSequence(std::uint16_t variant) {
    std::string out;
    downloadActive = false;
    out += {kEsc, '@', kEsc, 'x', '\0', kEsc, 'P', kEsc, 'p', '\0'};
    bool download = CzechSettings.mode == kCzechDownload;
    bool lq = variant == kDownloadEpsonLq;
    if (download) {
        out += {kEsc, ':', '\0', '\0', '\0'};
        out += lq ? std::string{kEsc, 't', '2'} : std::string{kEsc, 'I', '1'};
    }
    if (lq) {
        for (const LqGlyph& glyph : LqGlyphTable()) {
            char n = static_cast<char>(glyph.code - 128);  // defined 128 lower
            out += {kEsc, '&', '\0', n, n, 2, 10, 0};
            out.append(reinterpret_cast<const char*>(glyph.columns.data()), glyph.columns.size());
            MarkDownloaded(glyph.code);
        }
    } else {
        for (const FxGlyph& glyph : FxGlyphTable()) {
            char c = static_cast<char>(glyph.code);
            char a = glyph.code == 152 ? 0 : static_cast<char>(128);  // ý has a descender
            out += {kEsc, '&', '\0', c, c, a};
            out.append(reinterpret_cast<const char*>(glyph.columns.data()), glyph.columns.size());
            MarkDownloaded(glyph.code);
        }
    }
    if (download) out += {kEsc, '6', kEsc, '%', '\1'};
    downloadActive = true;
    return out;
}

void PrintCzechString(std::string_view screenText) {
    WriteToPrinter(CzechPrinterBytes(screenText));
}

void ReloadCzechCharacters() {
    if (CzechSettings.mode == kCzechDownload) DownloadCzechCharacters(CzechSettings.variant);
}

void DownloadCzechCharacters(std::uint16_t variant) {
    WriteToPrinter(DownloadSequence(variant));
}

void SelectDownloadCharset() {
    std::string out;
    AppendSelectDownload(out);
    if (!out.empty()) WriteToPrinter(out);
}

void SelectRomCharset() {
    std::string out;
    AppendSelectRom(out);
    if (!out.empty()) WriteToPrinter(out);
}

}  // namespace kavlen
