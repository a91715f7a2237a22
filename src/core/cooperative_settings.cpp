/*
 * Reads two sections of the program INI file into shared settings. ReadCooperativeSettings resets
 * its fields of BusinessConfig before it applies the entries; ReadGrowerSettings fills a fresh
 * block and puts it in place at the end. Either way a repeated read forgets entries that have
 * since gone.
 */
#include "core/cooperative_settings.h"

#include <algorithm>

#include "base/files/text_ini.h"
#include "base/text/code_page.h"
#include "base/text/text_routines.h"
#include "core/program/business_predicates.h"
#include "core/program_ini.h"

namespace kavlen {

GrowerSettings GrowerConfig;

namespace {

std::string Cut(const std::string& value, std::size_t n) {
    return value.substr(0, std::min(n, value.size()));
}

std::string Upper(const std::string& value) {
    std::string s = StripChar('B', ' ', value);
    UpperCaseCz(s, FileCodePage);
    return s;
}

}  // namespace

void ReadCooperativeSettings() {
    BusinessSettings& b = BusinessConfig;
    b.cooperativeMode = false;
    b.cooperativeVatCashTypes.clear();
    b.cooperativeTransferTypes.clear();
    b.cooperativeWarehouse = 0;
    b.cooperativeLastStartDocument = 0;
    const auto entries = ReadIniEntries(ProgramIniFileName(), "DRUZSTVO");
    for (const auto& [key, raw] : entries) {
        const std::string value = Upper(raw);
        if (key == "DPHOTOVE")
            b.cooperativeVatCashTypes = Cut(value, 40);
        else if (key == "DPPREVOD")
            b.cooperativeTransferTypes = Cut(value, 40);
        else if (key == "SKLAD")
            b.cooperativeWarehouse = TextToLong(value);
        else if (key == "POSLEDNISTARTCD")
            b.cooperativeLastStartDocument = TextToLong(value);
    }
    // One entry of any name switches the mode on, even if no key above knows it.
    b.cooperativeMode = !entries.empty();
}

void ReadGrowerSettings() {
    GrowerSettings g;
    for (const auto& [key, raw] : ReadIniEntries(ProgramIniFileName(), "PESTITEL")) {
        // ADR1 to ADR4 map to address[0] to address[3], so "ADR3" fills address[2]; "ADR5" and
        // "ADR12" fail the test and are dropped. ICO, DIC and the address lines keep their case.
        if (key == "ICO")
            g.ico = Cut(raw, 10);
        else if (key == "DIC")
            g.dic = Cut(raw, 16);
        else if (key.size() == 4 && key.starts_with("ADR") && key[3] >= '1' && key[3] <= '4')
            g.address[key[3] - '1'] = Cut(raw, 30);
        else if (key == "DP")
            g.movementType = static_cast<std::uint8_t>(TextToInt(Upper(raw)));
        else if (key == "POCETDODLI")
            g.deliveryNotes = TextToLong(Upper(raw));
    }
    GrowerConfig = g;
}

}  // namespace kavlen
