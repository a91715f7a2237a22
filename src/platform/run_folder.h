#pragma once
// Run folders: a folder that one run of the program makes for its own work
// files, private to the user, and that a later run may wipe once its maker is
// gone. The maker keeps a marker file inside, with a lock on it held for as
// long as the run lives; the marker tells the program's own folders from any
// other folder of the same name, and the lock tells a live run from a dead
// one (the lock goes with the process, however it ends). The file search
// never reports the marker.

#include <string>

namespace kavlen {

inline constexpr char kRunMarkerName[] = ".kavlen-run";

// The lock of a run on its folder; released when destroyed.
class RunFolderLock {
public:
    RunFolderLock() = default;
    ~RunFolderLock() { Release(); }
    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;
    RunFolderLock(RunFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    RunFolderLock& operator=(RunFolderLock&& other) noexcept;

    bool Held() const { return fd_ >= 0; }
    void Release();

private:
    friend int CreateRunFolder(const std::string&, RunFolderLock&);
    friend bool WipeAbandonedRunFolder(const std::string&);
    int fd_ = -1;
};

// Makes the folder with mode 0700, puts the marker in and locks it. 0; 80 when
// the name is taken (or was wiped under our hands: try another name); another
// Windows error when the folder cannot be made.
int CreateRunFolder(const std::string& hostPath, RunFolderLock& lock);

// Wipes the folder when it is a run folder (a real folder, not a link, owned
// by this user, with the marker) whose run is gone; true when it did. A live
// run's folder and any other folder are left as they are.
bool WipeAbandonedRunFolder(const std::string& hostPath);

// Erases every entry of the folder that is not a folder (a symbolic link as
// the link itself, never what it points to), then removes the folder when it
// is empty. Never follows a link, the folder itself included. Errors are ignored.
void WipeFolderNoFollow(const std::string& hostPath);

// Makes sure that the folder exists (made with mode 0700 when missing, its
// missing parents with the usual mode), belongs to this user and cannot be
// written by anyone else. 0, or 5 when it is someone else's or open to others.
int EnsurePrivateFolder(const std::string& hostPath);

}  // namespace kavlen
