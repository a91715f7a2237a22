// The customs administration's text lists (tariff codes, statistical codes,
// units, countries) as a firm receives them: read into the program's lists,
// asked for units and countries, and offered as pick lists.

#include <algorithm>
#include <string>

#include "base/files/program_values.h"
#include "codelists/own_lists/countries_of_origin.h"
#include "codelists/own_lists/customs_codes.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavlen;
    static const fuzz::Setup setup;
    ProgramDirectory = "F:\\";
    DataDirectory = "F:";
    for (const char* name : {"CIS_KN8.TXT", "CIS_STAT.TXT", "CIS_MERJ.TXT", "CIS_ZEME.TXT"})
        setup.Write(name, data, size);
    try {
        LoadCustomsCodes();
        LoadStatisticalCodes();
        LoadCustomsUnits();
        LoadCountriesOfOrigin();
        const std::string text(reinterpret_cast<const char*>(data),
                               std::min<std::size_t>(size, 12));
        CustomsUnitText(text);
        UnitOfMeasureText(text);
        for (int n = -1; n < 5; ++n) CountryOfOriginCode(n);
        CountryLineByCode(text.substr(0, 2));
        NewCustomsCodeLookup(true);
        NewStatisticalCodeLookup(text.substr(0, 8));
        FreeCountriesOfOrigin();
        FreeCustomsUnits();
        FreeStatisticalCodes();
        FreeCustomsCodes();
    } catch (const fuzz::ProgramEnd&) {
    }
    return 0;
}
