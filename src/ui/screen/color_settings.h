#pragma once
// The user's 20 colours, kept as Windows colour values (red in the low byte,
// then green, then blue; top byte 0x80: the system colour whose index is in
// the low byte) in "Kavlen.Col" in the program directory's path on drive C:
// 80 bytes, setting n the little-endian 32-bit value at offset 4 * (n - 1).
//
// Two copies of the table: the list windows' (ReadColorSetting reads the
// file at every call) and the program-wide one (LoadColorSettings reads it,
// GetColorSetting serves from memory). A missing file leaves the tables as
// they are (the defaults until a file has been read).

#include <QColor>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class QWidget;

namespace kavlen {

using WinColor = std::uint32_t;
inline constexpr int kColorSettings = 20;
inline constexpr std::int64_t kColorFileSize = 4 * kColorSettings;
using ColorTable = std::array<WinColor, kColorSettings>;

// The values a table has before any file has been read.
ColorTable DefaultColorTable();
// ProgramFileOnDrive("Kavlen.Col").
std::string ColorFileName();

// A Windows colour as a Qt colour; system colours from the application's palette.
QColor WinColorToQColor(WinColor color);
// A Qt colour as a plain Windows colour.
WinColor QColorToWinColor(const QColor& color);

// The list windows' reader: the file into its copy, then setting n.
WinColor ReadColorSetting(int n);
// The program-wide table from the file.
void LoadColorSettings();
// LoadColorSettings, then setting n.
WinColor LoadColorSetting(int n);
// Setting n of the program-wide table (n outside 1..20: black).
WinColor GetColorSetting(int n);
// Setting n := colour in the program-wide table, and the whole table to the
// file that LoadColorSettings read last. False when the write failed (shown).
bool SaveColorSetting(int n, WinColor color);
// Puts the program-wide table back to its defaults (for a fresh start).
void ResetColorSettings();

// The title of setting n (stored text): "Barva pozadí seznamů" (1), "Barva
// objektů TNote" (2), "Barva položky v AKCI 1" to "4" (4 to 7); empty for the
// others. The colour menu names the settings by them.
std::string_view ColorSettingTitle(int n);

// The colour dialog over the colour, titled with the stored text (in English
// program text 6 of group 2); true and the new colour when confirmed.
bool ChooseColor(WinColor& color, std::string_view storedTitle);
// Lets the user change setting n (1, 2, 4 to 7 have titles) and saves it.
void EditColorSetting(int n);

}  // namespace kavlen
