#pragma once
// The Windows printers of this machine: the printers CUPS knows, plus the
// printer "Soubor PDF" that writes a PDF file (asked for when a job begins,
// unless set beforehand). One of them is the current printer, on which the
// print channel draws (print/channel/print_channel.h) and which the printer set-up
// dialog changes. Names are in the screen code page.

#include <QPrinter>
#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

// The name of the printer that writes PDF files.
std::string PdfPrinterName();

// The installed printers' full names (CUPS printers, then "Soubor PDF").
std::vector<std::string> WindowsPrinterNames();
// The system's default printer ("Soubor PDF" when CUPS has none).
std::string DefaultWindowsPrinterName();
// The current printer's full name.
std::string CurrentWindowsPrinterName();

// The text up to the first " on " (a Windows printer list entry "name on
// port"), or the whole text.
std::string PrinterNameOnly(std::string_view text);
// A name beginning "LPT" stays; otherwise the installed printer whose name
// (without " on ...") equals it exactly becomes current, and the name is
// replaced by the current printer's name cut to maxLength.
void SelectWindowsPrinter(std::string& name, std::size_t maxLength);
// Portrait orientation, then the printer set-up dialog; true when confirmed
// (or when no printer is installed).
bool RunPrinterSetup();
bool PrinterSetupIfGraphic();
void SetPrinterOrientation(bool landscape);

// Makes "Soubor PDF" current, writing to the host path.
void SelectPdfPrinter(const std::string& hostPath);
// The QPrinter of the current printer.
QPrinter& CurrentQPrinter();

}  // namespace kavlen
