#include "print/channel/hardware_file.h"

#include <cstring>
#include <memory>

#include "base/files/file_helpers.h"
#include "base/files/path_parts.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "platform/file_handle.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace kavlen {

namespace {

constexpr int kReadMode = kOpenRead | kShareDenyNone;
constexpr int kWriteMode = kOpenReadWrite | kShareDenyNone;

HardwareHeader header{};
HardwareSetupSlot setupBuffer{};
char archiveBytes[2] = {' ', ' '};

std::int64_t SetupOffset(int n) {
    return sizeof(HardwareHeader) + std::int64_t{n - 1} * sizeof(HardwareSetupSlot);
}

// Copies a string into another slot, leaving the bytes behind it as they were.
constexpr auto CopyString = [](auto& to, const auto& from) { to.Assign(from.View()); };

// Writes bytes at an offset of the existing file; the error is shown.
std::int32_t WriteAt(std::int64_t offset, const void* data, std::size_t size) {
    const std::string name = HardwareFileName();
    FileHandle file;
    std::int32_t result = file.Open(name, kWriteMode);
    if (result == 0) result = file.Write(offset, data, size);
    if (result == 0) result = file.Close();
    if (result != 0) ShowIOError(name, result);
    return result;
}

// Reads exactly `size` bytes at an offset; 0, the open error, or 100 when the file is short.
std::int32_t ReadAt(FileHandle& file, std::int64_t offset, void* buffer, std::size_t size) {
    std::size_t done = 0;
    std::int32_t result = file.Read(offset, buffer, size, &done);
    if (result == 0 && done != size) result = kErrorDiskRead;
    return result;
}

}  // namespace

std::string HardwareFileName() {
    return ProgramFileOnDrive("HardWare.INI");
}

void ResetHardwareBuffers() {
    header = HardwareHeader{};
    setupBuffer = HardwareSetupSlot{};
    archiveBytes[0] = archiveBytes[1] = ' ';
}

namespace {

// Installs the set-up of the buffer as the printer set-up of the run.
void UseSetupBuffer() {
    const HardwareSetupSlot& s = setupBuffer;
    PrinterSetupRecord r;
    ForEachControlString(r, s, CopyString);
    r.pageWidth = s.pageWidth;
    r.pageLength = s.pageLength;
    r.leftIndent = s.leftIndent;
    r.MaxSize132 = s.maxSize132 != 0;
    r.reservedText.assign(s.carriedText, strnlen(s.carriedText, 40));
    CzechSettings.mode = s.czechMode;
    CzechSettings.variant = s.downloadVariant;
    header.czech.mode = s.czechMode;
    header.czech.variant = s.downloadVariant;
    SetPrinterSetup(r);
}

}  // namespace

void LoadHardwareFile() {
    const std::string name = HardwareFileName();
    header.czech = CzechSettings;
    StorePrinterSetup();
    archiveBytes[0] = archiveBytes[1] = ' ';

    // One reading takes the whole file (the header, the ports and set-up 1
    // among it); a file that is not there (in any case of its name) is first
    // made from the built-in set-up.
    FileHandle file;
    std::int32_t result = file.Open(name, kReadMode);
    if (result == kErrorFileNotFound || result == kErrorPathNotFound) {
        ForceFileDir(name);
        WriteHardwareFile();
        result = file.Open(name, kReadMode);
    }
    if (result == 0) {
        std::int64_t size = 0;
        result = file.Size(&size);
        if (result == 0 && size < kHardwareFileSize) result = kErrorDiskRead;
    }
    auto image = std::make_unique<HardwareFileImage>();
    if (result == 0) result = ReadAt(file, 0, image.get(), sizeof(HardwareFileImage));
    file.Close();
    if (result != 0) {
        // The built-in set-up stays; the header is made ready all the same,
        // so that a later save of it writes what a read file would give.
        ShowIOError(name, result);
    } else {
        header = image->header;
        ActivePorts = static_cast<std::uint16_t>(image->activePorts & 7);
        archiveBytes[0] = image->archiveDrive;
        archiveBytes[1] = image->archiveOption;
        setupBuffer = image->setups[0];
    }
    header.extra[2] = 1;
    header.extra[3] = 0;
    if (header.czech.reserved2 < 16) header.czech.reserved2 = 0;
    CzechSettings = header.czech;
    UseSetupBuffer();
}

void LoadPrinterSetup(int n) {
    if (n < 1 || n > 3) return;
    const std::string name = HardwareFileName();
    FileHandle file;
    if (file.Open(name, kReadMode) == 0) {
        HardwareSetupSlot slot;
        std::int32_t result = ReadAt(file, SetupOffset(n), &slot, sizeof slot);
        file.Close();
        if (result == 0)
            setupBuffer = slot;
        else
            ShowIOError(name, result);
    }
    UseSetupBuffer();
}

void StorePrinterSetup() {
    PrinterSetupRecord r;
    GetPrinterSetup(r);
    HardwareSetupSlot& s = setupBuffer;
    ForEachControlString(s, r, CopyString);
    s.pageWidth = r.pageWidth;
    s.pageLength = r.pageLength;
    s.leftIndent = r.leftIndent;
    s.maxSize132 = r.MaxSize132 ? 1 : 0;
    std::memset(s.zero, 0, sizeof s.zero);
    s.czechMode = CzechSettings.mode;
    s.downloadVariant = CzechSettings.variant;
    std::size_t length = std::min<std::size_t>(r.reservedText.size(), 40);
    std::memcpy(s.carriedText, r.reservedText.data(), length);
    s.carriedText[length] = 0;
}

std::int32_t SavePrinterSetup(int n) {
    if (n < 1 || n > 3) return 0;
    return WriteAt(SetupOffset(n), &setupBuffer, sizeof setupBuffer);
}

std::int32_t WriteHardwareFile() {
    ActivePorts &= 7;
    header.czech = CzechSettings;
    HardwareFileImage image{};
    image.header = header;
    for (HardwareSetupSlot& slot : image.setups) slot = setupBuffer;
    image.activePorts = ActivePorts;
    image.archiveDrive = archiveBytes[0];
    image.archiveOption = archiveBytes[1];
    const std::string name = HardwareFileName();
    // Written whole beside it and renamed over it: a failed write leaves the
    // old file, never a short one.
    const std::int32_t result = ReplaceFileContents(
        name, std::string_view(reinterpret_cast<const char*>(&image), sizeof image));
    if (result != 0) ShowIOError(name, result);
    return result;
}

std::int32_t SaveHardwareHeader() {
    header.czech = CzechSettings;
    return WriteAt(0, &header, sizeof header);
}

std::int32_t SaveHardwarePortFlags() {
    ActivePorts &= 7;
    const std::uint8_t word[2] = {static_cast<std::uint8_t>(ActivePorts), 0};
    return WriteAt(kHardwarePortsOffset, word, sizeof word);
}

void GetArchiveDriveBytes(char& first, char& second) {
    first = archiveBytes[0];
    second = archiveBytes[1];
}

void SetArchiveDriveBytes(char first, char second) {
    archiveBytes[0] = first;
    archiveBytes[1] = second;
}

std::int32_t SaveArchiveDriveBytes(char first, char second) {
    SetArchiveDriveBytes(first, second);
    return WriteAt(kHardwareArchiveOffset, archiveBytes, sizeof archiveBytes);
}

void GetHardwareExtra(std::array<std::uint8_t, 8>& block) {
    std::memcpy(block.data(), header.extra, 8);
}

void SetHardwareExtra(const std::array<std::uint8_t, 8>& block) {
    std::memcpy(header.extra, block.data(), 8);
}

}  // namespace kavlen
