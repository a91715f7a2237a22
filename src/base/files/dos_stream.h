#pragma once
// TDOSStream: the file stream on which collections and a few list files are
// stored. Every transfer leaves its outcome in `Status`: 0 when all the bytes
// asked for moved, -1 when fewer did. A reading loop therefore runs while
// `Status` is 0.
//
// The file name is spelt the program's way ("C:\WORK1\X.LST", "POKLADNY.DAT")
// and reaches the disk through the path layer.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace kavlen {

// Open modes of the stream (the platform stream's values). The sharing bits
// (0x10 to 0x40) may be added to the access modes; they restrict nothing here.
constexpr std::uint16_t kStreamOpenRead = 0x0000;
constexpr std::uint16_t kStreamOpenWrite = 0x0001;
constexpr std::uint16_t kStreamOpenReadWrite = 0x0002;
constexpr std::uint16_t kStreamCreate = 0xFFFF;  // creates or truncates, then reads and writes

// The platform stream's own open error: a file that exists but cannot be
// opened, a file that cannot be created, a folder given as a file.
class EStreamError : public std::runtime_error {
public:
    EStreamError(const std::string& message, std::string fileName, int osError)
        : std::runtime_error(message), fileName_(std::move(fileName)), osError_(osError) {}
    const std::string& FileName() const { return fileName_; }
    int OsError() const { return osError_; }  // errno of the failed call

private:
    std::string fileName_;
    int osError_;
};

class TDOSStream {
public:
    // TDOSStream.Create. Mode kStreamOpenRead on a missing file leaves the
    // stream unopened with Status -1: reads move nothing. Any other failure to
    // open throws EStreamError ("Cannot open file ..." / "Cannot create file
    // ..."). Otherwise Status is 0.
    TDOSStream(std::string_view fileName, std::uint16_t mode);
    // TDOSStream.Destroy: closes the file.
    ~TDOSStream();
    TDOSStream(const TDOSStream&) = delete;
    TDOSStream& operator=(const TDOSStream&) = delete;

    // Move up to count bytes; return the number moved. Status := 0 when that
    // equals count, else -1.
    std::int32_t Read(void* buffer, std::int32_t count);
    std::int32_t Write(const void* buffer, std::int32_t count);

    // The current position and the size in bytes (0 for an unopened stream).
    std::int64_t Position() const;
    std::int64_t Size() const;

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& FileName() const { return fileName_; }

    // Little-endian integers and length-prefixed texts, with the Status rule
    // above. A read that comes short gives 0 (an empty text).
    void WriteByte(std::uint8_t value) { Write(&value, 1); }
    void WriteInt16(std::int16_t value);
    void WriteInt32(std::int32_t value);
    // One length byte, then the text cut to its first 255 bytes.
    void WriteShortString(std::string_view text);
    // A field of 1 + capacity bytes: the length byte, the text cut to the
    // capacity, zero bytes up to the capacity.
    void WriteShortStringField(std::string_view text, int capacity);
    std::uint8_t ReadByte();
    std::int16_t ReadInt16();
    std::int32_t ReadInt32();
    std::string ReadShortString();
    // Reads a field of 1 + capacity bytes; a length byte above the capacity
    // (a damaged file) reads as the capacity.
    std::string ReadShortStringField(int capacity);

    // 0 after a complete transfer, -1 after a short one or on an unopened stream.
    std::int32_t Status = 0;

private:
    std::string fileName_;
    int fd_ = -1;
};

}  // namespace kavlen
