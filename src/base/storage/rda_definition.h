#pragma once
// The layout of an accounting-system table: where it comes from and how it is
// kept on disk.
//
// A table is described either by a text definition ".RDF" (data file name,
// record length, field lines, "$", code lists) or by the head of a data file
// in the NEW format: a 142-byte head that starts with FFFFFFFF hex, one field
// descriptor per field, the code lists, a reserved block of 40 zero bytes,
// the record directory of a table with a variable part (type 22), then the
// records. Everything is little-endian.
//
// Everything read here comes from outside: every count, offset and length is
// checked against the file before it is used, and a damaged head is reported
// as such, never followed.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_handle.h"

namespace kavlen {

struct RdaCodeItem {
    std::uint16_t code = 0;
    std::string text;  // at most 20 characters
};

struct RdaCodeList {
    std::uint16_t textLength = 0;  // L: the length of each text in a NEW head
    std::vector<RdaCodeItem> items;
};

struct RdaFieldDef {
    std::string identifier;  // upper-cased, trailing blanks removed, at most 12 characters
    std::uint8_t type = 0;
    std::int16_t wordIndex = 0;  // 1-based
    std::int16_t length = 0;
    std::int16_t width = 0;
    std::int16_t format = 0;  // decimals * 100 + position
    std::int16_t param5 = 0;
    std::int16_t param7 = 0;
    std::optional<RdaCodeList> codeList;  // type 9 only
};

struct RdaLayout {
    std::string dataFileName;            // line 1 of a text definition
    std::int32_t recordLength = 0;       // bytes, even
    std::uint16_t identifierLength = 0;  // bytes
    std::uint8_t paramB = 4;
    std::uint8_t paramC = 2;
    std::vector<RdaFieldDef> fields;
    bool hasDirectory = false;  // a field of type 22

    std::int32_t RecordWords() const { return recordLength / 2; }
};

inline constexpr std::size_t kRdaHeadSize = 142;
inline constexpr std::size_t kRdaDescriptorSize = 22;
inline constexpr std::size_t kRdaReservedBlockSize = 40;
inline constexpr std::size_t kRdaCodeTextMax = 20;
inline constexpr std::uint32_t kRdaNewMark = 0xFFFFFFFFu;
// The longest record a table may have (its length is a 16-bit value in the head).
inline constexpr std::int32_t kRdaMaxRecordWords = 32767;

#pragma pack(push, 1)
struct RdaNewHeader {
    std::uint32_t mark;          // 0: FFFFFFFF hex
    std::uint32_t firstRecord;   // 4: only the low 16 bits are read
    std::uint16_t recordLength;  // 8
    std::uint32_t value104;      // 10
    std::uint16_t headBytes;     // 14: 38 + 22 * fields + code-list bytes
    std::uint32_t recordCount;   // 16
    std::uint8_t reserved20[4];
    std::uint32_t directory;  // 24: = first record without directory
    std::uint8_t reserved28[8];
    std::uint8_t paramB;  // 36
    std::uint8_t reserved37;
    std::uint16_t recordWordsMinus1;  // 38
    std::uint16_t checksumTotal;      // 40
    std::uint16_t reservedBlock;      // 42
    std::uint8_t reserved44[4];
    std::uint16_t value22;     // 48
    std::int32_t sortedCount;  // 50: record count - append counter; -1 unset
    std::uint32_t stamp;       // 54
    std::uint32_t stampCopy;   // 58
    std::uint8_t reserved62[10];
    std::uint8_t paramC;  // 72
    std::uint8_t reserved73[31];
    std::uint16_t value19;          // 104
    std::uint16_t descriptorWords;  // 106
    std::uint8_t reserved108[6];
    std::uint16_t fieldCount;     // 114
    std::uint16_t recordWords;    // 116
    std::uint16_t recordBytes;    // 118
    std::uint16_t headBytesCopy;  // 120
    char name[8];                 // 122
    std::uint8_t reserved130[4];
    std::uint16_t recordBytesCopy;  // 134
    std::uint8_t reserved136[4];
    std::uint8_t directoryParams;  // 140: b, plus 96 when c is 3
    std::uint8_t value2;           // 141
};

struct RdaFieldDescriptor {
    std::uint8_t type;
    std::uint8_t position8;   // position (format mod 100) * 8
    std::int16_t wordIndex0;  // word index - 1
    std::uint8_t length;
    std::uint8_t decimals8;       // decimals (format div 100) * 8
    std::uint32_t codeListWords;  // from this descriptor to its code list; 0 none
    std::int16_t param5;
    std::int16_t width;
    std::int16_t param7;
    char identifier[6];
};
#pragma pack(pop)
static_assert(sizeof(RdaNewHeader) == kRdaHeadSize);
static_assert(sizeof(RdaFieldDescriptor) == kRdaDescriptorSize);

// Record directory of a NEW file with a variable part.
inline constexpr std::uint32_t kRdaDirBlockSize = 128;  // 32 offsets
inline constexpr std::uint32_t kRdaDirLeafSize = 264;   // two links, 32 slots
inline constexpr std::uint32_t kRdaEmptyDirectorySize = 3 * kRdaDirBlockSize + kRdaDirLeafSize;

// Little-endian numbers inside the byte buffers of heads, directories and index entries.
inline std::uint16_t RdaLe16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t RdaLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void RdaPutLe16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void RdaPutLe32(std::uint8_t* p, std::uint32_t v) {
    RdaPutLe16(p, static_cast<std::uint16_t>(v));
    RdaPutLe16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

// Result codes of the readers (the engine's error numbers; OS errors negative).
inline constexpr int kRdaRdfMissing = 1;
inline constexpr int kRdaRdfDamaged = 2;
inline constexpr int kRdaBadFileType = 15;

// Reads a text definition; ".RDF" is added when the name has no extension.
// 0, kRdaRdfMissing, kRdaRdfDamaged, or minus an operating-system error.
// Sharing violations are waited for.
int ReadRdfDefinition(std::string_view name, RdaLayout& layout);

// Reads the 142-byte head of an open file: true when it is a NEW head. A file
// that is shorter or starts otherwise is plain. `error` gets minus an
// operating-system error when the read fails.
bool ReadNewHead(FileHandle& file, RdaNewHeader& head, int& error);

// The layout that a NEW head and its descriptors and code lists give: 0, minus
// an operating-system error, or kRdaBadFileType when the head does not fit the
// file. `step` gets the step at which it failed.
int ReadNewLayout(FileHandle& file, const RdaNewHeader& head, RdaLayout& layout, int& step);

// One field from a descriptor of `bytes.size()` bytes (at least 16): the
// identifier from byte 16, at most 12 characters.
RdaFieldDef ParseFieldDescriptor(std::span<const std::uint8_t> bytes);

// Name as the head keeps it: letters A to Z lower-cased, blank-padded or cut to `width`.
std::string RdaLowerPadded(std::string_view text, std::size_t width);

// Seconds since 1970 with every fourth year a leap year, plus 18000, of a local
// time made plausible first.
std::uint32_t RdaCreationStamp(int year, int month, int day, int hour, int minute, int second);
std::uint32_t RdaCreationStampNow();

// Everything before the first record of a new NEW file made from the layout:
// head, descriptors, code lists, reserved block and, for a table with a
// variable part, the empty record directory. `baseName` is the data file's
// name without folder and extension.
std::vector<std::uint8_t> BuildNewHeadPart(const RdaLayout& layout, std::string_view baseName,
                                           std::uint32_t stamp);

}  // namespace kavlen
