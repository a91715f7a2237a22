#include "base/files/file_set_rollback.h"

#include <chrono>
#include <utility>

#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

constexpr char kInForce[] = "KVSADA1";
constexpr char kClear[] = "KVSADA0";
constexpr char kEnd[] = "KONEC\r\n";
constexpr std::uint64_t kRunByte = 0;
constexpr std::uint64_t kRestoreByte = 1;
constexpr int kWakeMs = 50;
constexpr auto kRestoreWait = std::chrono::seconds(10);

struct MarkedSet {
    std::vector<std::string> saved;
    std::vector<std::string> missing;
};

int OpenMarker(FileHandle& handle, const std::string& marker, bool create) {
    int rc = handle.Open(marker, kOpenReadWrite | kShareDenyNone);
    if (rc != kNoError && create) rc = handle.Create(marker, kOpenReadWrite | kShareDenyNone);
    return rc;
}

// Waits a while for a station restoring under the marker.
int TakeRestoreByte(FileHandle& handle) {
    const auto until = std::chrono::steady_clock::now() + kRestoreWait;
    return handle.LockWaiting(kRestoreByte, 1, kWakeMs,
                              [until] { return std::chrono::steady_clock::now() < until; });
}

// The set the marker holds in force; false when it is clear or unreadable.
bool ReadMarker(FileHandle& handle, MarkedSet& set) {
    std::int64_t size = 0;
    if (handle.Size(&size) != kNoError || size <= 0 || size > (1 << 20)) return false;
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    if (handle.ReadHolding(0, text.data(), text.size(), &done) != kNoError || done != text.size())
        return false;
    if (text.rfind(std::string(kInForce) + "\r\n", 0) != 0) return false;
    const std::size_t end = text.find(std::string("\r\n") + kEnd);
    if (end == std::string::npos) return false;
    std::size_t at = sizeof kInForce + 1;
    while (at < end + 2) {
        const std::size_t eol = text.find("\r\n", at);
        if (eol == std::string::npos || eol < at + 2 || text[at + 1] != ' ') return false;
        std::string name = text.substr(at + 2, eol - at - 2);
        if (text[at] == 'S')
            set.saved.push_back(std::move(name));
        else if (text[at] == 'N')
            set.missing.push_back(std::move(name));
        else
            return false;
        at = eol + 2;
    }
    return true;
}

int ClearMarker(FileHandle& handle) {
    return handle.WriteHolding(0, kClear, sizeof kClear - 1);
}

// Every copy still there renamed over its file, the files that were not
// there deleted, the marker cleared; the first failure's file, or "".
std::string PutBack(FileHandle& handle, const MarkedSet& set, const std::string& marker) {
    for (const std::string& name : set.saved) {
        const std::string copy = SavedCopyName(name);
        if (FileOrFolderExists(copy) && RenameFileOver(copy, name) != kNoError) return name;
    }
    for (const std::string& name : set.missing)
        if (FileOrFolderExists(name) && DeleteFile(name) != kNoError) return name;
    return ClearMarker(handle) == kNoError ? std::string() : marker;
}

}  // namespace

std::string SavedCopyName(const std::string& name) {
    return name + ".~SV";
}

FileSetRollback::FileSetRollback(std::string marker) : marker_(std::move(marker)) {}

FileSetRollback::~FileSetRollback() {
    Release();
}

void FileSetRollback::Release() {
    if (handle_.IsOpen()) handle_.Close();
}

bool FileSetRollback::Save(const std::vector<std::string>& files) {
    error_.clear();
    if (OpenMarker(handle_, marker_, true) != kNoError || TakeRestoreByte(handle_) != kNoError) {
        error_ = marker_;
        Release();
        return false;
    }
    if (handle_.Lock(kRunByte, 1) != kNoError) {  // another station runs under it
        error_ = marker_;
        Release();
        return false;
    }
    MarkedSet left;
    if (ReadMarker(handle_, left)) {
        error_ = PutBack(handle_, left, marker_);
        if (!error_.empty()) {
            Release();
            return false;
        }
    }
    saved_.clear();
    missing_.clear();
    std::string text = std::string(kInForce) + "\r\n";
    for (const std::string& name : files) {
        if (!FileOrFolderExists(name)) {
            missing_.push_back(name);
            text += "N " + name + "\r\n";
            continue;
        }
        if (CopyFile(name, SavedCopyName(name), false) != kNoError) {
            error_ = name;
            for (const std::string& done : saved_) DeleteFile(SavedCopyName(done));
            Release();
            return false;
        }
        saved_.push_back(name);
        text += "S " + name + "\r\n";
    }
    text += kEnd;
    if (handle_.Truncate(0) != kNoError ||
        handle_.WriteHolding(0, text.data(), text.size()) != kNoError) {
        error_ = marker_;
        ClearMarker(handle_);
        for (const std::string& done : saved_) DeleteFile(SavedCopyName(done));
        Release();
        return false;
    }
    handle_.Unlock(kRestoreByte, 1);
    inForce_ = true;
    return true;
}

bool FileSetRollback::Commit() {
    if (!inForce_) return false;
    if (ClearMarker(handle_) != kNoError) {
        error_ = marker_;
        return false;
    }
    inForce_ = false;
    for (const std::string& name : saved_) DeleteFile(SavedCopyName(name));
    Release();
    return true;
}

bool FileSetRollback::Restore() {
    if (!inForce_) return true;
    error_ = PutBack(handle_, {saved_, missing_}, marker_);
    if (!error_.empty()) return false;
    inForce_ = false;
    Release();
    return true;
}

bool RestoreUnfinishedFileSet(const std::string& marker) {
    if (!FileOrFolderExists(marker)) return true;
    FileHandle handle;
    if (OpenMarker(handle, marker, false) != kNoError) return true;
    MarkedSet set;
    if (!ReadMarker(handle, set)) return true;
    if (TakeRestoreByte(handle) != kNoError) return false;
    if (handle.Lock(kRunByte, 1) != kNoError) return true;  // its station still runs
    set = {};
    if (!ReadMarker(handle, set)) return true;  // restored meanwhile
    return PutBack(handle, set, marker).empty();
}

}  // namespace kavlen
