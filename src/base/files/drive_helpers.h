#pragma once
// Drives, their types and volume labels, the drive list of the drive choice
// and the network's disks (platform/drives.h answers them from the drive map).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavlen {

bool DriveExists(char letter);
// Number (A = 1) of the highest existing drive; 26 when none is found.
int LastDriveNumber();
// The type of drive number n (0 = A): 0 unknown, 1 no root, 2 removable,
// 3 fixed, 4 remote, 5 CD, 6 RAM disk.
int DriveTypeOf(int drive);
// The volume label, or "není vloženo medium" when the volume cannot be read.
std::string VolumeLabel(char letter);
// True when the drive's size can be read; then the label, cut to 11.
bool GetDriveLabel(char letter, std::string& label);
// The drive of the current directory ("C" when it lies on no mapped drive).
char CurrentDriveLetter();
// "A" + the number of the lowest set bit (bit 0 = A); the mask must have a bit set.
std::string FirstDriveLetter(std::uint32_t mask);

struct DriveList {
    std::string text;  // "A: [není vloženo medium];C: [SYSTEM];D: [DATA]"
    std::uint32_t mask = 0;
    int count = 0;
};
// Mode 0: "A" or "A;B"; mode 1: the drives from the first removable one or
// the current one downwards; other modes: every drive.
DriveList DriveListText(int mode, char currentLetter);

// Appends the remote names of the network's disks.
void NetworkDiskNames(std::vector<std::string>& list);

}  // namespace kavlen
