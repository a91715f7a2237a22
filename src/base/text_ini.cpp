#include "base/text_ini.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "base/text_routines.h"
#include "platform/host_path.h"

namespace kavlen {

void ReadIniSection(std::string_view fileName, std::string_view section, char* buffer,
                    std::int32_t& size) {
    std::int64_t capacity = 0;
    if (!buffer) {
        size = 0;
    } else {
        capacity = size;
        if (capacity > 0) buffer[0] = 0;
    }
    const std::string header = "[" + UpperStr(section) + "]";
    std::ifstream file(HostPath(fileName), std::ios::binary);
    if (!file) return;

    std::int64_t used = 0;
    bool reading = false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > static_cast<std::size_t>(kMaxTextLength)) line.resize(kMaxTextLength);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '[') {
            if (reading) break;
            if (UpperStr(line) == header) reading = true;
            continue;
        }
        if (!reading || line.find('=') == std::string::npos) continue;
        auto length = static_cast<std::int64_t>(line.size());
        if (buffer) {
            if (capacity < used + length + 2) break;
            std::memcpy(buffer + used, line.data(), line.size());
            buffer[used + length] = 0;
        }
        used += length + 1;
    }
    if (buffer && used < capacity) buffer[used] = 0;
    size = static_cast<std::int32_t>(used + 1);
}

void NextIniEntry(const char*& entry, std::string& key, int keyCapacity, int valueCapacity,
                  std::string& value) {
    key.clear();
    value.clear();
    if (!entry || *entry == 0) return;
    std::size_t length = std::strlen(entry);
    std::string text(entry, std::min<std::size_t>(length, kMaxTextLength));
    entry += length + 1;
    if (keyCapacity >= 0 && text.size() > static_cast<std::size_t>(keyCapacity)) text.resize(keyCapacity);
    std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        key = UpperStr(text);
        return;
    }
    value = text.substr(equals + 1, valueCapacity < 0 ? 0 : static_cast<std::size_t>(valueCapacity));
    key = UpperStr(text.substr(0, equals));
}

bool ReadIniValue(std::string_view fileName, std::string_view section, std::string_view key,
                  int capacity, std::string& value) {
    value.clear();
    std::int32_t size = 0;
    ReadIniSection(fileName, section, nullptr, size);
    if (size <= 0) return false;
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, 0);
    ReadIniSection(fileName, section, buffer.data(), size);
    const std::string wanted = UpperStr(key);
    const char* entry = buffer.data();
    std::string entryKey, entryValue;
    while (*entry != 0) {
        NextIniEntry(entry, entryKey, kMaxTextLength, kMaxTextLength, entryValue);
        if (entryKey == wanted) {
            value = UpperStr(entryValue).substr(0, capacity < 0 ? 0 : static_cast<std::size_t>(capacity));
            return true;
        }
    }
    return false;
}

}  // namespace kavlen
