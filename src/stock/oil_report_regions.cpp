/*
 * Looks up region and district codes in two sections of one INI file in the data directory. Codes
 * are upper-cased before the search, and the file is consulted on each call, with nothing cached
 * here.
 */
#include "stock/oil_report_regions.h"

#include "base/program_values.h"
#include "base/text_ini.h"

namespace kavlen {

namespace {

std::string Upper(std::string_view text) {
    std::string s(text);
    // Only a to z are raised; bytes of accented letters stay as they are.
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool HasKey(std::string_view section, std::string_view code) {
    if (code.empty()) return false;
    std::string value;
    return ReadIniValue(TarmekIniFileName(), section, Upper(code), 30, value);
}

std::string NameOf(std::string_view section, std::string_view code) {
    const std::string key = Upper(code);
    // The first entry with the key wins; an unknown code gives an empty name.
    for (const auto& [k, v] : ReadIniEntries(TarmekIniFileName(), section)) {
        if (k != key) continue;
        return v.substr(0, 30);
    }
    return {};
}

}  // namespace

std::string TarmekIniFileName() { return DataDirectory + "\\TARMEK.INI"; }

bool IsRegionCode(std::string_view code) { return HasKey("Kraj", code); }
bool IsDistrictCode(std::string_view code) { return HasKey("Okres", code); }
std::string RegionName(std::string_view code) { return NameOf("Kraj", code); }
std::string DistrictName(std::string_view code) { return NameOf("Okres", code); }

}  // namespace kavlen
