#pragma once
// The label printer: stock items labelled on a thermal printer that speaks
// EPL2 (lines of ASCII commands), on a parallel or serial port. Each label is
// the init text, one barcode command, up to three text commands (item code,
// name, shelf number) and the print command with the number of copies. What
// a label carries, where, and on which port are read at start-up from the
// section [LabelPrinter] of the firm's KAVLEN.INI.
//
// The barcode is an EAN-13 made of a fixed prefix and, when shelves are
// numbered, the item's shelf number; shelf numbers of a warehouse are then
// unique, and the table of the numbers in use is kept here.
//
// The port is looked up in the station's port table (print/channel/printer_ports.h;
// "LPT1" to "LPT3" and, for serial printers, keys "COM1" to "COM9" of the same
// section) and written through a handle of its own, never the print channel's.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/numbers/stock_card_record.h"

namespace kavlen {

class TIndexedFile;

// The parameters of one EPL2 text command.
struct LabelTextField {
    std::int16_t x = 1, y = 1, font = 1, hMult = 1, vMult = 1;
};
// The parameters of the EPL2 barcode command.
struct LabelBarcodeField {
    std::int16_t x = 0, y = 0;
    std::string type;  // at most 3 characters
    std::int16_t narrow = 0, wide = 0, height = 0;
    char human = 'N';
};

struct LabelPrinterSettings {
    std::string port = "LPT1";  // at most 4 characters
    std::string initText;       // at most 255 bytes
    std::string eanPrefix;      // at most 13 characters
    bool shelfNumbering = false;
    std::int32_t shelfDigits = 0;
    LabelBarcodeField barcode;
    bool barcodeOn = false;
    LabelTextField number, name, shelf;
    bool numberOn = false, nameOn = false, shelfOn = false;
    std::int16_t nameCodePage = 4;  // 0 Kamenický, 1 Latin 2, 2 Windows 1250, 4 ASCII
    std::array<bool, 1000> usedShelfNumbers{};
    std::int32_t lastWarehouse = -1;
};
extern LabelPrinterSettings LabelSettings;

// Values the stock agenda keeps and this unit sets.
// The length of stock item codes (8 at start; key DELKAKODU).
extern std::int32_t ItemCodeLength;
// A non-empty [LabelPrinter] section was found: the stock-card window offers
// label printing.
extern bool LabelPrinterConfigured;

// Reads [LabelPrinter] of KAVLEN.INI (drive C's copy first when the data
// directory lies on another drive).
void LoadLabelPrinterSettings();
bool LabelUsesShelfNumbers();

// The message (screen code page) why labels cannot carry an EAN-13 of the
// prefix and the shelf number, or empty when the settings are sound.
std::string LabelConfigurationError();
// The label's barcode text: the EAN prefix, in shelf mode with the shelf
// number padded to the configured digits, and the check digit after twelve
// digits; without a prefix the item's own barcode text (the extension's
// label text, or else the item's code). False (text empty)
// when the settings or the shelf number cannot make a valid code; `problem`
// then says why (screen code page).
bool LabelBarcodeText(const StockCardRecord& card, std::string& text,
                      std::string* problem = nullptr);
// The EPL2 bytes of one label with the given number of copies; false (and
// the reason) when the barcode text cannot be made.
bool BuildItemLabel(const StockCardRecord& card, std::int32_t copies, std::string& label,
                    std::string& problem);
// Prints the label on the label printer's port. Problems are shown in an
// error box and answer false; nothing half-made reaches the printer.
bool PrintItemLabel(const StockCardRecord& card, std::int32_t copies);

// The table of shelf numbers in use (shelf mode only; otherwise every number
// is free), read from the warehouse's open card file. Numbers above 1000
// count as the number divided by 10.
void RebuildUsedShelfNumbers(std::int32_t warehouse, TIndexedFile* cardFile);
bool IsShelfNumberFree(std::int32_t n);
void ReleaseShelfNumber(std::int32_t n);
void TakeShelfNumber(std::int32_t n);

}  // namespace kavlen
