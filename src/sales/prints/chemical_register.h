#pragma once
// KS3Chem.Dat, the register of chemical substances of the firm's data
// directory: for stock items that are dangerous goods, the name of the
// substance, a packaging designation, the package size and the text lines
// with which a consignment note designates it. 83-byte records of two
// kinds: substance records (kind with bit 0 set, negative = deleted) and
// text-line records chained from a substance's first line.
//
//     auto chem = TSeznamChem::Create();   // null when the file cannot be opened
//     const int i = chem ? chem->Search(line.item.View()) : -1;
//     for (const std::string& text : chem->SubstanceLines(i)) ...
//
// The file is opened with the program's share mode for reading; a station
// that has it open for editing (no others allowed) makes the open fail with
// "Soubor chemikálií právě opravován z jiné stanice.". A missing file is
// created empty. Links read from the file are checked against its size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/numbers/real48.h"
#include "base/text/short_string.h"

namespace kavlen {

#pragma pack(push, 1)
struct ChemSubstanceRecord {
    std::int16_t kind;            // 0: 1 substance; negative deleted
    std::int32_t next;            // 2: unused in a substance record
    ShortString<10> item;         // 6: stored item key
    ShortString<30> name;         // 17
    std::int32_t firstLine;       // 48: first text line, -1 none
    ShortString<20> designation;  // 52: packaging designation
    Real48 packageSize;           // 73
    std::uint8_t unused[4];       // 79
};
struct ChemTextRecord {
    std::int16_t kind;     // 0
    std::int32_t next;     // 2: next text line, -1 none
    ShortString<76> text;  // 6
};
#pragma pack(pop)
static_assert(sizeof(ChemSubstanceRecord) == 83, "a substance record");
static_assert(sizeof(ChemTextRecord) == 83, "a text-line record");

struct ChemEntry {
    std::string item;  // stored item key
    std::string name;
    std::string designation;
    double packageSize = 0;
    std::int32_t firstLine = -1;
    std::int32_t record = -1;
};

class TSeznamChem {
public:
    // Opens and reads the register; null (after its message) when the file
    // cannot be opened.
    static std::unique_ptr<TSeznamChem> Create();

    int Count() const { return static_cast<int>(Entries.size()); }
    // The first entry of the stored item key, -1 when it has none.
    int Search(std::string_view item) const;
    // The item code in its display form, two blanks and the name.
    std::string GetText(int index) const;
    // The text lines of the entry's substance without trailing blank lines;
    // an empty line reads as one blank.
    std::vector<std::string> SubstanceLines(int index) const;

    std::vector<ChemEntry> Entries;  // in the order of the displayed item codes

private:
    std::vector<std::string> texts_;  // every record's text, by record number
    std::vector<std::int32_t> next_;  // every record's next-line link
};

std::string ChemRegisterFileName();

}  // namespace kavlen
