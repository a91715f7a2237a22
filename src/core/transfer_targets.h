#pragma once
// The media on which a month's postings go to the accounting system: the
// list the transfer dialogs offer and the preparation of the chosen target
// (the data drive, a diskette, a removable drive's dated transfer folder, or
// the transfer folder of PRENOSUCTO).

#include <cstdint>
#include <string>

namespace kavlen {

// Statuses of PrepareTransferTarget.
enum TransferTargetStatus : int {
    kTargetDataDrive = 0,
    kTargetDiskette = 1,
    kTargetFolder = 2,
    kTargetRemovable = 3,
    kTargetOtherDrive = 4,
    kTargetFailed = 5,
};

// The media list ("disk;A:;B:;" and, on a satellite, the drives up to the
// highest removable one and the transfer folder "modem"), cut to n; bit k of
// the mask enables item k.
void ChooseTransferMedium(std::string& text, int n, std::uint16_t& mask);
// Checks and prepares the chosen target; every failure is shown and gives
// kTargetFailed.
void PrepareTransferTarget(int choice, int folderItem, int& status, std::string& path);

}  // namespace kavlen
