/*
 * Keeps the barcodes of the current warehouse in an indexed file shared between stations, and
 * finds the item for a code. OpenBarcodeFile sets the shared BarcodeFile; adding and looking up
 * return false until then. Checking and normalizing a typed code work on the text alone.
 */
#include "stock/cards/barcode_table.h"

#include <string>

#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "core/program/item_keys.h"

namespace kavlen {

namespace {

constexpr std::int32_t kBlockFactor = 50;
constexpr std::int32_t kRebuildBlockFactor = 20;

}  // namespace

std::unique_ptr<TIndexedFile> BarcodeFile;

// The low four bits of a digit character are its value: '7' is 0x37 and gives 7. A code shorter
// than 13 characters is taken as ending in 0.
bool CheckEan13(std::string_view code) {
    const int expected = Ean13CheckDigit(code) - '0';
    const int last = code.size() >= 13 ? (static_cast<unsigned char>(code[12]) & 0x0F) : 0;
    if (last == expected) return true;
    ShowErrorBox(std::string("Chybné kontr. číslo; poslední číslice musí být "_kam) +
                 std::to_string(expected));
    return false;
}

// Drops all but digits, stops at 13 and fills up with zeros on the right: "859-1" becomes
// "8591000000000".
std::string NormalizeBarcode(std::string_view typed) {
    std::string code;
    for (char c : typed)
        if (c >= '0' && c <= '9' && code.size() < 13) code += c;
    code.resize(13, '0');
    return code;
}

// The last three characters of the warehouse form the extension, so "0012" gives KVC08.012; a
// shorter text is used whole.
std::string BarcodeFileName() {
    const std::string warehouse = CurrentWarehouse.size() >= 3
                                      ? CurrentWarehouse.substr(CurrentWarehouse.size() - 3)
                                      : CurrentWarehouse;
    return DataDirectory + "\\KVC08." + warehouse;
}

bool OpenBarcodeFile() {
    auto file = std::make_unique<TIndexedFile>();
    BarcodeRecord header{};
    file->InitOrCreate(BarcodeFileName(), sizeof(BarcodeRecord), kBlockFactor, &header);
    if (!file->OK()) return false;
    // Set only after a successful opening, so a failure leaves the former file in place.
    BarcodeFile = std::move(file);
    return true;
}

void CloseBarcodeFile() {
    BarcodeFile.reset();
}

void RebuildBarcodeFile() {
    const std::string name = BarcodeFileName();
    // Another station's list or document entry keeps its file: the rebuild
    // waits for the last one.
    if (!FileInUse(name))
        RebuildIndexedFile(name, sizeof(BarcodeRecord), sizeof(BarcodeRecord), kRebuildBlockFactor);
}

bool AddBarcode(std::string_view code, std::string_view itemText) {
    if (!BarcodeFile) return false;
    BarcodeRecord r{};
    r.code = std::string(code.substr(0, 13));
    // The lock spans search and store, so that no other station can add the same code in between.
    // A duplicate unlocks before the error box, which would otherwise hold the lock while it waits
    // for the user.
    BarcodeFile->LockWhole();
    bool found = false;
    BarcodeFile->ReadIS(&r, found);
    if (found) {
        BarcodeFile->UnlockWhole();
        ShowErrorBox("Čárkový kód již existuje"_kam);
        return false;
    }
    r = BarcodeRecord{};
    r.code = std::string(code.substr(0, 13));
    r.item = std::string(itemText.substr(0, 15));
    BarcodeFile->Store(&r, false);
    BarcodeFile->UnlockWhole();
    return true;
}

// Replaces the text with the item's key only when the code is found; otherwise it stays as typed.
bool BarcodeToItem(std::string& text) {
    if (!BarcodeFile) return false;
    BarcodeRecord r{};
    r.code = ItemKeyText(text).substr(0, 13);
    bool found = false;
    BarcodeFile->ReadIS(&r, found);
    if (!found) return false;
    text = ItemKeyFromText(r.item.View());
    return true;
}

}  // namespace kavlen
