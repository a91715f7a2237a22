#pragma once
// A minimal writer of compiled help files for tests: an ITSF header, one
// ITSP directory with a single PMGL listing chunk, and every object stored
// uncompressed in content section 0. Enough for the CHM library to open the
// file and read each object; no compression, no full-text search, no index.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kavlen::testing {

struct ChmContents {
    // Objects by name ("/uvod.htm", "/obr/a.png").
    std::map<std::string, std::string> objects;
    // "#SYSTEM" code 2.
    std::string defaultTopic;
    // "#IVB" and "#STRINGS": context number and the topic its alias names.
    std::vector<std::pair<std::uint32_t, std::string>> contexts;
};

// The file's bytes.
std::string MakeChm(const ChmContents& contents);

// Writes them to a host path; false when the file cannot be written.
bool WriteChm(const std::string& hostPath, const ChmContents& contents);

}  // namespace kavlen::testing
