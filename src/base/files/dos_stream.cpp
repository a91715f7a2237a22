/*
 * Implements a file stream over a POSIX descriptor, with numbers stored low byte first and strings
 * stored behind a length byte. The typed methods go through Read and Write, which repeat partial
 * transfers and set Status to 0 only when the whole count was moved. The typed readers return zero
 * or an empty string on failure, so a caller must look at Status to tell that from stored data.
 */
#include "base/files/dos_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <algorithm>

#include "platform/host_path.h"

namespace kavlen {

namespace {

constexpr std::uint16_t kAccessMask = 0x0003;

// Takes the error number as an argument because errno could change while the message is built.
[[noreturn]] void OpenFailed(bool creating, const std::string& fileName, int error) {
    std::string message = creating ? "Cannot create file \"" : "Cannot open file \"";
    message += fileName;
    message += "\". ";
    message += std::strerror(error);
    throw EStreamError(message, fileName, error);
}

}  // namespace

TDOSStream::TDOSStream(std::string_view fileName, std::uint16_t mode) : fileName_(fileName) {
    const std::string path = HostPath(fileName);
    // Creation is recognised by the whole mode value; otherwise only the two access bits are
    // looked at. Creating empties an existing file.
    const bool creating = mode == kStreamCreate;
    int flags = O_CLOEXEC;
    if (creating) {
        flags |= O_RDWR | O_CREAT | O_TRUNC;
    } else {
        switch (mode & kAccessMask) {
            case kStreamOpenRead:
                flags |= O_RDONLY;
                break;
            case kStreamOpenWrite:
                flags |= O_WRONLY;
                break;
            default:
                flags |= O_RDWR;
                break;
        }
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int error = errno;
        // Only a plain read-only open reports a missing file through Status; with any further mode
        // bits, or for writing, the constructor throws.
        if (mode == kStreamOpenRead && (error == ENOENT || error == ENOTDIR)) {
            Status = -1;
            return;
        }
        OpenFailed(creating, fileName_, error);
    }
    struct stat st {};
    // Opening a directory for reading succeeds, so it is refused here. The destructor does not run
    // when a constructor throws, so the descriptor is closed by hand first.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        OpenFailed(creating, fileName_, EISDIR);
    }
    fd_ = fd;
    Status = 0;
}

TDOSStream::~TDOSStream() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

// Moves up to count bytes with one system call after another (read or write
// at an offset into the buffer) until all moved or one moved nothing.
template <class Transfer>
std::int32_t MoveBytes(int fd, std::int32_t count, Transfer transfer) {
    std::int32_t moved = 0;
    if (fd < 0) return 0;
    while (moved < count) {
        ssize_t n = transfer(moved, static_cast<std::size_t>(count - moved));
        // Interrupted by a signal before anything moved: the same call is repeated.
        if (n < 0 && errno == EINTR) continue;
        // End of file or an error stops the loop, and the bytes moved so far still count.
        if (n <= 0) break;
        moved += static_cast<std::int32_t>(n);
    }
    return moved;
}

}  // namespace

std::int32_t TDOSStream::Read(void* buffer, std::int32_t count) {
    auto* out = static_cast<char*>(buffer);
    std::int32_t moved = MoveBytes(
        fd_, count, [&](std::int32_t at, std::size_t n) { return ::read(fd_, out + at, n); });
    // With 4 bytes left, a request for 10 returns 4 and sets Status to -1. A negative count moves
    // nothing and also fails.
    Status = (count >= 0 && moved == count) ? 0 : -1;
    return moved;
}

std::int32_t TDOSStream::Write(const void* buffer, std::int32_t count) {
    const auto* in = static_cast<const char*>(buffer);
    std::int32_t moved = MoveBytes(
        fd_, count, [&](std::int32_t at, std::size_t n) { return ::write(fd_, in + at, n); });
    Status = (count >= 0 && moved == count) ? 0 : -1;
    return moved;
}

std::int64_t TDOSStream::Position() const {
    if (fd_ < 0) return 0;
    // A seek by 0 from the current place reports the position without moving it.
    off_t pos = ::lseek(fd_, 0, SEEK_CUR);
    return pos < 0 ? 0 : pos;
}

std::int64_t TDOSStream::Size() const {
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return 0;
    return st.st_size;
}

void TDOSStream::WriteInt16(std::int16_t value) {
    auto v = static_cast<std::uint16_t>(value);
    // Split by shifts, so the file order does not depend on the machine: 0x1234 is written as 34
    // 12.
    unsigned char bytes[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    Write(bytes, 2);
}

void TDOSStream::WriteInt32(std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    unsigned char bytes[4];
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    Write(bytes, 4);
}

void TDOSStream::WriteShortString(std::string_view text) {
    // The length must fit in one byte, so a text of 300 characters is cut to 255.
    auto length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), 255));
    // One transfer, so that Status tells about the whole string.
    char bytes[256];
    bytes[0] = static_cast<char>(length);
    std::memcpy(bytes + 1, text.data(), length);
    Write(bytes, length + 1);
}

// Always asks for capacity + 1 bytes, so fields keep a fixed width: "AB" with capacity 4 becomes
// 02 41 42 00 00.
void TDOSStream::WriteShortStringField(std::string_view text, int capacity) {
    capacity = std::clamp(capacity, 0, 255);
    auto length = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), capacity));
    char bytes[256] = {};
    bytes[0] = static_cast<char>(length);
    std::memcpy(bytes + 1, text.data(), length);
    Write(bytes, capacity + 1);
}

std::uint8_t TDOSStream::ReadByte() {
    std::uint8_t value = 0;
    if (Read(&value, 1) != 1) return 0;
    return value;
}

std::int16_t TDOSStream::ReadInt16() {
    unsigned char bytes[2] = {};
    if (Read(bytes, 2) != 2) return 0;
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

std::int32_t TDOSStream::ReadInt32() {
    unsigned char bytes[4] = {};
    if (Read(bytes, 4) != 4) return 0;
    std::uint32_t v = 0;
    // Assembled as unsigned, because shifting a high byte into the sign bit of an int is best
    // avoided.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return static_cast<std::int32_t>(v);
}

std::string TDOSStream::ReadShortString() {
    std::uint8_t length = 0;
    if (Read(&length, 1) != 1) return {};
    std::string text(length, '\0');
    // An empty string makes this a read of 0 bytes, which succeeds and leaves Status at 0.
    if (Read(text.data(), length) != length) return {};
    return text;
}

std::string TDOSStream::ReadShortStringField(int capacity) {
    capacity = std::clamp(capacity, 0, 255);
    char bytes[256] = {};
    // The whole field is read whatever its length byte says, so the next read starts right behind
    // it.
    if (Read(bytes, capacity + 1) != capacity + 1) return {};
    // A length byte larger than the field is limited to capacity, which keeps the copy inside the
    // bytes read.
    auto length = std::min<int>(static_cast<std::uint8_t>(bytes[0]), capacity);
    return std::string(bytes + 1, static_cast<std::size_t>(length));
}

}  // namespace kavlen
