#pragma once
// Countries of origin (TStatySP), the member states of the European Union
// (TStatySOSU), the regions of origin and their pick lists.
//
// TStatySP is read from CIS_ZEME.TXT of the program directory, or from
// KVC09.DAT of the company data directory when that file is absent; lines
// "number|code|name" (CP1250, at most 80 characters) become "  4 DE Německo":
// leading zeros turned into blanks, every "|" into a blank, the text in the
// file code page. Lines are ordered by their first three characters, and a
// later line with the same three is dropped. The first line is always the
// unknown origin, number 0. The number is what document lines store.
//
// The EU list is fixed in the program as it stood in 2004 (without BG, RO,
// HR; with GB); no file or setting changes it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/lookup_collection.h"

namespace kavlen {

class TStatySP {
public:
    TStatySP();
    // Adds a file line (see above); false when its number is already held.
    bool AddFileLine(std::string_view line);
    // The line of a country number; null when none.
    const std::string* LineOf(int number) const;
    std::vector<std::string> Lines;  // file code page, ordered by columns 1..3
};

// The line of the unknown origin.
std::string UnknownOriginLine();
// A file line in the list's form.
std::string CountryLineOfFileLine(std::string_view line);

extern std::unique_ptr<TStatySP> StatySP;                    // null: not loaded
extern std::unique_ptr<std::vector<std::string>> StatySOSU;  // null: not loaded

void LoadCountriesOfOrigin();
void FreeCountriesOfOrigin();
void LoadEUStates();
void FreeEUStates();

// The two-letter code of a country number: "CZ" below 1, without the list or
// for a number not in it.
std::string CountryOfOriginCode(int number);
// The whole line whose columns 5..6 hold the code; empty when none.
std::string CountryLineByCode(std::string_view code);

// "Země původu": every TStatySP line, keyed by the number (columns 1..3).
class TLookupSP : public TLookupColl {
public:
    TLookupSP();
};
// The EU states except CZ, keyed by the two-letter code (columns 5..6).
class TLookupStat : public TLookupColl {
public:
    TLookupStat();
};
// "Kraj původu": the 16 regions, keyed by columns 1..2.
std::unique_ptr<TLookupColl> NewRegionOfOriginLookup();

}  // namespace kavlen
