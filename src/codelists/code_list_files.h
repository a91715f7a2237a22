#pragma once
// Whole-file reading and writing for the small code-list files.

#include <string>
#include <string_view>

namespace kavlen {

// Reads the whole file (program path) into bytes. 0, 2 when the file is
// missing, or the input/output error.
int ReadWholeFile(std::string_view programPath, std::string& bytes);
// Replaces the file's contents at once (written beside and renamed over).
// 0 or the error.
int WriteWholeFile(std::string_view programPath, std::string_view bytes);

}  // namespace kavlen
