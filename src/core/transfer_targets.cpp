/*
 * Builds the list of transfer media with its enable mask, and turns the item picked from it into a
 * path and a status. Both functions share one numbering: 0 is the data drive, 1 and 2 are A: and
 * B:, and from 3 on an item's number is its drive letter's place in the alphabet. The transfer
 * folder comes last, so its number varies and is passed back in as folderItem. Failures are shown
 * here; callers only need to test the status.
 */
#include "core/transfer_targets.h"

#include <cstdio>
#include <ctime>

#include "base/files/drive_helpers.h"
#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/messages/message_box.h"
#include "base/numbers/date_num.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "platform/drives.h"

namespace kavlen {

namespace {

// Drives are numbered from A as 1, so the letter must be a capital.
bool Removable(char letter) {
    return DriveTypeOf(letter - 'A' + 1) == kDriveRemovable;
}

bool DriveReady(char letter) {
    std::int64_t size = 0;
    // A drive that answers with a size of zero counts as not ready.
    return GetDriveSize(letter, &size) && size > 0;
}

std::string DataDriveLetter() {
    return DataDirectory.empty() ? std::string("C") : DataDirectory.substr(0, 1);
}

// The transfer folder's path by the DEV value of PRENOSUCTO.
std::string TransferFolderPath() {
    // An empty value means the modem folder on the data drive, a single character the same folder
    // on that drive, and anything longer is a complete path.
    const std::string& dev = GlobalSettings.accountingTransferPath;
    if (dev.empty()) return DataDriveLetter() + ":" + ModemOutputDir();
    if (dev.size() == 1) return dev + ":" + ModemOutputDir();
    return dev;
}

}  // namespace

void ChooseTransferMedium(std::string& text, int n, std::uint16_t& mask) {
    text.clear();
    mask = 7;
    int i = 3;
    std::string label;
    if (!GetDriveLabel('B', label)) mask &= static_cast<std::uint16_t>(~4u);
    if (SatelliteMode) {
        // Going down from Z, the list starts at the highest removable drive and then takes in
        // every letter down to C, so that numbers match letters. With E: as the highest, C, D and
        // E are items 3, 4 and 5 and "modem" is 6; D: is enabled only if it is removable too.
        for (char letter = 'Z'; letter >= 'C'; --letter) {
            const bool removable = Removable(letter);
            if (removable) mask |= static_cast<std::uint16_t>(1u << (letter - 'A' + 1));
            if (removable || !text.empty()) {
                text = std::string(1, letter) + ": [" + VolumeLabel(letter) + "];" + text;
                ++i;
            }
        }
        text += "modem";
        if (GlobalSettings.accountingTransferByNet) {
            mask |= static_cast<std::uint16_t>(1u << i);
            text += " [" + TransferFolderPath().substr(0, 11) + "]";
        } else {
            mask &= static_cast<std::uint16_t>(~(1u << i));
        }
        mask &= static_cast<std::uint16_t>(~1u);
    } else {
        // Outside satellite mode only bit 0 can remain, the data drive.
        mask &= static_cast<std::uint16_t>(~6u);
    }
    text = "disk;A:;B:;" + text;
    // A negative n means no cut. The cut counts bytes and leaves the mask alone.
    if (n >= 0 && text.size() > static_cast<std::size_t>(n))
        text.resize(static_cast<std::size_t>(n));
}

void PrepareTransferTarget(int choice, int folderItem, int& status, std::string& path) {
    status = kTargetDataDrive;
    char letter = 0;
    if (choice == 0) {
        path = DataDriveLetter() + ":";
    } else if (choice == 1 || choice == 2) {
        letter = choice == 1 ? 'A' : 'B';
        path = std::string(1, letter) + ":";
        status = kTargetDiskette;
    } else if (choice == folderItem && GlobalSettings.accountingTransferByNet) {
        status = kTargetFolder;
        path = TransferFolderPath();
        // Only a configured complete path is checked for existence; a folder built from a drive
        // letter is passed on unchecked.
        if (GlobalSettings.accountingTransferPath.size() > 1 && !DirExists(path)) {
            ShowErrorBoxRaw("Síťové připojení na "_win.str() + path + " nefunguje!");
            status = kTargetFailed;
        }
        return;
    } else {
        // Item 3 gives 67, the letter C.
        letter = static_cast<char>(choice + 64);
        path = std::string(1, letter) + ":";
        status = Removable(letter) ? kTargetRemovable : kTargetOtherDrive;
    }
    if (status == kTargetDiskette || status == kTargetRemovable || status == kTargetOtherDrive) {
        // The first message gives the user a chance to insert the medium; a second failure is
        // final.
        if (!DriveReady(letter)) {
            ShowErrorBox("Vložte do "_kam.str() + letter + ": medium ");
            if (!DriveReady(letter)) {
                ShowErrorBox("Jednotka "_kam.str() + letter + ": nepřipravena"_kam.str());
                status = kTargetFailed;
                return;
            }
        }
    }
    if (status == kTargetRemovable) {
        // The path is only composed here, not created. The local time is written with dashes, as
        // Windows allows no colon in a folder name.
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        char stamp[64];
        std::snprintf(stamp, sizeof stamp, "Ze dne %d-%.2d-%.2d %.2d-%.2d hodin", t.tm_year + 1900,
                      t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min);
        path += "\\Přenos do účetnictví"_kam.str() + "\\" +
                StripChar('B', ' ',
                          MonthYearText(WorkingPeriod.Month,
                                        static_cast<std::uint16_t>(WorkingPeriod.Year2))) +
                "\\" + stamp;
    }
}

}  // namespace kavlen
