/*
 * Loads, changes and saves the line width and indent kept for each printer name. A list is filled
 * from the file first and then topped up with the installed printers, so a stored format wins over
 * the 80 and 0 given to a new name. Changes stay in memory until SaveFile rewrites the whole file.
 */
#include "print/channel/printer_formats.h"

#include "base/files/path_parts.h"
#include "base/text/text_routines.h"
#include "print/channel/windows_printer.h"

namespace kavlen {

std::string PrinterFormatsFileName() {
    return ProgramFileOnDrive("Tiskarny.INI");
}

std::unique_ptr<TDefinice> TDefinice::CreateFromFile() {
    auto list = std::make_unique<TDefinice>();
    list->LoadFile();
    list->AddWindowsPrinters();
    return list;
}

void TDefinice::LoadFile() {
    const std::string fileName = PrinterFormatsFileName();
    std::vector<std::string> lines;
    if (!ReadSettingsLines(fileName, lines)) WriteSettingsText(fileName, {});
    for (std::string line : lines) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        // CutToken takes its part off the front of the line, so the loop works on a copy and the
        // rest is the indent: "HP=96,3" gives HP, then 96, then 3.
        std::string name = CutToken(line, kMaxTextLength, '=');
        std::string width = CutToken(line, kMaxTextLength, ',');
        auto item = new TPrinterFormatItem(name, static_cast<std::uint16_t>(TextToInt(width)),
                                           static_cast<std::uint16_t>(TextToInt(line)));
        Add(item);
    }
}

void TDefinice::AddWindowsPrinters() {
    for (const std::string& printer : WindowsPrinterNames()) {
        std::string name = PrinterNameOnly(printer);
        // Names are listed in the form PrinterNameOnly returns, so lookups must use that form too.
        if (!Find(name)) Add(new TPrinterFormatItem(name, 80, 0));
    }
}

void TDefinice::GetFormat(std::string_view name, std::uint16_t& width, std::uint16_t& indent) {
    width = 80;
    indent = 0;
    if (auto* item = ItemNamed<TPrinterFormatItem>(name)) {
        width = item->width;
        indent = item->indent;
    }
}

void TDefinice::SetFormat(std::string_view name, std::uint16_t width, std::uint16_t indent) {
    if (auto* item = ItemNamed<TPrinterFormatItem>(name)) {
        item->width = width;
        item->indent = indent;
    }
}

std::int32_t TDefinice::SaveFile() {
    std::string text;
    // Printers no longer installed are written back as well, which keeps their formats.
    for (std::int32_t i = 0; i < Count(); ++i) {
        auto* item = ItemAt<TPrinterFormatItem>(i);
        text += item->name + "=" + IntToStrPlain(item->width) + "," + IntToStrPlain(item->indent) +
                "\r\n";
    }
    return WriteSettingsText(PrinterFormatsFileName(), text);
}

void GetPrinterFormat(std::string_view name, std::uint16_t& width, std::uint16_t& indent) {
    // Each call builds its own list, so changes made in another TDefinice count only once it is
    // saved.
    TDefinice::CreateFromFile()->GetFormat(name, width, indent);
}

}  // namespace kavlen
