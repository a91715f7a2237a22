#pragma once
// The barcode table: EAN-13 codes of a warehouse's stock items, so that a
// line can be entered by scanning. File KVC08.<SSS> in the data directory
// (SSS: the centre of the current warehouse), an indexed file of 31-byte
// records keyed by the 13-digit code, block factor 50.
//
//     OpenBarcodeFile();
//     std::string item = scanned;
//     if (BarcodeToItem(item)) ... item is the stored item key
//     CloseBarcodeFile();                // frees the file object only
//
// Stations share the file through the indexed file's locks. Only the barcode
// list rebuilds it when it closes (RebuildBarcodeFile: ordered, deleted
// records dropped, block factor 20), and only when no other station has it
// open, so a list or a document entry open elsewhere never loses its file
// under it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/storage/indexed_file.h"
#include "base/text/short_string.h"
#include "print/forms/barcode.h"  // Ean13CheckDigit

namespace kavlen {

#pragma pack(push, 1)
struct BarcodeRecord {
    ShortString<13> code;  // 0: the 13 digits, the key
    ShortString<15> item;  // 14: item number as key text
    std::uint8_t state;    // 30: record state of the engine
};
#pragma pack(pop)
static_assert(sizeof(BarcodeRecord) == 31, "the barcode record");

// "Chybné kontr. číslo; poslední číslice musí být <d>" in an error box when
// the thirteenth digit is wrong.
bool CheckEan13(std::string_view code);
// Digits only (letters and the rest dropped), '0' appended up to 13.
std::string NormalizeBarcode(std::string_view typed);

std::string BarcodeFileName();
// The program-wide barcode file of the current warehouse.
extern std::unique_ptr<TIndexedFile> BarcodeFile;
bool OpenBarcodeFile();
void CloseBarcodeFile();
// Rebuilds the current warehouse's file when no station has it open.
void RebuildBarcodeFile();
// Stores a code for an item (item-key text); false after "Čárkový kód již
// existuje" when a live record has the code.
bool AddBarcode(std::string_view code, std::string_view itemText);
// The stored item key of a scanned or typed code; the text is left as it
// was when the code is unknown.
bool BarcodeToItem(std::string& text);

}  // namespace kavlen
