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

// Reads a code-list file whole; a missing file gives no bytes, any other
// input/output error is reported and gives what was read.
std::string ReadCodeListFile(std::string_view programPath);
// Replaces a code-list file's contents; false after an error (reported).
bool SaveCodeListFile(std::string_view programPath, std::string_view bytes);

}  // namespace kavlen
