#pragma once
// EAN-13 symbols with their digits underneath, one per label line, on pages
// of the current Windows printer (print/channel/windows_printer.h). Positions are in
// tenths of a millimetre from the top-left corner of the printable area,
// counted downwards. A label run is BarcodeBeginPage, PrintEan13 for each
// label line, BarcodeEndPage; every label page is a print job of its own.
//
// The symbol starts exactly at the label's left edge (no quiet zone of its
// own) and its thirteenth digit is printed as given: the check digit is the
// caller's (Ean13CheckDigit).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "print/channel/print_channel.h"

namespace kavlen {

// Width of one module, 0.1 mm: 5 at start, recomputed for each symbol.
extern std::uint16_t ModuleWidth;
// Height of the bars, 0.1 mm (200 at start; set by BarcodeBeginPage).
extern std::int32_t BarHeight;
// Label lines that fit on a page, set by BarcodeBeginPage; never below 1.
extern std::uint16_t LabelsPerPage;

// Starts a label page: the symbols' left edge, the page's top margin (the
// first label line), the width for the 95 modules of a symbol and the bar
// height. Begins a print job when none runs.
void BarcodeBeginPage(std::int16_t left, std::int16_t top, std::int16_t symbolWidth,
                      std::int16_t barHeight);
// Receives the rectangle a symbol occupies (bars and digits).
using BarcodeCallback = std::function<void(const PrintRect& symbol)>;
// Draws the first 13 characters of the code at the current label line and
// moves to the next line. A code shorter than 13 characters or with other
// characters than digits draws nothing and keeps the line.
void PrintEan13(std::string_view code, const BarcodeCallback& callback);
// Puts the printer's mapping back and ends the print job.
void BarcodeEndPage();

// The 95 modules ('1' bar, '0' space) of the first 13 characters of the code;
// empty when they are not 13 digits.
std::string Ean13Modules(std::string_view code);
// The check digit of 12 digits (odd positions from the left weigh 1, even
// ones 3; the digit brings the sum to a multiple of 10).
char Ean13CheckDigit(std::string_view twelveDigits);

}  // namespace kavlen
