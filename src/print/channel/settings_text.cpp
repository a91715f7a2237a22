/*
 * Turns a settings file into trimmed lines, replaces a whole settings file through a ".new" file
 * beside it, and gives the sorted collection its key and order. In the write, the first step that
 * fails skips the rest, so the old file stays until the rename.
 */
#include "print/channel/settings_text.h"

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "base/files/file_helpers.h"
#include "base/messages/message_box.h"
#include "base/text/text_routines.h"
#include "platform/file_handle.h"
#include "platform/host_path.h"
#include "platform/windows_error.h"

namespace kavlen {

bool ReadSettingsLines(std::string_view fileName, std::vector<std::string>& lines) {
    lines.clear();
    std::ifstream file(HostPath(fileName), std::ios::binary);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        // The stream is binary and getline stops at LF, so "A=1\r\n" arrives with its CR; dropping
        // it first keeps it out of the length cut below.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > static_cast<std::size_t>(kMaxTextLength)) line.resize(kMaxTextLength);
        lines.push_back(line);
    }
    return true;
}

std::int32_t WriteSettingsText(std::string_view fileName, std::string_view text) {
    ForceFileDir(fileName);
    const std::string host = HostPath(fileName);
    const std::string temporary = host + ".new";
    FileHandle file;
    std::int32_t result = file.OpenHost(temporary, kOpenReadWrite | kShareDenyNone, true);
    // A ".new" file left from before may be longer than the text; its tail would otherwise
    // survive.
    if (result == 0) result = file.Truncate(0);
    if (result == 0) result = file.Write(0, text.data(), text.size());
    if (result == 0) result = file.Close();
    if (result == 0 && std::rename(temporary.c_str(), host.c_str()) != 0)
        result = WindowsErrorForPath(errno, host.c_str());
    if (result != 0) {
        std::remove(temporary.c_str());
        ShowIOError(fileName, result);
    }
    return result;
}

int TNamedCollection::Compare(Key key1, Key key2) {
    return static_cast<const std::string*>(key1)->compare(*static_cast<const std::string*>(key2));
}

TSortedCollection::Key TNamedCollection::KeyOf(Item item) {
    return &static_cast<TNamedItem*>(item)->name;
}

TNamedItem* TNamedCollection::Find(std::string_view name) {
    // Compare casts keys to std::string pointers, so a string_view cannot be passed.
    std::string key(name);
    std::int32_t index = 0;
    if (!Search(&key, index)) return nullptr;
    return static_cast<TNamedItem*>(At(index));
}

}  // namespace kavlen
