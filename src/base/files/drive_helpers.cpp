/*
 * Answers questions about drives from the platform's bit mask, in which bit 0 is A, and builds the
 * text for choosing a drive. Drive numbers come in two bases: LastDriveNumber counts A as 1,
 * DriveTypeOf counts it as 0. DriveListText converts between them as it walks from the highest
 * drive down to A.
 */
#include "base/files/drive_helpers.h"

#include <unistd.h>

#include "base/text/code_page_literal.h"
#include "platform/drives.h"
#include "platform/host_path.h"

namespace kavlen {
namespace {

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace

bool DriveExists(char letter) {
    letter = Upper(letter);
    // The range test must come first, as it keeps the shift between 0 and 25.
    return letter >= 'A' && letter <= 'Z' && (GetLogicalDrives() >> (letter - 'A') & 1u) != 0;
}

int LastDriveNumber() {
    std::uint32_t drives = GetLogicalDrives();
    for (int n = 26; n >= 1; --n)
        if (drives >> (n - 1) & 1u) return n;
    return 26;
}

int DriveTypeOf(int drive) {
    if (drive < 0 || drive > 25) return kDriveNoRootDir;
    return GetDriveType(static_cast<char>('A' + drive));
}

std::string VolumeLabel(char letter) {
    std::string label;
    if (!GetVolumeLabel(letter, &label)) return std::string("není vloženo medium"_win);
    return label;
}

bool GetDriveLabel(char letter, std::string& label) {
    std::int64_t size = 0;
    if (!GetDriveSize(letter, &size)) return false;
    // The size was readable, but a label that is not still gives the first 11 bytes of
    // VolumeLabel's substitute text.
    label = VolumeLabel(letter).substr(0, 11);
    return true;
}

char CurrentDriveLetter() {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd))
        if (char d = DriveOfHostPath(cwd)) return d;
    return 'C';
}

std::string FirstDriveLetter(std::uint32_t mask) {
    int bit = 0;
    while (bit < 31 && (mask >> bit & 1u) == 0) ++bit;
    return std::string(1, static_cast<char>('A' + bit));
}

DriveList DriveListText(int mode, char currentLetter) {
    DriveList list;
    if (mode == 0) {
        bool b = DriveExists('B');
        return {b ? "A;B" : "A", 255, b ? 2 : 1};
    }
    currentLetter = Upper(currentLetter);
    std::string text;
    bool taking = mode != 1;
    for (int n = LastDriveNumber(); n >= 1; --n) {
        char letter = static_cast<char>('A' + n - 1);
        // Shifted for skipped drives too, so that A ends at bit 0. With F the highest, its bit is
        // set first and moved five times, to bit 5.
        list.mask <<= 1;
        int type = DriveTypeOf(n - 1);
        if (!taking && (type == kDriveRemovable || letter == currentLetter)) taking = true;
        if (!taking) continue;
        std::string label;
        // A missing drive is listed and counted, but its mask bit stays 0.
        if (type == kDriveUnknown || type == kDriveNoRootDir) {
            label = "neexistuje"_win;
        } else {
            list.mask |= 1;
            label = VolumeLabel(letter);
        }
        std::string entry = std::string(1, letter) + ":";
        if (!label.empty()) entry += " [" + label + "]";
        // Put in front because the loop runs downwards and the text must start with A.
        text = text.empty() ? entry : entry + ";" + text;
        ++list.count;
    }
    // Reached in mode 1 when no removable or current drive turned up; the mask stays 0.
    if (list.count == 0) {
        text = "A";
        list.count = 1;
    }
    list.text = text;
    return list;
}

void NetworkDiskNames(std::vector<std::string>& list) {
    for (auto& disk : NetworkDisks()) list.push_back(disk);
}

}  // namespace kavlen
