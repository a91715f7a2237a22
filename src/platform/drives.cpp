/*
 * Answers questions about drives from the folders their letters are mapped to. FolderOf is the
 * common gate: a letter counts only when it is mapped and its folder exists, and the lookups then
 * ask the file system or the path itself about that folder. CurrentDriveFreeBytes alone goes by
 * the current directory.
 */
#include "platform/drives.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>

#include "platform/host_path.h"

namespace kavlen {
namespace {

bool FolderOf(char letter, std::string* folder) {
    auto f = DriveFolder(letter);
    struct stat st;
    if (!f || stat(f->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    *folder = *f;
    return true;
}

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace

std::uint32_t GetLogicalDrives() {
    std::uint32_t mask = 0;
    std::string folder;
    // Drive C sets bit 2, value 4; the shift expects capital letters from A to Z.
    for (char d : MappedDrives())
        if (FolderOf(d, &folder)) mask |= 1u << (d - 'A');
    return mask;
}

int GetDriveType(char letter) {
    std::string folder;
    if (!FolderOf(letter, &folder)) return kDriveNoRootDir;
    struct statfs fs;
    if (statfs(folder.c_str(), &fs) != 0) return kDriveUnknown;
    // On 32-bit systems f_type is a signed word; the cast lets the values with the top bit set
    // match.
    switch (static_cast<unsigned long>(fs.f_type)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
            return kDriveRemote;
        case 0x9660:      // ISO 9660
        case 0x15013346:  // UDF
            return kDriveCdRom;
        case 0x01021994:  // tmpfs
        case 0x858458F6:  // ramfs
            return kDriveRamDisk;
        case 0x4D44:      // FAT
        case 0x2011BAB0:  // exFAT
            // FAT disks count as removable only under the usual mount folders for plugged-in
            // media.
            return folder.rfind("/media/", 0) == 0 || folder.rfind("/run/media/", 0) == 0
                       ? kDriveRemovable
                       : kDriveFixed;
        default:
            return kDriveFixed;
    }
}

bool GetVolumeLabel(char letter, std::string* label) {
    label->clear();
    std::string folder;
    if (!FolderOf(letter, &folder)) return false;
    // The folder /srv/projects-2024 gives PROJECTS-20. Only a to z are raised; other bytes pass
    // unchanged.
    std::string name = folder.substr(folder.find_last_of('/') + 1);
    for (char c : name.substr(0, 11)) label->push_back(Upper(c));
    return true;
}

bool GetDriveSize(char letter, std::int64_t* bytes) {
    *bytes = 0;
    std::string folder;
    struct statvfs vfs;
    if (!FolderOf(letter, &folder) || statvfs(folder.c_str(), &vfs) != 0) return false;
    *bytes = static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize);
    return true;
}

std::int64_t CurrentDriveFreeBytes() {
    struct statvfs vfs;
    if (statvfs(".", &vfs) != 0) return 0;
    // f_bavail leaves out blocks reserved for the superuser; 1000 blocks of 4096 give 4096000
    // bytes.
    return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::vector<std::string> NetworkDisks() {
    std::vector<std::string> disks;
    std::string folder;
    for (char d : MappedDrives())
        if (d != 'C' && FolderOf(d, &folder)) disks.push_back(std::string(1, d) + ":\\");
    return disks;
}

}  // namespace kavlen
