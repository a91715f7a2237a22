#pragma once
// The [Formula] section of KAVLEN.INI: a set of site features switched on
// and the values handed to them, read once at start-up.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

struct FormulaValues {
    bool active = false;
    std::int32_t materialGroup = 0;  // MS
    std::string materialGroups;      // MATERS, at most 10 characters
    std::int32_t warehouse = 0;      // SKLAD
    bool paymentForms = false;       // ZPPLATBY=ANO
    bool partners = false;           // PARTNERI, whatever its value
    std::int32_t kod = 0, classNumber = 0, mnoz = 0, regal = 0, cif = 0, sleva = 0, datum = 0,
                 zakaz = 0, przpr = 0;
};
extern FormulaValues FormulaSettings;

// Site "321" switches the features on with group 65. The section is read
// from the company data directory's KAVLEN.INI, first from the same path on
// drive C when the data directory lies on another drive. Every entry, known
// or not, switches the features on.
void ReadFormulaSettings();
bool FormulaActive();
bool IsFormulaMaterialGroup(std::string_view group);

}  // namespace kavlen
