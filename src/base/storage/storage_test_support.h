#pragma once
// Test fixture of the storage engines: drive C lies in a fresh temporary
// folder and the run's work folder is "C:\WORK7" on it. Also the small
// record, indexed file and edit dialog that the tests of the files and of the
// lists over them share.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/files/work_folder.h"
#include "base/storage/access_collection_file.h"
#include "base/storage/indexed_file.h"
#include "base/storage/record_field.h"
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
    void SetLocked(void* record, bool locked) override { Flags::Put(record, 2, locked); }
    bool IsLocked(const void* record) override { return Flags::Has(record, 2); }
    bool IsActive(const void* record) override { return Flags::Has(record, 1); }
    void SetActive(void* record, bool active) override { Flags::Put(record, 1, active); }
    void InitRecord(void* record) override { *static_cast<Rec*>(record) = MakeRec("", ' '); }

private:
    using Flags = RecordField<&Rec::flags>;
};

// An edit dialog whose run is a test routine: it may change the record and
// answers OK or Cancel.
class ScriptedDialog : public TAccessDialog {
public:
    explicit ScriptedDialog(std::function<bool(Rec&)> run, int* runs = nullptr)
        : run_(std::move(run)), runs_(runs) {}
    void SetNewRecord(bool isNew) override { newRecord = isNew; }
    void SetData(const void* record, std::size_t size) override {
        ASSERT_EQ(size, sizeof(Rec));
        std::memcpy(&rec_, record, sizeof rec_);
    }
    void GetData(void* record, std::size_t size) override {
        ASSERT_EQ(size, sizeof(Rec));
        std::memcpy(record, &rec_, sizeof rec_);
    }
    void Scale(int /*percent*/) override {}
    bool RunModal() override {
        if (runs_) ++*runs_;
        return run_(rec_);
    }
    bool newRecord = false;

private:
    std::function<bool(Rec&)> run_;
    int* runs_;
    Rec rec_;
};

// The factory of such a dialog; `runs` counts its runs.
inline DialogFactoryProc RecordDialog(std::function<bool(Rec&)> run, int* runs = nullptr) {
    return [run, runs](TAccessCollection&) { return std::make_unique<ScriptedDialog>(run, runs); };
}

// The lines (keys) of a list over an indexed file.
inline std::vector<std::string> KeysOf(TAccessCollectionF& list) {
    std::vector<std::string> keys;
    for (std::int32_t i = 0; i < list.Count(); ++i) keys.push_back(list.KeyAt(i));
    return keys;
}

// A new marked file of the records with the given keys; flags per key
// (default live).
inline void WriteMarkedFile(const std::string& name, const std::vector<std::string>& keys,
                            const std::vector<std::uint8_t>& flags = {}) {
    std::uint8_t header[kRecLen] = {};
    MarkedFile file;
    file.InitRewrite(name, kRecLen, 4, header);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Rec r = MakeRec(keys[i], 'd', i < flags.size() ? flags[i] : 1);
        file.WriteSE(&r);
    }
    file.CloseIS();
    ASSERT_TRUE(file.OK()) << file.ErrorMessage;
}

// The record of a key as the file holds it now.
inline Rec ReadRec(MarkedFile& file, const std::string& key) {
    Rec r = MakeRec(key);
    bool found = false;
    file.ReadIS(&r, found);
    EXPECT_TRUE(found) << key;
    return r;
}

// Whether a station holds the record of a key for editing.
inline bool IsMarked(MarkedFile& file, const std::string& key) {
    Rec r = ReadRec(file, key);
    return file.IsLocked(&r);
}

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
