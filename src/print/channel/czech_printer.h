#pragma once
// Czech letters on dot-matrix printers: stripped of accents, in the
// Kamenický, Latin 2 or KOI-8 table the printer carries, or as character
// shapes downloaded into the printer at the start of every job (Epson FX
// 9-pin and Epson LQ 24-pin command sets).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

constexpr std::uint16_t kCzechNone = 0;       // "bez češtiny"
constexpr std::uint16_t kCzechKamenicky = 1;  // "Kameničtí"
constexpr std::uint16_t kCzechLatin2 = 2;     // "Latin 2"
constexpr std::uint16_t kCzechDownload = 3;   // "interní download"
constexpr std::uint16_t kCzechKoi8 = 4;       // "KOI-8"
constexpr std::uint16_t kDownloadEpsonFx = 0;
constexpr std::uint16_t kDownloadEpsonLq = 1;

#pragma pack(push, 1)
// The printer's Czech settings; also the first ten bytes of HardWare.INI.
struct CzechPrintSettings {
    std::uint16_t mode = kCzechNone;
    std::uint16_t variant = kDownloadEpsonFx;
    std::int32_t reserved1 = 1;
    std::uint16_t reserved2 = 0;
};
#pragma pack(pop)
static_assert(sizeof(CzechPrintSettings) == 10);

extern CzechPrintSettings CzechSettings;

// The names of the modes and variants, screen code page.
std::string CzechModeName(std::uint16_t mode);
std::string DownloadVariantName(std::uint16_t variant);

// One downloadable character: its Kamenický code and shape.
struct LqGlyph {
    std::uint8_t code;
    std::array<std::uint8_t, 30> columns;  // 10 columns of 24 pins, top first
};
struct FxGlyph {
    std::uint8_t code;
    std::uint8_t attribute;                // not sent
    std::array<std::uint8_t, 11> columns;  // 11 columns of 8 pins, top first
};
constexpr int kDownloadGlyphCount = 34;
const std::array<LqGlyph, kDownloadGlyphCount>& LqGlyphTable();
const std::array<FxGlyph, kDownloadGlyphCount>& FxGlyphTable();

// Whether the printer prints from its user-defined set, and which Kamenický
// codes 128..173 have been downloaded (for the process's lifetime).
bool DownloadSetActive();
bool CharacterDownloaded(std::uint8_t code);
// Back to the state at start (for tests).
void ResetCzechPrinterState();

// The bytes that print the text (screen code page) in the current mode,
// charset switches included; advances the download-set state.
std::string CzechPrinterBytes(std::string_view screenText);
// The download sequence of the variant, one piece per write.
std::string DownloadSequence(std::uint16_t variant);

// Sends the text to the text channel in the current mode.
void PrintCzechString(std::string_view screenText);
// The download when the mode is "interní download"; nothing otherwise.
void ReloadCzechCharacters();
void DownloadCzechCharacters(std::uint16_t variant);
void SelectDownloadCharset();
void SelectRomCharset();
// A character from Kamenický to the page.
char ConvertPrinterChar(char c, int codePage);

}  // namespace kavlen
