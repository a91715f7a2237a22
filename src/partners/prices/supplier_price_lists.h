#pragma once
// The suppliers' price-list files and descriptions that a price list holds
// while it is open. A supplier price list is a text file of fixed-length
// lines; its description in KAVLEN.INI [Dodavatelsky_cenik] says where the
// item key, name and price stand in a line. No price is taken from them:
// the supplier lookup answers "no price" for every item; what counts is the
// validation and the messages at loading, and the files held open.
//
// The description file names (SOUBOR) come from the shared INI: they go
// through the path layer, are opened read-only with sharing for all, and are
// never created or written.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_handle.h"

namespace kavlen {

// One description and its file (TSupplierPriceFile).
struct TSupplierPriceFile {
    std::string fileName;  // at most 80 characters
    FileHandle file;       // open when the description has a file object
    bool hasFile = false;
    int lineLength = 0;
    std::string materialGroup;
    int keyPosition = 0, keyLength = 0;
    int namePosition = 0, nameLength = 0;
    int pricePosition = 0, priceLength = 0, priceDecimals = 0, priceDivisor = 1;
    int priceLevel = 0;
    int keyType = 0;
    std::string dropCharacters;  // at most 8
    bool abc123 = false;
    std::string currency = "DM";
    std::string lastName;

    // Normalises the key length (outside 1..13 becomes 13) and the key type
    // (outside 0..1 becomes 0), then checks the description.
    bool IsValid();
};

// TCenikyDod: the valid descriptions, with the default price level.
struct TCenikyDod {
    int defaultLevel = 0;
    std::vector<std::unique_ptr<TSupplierPriceFile>> items;
};

// The fixed supplier files of the data directories, held open.
struct SupplierFiles {
    FileHandle diskczsl;  // DISKCZSL.TXT, line 37
    FileHandle disk2048;  // DISK2048.HFT (year data), line 36, only without DISKCZSL.TXT
    FileHandle tolven;    // TOLVEN.TXT, line 27
    FileHandle et009dm;   // ET009DM.ASC, line 78
    FileHandle traktory;  // TRAKTORY.TXT, line 41
    void Open();
    void Close();
};

// Loads [Dodavatelsky_cenik]; the collection becomes null when no
// description is valid. The last description's failure is reported at the
// first load of the run only.
void LoadSupplierDescriptions(std::unique_ptr<TCenikyDod>& collection);
// The first-load flag of the run (tests set it again).
extern bool SupplierDescriptionsFirstLoad;

}  // namespace kavlen
