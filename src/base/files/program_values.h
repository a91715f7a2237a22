#pragma once
// Program-wide values that start-up sets and the base library reads.

#include <cstdint>
#include <string>
#include <vector>

namespace kavlen {

// The program's directory, ending in "\" (program spelling; see platform/host_path.h).
extern std::string ProgramDirectory;
// The firm's data directory, in which the shared program INI "KAVLEN.INI" lies.
extern std::string DataDirectory;
// The window scale in percent (100 at start), applied to every dialog, list
// window and message box.
extern std::int16_t ScaleBy;
// The number of configured sales price levels (1 unless the configuration says more).
extern std::int32_t SalesPriceLevelCount;
// The program's data folders, set at start-up; a keyed record file of an
// agenda takes one of them as its folder.
extern std::vector<std::string> DataFolders;
// Set to 1 by start-up when the firm's text parameter file switches the
// program to read-only mode; the text-block file is then opened read-only.
extern std::uint8_t ReadOnlyMode;

}  // namespace kavlen
