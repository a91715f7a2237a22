#pragma once
// The texts of KAVLEN.PAR (the firm's heading lines and its short name) in
// whatever form the file was written: by the firm's older programs in KOI8-CS
// or in the stored files' Kamenický, or by a text editor in UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

enum class ParTextPage { Koi8Cs, Kamenicky, Utf8 };

// The form of the given text lines: UTF-8 when they are valid UTF-8 and hold
// at least one byte above 7F hexadecimal; Kamenický when every such byte is a
// Czech letter (or "§") there and one at least is none in KOI8-CS; KOI8-CS
// otherwise, as the file has always been written.
ParTextPage DetectParTextPage(const std::vector<std::string_view>& texts);

// A text line of that form in the screen code page.
std::string ParTextToScreen(std::string_view text, ParTextPage page);

}  // namespace kavlen
