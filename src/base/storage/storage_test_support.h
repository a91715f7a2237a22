#pragma once
// Test fixture of the storage engines: drive C lies in a fresh temporary
// folder and the run's work folder is "C:\WORK7" on it. Also the small
// record and indexed file that the tests of the files and of the lists over
// them share.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "base/storage/indexed_file.h"
#include "base/work_folder.h"
#include "platform/host_path.h"
#include "testing/temp_dir.h"

namespace kavlen {
namespace testing {

// A record of 16 bytes: the key (length byte and 8 characters), a flag byte
// with the live mark (bit 0) and the edit mark (bit 1), and 6 bytes of data.
#pragma pack(push, 1)
struct Rec {
    std::uint8_t keyLength = 0;
    char key[8] = {};
    std::uint8_t flags = 0;
    char data[6] = {};
};
#pragma pack(pop)
static_assert(sizeof(Rec) == 16);
inline constexpr std::int32_t kRecLen = sizeof(Rec);

inline Rec MakeRec(const std::string& key, char fill = 'd', std::uint8_t flags = 1) {
    Rec r;
    SetRecordKey(&r, kRecLen, key);
    r.flags = flags;
    std::memset(r.data, fill, sizeof r.data);
    return r;
}

// An indexed file of Rec that keeps its marks in the flag byte, the way the
// agendas' files do.
class MarkedFile : public TIndexedFile {
public:
    void SetLocked(void* record, bool locked) override { SetBit(record, 2, locked); }
    bool IsLocked(const void* record) override { return (static_cast<const Rec*>(record)->flags & 2) != 0; }
    bool IsActive(const void* record) override { return (static_cast<const Rec*>(record)->flags & 1) != 0; }
    void SetActive(void* record, bool active) override { SetBit(record, 1, active); }
    void InitRecord(void* record) override { *static_cast<Rec*>(record) = MakeRec("", ' '); }

private:
    static void SetBit(void* record, std::uint8_t bit, bool on) {
        auto& flags = static_cast<Rec*>(record)->flags;
        flags = static_cast<std::uint8_t>(on ? flags | bit : flags & ~bit);
    }
};

}  // namespace testing

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("KAVLEN_DRIVES")) oldDrives_ = old;
        std::filesystem::create_directories(DriveC());
        ::setenv("KAVLEN_DRIVES", ("C=" + DriveC()).c_str(), 1);
        ReloadDriveMap();
        oldWorkFolder_ = WorkFolder;
        WorkFolder = "C:\\WORK7";
    }
    void TearDown() override {
        WorkFolder = oldWorkFolder_;
        if (oldDrives_) {
            ::setenv("KAVLEN_DRIVES", oldDrives_->c_str(), 1);
        } else {
            ::unsetenv("KAVLEN_DRIVES");
        }
        ReloadDriveMap();
    }

    std::string DriveC() const { return temp_.Path() + "/c"; }
    std::string HostWorkFolder() const { return HostPath(WorkFolder); }

private:
    testing::TempDir temp_;
    std::optional<std::string> oldDrives_;
    std::string oldWorkFolder_;
};

}  // namespace kavlen
