#pragma once
// Drives as the original platform lists them, answered from the drive map of
// the path layer (platform/host_path.h): a drive exists when it is mapped and
// its folder is there.

#include <cstdint>
#include <string>
#include <vector>

namespace kavlen {

inline constexpr int kDriveUnknown = 0;
inline constexpr int kDriveNoRootDir = 1;
inline constexpr int kDriveRemovable = 2;
inline constexpr int kDriveFixed = 3;
inline constexpr int kDriveRemote = 4;
inline constexpr int kDriveCdRom = 5;
inline constexpr int kDriveRamDisk = 6;

// Bit 0 = A: the mapped drives whose folder exists.
std::uint32_t GetLogicalDrives();
// The type of the drive's root (0 to 6 above) from the file system its folder
// lies on; 1 for a drive that is not mapped or whose folder is missing.
int GetDriveType(char letter);
// The volume label: the drive folder's own name in capitals, at most 11
// characters. False when the drive's folder cannot be read.
bool GetVolumeLabel(char letter, std::string* label);
// The size of the file system that holds the drive's folder, in bytes.
bool GetDriveSize(char letter, std::int64_t* bytes);
// The bytes free to the user on the file system of the current directory
// (the current drive's free space); 0 when it cannot be read.
std::int64_t CurrentDriveFreeBytes();
// The disks of the network: the mapped drives other than C whose folder
// exists, each as its root ("F:\"). Nothing else is enumerated.
std::vector<std::string> NetworkDisks();

}  // namespace kavlen
