#pragma once
// Shared pieces of the accounting-table tests: the fixtures copied into a
// fresh folder, a hook that collects the engine's messages, and the record
// arithmetic worked out here, apart from the engine.

#include <cstdint>
#include <string>
#include <vector>

#include "base/storage/rda_file.h"
#include "testing/temp_dir.h"

namespace kavlen::rda_test {

inline std::string Fixture(const std::string& name) {
    return testing::ReadFileBytes(std::string(KAVLEN_TEST_DATA_DIR) + "/" + name);
}

// A folder holding copies of the named fixtures.
struct TableDir {
    explicit TableDir(std::initializer_list<const char*> names) {
        for (const char* n : names) testing::WriteFileBytes(dir.File(n), Fixture(n));
    }
    std::string File(const std::string& name) const { return dir.File(name); }
    testing::TempDir dir;
};

// Collects every message of the engine while it lives.
struct MessageLog {
    MessageLog() : saved(RdaFileCalls.error) {
        RdaFileCalls.error = [this](const std::string& m) { messages.push_back(m); };
    }
    ~MessageLog() { RdaFileCalls.error = saved; }
    RdaErrorProc saved;
    std::vector<std::string> messages;
};

inline std::uint16_t Word(const std::string& bytes, std::size_t byteOffset) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[byteOffset]) |
                                      (static_cast<std::uint8_t>(bytes[byteOffset + 1]) << 8));
}

// 12345 plus every word of the record but the last, modulo 65536.
inline std::uint16_t ChecksumWord(const std::string& bytes, std::size_t offset,
                                  std::size_t length) {
    std::uint32_t sum = 12345;
    for (std::size_t i = 0; i + 2 < length; i += 2) sum += Word(bytes, offset + i);
    return static_cast<std::uint16_t>(sum);
}

inline std::string GetText(TRdaFile& t, const char* id) {
    std::string s;
    t.GetText(id, s);
    return s;
}

}  // namespace kavlen::rda_test
