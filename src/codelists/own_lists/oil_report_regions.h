#pragma once
// Regions and districts of the oil and packaging report (the TARMEK mode):
// the text INI file TARMEK.INI in the data directory, sections "Kraj"
// (regions) and "Okres" (districts), key = the code, value = the name. A
// line's 15-character place code names its region by its first two
// characters and its district by its first five. Keys are compared without
// regard to case. A missing file makes every code wrong and every name empty.

#include <string>
#include <string_view>

namespace kavlen {

// The data directory's TARMEK.INI.
std::string TarmekIniFileName();

bool IsRegionCode(std::string_view code);
bool IsDistrictCode(std::string_view code);
// The name (file bytes as written), cut to 30 characters; empty when absent.
std::string RegionName(std::string_view code);
std::string DistrictName(std::string_view code);

}  // namespace kavlen
