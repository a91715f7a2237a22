/*
 * Reads and changes INI files. Reading turns one section into a list of zero-terminated entries
 * closed by an extra zero, which NextIniEntry then walks. While an IniReadScope lives on the
 * thread, file texts are kept in gIniReads, so repeated reads do not go to disk again. Writing and
 * deleting share ChangeIniKey, which loads the file from disk, edits its lines, replaces the whole
 * file and then drops the kept texts.
 */
#include "base/files/text_ini.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/text/text_routines.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace kavlen {

namespace {

// The INI files read while an IniReadScope of the thread lives: the text of
// each by the name it was read under, or null for one that could not be opened.
struct IniReads {
    // Number of scopes alive on this thread; texts are kept while it is above 0.
    int scopes = 0;
    // Keyed by the name as given, so two spellings of one path are kept separately. The
    // transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, std::shared_ptr<const std::string>, std::less<>> files;
};
// One per thread, so it needs no mutex; a write clears the copies of the writing thread.
thread_local IniReads gIniReads;

// The whole file from disk; null when it cannot be opened. A name that the
// path layer does not find in any case is not opened at all.
std::shared_ptr<const std::string> ReadIniFile(std::string_view fileName) {
    const std::optional<std::string> host = FoundHostPath(fileName);
    if (!host) return nullptr;
    const int fd = open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto text = std::make_shared<std::string>();
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        // A signal can interrupt the read before any data arrives; that is no end of file, so it
        // is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        text->append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    return text;
}

std::shared_ptr<const std::string> IniFileText(std::string_view fileName) {
    if (gIniReads.scopes == 0) return ReadIniFile(fileName);
    auto kept = gIniReads.files.find(fileName);
    // A null result is kept as well, so a missing file is looked for once per scope.
    if (kept == gIniReads.files.end())
        kept = gIniReads.files.emplace(std::string(fileName), ReadIniFile(fileName)).first;
    // Shared ownership keeps the text alive for the caller even if a write or the end of the scope
    // empties the map.
    return kept->second;
}

// Puts the entries of the first section named `section` into `buffer` as
// ReadIniSection describes, as far as whole entries fit in `capacity` bytes
// (without a buffer: all of them, counted only). The bytes the entries take.
std::int64_t SectionEntries(std::string_view text, std::string_view section, char* buffer,
                            std::int64_t capacity) {
    // The whole line must equal this header apart from case and trailing spaces.
    const std::string header = "[" + UpperStr(section) + "]";
    std::int64_t used = 0;
    bool reading = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t newline = text.find('\n', at);
        std::string_view line = text.substr(
            at, newline == std::string_view::npos ? std::string_view::npos : newline - at);
        at = newline == std::string_view::npos ? text.size() : newline + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > static_cast<std::size_t>(kMaxTextLength))
            line = line.substr(0, kMaxTextLength);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (line.empty()) continue;
        if (line[0] == '[') {
            // The next header ends the section, so a later section of the same name is not read.
            if (reading) break;
            if (UpperStr(line) == header) reading = true;
            continue;
        }
        // A line without "=" is no entry and is skipped, even inside the section.
        if (!reading || line.find('=') == std::string_view::npos) continue;
        const auto length = static_cast<std::int64_t>(line.size());
        if (buffer) {
            // An entry needs its length, its own zero and the final zero: "A=1" at the start needs
            // 3 + 2 = 5 bytes. The first that does not fit ends the copy, so no entry is ever cut.
            if (capacity < used + length + 2) break;
            std::memcpy(buffer + used, line.data(), line.size());
            buffer[used + length] = 0;
        }
        used += length + 1;
    }
    return used;
}

// Every entry of the section, each followed by a zero byte, and one more zero
// byte after the last; null when the file cannot be opened.
std::unique_ptr<std::string> SectionBuffer(std::string_view fileName, std::string_view section) {
    const std::shared_ptr<const std::string> text = IniFileText(fileName);
    if (!text) return nullptr;
    // The first pass just counts. "A=1" and "B=22" take 4 + 5 = 9 bytes, and the final zero makes
    // 10, which the second pass fills exactly.
    const std::int64_t size = SectionEntries(*text, section, nullptr, 0) + 1;
    // Filled with zeros, so the closing zero is already in place. Both passes use the same text,
    // so a change on disk between them cannot upset the size.
    auto buffer = std::make_unique<std::string>(static_cast<std::size_t>(size), '\0');
    SectionEntries(*text, section, buffer->data(), size);
    return buffer;
}

}  // namespace

IniReadScope::IniReadScope() {
    ++gIniReads.scopes;
}

IniReadScope::~IniReadScope() {
    // Scopes may be nested; the texts go when the outermost one ends.
    if (--gIniReads.scopes == 0) gIniReads.files.clear();
}

// With a null buffer it reports the size needed; otherwise size gives the buffer's capacity on
// entry and the bytes used, final zero included, on return.
void ReadIniSection(std::string_view fileName, std::string_view section, char* buffer,
                    std::int32_t& size) {
    std::int64_t capacity = 0;
    if (!buffer) {
        size = 0;
    } else {
        capacity = size;
        // Leaves an empty list in the buffer if the file cannot be opened.
        if (capacity > 0) buffer[0] = 0;
    }
    const std::shared_ptr<const std::string> text = IniFileText(fileName);
    // Without a buffer size is 0 here, while a file that opens but lacks the section gives 1. With
    // a buffer, size keeps the capacity passed in.
    if (!text) return;
    const std::int64_t used = SectionEntries(*text, section, buffer, capacity);
    // The test matters when the capacity is 0 and there is no room even for the final zero.
    if (buffer && used < capacity) buffer[used] = 0;
    size = static_cast<std::int32_t>(used + 1);
}

void NextIniEntry(const char*& entry, std::string& key, int keyCapacity, int valueCapacity,
                  std::string& value) {
    key.clear();
    value.clear();
    // At the end of the list the pointer stays put and both results are empty, so a caller's loop
    // must test for the zero byte itself.
    if (!entry || *entry == 0) return;
    std::size_t length = std::strlen(entry);
    std::string text(entry, std::min<std::size_t>(length, kMaxTextLength));
    // Steps over the full entry, before any cut, so the next call starts at a true entry.
    entry += length + 1;
    // Limits the whole entry, not just the key: with 5, "AB=1234" becomes "AB=12" and the value
    // "12".
    if (keyCapacity >= 0 && text.size() > static_cast<std::size_t>(keyCapacity))
        text.resize(keyCapacity);
    std::size_t equals = text.find('=');
    // Also reached when the cut above took the "=" away; what is left becomes the key.
    if (equals == std::string::npos) {
        key = UpperStr(text);
        return;
    }
    value =
        text.substr(equals + 1, valueCapacity < 0 ? 0 : static_cast<std::size_t>(valueCapacity));
    key = UpperStr(text.substr(0, equals));
}

std::vector<std::pair<std::string, std::string>> ReadIniEntries(std::string_view fileName,
                                                                std::string_view section) {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::unique_ptr<std::string> buffer = SectionBuffer(fileName, section);
    // A file that cannot be opened gives the same empty list as a section without entries.
    if (!buffer) return entries;
    const char* entry = buffer->data();
    std::string key, value;
    // Every entry holds at least its "=", so an empty one can mean nothing but the end of the
    // list.
    while (*entry != 0) {
        NextIniEntry(entry, key, kMaxTextLength, kMaxTextLength, value);
        entries.emplace_back(key, value);
    }
    return entries;
}

bool ReadIniValue(std::string_view fileName, std::string_view section, std::string_view key,
                  int capacity, std::string& value) {
    value.clear();
    const std::unique_ptr<std::string> buffer = SectionBuffer(fileName, section);
    if (!buffer) return false;
    const std::string wanted = UpperStr(key);
    const char* entry = buffer->data();
    std::string entryKey, entryValue;
    while (*entry != 0) {
        NextIniEntry(entry, entryKey, kMaxTextLength, kMaxTextLength, entryValue);
        // The first matching key wins. NextIniEntry gives keys in capitals, so wanted must be in
        // capitals too.
        if (entryKey == wanted) {
            // The value is returned in capitals, unlike the one from ReadIniEntries.
            value = UpperStr(entryValue)
                        .substr(0, capacity < 0 ? 0 : static_cast<std::size_t>(capacity));
            return true;
        }
    }
    return false;
}

}  // namespace kavlen

namespace kavlen {

namespace {

// Keeping each line with its own end lets untouched lines be written back exactly as they were.
struct IniLine {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
};

std::string TrimBlanks(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

// The line as the reader sees it: no carriage return, trailing blanks cut.
std::string ReaderView(const std::string& text) {
    // Cuts spaces but not tabs, as SectionEntries does, so both find the same section headers.
    std::string line = text;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

bool IsSectionLine(const std::string& text) {
    return !text.empty() && text[0] == '[';
}

// Replaces, adds (value given) or removes (no value) the key's line.
bool ChangeIniKey(std::string_view fileName, std::string_view section, std::string_view key,
                  const std::string_view* value) {
    const std::string host = HostPath(fileName);
    std::string content;
    {
        std::ifstream in(host, std::ios::binary);
        // A file that does not open counts as empty, so a write then starts from no lines at all.
        if (in) {
            content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    std::vector<IniLine> lines;
    for (std::size_t at = 0; at < content.size();) {
        std::size_t nl = content.find('\n', at);
        IniLine line;
        if (nl == std::string::npos) {
            line.text = content.substr(at);
            at = content.size();
        } else {
            line.text = content.substr(at, nl - at);
            line.end = "\n";
            at = nl + 1;
        }
        // Moves the carriage return from the text into the line end, where the comparisons below
        // do not see it.
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.end = "\r" + line.end;
        }
        lines.push_back(std::move(line));
    }
    // Added lines take the first line end found in the file; this one serves when there is none.
    std::string newline = "\r\n";
    for (const IniLine& line : lines)
        if (!line.end.empty()) {
            newline = line.end;
            break;
        }

    const std::string header = "[" + UpperStr(section) + "]";
    const std::string wanted = UpperStr(TrimBlanks(key));
    // The line count stands for "not found" here and for keyAt below.
    std::size_t sectionAt = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (UpperStr(ReaderView(lines[i].text)) == header) {
            sectionAt = i;
            break;
        }
    const std::string entry = value ? std::string(key) + "=" + std::string(*value) : std::string();

    if (sectionAt == lines.size()) {
        // Deleting from a missing section succeeds without rewriting the file.
        if (!value) return true;
        // Without a line end, the new header would be joined to the last line.
        if (!lines.empty() && lines.back().end.empty()) lines.back().end = newline;
        lines.push_back({"[" + std::string(section) + "]", newline});
        lines.push_back({entry, newline});
    } else {
        std::size_t keyAt = lines.size();
        // Will be the last line of the section that is not blank, or the header itself, so a new
        // entry goes before the blank lines that part it from the next section.
        std::size_t lastEntry = sectionAt;
        for (std::size_t i = sectionAt + 1;
             i < lines.size() && !IsSectionLine(ReaderView(lines[i].text)); ++i) {
            const std::string& text = lines[i].text;
            if (!TrimBlanks(text).empty()) lastEntry = i;
            std::size_t equals = text.find('=');
            // Blanks around the key and its case do not count, so "Key =1" matches "KEY".
            if (equals != std::string::npos &&
                UpperStr(TrimBlanks(text.substr(0, equals))) == wanted) {
                keyAt = i;
                break;
            }
        }
        // A replaced line keeps its line end and its place, but takes the key as the caller spells
        // it.
        if (keyAt != lines.size()) {
            if (value)
                lines[keyAt].text = entry;
            else
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(keyAt));
        } else {
            if (!value) return true;
            if (lines[lastEntry].end.empty()) lines[lastEntry].end = newline;
            // With "[A]", "X=1", a blank line and "[B]", lastEntry is 1 and the entry goes in at
            // index 2.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastEntry + 1),
                         {entry, newline});
        }
    }

    std::string out;
    for (const IniLine& line : lines) out += line.text + line.end;
    const bool written = ReplaceFileContents(host, out) == 0;
    // Drops every kept text, since the same file may be held under another spelling of its name.
    // It happens even when the replacement failed.
    gIniReads.files.clear();  // what a read scope kept of any INI file is read again
    return written;
}

}  // namespace

bool WriteIniString(std::string_view fileName, std::string_view section, std::string_view key,
                    std::string_view value) {
    // The address is never null, so an empty value writes "key=" and does not delete the line.
    return ChangeIniKey(fileName, section, key, &value);
}

bool DeleteIniKey(std::string_view fileName, std::string_view section, std::string_view key) {
    return ChangeIniKey(fileName, section, key, nullptr);
}

}  // namespace kavlen
