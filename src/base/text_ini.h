#pragma once
// The reader of sections of text INI files ("KAVLEN.INI" and the like), with
// the rules of the original program: section names and keys compared in
// capitals, the first matching section and key win, bytes kept as they are
// (backslashes, commas, code page), trailing spaces cut.
//
// A section is read into a buffer of entries "key=value", each followed by a
// zero byte, and one more zero byte after the last.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavlen {

// Without a buffer (count mode) sets size to the bytes the section needs; with
// one of `size` bytes fills it as far as whole entries fit and sets size to
// the bytes used, the final zero included. A file that cannot be opened gives
// size 0 in count mode and an empty list (size unchanged) with a buffer.
void ReadIniSection(std::string_view fileName, std::string_view section, char* buffer,
                    std::int32_t& size);
// Takes the entry at `entry` and moves past it: the key (before the first "=",
// in capitals) and the value (after it), nothing trimmed. At the list's end
// (an empty entry) key and value are empty and `entry` stays.
void NextIniEntry(const char*& entry, std::string& key, int keyCapacity, int valueCapacity,
                  std::string& value);
// The value of the first entry with the key in the section, in capitals and
// cut to the capacity; false (and an empty value) when there is none.
bool ReadIniValue(std::string_view fileName, std::string_view section, std::string_view key,
                  int capacity, std::string& value);

}  // namespace kavlen
