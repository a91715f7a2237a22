#include "base/files/work_folder.h"

#include <unistd.h>

#include <chrono>
#include <random>

#include "platform/file_search.h"
#include "platform/host_path.h"
#include "platform/run_folder.h"
#include "platform/windows_error.h"

namespace kavlen {

std::string WorkDriveLetter = "C";
std::string WorkFolder = "C:\\WORK";

namespace {

RunFolderLock gWorkFolderLock;
std::string gWorkFolderHost;  // the host path of the folder the run made

std::string WorkRoot() {
    return WorkDriveLetter + ":\\";
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// "WORK" and one or more digits, whatever the case of the letters.
bool IsRunFolderName(std::string_view name) {
    if (name.size() < 5 || !SameFileName(name.substr(0, 4), "WORK")) return false;
    for (char c : name.substr(4))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

int MakeWorkFolder() {
    WorkFolder = WorkRoot() + "WORK";
    gWorkFolderLock.Release();
    const std::string root = WithoutTrailingSlashes(HostPath(WorkRoot()));
    if (int rc = EnsurePrivateFolder(root)) return rc;
    std::mt19937 random(static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count() ^ (getpid() << 16)));
    std::uniform_int_distribution<int> number(0, 9998);
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const std::string name = "WORK" + std::to_string(number(random));
        // A number is taken by an entry of its name in any case; a free one
        // is made in the program's spelling, in one look at the drive folder.
        if (FoundHostPath(WorkRoot() + name)) continue;
        const std::string host = (root == "/" ? root : root + "/") + name;
        int rc = CreateRunFolder(host, gWorkFolderLock);
        if (rc == kErrorFileExists) continue;
        if (rc != kNoError) return rc;
        WorkFolder = WorkRoot() + name;
        gWorkFolderHost = host;
        return kNoError;
    }
    return kErrorFileExists;
}

void CleanWorkDirs() {
    std::string own = WorkFolder.substr(WorkFolder.find_last_of('\\') + 1);
    SearchRec rec;
    for (int rc = FindFirst(WorkRoot() + "WORK*", kFaDirectory | kFaHidden, rec); rc == kNoError;
         rc = FindNext(rec)) {
        if ((rec.attr & kFaDirectory) == 0 || !IsRunFolderName(rec.name)) continue;
        if (gWorkFolderLock.Held() && SameFileName(rec.name, own)) continue;
        WipeAbandonedRunFolder(WithoutTrailingSlashes(HostPath(WorkRoot())) + "/" + rec.name);
    }
    FindClose(rec);
}

void WipeFolder(std::string_view folder) {
    WipeFolderNoFollow(WithoutTrailingSlashes(HostPath(folder)));
}

void WipeWorkFolder() {
    // Before the run has a folder of its own, WorkFolder names the fixed
    // "C:\WORK" of the keyed files, which must stay.
    if (!gWorkFolderLock.Held()) return;
    WipeFolderNoFollow(gWorkFolderHost);
    gWorkFolderLock.Release();
}

}  // namespace kavlen
