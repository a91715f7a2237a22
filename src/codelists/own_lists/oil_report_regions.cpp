/*
 * Answers whether a region or district code exists and what it is called, by searching one section
 * of TARMEK.INI. The four public functions differ only in section and in what they return; all end
 * in FindEntry, and nothing is kept here between calls.
 */
#include "codelists/own_lists/oil_report_regions.h"

#include <algorithm>

#include "base/files/program_values.h"
#include "base/files/text_ini.h"

namespace kavlen {

namespace {

// Changes ASCII letters only; accented bytes stay as they are.
std::string Upper(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return std::string(text);
}

// The entry of the code; blanks around the key and the value do not count
// ("01 = Name", as other programs write the file, is "01=Name").
bool FindEntry(std::string_view section, std::string_view code, std::string& value) {
    // Without this, a line with nothing before its "=" would match an empty code.
    if (code.empty()) return false;
    const std::string key = Upper(code);
    for (const auto& [k, v] : ReadIniEntries(TarmekIniFileName(), section)) {
        if (Trimmed(k) != key) continue;
        value = Trimmed(v);
        // The first matching entry wins over later duplicates.
        return true;
    }
    return false;
}

bool HasKey(std::string_view section, std::string_view code) {
    std::string value;
    return FindEntry(section, code, value);
}

std::string NameOf(std::string_view section, std::string_view code) {
    std::string value;
    // The result can be ignored, because a miss leaves the value empty.
    FindEntry(section, code, value);
    return value.substr(0, std::min<std::size_t>(30, value.size()));
}

}  // namespace

std::string TarmekIniFileName() {
    return DataDirectory + "\\TARMEK.INI";
}

bool IsRegionCode(std::string_view code) {
    return HasKey("Kraj", code);
}
bool IsDistrictCode(std::string_view code) {
    return HasKey("Okres", code);
}
std::string RegionName(std::string_view code) {
    return NameOf("Kraj", code);
}
std::string DistrictName(std::string_view code) {
    return NameOf("Okres", code);
}

}  // namespace kavlen
