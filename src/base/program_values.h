#pragma once
// Program-wide values that start-up sets and the base library reads.

#include <string>

namespace kavlen {

// The program's directory, ending in "\" (program spelling; see platform/host_path.h).
extern std::string ProgramDirectory;
// The firm's data directory, in which the shared program INI "KAVLEN.INI" lies.
extern std::string DataDirectory;

}  // namespace kavlen
