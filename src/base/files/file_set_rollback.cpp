#include "base/files/file_set_rollback.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <utility>

#include "base/files/path_parts.h"
#include "platform/file_search.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

constexpr char kInForce[] = "KVSADA1";
constexpr char kClear[] = "KVSADA0";
constexpr char kSaving[] = "KVSADA2";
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
    return create ? handle.OpenAlways(marker, kOpenReadWrite | kShareDenyNone)
                  : handle.Open(marker, kOpenReadWrite | kShareDenyNone);
}

// Waits a while for a station restoring under the marker.
int TakeRestoreByte(FileHandle& handle) {
    const auto until = std::chrono::steady_clock::now() + kRestoreWait;
    return handle.LockWaiting(kRestoreByte, 1, kWakeMs,
                              [until] { return std::chrono::steady_clock::now() < until; });
}

enum class MarkerState { kUnreadable, kClear, kSaving, kInForce };

// The marker's state and the set it names (a cleared marker still names the
// set of its last run).
MarkerState ReadMarker(FileHandle& handle, MarkedSet& set) {
    set = {};
    std::int64_t size = 0;
    if (handle.Size(&size) != kNoError || size <= 0 || size > (1 << 20))
        return MarkerState::kUnreadable;
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    if (handle.ReadHolding(0, text.data(), text.size(), &done) != kNoError || done != text.size())
        return MarkerState::kUnreadable;
    MarkerState state = MarkerState::kUnreadable;
    for (const auto& [first, meaning] :
         {std::pair{kInForce, MarkerState::kInForce}, std::pair{kSaving, MarkerState::kSaving},
          std::pair{kClear, MarkerState::kClear}})
        if (text.rfind(std::string(first) + "\r\n", 0) == 0) state = meaning;
    if (state == MarkerState::kUnreadable) return state;
    const std::size_t end = text.find(std::string("\r\n") + kEnd);
    if (end == std::string::npos) return MarkerState::kUnreadable;
    std::size_t at = sizeof kInForce + 1;
    while (at < end + 2) {
        const std::size_t eol = text.find("\r\n", at);
        if (eol == std::string::npos || eol < at + 2 || text[at + 1] != ' ')
            return MarkerState::kUnreadable;
        std::string name = text.substr(at + 2, eol - at - 2);
        if (text[at] == 'S')
            set.saved.push_back(std::move(name));
        else if (text[at] == 'N')
            set.missing.push_back(std::move(name));
        else
            return MarkerState::kUnreadable;
        at = eol + 2;
    }
    return state;
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// What a dead run left beside a file of its set, by the entry's name after
// "<file>.~": its saved copy "SV"; a copy it was still writing,
// "SV.kavlen-new-<16 hex>" (the passing name of CopyFile); a file it was
// loading, "<process id>" (the passing name of an indexed file made anew).
enum class Leftover { kNone, kCopy, kLoad };
Leftover LeftoverKind(std::string_view rest) {
    if (SameLetters(rest, "SV")) return Leftover::kCopy;
    constexpr std::string_view kPassingCopy = "SV.kavlen-new-";
    if (rest.size() > kPassingCopy.size() &&
        SameLetters(rest.substr(0, kPassingCopy.size()), kPassingCopy))
        return Leftover::kCopy;
    if (!rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return Leftover::kLoad;
    return Leftover::kNone;
}

// Deletes what a dead run under the marker left beside the files of its set.
// Called only while this station holds the marker's run byte with the set
// put back, so no run of the kind lives. A file loaded under a passing name
// that a station holds open (one making the file afresh outside any run,
// or this process's own) is kept.
void RemoveLeftovers(const MarkedSet& set) {
    const std::string own = std::to_string(getpid());
    for (const std::vector<std::string>* names : {&set.saved, &set.missing}) {
        for (const std::string& name : *names) {
            const std::string dir = FileDirectory(name);
            const std::string base = name.substr(dir.size());
            SearchRec rec;
            std::vector<std::string> found;
            for (int rc = FindFirst(name + ".~*", kFaAnyFile & ~kFaDirectory, rec); rc == kNoError;
                 rc = FindNext(rec)) {
                if (rec.name.size() <= base.size() + 2) continue;
                const std::string rest = rec.name.substr(base.size() + 2);
                const Leftover kind = LeftoverKind(rest);
                if (kind == Leftover::kCopy || (kind == Leftover::kLoad && rest != own))
                    found.push_back(rec.name);
            }
            FindClose(rec);
            for (const std::string& entry : found) {
                FileHandle held;
                if (held.Open(dir + entry, kOpenRead | kShareExclusive) == kNoError)
                    DeleteFile(dir + entry);
            }
        }
    }
}

// Whether a saved copy of the set is still there.
bool CopiesLeft(const MarkedSet& set) {
    for (const std::string& name : set.saved)
        if (FileOrFolderExists(SavedCopyName(name))) return true;
    return false;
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
    const MarkerState state = ReadMarker(handle_, left);
    if (state == MarkerState::kInForce) {
        error_ = PutBack(handle_, left, marker_);
        if (!error_.empty()) {
            Release();
            return false;
        }
    }
    if (state != MarkerState::kUnreadable) RemoveLeftovers(left);
    saved_.clear();
    missing_.clear();
    // The set is named before its copies are made, so that whoever finds a
    // copy of a dead run's Save knows its name.
    std::string text = std::string(kSaving) + "\r\n";
    for (const std::string& name : files) {
        const bool there = FileOrFolderExists(name);
        (there ? saved_ : missing_).push_back(name);
        text += (there ? "S " : "N ") + name + "\r\n";
    }
    text += kEnd;
    const auto fail = [this](const std::string& what) {
        error_ = what;
        ClearMarker(handle_);
        for (const std::string& done : saved_) DeleteFile(SavedCopyName(done));
        Release();
        return false;
    };
    if (handle_.Truncate(0) != kNoError ||
        handle_.WriteHolding(0, text.data(), text.size()) != kNoError)
        return fail(marker_);
    for (const std::string& name : saved_)
        if (CopyFile(name, SavedCopyName(name), false) != kNoError) return fail(name);
    if (handle_.WriteHolding(0, kInForce, sizeof kInForce - 1) != kNoError) return fail(marker_);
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
    const MarkerState seen = ReadMarker(handle, set);
    // A cleared marker whose copies are gone left nothing behind.
    if (seen == MarkerState::kUnreadable || (seen == MarkerState::kClear && !CopiesLeft(set)))
        return true;
    if (TakeRestoreByte(handle) != kNoError) return false;
    if (handle.Lock(kRunByte, 1) != kNoError) return true;  // its station still runs
    const MarkerState state = ReadMarker(handle, set);
    if (state == MarkerState::kUnreadable) return true;
    if (state == MarkerState::kInForce && !PutBack(handle, set, marker).empty()) return false;
    RemoveLeftovers(set);
    return true;
}

}  // namespace kavlen
