/*
 * Judges a path in three steps: path to device number, device to mount, and mount type and options
 * to a yes or no. A step that fails gives no, so the caller keeps its pause. Answers are cached
 * per device for the life of the process behind a mutex, so a remount with other options goes
 * unnoticed. Only the last step is free of system calls and shared state.
 */
#include "platform/lock_coherence.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/host_path.h"

namespace kavlen {
namespace {

bool HasOption(std::string_view options, std::string_view option) {
    std::size_t start = 0;
    while (start <= options.size()) {
        // For the last item find gives npos and the minimum clamps it to the size, so start
        // becomes size + 1 and the loop ends. In "rw,nolock" the items are 0 to 2 and 3 to 9.
        const std::size_t end = std::min(options.find(',', start), options.size());
        if (options.substr(start, end - start) == option) return true;
        start = end + 1;
    }
    return false;
}

// The nearest existing folder of a host path, and its device.
bool DeviceOf(std::filesystem::path path, dev_t& device) {
    struct stat st {};
    for (int up = 0; up < 64; ++up) {
        if (::stat(path.c_str(), &st) == 0) {
            device = st.st_dev;
            return true;
        }
        // The root is its own parent, which ends the climb.
        if (!path.has_parent_path() || path.parent_path() == path) return false;
        path = path.parent_path();
    }
    return false;
}

// The file-system type and options (mount and super-block options joined)
// of the mount that holds the device, from /proc/self/mountinfo.
bool MountOf(dev_t device, std::string& type, std::string& options) {
    std::ifstream in("/proc/self/mountinfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string id, parent, majorMinor, root, point, mountOptions;
        fields >> id >> parent >> majorMinor >> root >> point >> mountOptions;
        const std::size_t colon = majorMinor.find(':');
        if (colon == std::string::npos) continue;
        const unsigned high = static_cast<unsigned>(std::stoul(majorMinor.substr(0, colon)));
        const unsigned low = static_cast<unsigned>(std::stoul(majorMinor.substr(colon + 1)));
        if (high != major(device) || low != minor(device)) continue;
        std::string field;
        // The number of optional fields before the "-" varies, so they are skipped up to it; the
        // type comes right after.
        while (fields >> field && field != "-") {
        }
        std::string source, superOptions;
        fields >> type >> source >> superOptions;
        options = mountOptions + "," + superOptions;
        return true;
    }
    return false;
}

}  // namespace

bool ReadsFollowLocksOn(std::string_view fsType, std::string_view mountOptions) {
    static const char* const kLocal[] = {"ext2",     "ext3",    "ext4", "xfs",   "btrfs",
                                         "tmpfs",    "ramfs",   "f2fs", "zfs",   "jfs",
                                         "reiserfs", "overlay", "vfat", "exfat", "ntfs3"};
    for (const char* local : kLocal)
        if (fsType == local) return true;
    // "local_lock=flock" passes, since it leaves byte-range locks with the server.
    if (fsType == "nfs" || fsType == "nfs4")
        return !HasOption(mountOptions, "nolock") && !HasOption(mountOptions, "local_lock=posix") &&
               !HasOption(mountOptions, "local_lock=all");
    if (fsType == "cifs" || fsType == "smb3") return !HasOption(mountOptions, "cache=loose");
    return false;
}

bool ReadsFollowLocks(std::string_view programPath) {
    dev_t device{};
    if (!DeviceOf(HostPath(programPath), device)) return false;
    return ReadsFollowLocksOnDevice(device);
}

bool ReadsFollowLocksOnDevice(std::uint64_t id) {
    const auto device = static_cast<dev_t>(id);
    static std::mutex guard;
    static std::map<dev_t, bool> answers;
    // Held through the mountinfo read too, so threads asking about the same device at once read it
    // only once.
    const std::lock_guard<std::mutex> lock(guard);
    if (const auto known = answers.find(device); known != answers.end()) return known->second;
    std::string type, options;
    const bool follow = MountOf(device, type, options) && ReadsFollowLocksOn(type, options);
    // A device without a mount line is stored as false as well and is not looked up again.
    answers.emplace(device, follow);
    return follow;
}

}  // namespace kavlen
