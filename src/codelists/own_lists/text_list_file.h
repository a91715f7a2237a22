#pragma once
// The lines of a code-list text file (CR LF or LF, each cut to 255
// characters, bytes as they are). A missing file gives no lines and no
// message; a read that fails after the open shows the input/output error
// and gives the lines read so far.

#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

std::vector<std::string> ReadTextListFile(std::string_view programPath);

}  // namespace kavlen
