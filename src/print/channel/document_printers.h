#pragma once
// The printer of each kind of document: a Windows printer or one of the
// ports LPT1 to LPT3, assigned in "DokumPRN.INI" (Windows code page, one line
// "name=printer,mode" per kind, no sections) in the program directory's path
// on the station's drive C.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "print/channel/settings_text.h"

namespace kavlen {

constexpr int kDocumentKindDoklady = 1;
constexpr int kDocumentKindEmail = 99;

// Selection mode bits.
constexpr std::uint16_t kChoosePrinterBeforePrint = 1;  // "vybrat tiskárnu až před tiskem"
constexpr std::uint16_t kNoPagingOnPort = 2;            // "nestránkovat doklady"

// While set, every document prints on the "eMail" printer.
extern bool SendByEmail;
// Set by OpenDocumentPrinter when a port prints the kind without page breaks.
extern bool NoPaging;

// The name of a kind (Windows code page), empty for an unknown kind.
std::string DocumentKindName(int kind);
std::string DocumentPrintersFileName();

class TDokladyItem : public TNamedItem {
public:
    TDokladyItem(std::string aName, std::string aPrinter, std::uint16_t aMode)
        : TNamedItem(std::move(aName)), printer(std::move(aPrinter)), mode(aMode) {}
    std::string printer;  // a Windows printer without " on ...", or "LPT1" to "LPT3"
    std::uint16_t mode;
};

// The assignments, ordered by kind name; loading creates a missing file.
class TDoklady : public TNamedCollection {
public:
    TDoklady();
    std::int32_t WriteFile();
};

// The printer and mode of a kind; the current Windows printer's full name
// and mode 0 when the kind has none. The name is cut to maxLength.
void GetDocumentPrinter(int kind, std::string& printer, std::size_t maxLength, std::uint16_t& mode);
// Opens the print channel for one document of the kind; false when nothing
// is to be printed (set-up cancelled, port missing). The title is a stored text.
bool OpenDocumentPrinter(int kind, std::string_view title);

}  // namespace kavlen
