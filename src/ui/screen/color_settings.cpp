/*
 * Keeps two in-memory colour tables over one 80-byte file and converts their values to and from Qt
 * colours. ReadColorFile fills whichever table it is given; the list windows' copy is read again
 * at each request, while the program-wide one is loaded once and then served from memory. Editing
 * runs in a fixed order: load, ask in the dialog, change one entry, write the whole table back. A
 * file name remembered from the last load ties saving to loading.
 */
#include "ui/screen/color_settings.h"

#include <QApplication>
#include <QColorDialog>
#include <QPalette>

#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/messages/message_box.h"
#include "base/messages/ui_language.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"
#include "ui/screen/main_window_hooks.h"
#include "ui/screen/opening_window.h"
#include "ui/screen/screen_text.h"

namespace kavlen {
namespace {

// Red lands in the low byte, so Rgb(0, 128, 128) is 0x808000. Nothing is masked: each part must be
// 0 to 255 or it spills into its neighbour.
constexpr WinColor Rgb(int r, int g, int b) {
    return static_cast<WinColor>(r) | static_cast<WinColor>(g) << 8 |
           static_cast<WinColor>(b) << 16;
}
// Marks a value whose low byte is a system colour index: kSystemColor | 17 is 0x80000011, which
// WinColorToQColor resolves through SystemColor(17).
constexpr WinColor kSystemColor = 0x80000000u;

ColorTable programTable = DefaultColorTable();
ColorTable listTable = DefaultColorTable();
// Filled by LoadColorSettings even when the file does not exist, because ReadColorFile sets the
// name before looking for it. While it is empty, SaveColorSetting builds the name itself.
std::string lastLoadedName;

// The file into the table; a missing file leaves the table as it is, a short
// or unreadable one is shown as the input/output error it is.
void ReadColorFile(ColorTable& table, std::string& name) {
    name = ColorFileName();
    ForceFileDir(name);
    if (!FileFound(name)) return;
    FileHandle file;
    std::int32_t result = file.Open(name, kOpenRead | kShareDenyNone);
    std::uint8_t bytes[kColorFileSize] = {};
    if (result == 0) {
        std::size_t done = 0;
        result = file.Read(0, bytes, sizeof bytes, &done);
        // A read that succeeds but ends early counts as a disk error; bytes after the first 80 are
        // not looked at.
        if (result == 0 && done != sizeof bytes) result = kErrorDiskRead;
        file.Close();
    }
    // The table is touched only past this check, so a failed read cannot leave it half filled.
    if (result != 0) {
        ShowIOError(name, result);
        return;
    }
    for (int i = 0; i < kColorSettings; ++i) {
        // Bytes 0a 14 1e 00 become 0x001e140a: red 10, green 20, blue 30.
        const std::uint8_t* p = bytes + 4 * i;
        table[static_cast<std::size_t>(i)] =
            static_cast<WinColor>(p[0]) | static_cast<WinColor>(p[1]) << 8 |
            static_cast<WinColor>(p[2]) << 16 | static_cast<WinColor>(p[3]) << 24;
    }
}

// Palette roles of the Windows system colour indexes.
QColor SystemColor(int index) {
    const QPalette palette = QApplication::palette();
    switch (index) {
        case 1:
        case 2:
        case 13:
        case 26:
        case 27:
        case 29:
            return palette.color(QPalette::Highlight);
        case 3:
        case 10:
        case 11:
        case 16:
        case 28:
            return palette.color(QPalette::Mid);
        case 4:
        case 15:
        case 30:
            return palette.color(QPalette::Button);
        case 5:
            return palette.color(QPalette::Base);
        case 6:
        case 21:
            return palette.color(QPalette::Shadow);
        case 7:
        case 8:
            return palette.color(QPalette::WindowText);
        case 9:
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 12:
            return palette.color(QPalette::Dark);
        case 17:
        case 19:
            return palette.color(QPalette::Disabled, QPalette::Text);
        case 18:
            return palette.color(QPalette::ButtonText);
        case 20:
        case 22:
            return palette.color(QPalette::Light);
        case 23:
            return palette.color(QPalette::ToolTipText);
        case 24:
            return palette.color(QPalette::ToolTipBase);
        default:
            return palette.color(QPalette::Window);
    }
}

}  // namespace

std::string_view ColorSettingTitle(int n) {
    switch (n) {
        case 1:
            return "Barva pozadí seznamů"_kam;
        case 2:
            return "Barva objektů TNote"_kam;
        case 4:
            return "Barva položky v AKCI 1"_kam;
        case 5:
            return "Barva položky v AKCI 2"_kam;
        case 6:
            return "Barva položky v AKCI 3"_kam;
        case 7:
            return "Barva položky v AKCI 4"_kam;
        default:
            return {};
    }
}

ColorTable DefaultColorTable() {
    ColorTable table{};
    table[0] = Rgb(0, 128, 128);
    table[1] = Rgb(0, 0, 255);
    table[2] = kSystemColor | 17;
    table[3] = Rgb(255, 0, 0);
    table[4] = Rgb(0, 0, 255);
    table[5] = Rgb(0, 128, 0);
    table[6] = Rgb(255, 255, 0);
    return table;
}

std::string ColorFileName() {
    return ProgramFileOnDrive("Kavlen.Col");
}

QColor WinColorToQColor(WinColor color) {
    // Only a top byte of exactly 0x80 selects the palette; with another top byte the low three
    // bytes are taken as plain red, green and blue.
    if ((color >> 24) == 0x80) return SystemColor(static_cast<int>(color & 0xff));
    return QColor(static_cast<int>(color & 0xff), static_cast<int>(color >> 8 & 0xff),
                  static_cast<int>(color >> 16 & 0xff));
}

// The alpha part is dropped and the top byte is 0, so the result cannot be mistaken for a system
// colour. A system colour confirmed in the dialog is therefore stored as fixed red, green and
// blue.
WinColor QColorToWinColor(const QColor& color) {
    return Rgb(color.red(), color.green(), color.blue());
}

WinColor ReadColorSetting(int n) {
    std::string name;
    // The file is read before n is checked, so an n outside 1 to 20 still reads it, and may show
    // an error, before 0 is returned.
    ReadColorFile(listTable, name);
    return n >= 1 && n <= kColorSettings ? listTable[static_cast<std::size_t>(n - 1)] : 0;
}

void LoadColorSettings() {
    ReadColorFile(programTable, lastLoadedName);
}

WinColor LoadColorSetting(int n) {
    LoadColorSettings();
    return GetColorSetting(n);
}

WinColor GetColorSetting(int n) {
    return n >= 1 && n <= kColorSettings ? programTable[static_cast<std::size_t>(n - 1)] : 0;
}

bool SaveColorSetting(int n, WinColor color) {
    if (n < 1 || n > kColorSettings) return false;
    // Memory changes before the file does: when the write fails, the new colour stays in the
    // program-wide table although false is returned.
    programTable[static_cast<std::size_t>(n - 1)] = color;
    const std::string name = lastLoadedName.empty() ? ColorFileName() : lastLoadedName;
    std::uint8_t bytes[kColorFileSize];
    for (int i = 0; i < kColorSettings; ++i) {
        const WinColor value = programTable[static_cast<std::size_t>(i)];
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<std::uint8_t>(value >> (8 * b));
    }
    ForceFileDir(name);
    // Written whole beside it and renamed over it: a failed write leaves the
    // old colours, never a short file.
    const std::int32_t result = ReplaceFileContents(
        name, std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
    if (result != 0) ShowIOError(name, result);
    return result == 0;
}

// The list windows' copy and the remembered file name are reset too, so nothing from an earlier
// load survives.
void ResetColorSettings() {
    programTable = DefaultColorTable();
    listTable = DefaultColorTable();
    lastLoadedName.clear();
}

bool ChooseColor(WinColor& color, std::string_view storedTitle) {
    QColorDialog dialog(WinColorToQColor(color), OpeningWindow());
    const std::string title =
        UILanguage == 1 ? GetProgText(2, 6, storedTitle) : std::string(storedTitle);
    dialog.setWindowTitle(ScreenToQString(FileToScreen(title)));
    if (dialog.exec() != QDialog::Accepted) return false;
    color = QColorToWinColor(dialog.currentColor());
    return true;
}

void EditColorSetting(int n) {
    // Loading first matters because saving writes all 20 values: the other 19 then go back as the
    // file had them.
    WinColor color = LoadColorSetting(n);
    if (ChooseColor(color, ColorSettingTitle(n))) SaveColorSetting(n, color);
}

}  // namespace kavlen
