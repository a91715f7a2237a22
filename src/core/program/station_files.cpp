/*
 * Keeps the block file that reveals a second running copy, and reads or writes two small settings
 * files. SecondInstanceCheck opens the block file and leaves it open in gStationBlock, and
 * ReleaseStationBlock closes it; the open handle, not the file's existence, is the sign of a
 * running copy. A file left on disk by an earlier run therefore does no harm. The settings
 * functions keep no state of their own: they move values between the files and the globals
 * ItemKeyConfig and PeriodSettings.
 */
#include "core/program/station_files.h"

#include <fstream>

#include "base/files/file_helpers.h"
#include "base/files/program_values.h"
#include "base/files/shared_access.h"
#include "base/files/system_helpers.h"
#include "base/files/work_folder.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/data_file_names.h"
#include "core/program/item_keys.h"
#include "core/program/working_period.h"
#include "platform/file_system.h"
#include "platform/file_variable.h"
#include "platform/host_path.h"
#include "platform/system/environment.h"
#include "platform/windows_error.h"

namespace kavlen {

std::unique_ptr<TStationParFile> StationParFile;

namespace {

// Held from SecondInstanceCheck to the end of the process.
FileVar gStationBlock;

constexpr int kExclusiveMode = kOpenReadWrite | kShareExclusive;  // 18

// FileMode is a global shared with other file code, so it is put back whether or not the creation
// succeeded.
int CreateExclusive(FileVar& file) {
    int saved = FileMode;
    FileMode = kExclusiveMode;
    int result = RewriteFile(file, 128);
    FileMode = saved;
    return result;
}

}  // namespace

// ProgramDirectory must end in a backslash, since none is added. A directory without a drive,
// "\KV\PRG\" with work drive C, gives "C:\KV\PRG\Stanice.Blk".
std::string StationBlockFileName() {
    const std::string& dir = ProgramDirectory;
    std::string name = dir.size() >= 2 && dir[1] == ':' ? WorkDriveLetter + dir.substr(1)
                                                        : WorkDriveLetter + ":" + dir;
    return name + "Stanice.Blk";
}

int OpenStationBlockFile() {
    const std::string name = StationBlockFileName();
    ForceFileDir(name);
    int result = kNoError;
    OpenDenyWrite(name, gStationBlock, result);
    return result;
}

// Any error other than a missing file counts as not free, not only a sharing conflict.
bool StationBlockFree() {
    int result = OpenStationBlockFile();
    if (result == kNoError) CloseFile(gStationBlock);
    return result == kNoError || result == kErrorFileNotFound;
}

bool SecondInstanceCheck() {
    int result = OpenStationBlockFile();
    if (result == kNoError) return true;
    if (result == kErrorFileNotFound) {
        const std::string name = StationBlockFileName();
        AssignFile(gStationBlock, name);
        // The new file is closed and opened again so that it ends up held through
        // OpenStationBlockFile, the same way as a file that already existed. Each step runs only
        // if the one before succeeded, so the first error is the one reported.
        result = CreateExclusive(gStationBlock);
        if (result == kNoError) result = CloseFile(gStationBlock);
        if (result == kNoError) result = OpenStationBlockFile();
        FatalIOError(name, result);
        return true;
    }
    // Reached on any other open error too. A user who agrees goes on without this copy holding the
    // file.
    return AskYesNo("Program je již v počítači zaveden. Zavést ještě jednou?"_kam);
}

void ReleaseStationBlock() {
    if (gStationBlock.IsOpen()) CloseFile(gStationBlock);
}

bool ProgramEnding = false;

std::string StationSuffix() {
    std::string station = GetEnv("STAN").substr(0, 3);
    return station.empty() ? "000" : station;
}

std::string StationParFileName() {
    return DataDirectory + "\\KS3PAR01." + StationSuffix();
}

std::unique_ptr<TStationParFile> TStationParFile::Create() {
    auto object = std::make_unique<TStationParFile>();
    FileVar file;
    const std::string name = StationParFileName();
    AssignFile(file, name);
    if (ResetFile(file, 1) != kNoError) return object;
    std::uint8_t value = 0;
    int result = BlockRead(file, &value, 1);
    // Any nonzero byte turns the switch on.
    if (result == kNoError) ItemKeyConfig.stationItemNames = value != 0;
    int closed = CloseFile(file);
    // The file is closed even after a failed read, and the read error takes precedence over the
    // close error.
    FatalIOError(name, result != kNoError ? result : closed);
    return object;
}

void TStationParFile::Save() {
    const std::string name = StationParFileName();
    // Written beside it and renamed over it: a failed write leaves the old
    // switch, never an empty file.
    const char value = ItemKeyConfig.stationItemNames ? 1 : 0;
    FatalIOError(name, ReplaceFileContents(name, std::string_view(&value, 1)));
}

std::string PoslObdIniFileName() {
    return VjDataDirectory + "PoslObd.INI";
}

void ReadPoslObdIni() {
    if (!PeriodSettings.lastClosedPeriodOn) return;
    const std::string name = PoslObdIniFileName();
    if (!FileFound(name)) {
        PeriodSettings.lastClosedPeriodOn = false;
        return;
    }
    std::ifstream file(HostPath(name), std::ios::binary);
    std::string month, year;
    std::getline(file, month);
    std::getline(file, year);
    // Running out of lines is accepted: a file with one line leaves the year text empty. A stream
    // that failed without reaching the end, such as one that did not open, is reported.
    if (!file && !file.eof()) FatalIOError(name, 100);
    auto number = [](std::string line) {
        // Binary mode keeps the carriage return that getline leaves at the end: "12\r" becomes
        // "12" before conversion.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return TextToInt(StripChar('B', ' ', line));
    };
    PeriodSettings.lastClosedMonth = number(month);
    PeriodSettings.lastClosedYear = number(year);
}

}  // namespace kavlen
