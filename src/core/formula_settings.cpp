/*
 * Builds the values in a local block, from the forced preset first and then from the INI entries,
 * and replaces FormulaSettings in one step at the end. FormulaActive and IsFormulaMaterialGroup
 * answer from that shared block, so they give the start values until ReadFormulaSettings has run.
 */
#include "core/formula_settings.h"

#include <utility>
#include <vector>

#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/text/text_routines.h"
#include "core/program/site_rules.h"
#include "core/program/working_period.h"

namespace kavlen {

FormulaValues FormulaSettings;

void ReadFormulaSettings() {
    FormulaValues f;
    // Set before the entries are applied, so that MS and MATERS can replace the forced 65.
    if (FormulaLinkForced()) {
        f.active = true;
        f.materialGroup = 65;
        f.materialGroups = "65";
    }
    const std::string file = DataDirectory + "\\KAVLEN.INI";
    std::vector<std::pair<std::string, std::string>> entries;
    if (!file.empty() && UpperStr(file.substr(0, 1)) != "C")
        entries = ReadIniEntries("C" + file.substr(1), "Formula");
    // The company's own file counts only when the drive-C copy gave no entry; the two are not
    // merged.
    if (entries.empty()) entries = ReadIniEntries(file, "Formula");
    for (auto& [key, rawValue] : entries) {
        const std::string value = UpperStr(rawValue);
        f.active = true;
        // Picks the field of a plain number key; nullptr sends the key on to the tests below.
        std::int32_t* number = key == "KOD"     ? &f.kod
                               : key == "CLASS" ? &f.classNumber
                               : key == "MNOZ"  ? &f.mnoz
                               : key == "REGAL" ? &f.regal
                               : key == "CIF"   ? &f.cif
                               : key == "SLEVA" ? &f.sleva
                               : key == "DATUM" ? &f.datum
                               : key == "ZAKAZ" ? &f.zakaz
                               : key == "PRZPR" ? &f.przpr
                               : key == "MS"    ? &f.materialGroup
                                                : nullptr;
        if (number != nullptr)
            *number = TextToInt(value);
        else if (key == "SKLAD")
            f.warehouse = TextToLong(value);
        else if (key == "MATERS")
            f.materialGroups = value.substr(0, 10);
        else if (key == "ZPPLATBY")
            f.paymentForms = value == "ANO";
        else if (key == "PARTNERI")
            f.partners = true;
    }
    FormulaSettings = f;
}

bool FormulaActive() {
    return FormulaSettings.active;
}

bool IsFormulaMaterialGroup(std::string_view group) {
    // The empty text is ruled out first because find would report it at position 0.
    return !group.empty() && FormulaSettings.materialGroups.find(group) != std::string::npos;
}

}  // namespace kavlen
