#pragma once
// Item keys of the four key types with their stored and displayed forms,
// warehouse numbers ZZSSS, and the fitted texts and column headings shared by
// the lists of stock items.
//
// Key types: 1 numeric (15 digits stored as 8 bytes of packed decimal),
// 2 alphanumeric (the text in 10 characters), 3 radix (15 characters stored
// as 10 bytes of radix-40 words), 4 numeric N (as type 2). A stored key is at
// most 15 bytes; display forms are at most 15 characters.

#include <string>
#include <string_view>

namespace kavlen {

struct StockCardRecord;

// Settings the rules below read; start-up fills them from the parameter
// record, the text parameter file and KAVLEN.INI.
struct ItemKeySettings {
    int overrideKeyType = 0;  // key type read at start-up or forced by the site; 0 none
    int defaultKeyType = 1;   // default key type of the parameter record
    // Start month of key types 1, 2, 3: "YYYYMM", "YYYY" (January) or empty.
    std::string keyTypeStart[3];
    std::string itemCodeMask = "$$-$$$.$$$$$.$$$$$";  // [KS3PAR] SKLPOL OMASKASKLPOL
    std::string productCodeMask = "$$$-$$$-$$$-$$$";  // [KS3PAR] SKLPOL OMASKAJKPOV
    int itemNameLength = 30;                          // [KS3PAR] SKLPOL DELKANAZVUPOLOZKY
    int iniMaterialGroupStorage = 0;                  // [Global] ULOZENIMS, 0 when not set
    int paramMaterialGroupStorage = 1;  // of the parameter record: 1 per item, 2 per warehouse
    bool tarmekMode = false;            // [Global] TARMEK
    bool fiveBlankColumn =
        false;  // site 392: the recipe column after the code (five blanks in the heading)
    bool stationItemNames = false;  // per-station item-name switch
};
extern ItemKeySettings ItemKeyConfig;

// The current warehouse, "ZZ/SSS".
extern std::string CurrentWarehouse;

// --- key type
int ItemKeyType();  // of the working period
// The key type valid in a month; the year has two or four digits.
int ItemKeyTypeForPeriod(int year, int month);
std::string ItemKeyTypeName(int type);
char ItemKeyPadChar(int type);
char ItemKeyTypeLetter(int type);
std::string EmptyItemKey(int type);  // empty for an unknown type
std::string ItemKeyTypeName();
char ItemKeyPadChar();
char ItemKeyTypeLetter();
std::string EmptyItemKey();

// --- conversions (the forms without a type use the working period's type)
std::string ItemKeyToText(std::string_view storedKey, int type);
std::string ItemKeyText(std::string_view storedKey);
// The stored form of a typed key; an unknown type gives an empty key.
std::string TextToItemKey(std::string_view text, int type);
std::string ItemKeyFromText(std::string_view text);
// A typed key completed to its full length (upper case for radix keys); an
// unknown type leaves it as it is.
std::string NormalizeItemKey(std::string_view text);
std::string ItemKeyOfNumber3(int n);
// At site 321 a typed search text loses its first character.
void StripSearchPrefix(std::string& text);
// Proposes the next item code after `text` (see the item-number proposal of
// the card file); true when `text` was changed.
bool IncrementItemCode(std::string& text, int length, std::string_view reference);

// --- masks
std::string FormatItemCode(std::string_view storedKey);
std::string FormatJkpovCode(std::string_view code, int n);
int CountMaskPlaces();

// --- warehouse numbers (ZZ × 1000 + SSS)
int CurrentWarehouseNumber();
std::string WarehouseNumberText(int n);
std::string WarehouseDisplayText(int n);
// Completes a typed warehouse ("5" -> "00/005") and tells whether it is valid.
bool CheckWarehouseText(std::string& text, int length);
int WarehousePlant(int n);
int WarehouseCentre(int n);
void SetWarehousePlant(int& n, int plant);
void SetWarehouseCentre(int& n, int centre);
int MaterialGroupStorage();

// --- fitted texts and headings (screen code page)
std::string FitToWidth(std::string_view text, int n);
std::string ItemNameField(std::string_view name);
std::string DocumentNumberHeading();
std::string NameColumnHeading(int n);
std::string ItemNameHeading();
std::string ItemCodeHeading();
// The card's name upper-cased (file code page) in 30, then its key text.
std::string CardNameAndKeyText(const StockCardRecord& card);
// The column heading of the stock-item lists; with names the name column
// follows the item code, without them the blocked and free quantities
// follow the quantity. The first form asks the station's switch.
std::string StockListHeader(bool withPrices, int& nameStart);
std::string StockListHeader(bool withPrices, bool names, int& nameStart);
int SupplierGoodsKeySupplier(std::string_view key);
std::string SupplierGoodsKeyWarehouse(std::string_view key);
std::string SupplierGoodsKeyItem(std::string_view key);
std::string Left8Padded(std::string_view text);
std::string PostalCodeText(int n);
std::string ZeroPadded6Text(std::string_view text);
std::string NumberZeroPadded6Text(int n);

}  // namespace kavlen
