#pragma once
// File names of the accounting-system tables: the definition ".RDF", the data
// file ".RDA", the index file ".X__" and the names ".X" + two digits that open
// a data file with one of its indexes. Names are program paths (backslashes or
// slashes); the extension is what follows the last "." of the file name.

#include <string>
#include <string_view>

namespace kavlen {

// The extension with its dot ("" when the file name has none).
std::string_view RdaExtensionOf(std::string_view name);
// The name without its extension.
std::string_view RdaWithoutExtension(std::string_view name);
// The name with `extension` added when it has none.
std::string RdaWithDefaultExtension(std::string_view name, std::string_view extension);
// The file name without folder and extension.
std::string_view RdaBaseName(std::string_view name);
// The index number of an extension ".X" + two digits (any case), or -1.
int RdaIndexNumberOf(std::string_view name);
// The index extension of number n: ".X" and n as two digits.
std::string RdaIndexExtension(int n);

}  // namespace kavlen
