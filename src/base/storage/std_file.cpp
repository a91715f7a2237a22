#include "base/storage/std_file.h"

#include <ctime>
#include <limits>

#include "base/files/shared_access.h"
#include "base/messages/error_text.h"
#include "base/messages/message_box.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "platform/file_system.h"
#include "platform/windows_error.h"

namespace kavlen {

StdFileCallTable StdFileCalls;

namespace {

constexpr std::string_view kOperationNames[] = {
    "",         "Close", "Reset", "Rewrite", "Rename",   "Seek",  "FilePos",
    "FileSize", "Eof",   "Read",  "ReadRec", "WriteRec", "Erase",
};

std::int32_t ClampToInt32(std::int64_t value) {
    return value > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
}

}  // namespace

std::string_view StdFileOperationName(int code) {
    if (code < kOpClose || code > kOpErase) return {};
    return kOperationNames[code];
}

void FileErrorBox(const std::string& message, const std::string& fileName) {
    LibFatalError(fileName + ":\r" + message);
}

TStdFile::~TStdFile() {
    CloseSilently();
}

void TStdFile::Bind(std::string_view name, void* buffer, std::uint16_t recSize) {
    CloseSilently();
    AssignFile(file_, name);
    Buffer = buffer;
    RecSize = recSize;
    Status = 0;
    MaxPos = kStdFileMaxPos;
    CachedSize = 0;
}

void TStdFile::Init(std::string_view name, void* buffer, std::uint16_t recSize) {
    Bind(name, buffer, recSize);
    Open();
}

void TStdFile::InitCreate(std::string_view name, void* buffer, std::uint16_t recSize) {
    Bind(name, buffer, recSize);
    Rewrite();
}

void TStdFile::Done() {
    Close();
}

void TStdFile::Open() {
    Status = 0;
    Reset();
}

void TStdFile::Seek(std::int32_t record) {
    CheckIO(kOpSeek, SeekFile(file_, record));
}

bool TStdFile::OK() const {
    return Status == 0;
}

void TStdFile::Error(const std::string& message) {
    if (!StdFileCalls.error) return;
    // The file is closed before the message, so the caller's region locks on
    // it go with it: no other station waits at them while the message (at
    // start-up's hook the fatal box) waits for its OK.
    const std::string name = FileName();
    CloseSilently();
    StdFileCalls.error(message, name);
}

void TStdFile::CheckIO(int operation, int ioResult) {
    Status = ioResult;
    if (Status == 0) return;
    std::string message = LibErrorNumberText(Status);
    message += " (";
    message += StdFileOperationName(operation);
    message += ')';
    Error(message);
}

void TStdFile::Reset() {
    const bool wait = WaitForSharing && (FileMode & kOpenShareMask) == kShareDenyNone;
    CheckIO(kOpReset, wait ? ResetFileWaitingShown(file_, RecSize, LockWaitHint(FileName(), 0))
                           : ResetFile(file_, RecSize));
    if (Status == 0) FileSize();
}

void TStdFile::Rewrite() {
    CheckIO(kOpRewrite, RewriteFile(file_, RecSize));
    if (Status == 0) CachedSize = 0;
}

void TStdFile::Close() {
    if (IsOpen()) CheckIO(kOpClose, CloseFile(file_));
}

void TStdFile::CloseSilently() {
    if (IsOpen()) CloseFile(file_);
}

void TStdFile::Reopen() {
    Close();
    Reset();
}

void TStdFile::ChangeRecordSize(std::uint16_t recSize) {
    RecSize = recSize;
    if (!IsOpen()) return;
    file_.recSize = recSize;
    file_.position = 0;
    FileSize();
}

void TStdFile::Erase() {
    // As on the platform the files come from, an open file cannot be deleted.
    CheckIO(kOpErase, IsOpen() ? kErrorSharingViolation : DeleteFile(FileName()));
}

void TStdFile::Rename(std::string_view newName) {
    int rc = IsOpen() ? kErrorSharingViolation : MoveFile(FileName(), newName);
    if (rc == 0) AssignFile(file_, newName);
    CheckIO(kOpRename, rc);
}

std::int32_t TStdFile::FilePos() {
    std::int64_t record = 0;
    CheckIO(kOpFilePos, FilePosOf(file_, &record));
    return ClampToInt32(record);
}

std::int32_t TStdFile::FileSize() {
    std::int64_t records = 0;
    CheckIO(kOpFileSize, RecordCount(file_, &records));
    CachedSize = ClampToInt32(records);
    return CachedSize;
}

bool TStdFile::Eof() {
    if (!IsOpen()) return true;
    bool eof = true;
    CheckIO(kOpEof, EofFile(file_, &eof));
    return eof;
}

int TStdFile::ReadOne(void* buffer) {
    int rc = BlockRead(file_, buffer, 1);
    while (!WaitOnShareConflict(FileName(), rc)) rc = BlockRead(file_, buffer, 1);
    return rc;
}

void TStdFile::Read() {
    CheckIO(kOpRead, ReadOne(Buffer));
}

// A record is read or written only where the seek put the file: after a failed
// seek (with no hook to end the program) the position is not the record's.
void TStdFile::ReadAt(std::int32_t record) {
    Seek(record);
    if (Status == 0) Read();
}

std::int32_t TStdFile::ReadRun(std::int32_t record, std::int32_t count, void* buffer) {
    const std::size_t size = file_.recSize;
    if (!IsOpen() || record < 0 || count <= 0 || size == 0) return -1;
    std::size_t done = 0;
    if (file_.handle.Read(static_cast<std::int64_t>(record) * static_cast<std::int64_t>(size),
                          buffer, static_cast<std::size_t>(count) * size, &done) != kNoError)
        return -1;
    return static_cast<std::int32_t>(done / size);
}

void TStdFile::ReadRec(void* buffer) {
    CheckIO(kOpReadRec, ReadOne(buffer));
}

void TStdFile::ReadRecAt(std::int32_t record, void* buffer) {
    Seek(record);
    if (Status == 0) ReadRec(buffer);
}

void TStdFile::WriteRec(const void* buffer) {
    CheckIO(kOpWriteRec, BlockWrite(file_, buffer, 1));
}

void TStdFile::WriteRecs(const void* buffer, std::uint32_t count) {
    CheckIO(kOpWriteRec, BlockWrite(file_, buffer, count));
}

void TStdFile::Write() {
    WriteRec(Buffer);
}

void TStdFile::WriteRecAt(std::int32_t record, const void* buffer) {
    if (record > MaxPos) {
        Status = kStatusBeyondMaxPos;
        Error("Rozšíření souboru na pozici "_win.str() + IntToStrPlain(record) +
              " je nepřípustné!"_win.str());
        EndProgram(1);
    }
    Seek(record);
    if (Status == 0) WriteRec(buffer);
}

void TStdFile::WriteAt(std::int32_t record) {
    WriteRecAt(record, Buffer);
}

DateNum TStdFile::FileDay() const {
    FileInfo info;
    if (GetFileInfo(FileName(), &info) != 0 || info.modified <= 0) return 0;
    std::tm local{};
    if (localtime_r(&info.modified, &local) == nullptr) return 0;
    return EncodeDateNum(static_cast<std::uint16_t>(local.tm_mday),
                         static_cast<std::uint16_t>(local.tm_mon + 1),
                         static_cast<std::uint16_t>(local.tm_year + 1900));
}

bool TStdFile::InUseElsewhere() {
    Close();
    bool inUse = FileInUse(FileName());
    Reset();
    return inUse;
}

}  // namespace kavlen
