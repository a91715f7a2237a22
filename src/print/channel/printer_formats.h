#pragma once
// "Tiskarny.INI": the usable line width and left indent of each Windows
// printer, one line per printer, "name=width,indent", in the program
// directory's path on the station's drive C. Read afresh each time a format
// is needed, so a change by another station is seen at the next report.

#include <cstdint>
#include <string>
#include <string_view>

#include "print/channel/settings_text.h"

namespace kavlen {

class TPrinterFormatItem : public TNamedItem {
public:
    TPrinterFormatItem(std::string aName, std::uint16_t aWidth, std::uint16_t aIndent)
        : TNamedItem(std::move(aName)), width(aWidth), indent(aIndent) {}
    std::uint16_t width;   // characters per line
    std::uint16_t indent;  // characters
};

// The printer formats by name (exact byte order), owning the file.
class TDefinice : public TNamedCollection {
public:
    // CreateFromFile: the file's lines, then every installed printer not yet listed.
    static std::unique_ptr<TDefinice> CreateFromFile();
    void LoadFile();
    void AddWindowsPrinters();
    // Width 80 and indent 0 unless the name is listed.
    void GetFormat(std::string_view name, std::uint16_t& width, std::uint16_t& indent);
    // Stores them for a listed name; an unlisted one changes nothing.
    void SetFormat(std::string_view name, std::uint16_t width, std::uint16_t indent);
    std::int32_t SaveFile();
};

std::string PrinterFormatsFileName();
void GetPrinterFormat(std::string_view name, std::uint16_t& width, std::uint16_t& indent);

}  // namespace kavlen
