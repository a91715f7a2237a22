/*
 * Decides which printer a document goes to and opens the output for it. The assignments live in a
 * text file that TDoklady reads, corrects in memory and, when missing, creates. GetDocumentPrinter
 * loads it afresh for each query, so an edited file counts from the next document.
 * OpenDocumentPrinter turns the answer into a port or a Windows print job and leaves NoPaging set
 * for the printing that follows; SendByEmail has to be set before that call.
 */
#include "print/channel/document_printers.h"

#include "base/files/path_parts.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "print/channel/print_channel.h"
#include "print/channel/printer_ports.h"
#include "print/channel/windows_printer.h"

namespace kavlen {

bool SendByEmail = false;
bool NoPaging = false;

namespace {

// Tests the prefix only and minds case, so a Windows printer whose name starts with LPT counts as
// a port too, and the loading then replaces it with the default.
bool IsLptName(std::string_view printer) {
    return printer.rfind("LPT", 0) == 0;
}

// "LPT1" to "LPT3" exactly: the only port names an assignment may carry.
bool IsAssignablePort(std::string_view printer) {
    return printer == "LPT1" || printer == "LPT2" || printer == "LPT3";
}

bool IsInstalledPrinter(std::string_view printer) {
    for (const std::string& installed : WindowsPrinterNames())
        if (PrinterNameOnly(installed) == printer) return true;
    return false;
}

}  // namespace

// The names are also the keys in the settings file: respelling one leaves its saved line
// unmatched.
std::string DocumentKindName(int kind) {
    switch (kind) {
        case 1:
            return "Doklady";
        case 2:
            return "Skladové karty"_win;
        case 3:
            return "Dodací listy"_win;
        case 4:
            return "Faktury";
        case 5:
            return "Paragony";
        case 6:
            return "Objednávky"_win;
        case 7:
            return "Pokladní doklady"_win;
        case 8:
            return "Příjemka-výdejka B"_win;
        case kDocumentKindEmail:
            return "eMail";
        default:
            return {};
    }
}

std::string DocumentPrintersFileName() {
    return ProgramFileOnDrive("DokumPRN.INI");
}

TDoklady::TDoklady() {
    const std::string fileName = DocumentPrintersFileName();
    const std::string defaultPrinter = PrinterNameOnly(CurrentWindowsPrinterName());
    std::vector<std::string> lines;
    // The defaults are written with mode 1, then dropped and read back, so a new file passes
    // through the same checks as an old one.
    if (!ReadSettingsLines(fileName, lines)) {
        for (int kind = 1; kind <= 8; ++kind)
            Add(new TDokladyItem(DocumentKindName(kind), defaultPrinter, 1));
        WriteFile();
        FreeAll();
        ReadSettingsLines(fileName, lines);
    }
    // Works on a copy of the line, because CutToken takes the tokens off its front:
    // "Faktury=LPT2,3" gives the name, then the port, and leaves "3" for the mode.
    for (std::string line : lines) {
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        std::string name = CutToken(line, kMaxTextLength, '=');
        std::string printer = CutToken(line, kMaxTextLength, ',');
        auto mode = static_cast<std::uint16_t>(TextToInt(line));
        // A port must be one of the three; any other name must be an installed printer.
        bool valid = IsLptName(printer) ? IsAssignablePort(printer) : IsInstalledPrinter(printer);
        if (!valid) printer = defaultPrinter;
        Add(new TDokladyItem(name, printer, mode));
    }
    // Kinds 1 to 4 and 6 are not filled in; when one is absent, GetDocumentPrinter falls back to
    // the current printer.
    for (int kind : {5, 7, 8})
        if (!Find(DocumentKindName(kind)))
            Add(new TDokladyItem(DocumentKindName(kind), defaultPrinter, 0));
    if (!Find(DocumentKindName(kDocumentKindEmail)))
        Add(new TDokladyItem(DocumentKindName(kDocumentKindEmail), std::string(), 0));
}

std::int32_t TDoklady::WriteFile() {
    std::string text;
    for (std::int32_t i = 0; i < Count(); ++i) {
        auto* item = ItemAt<TDokladyItem>(i);
        text += item->name + "=" + item->printer + "," + IntToStrPlain(item->mode) + "\r\n";
    }
    return WriteSettingsText(DocumentPrintersFileName(), text);
}

void GetDocumentPrinter(int kind, std::string& printer, std::size_t maxLength,
                        std::uint16_t& mode) {
    TDoklady list;
    if (auto* item = list.ItemNamed<TDokladyItem>(DocumentKindName(kind))) {
        printer = item->printer;
        mode = item->mode;
    } else {
        printer = CurrentWindowsPrinterName();
        mode = 0;
    }
    if (printer.size() > maxLength) printer.resize(maxLength);
}

bool OpenDocumentPrinter(int kind, std::string_view title) {
    NoPaging = false;
    bool result = true;
    std::string printer;
    std::uint16_t mode = 0;
    GetDocumentPrinter(SendByEmail ? kDocumentKindEmail : kind, printer, kMaxTextLength, mode);
    SelectWindowsPrinter(printer, kMaxTextLength);
    const bool port = IsLptName(printer);
    // Paging is a matter of ports and the set-up dialog of Windows printers: mode 3 on LPT1 turns
    // paging off and shows no dialog, while on a Windows printer it shows the dialog and keeps
    // paging.
    NoPaging = port && (mode == 2 || mode == 3);
    SetOutputKind(port ? printer.substr(0, 4) + ":" : printer);
    if ((mode == 1 || mode == 3) && !port) result = RunPrinterSetup();
    // The document's own kind decides, even when SendByEmail has redirected it.
    SetPrinterOrientation(kind == kDocumentKindDoklady);
    if (!result) return false;
    std::int32_t opened = 0;
    if (port) {
        // The assignment names the port; the station's port table says where it writes.
        const std::string portName = printer.substr(0, 4) + ":";
        opened = OpenPortOutput(portName);
        if (opened > 0) ShowIOError(portName, opened);
    } else {
        opened = OpenWindowsPrinterOutput(FileToScreen(title));
        if (opened > 0) ShowIOError(printer, opened);
    }
    // Only 0 counts as opened; a negative result gives false without a message.
    return opened == 0;
}

}  // namespace kavlen
