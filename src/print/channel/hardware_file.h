#pragma once
// "HardWare.INI": the binary file of the text-printer set-ups, 3031 bytes,
// little-endian, in the program directory's path on the station's drive C
// (ProgramFileOnDrive): an 18-byte header (the Czech printer settings of the
// set-up loaded last and a block of cash-desk settings), three set-ups of
// 1003 bytes for "LPT1:" to "LPT3:", the active-port word and two archiving
// option bytes.
//
// A file that cannot be read is reported with its name and the built-in
// set-up stays in force; a failed write is reported the same way and answers
// its error number.

#include <array>
#include <cstdint>
#include <string>

#include "base/text/short_string.h"
#include "print/channel/czech_printer.h"
#include "print/channel/print_channel.h"

namespace kavlen {

#pragma pack(push, 1)
// One stored set-up; the user strings stand before the style strings here.
struct HardwareSetupSlot {
    ShortString<60> Init;
    ShortString<40> User1, User2, User3;
    ShortString<40> Draft, Pica, Elite, Cond, NoCond, Double, NoDouble, Bold, NoBold;
    std::uint16_t pageWidth;
    std::uint16_t pageLength;
    std::uint16_t czechMode;
    std::uint16_t downloadVariant;
    std::uint8_t reserved[42];
    std::uint16_t leftIndent;
    char carriedText[41];  // zero-terminated, up to 40 characters
    std::uint16_t maxSize132;
    std::uint8_t zero[355];
};
struct HardwareHeader {
    CzechPrintSettings czech;
    std::uint8_t extra[8];  // cash-desk block: palette index, a word set to 1, carried bytes
};
struct HardwareFileImage {
    HardwareHeader header;
    HardwareSetupSlot setups[3];
    std::uint16_t activePorts;
    char archiveDrive;
    char archiveOption;
};
#pragma pack(pop)
static_assert(sizeof(HardwareSetupSlot) == 1003);
static_assert(sizeof(HardwareHeader) == 18);
static_assert(sizeof(HardwareFileImage) == 3031);

constexpr std::int64_t kHardwareFileSize = 3031;
constexpr std::int64_t kHardwarePortsOffset = 3027;
constexpr std::int64_t kHardwareArchiveOffset = 3029;

// The program spelling of the file's full name.
std::string HardwareFileName();

// Start-up: creates the file with the built-in set-up when missing, reads the
// header, the active ports (masked with 7) and the archiving bytes, installs
// the Czech settings and set-up 1.
void LoadHardwareFile();
// Installs stored set-up n (1 to 3) with its Czech settings; other n do nothing.
void LoadPrinterSetup(int n);
// The current set-up and Czech settings into the set-up buffer.
void StorePrinterSetup();
// The set-up buffer as stored set-up n (1 to 3). 0 or the error number.
std::int32_t SavePrinterSetup(int n);
std::int32_t WriteHardwareFile();
std::int32_t SaveHardwareHeader();
std::int32_t SaveHardwarePortFlags();

void GetArchiveDriveBytes(char& first, char& second);
void SetArchiveDriveBytes(char first, char second);
std::int32_t SaveArchiveDriveBytes(char first, char second);
void GetHardwareExtra(std::array<std::uint8_t, 8>& block);
void SetHardwareExtra(const std::array<std::uint8_t, 8>& block);

// Back to the state before start-up (for tests).
void ResetHardwareBuffers();

}  // namespace kavlen
