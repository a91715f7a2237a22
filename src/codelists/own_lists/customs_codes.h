#pragma once
// Customs tariff (combined nomenclature) codes, their statistical codes and
// units of measure, read from the text files the customs administration
// issues. The check of a tariff-code field in a dialog is
// windows/codelists/customs_code_field.h.
//
// Files of the program directory (lines CR LF, at most 255 characters; none
// is written by the program):
//   CIS_KN8.TXT   code|supplementary unit|description   (CP1250)
//   CIS_STAT.TXT  code|statistical code|description     (CP1250)
//   CIS_MERJ.TXT  unit code in columns 1..3, a separator, the name from 5
// A missing file gives an empty list and no message; a file that opened but
// could not be read ends the load with the input/output error box.
//
// Each list is program-wide and loaded by the agenda that needs it (the
// Intrastat agendas, the price-list extension); loading again while loaded
// does nothing, except for the units, which are always read afresh.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/lookup_collection.h"

namespace kavlen {

struct TKodSazebniku {
    std::string code;         // at most 8 characters
    std::string second;       // at most 3: the unit (CIS_KN8) or statistical code (CIS_STAT)
    std::string description;  // file code page, never empty
};

// TKodySazebniku: items in the ordinal order of their codes.
class TKodySazebniku {
public:
    // duplicates: keep every line (statistical codes); otherwise a later line
    // with a code already held is dropped.
    explicit TKodySazebniku(bool duplicates) : duplicates_(duplicates) {}
    void Add(TKodSazebniku item);
    // The first item of the code, -1 when none.
    int IndexOf(std::string_view code) const;
    std::vector<TKodSazebniku> Items;

private:
    bool duplicates_;
};

// A tariff line split into its three fields (see the file formats above).
TKodSazebniku SplitTariffLine(std::string_view line);

extern std::unique_ptr<TKodySazebniku> CustomsCodes;            // null: not loaded
extern std::unique_ptr<TKodySazebniku> StatisticalCodes;        // null: not loaded
extern std::unique_ptr<std::vector<std::string>> CustomsUnits;  // whole lines, ordinal order

void LoadCustomsCodes();
void FreeCustomsCodes();
void LoadStatisticalCodes();
void FreeStatisticalCodes();
// (LoadUnitsOfMeasure of the customs texts; the name is taken by the
// accounting system's units.)
void LoadCustomsUnits();
void FreeCustomsUnits();

// The supplementary unit of a tariff code; empty when it is not in the list.
std::string CustomsCodeUnit(const TKodySazebniku* list, std::string_view code);
// The name of a unit: the line at the first position not below it, cut to
// 50 characters, from its 5th character on; empty without a list or unit.
std::string UnitOfMeasureText(std::string_view unit);
// The unit name of a tariff code, cut to 40; empty without the tariff list.
std::string CustomsUnitText(std::string_view code);
// A non-blank text that is not exactly "00000000".
bool IsCustomsCodeFilled(std::string_view code);

// Pick list of the tariff codes ("Kód zboží"); with withEmpty a first line
// of blanks that a blank or all-zero key finds.
class TLookupKody : public TLookupColl {
public:
    explicit TLookupKody(bool withEmpty);
    void Locate(std::string_view text) override;
    bool CheckKey(std::string_view text) override;

private:
    bool withEmpty_;
};
std::unique_ptr<TLookupColl> NewCustomsCodeLookup(bool withEmpty);
// The statistical codes of one tariff code; empty when the list is not loaded.
std::unique_ptr<TLookupColl> NewStatisticalCodeLookup(std::string_view code);

}  // namespace kavlen
