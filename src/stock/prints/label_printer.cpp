/*
 * Turns the [LabelPrinter] entries into LabelSettings, builds a stock item's label as EPL2 text
 * and writes it to the printer's port. LoadLabelPrinterSettings has to run first, because the
 * functions after it work from that one global. Printing goes from LabelBarcodeText through
 * BuildItemLabel to PrintItemLabel, which opens the port once the label is complete. The same
 * global holds the table of shelf numbers in use: RebuildUsedShelfNumbers fills it from a card
 * file, and taking, releasing and asking then work on the table without touching the file.
 */
#include "stock/prints/label_printer.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <optional>

#include "base/files/path_parts.h"
#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/storage/indexed_file.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/extension_hooks.h"
#include "core/program/item_keys.h"
#include "platform/windows_error.h"
#include "print/channel/print_channel.h"
#include "print/channel/printer_ports.h"
#include "print/forms/barcode.h"
#include "print/forms/form_printer.h"

namespace kavlen {

LabelPrinterSettings LabelSettings;
std::int32_t ItemCodeLength = 8;
bool LabelPrinterConfigured = false;

namespace {

// Cuts the first element off the list, so successive calls walk through a comma-separated value
// from left to right.
std::int16_t NextNumber(std::string& list) {
    return static_cast<std::int16_t>(TrimmedStrToInt(ExtractToken(list, ',')));
}

// x, y, font, horizontal and vertical multiplier; missing elements keep 1.
LabelTextField TextField(std::string list) {
    LabelTextField field;
    for (std::int16_t* value : {&field.x, &field.y, &field.font, &field.hMult, &field.vMult}) {
        // A blank rest ends the field: "20, 130, 2" sets x, y and font to 20, 130 and 2 and leaves
        // both multipliers at 1.
        if (StripChar('L', ' ', list).empty()) break;
        *value = NextNumber(list);
    }
    return field;
}

// Fills the parameters in the order of the list and leaves those past its end as they were: "5,
// 6,1,3" on a fresh field gives x 5, y 6, type "1" and narrow 3, with wide and height still 0. The
// last element differs, since a missing one resets human to 'N'.
void ApplyBarcodeField(std::string list, LabelBarcodeField& field) {
    auto present = [&list] { return !StripChar('L', ' ', list).empty(); };
    if (present()) field.x = NextNumber(list);
    if (present()) field.y = NextNumber(list);
    if (present()) field.type = ExtractToken(list, ',').substr(0, 3);
    if (present()) field.narrow = NextNumber(list);
    if (present()) field.wide = NextNumber(list);
    if (present()) field.height = NextNumber(list);
    std::string human = present() ? ExtractToken(list, ',') : std::string();
    field.human = human.empty() ? 'N' : human[0];
}

// INIT entries add up in the order they come, while LPT and COM share one port, so the later of
// them wins. A key not listed here is ignored.
void ApplyEntry(const std::string& key, const std::string& value) {
    LabelPrinterSettings& s = LabelSettings;
    if (key == "LPT" || key == "COM") {
        // Cut to four characters: LPT with the value "12345" becomes "LPT1".
        s.port = (key + StripChar('L', ' ', value)).substr(0, 4);
    } else if (key == "INIT") {
        // '|' stands for a line break inside the init text. One break at the end is dropped
        // because BuildItemLabel ends the init text itself: the entries "N" and "q400|" become
        // "Nq400".
        std::string text = value;
        std::replace(text.begin(), text.end(), '|', '\n');
        if (!text.empty() && text.back() == '\n') text.pop_back();
        AppendLimited(text, s.initText, kMaxTextLength);
    } else if (key == "EAN13") {
        // Put in capitals first, so that "regal" switches shelf numbering on as well.
        // "859123456,regal,3" gives the prefix 859123456 and three shelf digits.
        std::string list = UpperStr(value);
        s.eanPrefix = ExtractToken(list, ',').substr(0, 13);
        s.shelfNumbering = ExtractToken(list, ',') == "REGAL";
        s.shelfDigits = TrimmedStrToInt(ExtractToken(list, ','));
    } else if (key == "CARKOD") {
        ApplyBarcodeField(value, s.barcode);
        s.barcodeOn = true;
    } else if (key == "CISKOD") {
        s.number = TextField(value);
        s.numberOn = true;
    } else if (key == "NAZEV") {
        s.name = TextField(value);
        s.nameOn = true;
    } else if (key == "REGAL") {
        s.shelf = TextField(value);
        s.shelfOn = true;
    } else if (key == "KODCZ") {
        s.nameCodePage = static_cast<std::int16_t>(TrimmedStrToInt(value));
    } else if (key == "DELKAKODU") {
        ItemCodeLength = TrimmedStrToInt(value);
        // In storage mode 1 the code is two characters longer: a configured 10 becomes 12.
        if (MaterialGroupStorage() == 1) ItemCodeLength += 2;
    }
}

using IniEntries = std::vector<std::pair<std::string, std::string>>;

IniEntries ReadLabelSection() {
    const std::string ini = AddBackslash(DataDirectory) + "KAVLEN.INI";
    // With the data on F:, "F:\FIRMA\KAVLEN.INI" is first looked for as "C:\FIRMA\KAVLEN.INI". A
    // section without entries there counts as missing, and the data directory's own file is read.
    if (ini.size() > 2 && ini[1] == ':' && UpperStr(ini.substr(0, 1)) != "C") {
        IniEntries local = ReadIniEntries("C" + ini.substr(1), "LabelPrinter");
        if (!local.empty()) return local;
    }
    return ReadIniEntries(ini, "LabelPrinter");
}

// A text between the double quotes of an EPL2 command: quotes and
// backslashes escaped, control bytes dropped, so that no item name can end
// the text and become a command of its own.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Compared as unsigned: where char is signed, accented letters from 0x80 up would be
        // negative and would be dropped like control bytes.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) continue;
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string Num(std::int32_t value) {
    return std::to_string(value);
}

std::string TextCommand(const LabelTextField& f, std::string_view text) {
    return "A" + Num(f.x) + "," + Num(f.y) + ",0," + Num(f.font) + "," + Num(f.hMult) + "," +
           Num(f.vMult) + ",N," + Quoted(text) + "\r\n";
}

// The place of a shelf number in the table: 1234 goes to 123, while 1000 itself stays 1000 and so
// falls outside the places 1 to 999 that the callers accept.
std::int32_t ShelfIndex(std::int32_t n) {
    return n > 1000 ? n / 10 : n;
}

// The host path of the label printer's port, or nothing (the reason shown).
std::optional<std::string> LabelPortPath(const std::string& port) {
    std::optional<std::string> path;
    if (!PrinterPortName(port).empty()) {
        path = PortHostPath(port);
    } else if (UpperStr(port).rfind("COM", 0) == 0) {
        // Serial ports stand in the same section of the port table.
        const std::string key = UpperStr(port);
        for (const auto& [entryKey, value] : ReadIniEntries(StationSettingsFile(), "Ports")) {
            if (StripChar('B', ' ', entryKey) != key) continue;
            std::string target = StripChar('B', ' ', value);
            if (!target.empty() && target[0] == '/')
                path = target;  // a device or file of this machine
            // The first entry for the port decides, even when its value is not an absolute path; a
            // later one is not looked at.
            break;
        }
    }
    if (!path) ShowErrorBoxRaw(UnmappedPortMessage(port));
    return path;
}

// One write may take just part of the bytes, so the rest is offered again until nothing is left.
// An interrupted call is repeated, and a write of zero bytes counts as failure, because the loop
// would otherwise make no progress.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

void LoadLabelPrinterSettings() {
    // A fresh struct also empties the init text, to which INIT entries append, and sets
    // lastWarehouse to -1, so that the next rebuild reads the card file again.
    LabelSettings = LabelPrinterSettings{};
    // 3 marks a code page not chosen yet. If no KODCZ entry replaces it, or one sets 3 itself, it
    // becomes 4 below.
    LabelSettings.nameCodePage = 3;
    const IniEntries entries = ReadLabelSection();
    if (!entries.empty()) {
        LabelPrinterConfigured = true;
        for (const auto& [key, value] : entries) ApplyEntry(StripChar('B', ' ', key), value);
    }
    if (LabelSettings.nameCodePage == 3) LabelSettings.nameCodePage = 4;
    LabelSettings.usedShelfNumbers.fill(false);
}

bool LabelUsesShelfNumbers() {
    return LabelSettings.shelfNumbering;
}

std::string LabelConfigurationError() {
    const LabelPrinterSettings& s = LabelSettings;
    if (!s.shelfNumbering || s.eanPrefix.empty()) return {};
    // The digits are tested for less than 1 first, so a negative count never reaches the unsigned
    // sum. Prefix 859123456 with 3 digits passes (9 + 3 = 12); with 4 digits it makes 13 and gives
    // the message.
    if (s.shelfDigits < 1 || s.eanPrefix.size() + static_cast<std::size_t>(s.shelfDigits) != 12 ||
        !IsAllDigits(s.eanPrefix))
        return "Chybné nastavení tiskárny štítků (KAVLEN.INI, [LabelPrinter], EAN13): předčíslí "_win
                   .str() +
               s.eanPrefix + " a " + Num(s.shelfDigits) +
               " číslic regálu nedávají dohromady 12 číslic kódu EAN-13."_win.str();
    return {};
}

bool LabelBarcodeText(const StockCardRecord& card, std::string& text, std::string* problem) {
    // Cleared before anything can fail, so a refused code leaves no old text behind.
    text.clear();
    const LabelPrinterSettings& s = LabelSettings;
    if (s.eanPrefix.empty()) {
        // The extension's text, or else the item's own code.
        HookLabelText(&card, text);
        if (text.empty()) text = StripChar('R', ' ', ItemKeyText(card.item.View()));
        return true;
    }
    std::string code = s.eanPrefix;
    if (s.shelfNumbering) {
        if (std::string error = LabelConfigurationError(); !error.empty()) {
            if (problem != nullptr) *problem = error;
            return false;
        }
        const std::int32_t shelf = card.ShelfNumber();
        // Always the full count of digits (also four for a number below
        // 1000): a digit fewer would leave an 11-digit code no scanner reads.
        std::string digits = IntToStrZero(shelf, s.shelfDigits);
        // The plain number's length is compared as well, because the padded text alone need not
        // show that digits were lost: 12345 has five digits and is refused for a field of four.
        if (shelf < 0 || static_cast<std::int32_t>(digits.size()) != s.shelfDigits ||
            !IsAllDigits(digits) ||
            IntToStrPlain(shelf).size() > static_cast<std::size_t>(s.shelfDigits)) {
            if (problem != nullptr)
                *problem = "Číslo regálu "_win.str() + Num(shelf) + " se nevejde do "_win.str() +
                           Num(s.shelfDigits) + " číslic kódu EAN-13."_win.str();
            return false;
        }
        code += digits;
    }
    // Twelve digits get their check digit: 859123456 and shelf 045 give 859123456045, then 0. A
    // configured prefix of thirteen characters passes unchanged.
    if (code.size() == 12 && IsAllDigits(code)) code += Ean13CheckDigit(code);
    text = code;
    return true;
}

bool BuildItemLabel(const StockCardRecord& card, std::int32_t copies, std::string& label,
                    std::string& problem) {
    const LabelPrinterSettings& s = LabelSettings;
    std::string code;
    // The code is made just for a label that shows it, so wrong EAN13 settings do not stop a label
    // with a name alone.
    if ((s.barcodeOn || s.numberOn) && !LabelBarcodeText(card, code, &problem)) return false;
    // The line end is written even after an empty init text, so a label without settings is an
    // empty line and the print command.
    label = s.initText + "\r\n";
    if (s.barcodeOn) {
        const LabelBarcodeField& b = s.barcode;
        label += "B" + Num(b.x) + "," + Num(b.y) + ",0," + b.type + "," + Num(b.narrow) + "," +
                 Num(b.wide) + "," + Num(b.height) + "," + std::string(1, b.human) + "," +
                 Quoted(code) + "\r\n";
    }
    if (s.numberOn) label += TextCommand(s.number, code);
    if (s.nameOn) {
        const int codePage = s.nameCodePage == 3 ? 4 : s.nameCodePage;
        // Converted before TextCommand quotes it, so the escaping is done on the bytes that are
        // really sent.
        label += TextCommand(
            s.name, StripChar('R', ' ', ConvertCP(card.name.View(), InputCodePage, codePage)));
    }
    // Right-aligned in five characters: shelf 45 prints as three blanks and "45".
    if (s.shelfOn) label += TextCommand(s.shelf, IntToStrWidth(card.ShelfNumber(), 5));
    label += "P" + Num(copies) + "\r\n";
    return true;
}

bool PrintItemLabel(const StockCardRecord& card, std::int32_t copies) {
    std::string label, problem;
    // The label is built before the port is opened, since opening creates or empties a port mapped
    // to a file.
    if (!BuildItemLabel(card, copies, label, problem)) {
        ShowErrorBoxRaw(problem);
        return false;
    }
    const std::optional<std::string> path = LabelPortPath(LabelSettings.port);
    if (!path) return false;
    // The print channel may hold lines for this very port: they go out first,
    // so that the label does not overtake them.
    try {
        FlushTextChannel();
    } catch (const EInOutError& error) {
        // A failed flush is reported, but the label is still sent.
        ShowIOError(error.FileName(), error.ErrorCode());
    }
    // O_NOCTTY keeps a serial device from becoming the program's controlling terminal.
    const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        ShowIOError(LabelSettings.port, WindowsErrorForPath(errno, path->c_str()));
        return false;
    }
    const bool written = WriteAll(fd, label);
    // Kept before close, which may overwrite errno. The message below uses this value for a failed
    // write and the current errno for a failed close.
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ShowIOError(LabelSettings.port, WindowsErrorFromErrno(written ? errno : writeErrno));
        return false;
    }
    return true;
}

void RebuildUsedShelfNumbers(std::int32_t warehouse, TIndexedFile* file) {
    LabelPrinterSettings& s = LabelSettings;
    if (!s.shelfNumbering || warehouse == s.lastWarehouse) return;
    // lastWarehouse stays as it was here, so a later call with an open file still does the
    // rebuild.
    if (file == nullptr || !file->IsOpen()) return;
    // Only this warehouse's numbers count as taken.
    s.usedShelfNumbers.fill(false);
    StockCardRecord card{};
    file->First();
    while (!file->Eof() && file->OK()) {
        // ReadSE is the loop's one step through the file. Its result is checked before the card is
        // used, so a failed read adds no number.
        file->ReadSE(&card);
        if (!file->OK()) break;
        const std::int32_t n = ShelfIndex(card.ShelfNumber());
        if (n >= 1 && n <= 999) s.usedShelfNumbers[static_cast<std::size_t>(n)] = true;
    }
    s.lastWarehouse = warehouse;
}

bool IsShelfNumberFree(std::int32_t n) {
    if (!LabelSettings.shelfNumbering) return true;
    n = ShelfIndex(n);
    // Numbers outside 1 to 999 have no place in the table and read as free, 0 and 1000 among them.
    return n < 1 || n > 999 || !LabelSettings.usedShelfNumbers[static_cast<std::size_t>(n)];
}

// Taking and releasing count a number above 1000 as the rebuild and the
// question do (1234 is 123), so a number just taken never reads as free.
void ReleaseShelfNumber(std::int32_t n) {
    n = ShelfIndex(n);
    if (LabelSettings.shelfNumbering && n >= 1 && n <= 999)
        LabelSettings.usedShelfNumbers[static_cast<std::size_t>(n)] = false;
}

void TakeShelfNumber(std::int32_t n) {
    n = ShelfIndex(n);
    if (LabelSettings.shelfNumbering && n >= 1 && n <= 999)
        LabelSettings.usedShelfNumbers[static_cast<std::size_t>(n)] = true;
}

}  // namespace kavlen
