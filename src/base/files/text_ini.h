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
#include <utility>
#include <vector>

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

// Every entry of the section in file order: the key in capitals, the value
// as written. Empty when the file or the section is absent.
std::vector<std::pair<std::string, std::string>> ReadIniEntries(std::string_view fileName,
                                                                std::string_view section);

// While a scope lives in a thread, each INI file that the thread reads is read
// from disk once: its text, or that it is missing, is kept and used again
// until the outermost scope ends. WriteIniString and DeleteIniKey drop all that
// was kept, so that the scope reads what the program wrote. For one step that
// reads many settings at once, such as the start-up; never for the program's
// life, in which other stations and programs change the files.
class IniReadScope {
public:
    IniReadScope();
    ~IniReadScope();
    IniReadScope(const IniReadScope&) = delete;
    IniReadScope& operator=(const IniReadScope&) = delete;
};

// --- writing, as WritePrivateProfileString does it
//
// The first section whose name matches (compared in capitals, as the reader
// finds it) and in it the first key that matches (compared in capitals,
// blanks around the key ignored) are changed; every other line of the file,
// comments, blank lines, order and line ends included, stays byte for byte.
// A new key goes behind the section's last entry, a new section at the end of
// the file, a missing file is created (its folder must exist). The file is
// written beside itself and then put in its place, so that a reader sees the
// old file or the new one, never a part. False when it cannot be written.

// Sets the key to the value.
bool WriteIniString(std::string_view fileName, std::string_view section, std::string_view key,
                    std::string_view value);
// Removes the key's line; true also when there was none.
bool DeleteIniKey(std::string_view fileName, std::string_view section, std::string_view key);

}  // namespace kavlen
