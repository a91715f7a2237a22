#pragma once
// TStdFile: a file of fixed-length records shared by the stations, on which
// the agendas' record files are built.
//
//     TStdFile cards;
//     CardRecord card;
//     cards.Init("KARTY01.DAT", &card, sizeof card);   // opens; a missing file is a failure
//     for (std::int32_t n = 0; n < cards.CachedSize; ++n) cards.ReadAt(n);
//     cards.WriteAt(cards.CachedSize);                  // appends a record
//     cards.Done();
//
// Every file is opened with the program-wide open mode (FileMode, reading and
// writing, others allowed to do the same), so all stations hold it at once;
// byte-range locks of the file (LockFileRegion on File(), base/files/shared_access.h)
// keep them apart. A read that meets another station's lock over its bytes
// waits LockRetryDelay milliseconds and reads again, showing the waiting hint
// through SharedAccessCalls.lockWait, for as long as the lock is held.
//
// Failures. After every operation CheckIO leaves the input/output result in
// Status (0 = success) and, when it is not 0, hands the virtual Error the
// library text of the error number followed by " (", the operation's name and
// ")", for example "Soubor nenalezen (Reset)". Error closes the file (its
// region locks go with it) and passes the message with the file
// name to StdFileCalls.error: the procedure start-up installs (FileErrorBox) shows
// both in the fatal error box and ends the program, so callers never see a
// failed operation return. Until a hook is set, a failure only leaves its
// number in Status. Texts handed to the hook are in the screen code page.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/numbers/date_num.h"
#include "platform/file_variable.h"

namespace kavlen {

// Operation codes of the error texts (StdFileOperationName).
enum StdFileOperation : int {
    kOpClose = 1,
    kOpReset = 2,
    kOpRewrite = 3,
    kOpRename = 4,
    kOpSeek = 5,
    kOpFilePos = 6,
    kOpFileSize = 7,
    kOpEof = 8,
    kOpRead = 9,
    kOpReadRec = 10,
    kOpWriteRec = 11,
    kOpErase = 12,
};

// "Close", "Reset", ..., "Erase"; empty for an unknown code.
std::string_view StdFileOperationName(int code);

// Status after a write beyond MaxPos.
inline constexpr std::int32_t kStatusBeyondMaxPos = 250;
inline constexpr std::int32_t kStdFileMaxPos = 2147483647;

// Receives the message of a failed operation and the file's name.
using FileErrorProc = std::function<void(const std::string& message, const std::string& fileName)>;
// UI service: the failure's message box, installed by start-up (shell/startup_environment.cpp).
struct StdFileCallTable {
    // None until start-up sets it (to FileErrorBox).
    FileErrorProc error;
};
extern StdFileCallTable StdFileCalls;

// The procedure start-up installs as StdFileCalls.error: the file name, ":", a line
// break and the message, unconverted, in the fatal error box (LibFatalError);
// the program ends with exit code 1.
[[noreturn]] void FileErrorBox(const std::string& message, const std::string& fileName);

class TStdFile {
public:
    TStdFile() = default;
    // Closes the file when it is still open; an error is discarded.
    virtual ~TStdFile();
    TStdFile(const TStdFile&) = delete;
    TStdFile& operator=(const TStdFile&) = delete;

    // Binds the name and the caller's record buffer (not owned; RecSize bytes),
    // Status 0, MaxPos 2,147,483,647, then the virtual Open.
    void Init(std::string_view name, void* buffer, std::uint16_t recSize);
    // As Init, but creates (or empties) the file with Rewrite instead of Open.
    void InitCreate(std::string_view name, void* buffer, std::uint16_t recSize);
    // Close.
    void Done();

    // --- virtual operations
    // Status 0, then Reset.
    virtual void Open();
    // Positions at the record (code 5).
    virtual void Seek(std::int32_t record);
    // True when Status is 0.
    virtual bool OK() const;
    // Passes the message and FileName() to StdFileCalls.error when one is set.
    virtual void Error(const std::string& message);

    // --- opening and closing
    // Opens the existing file with RecSize (code 2); on success also FileSize.
    void Reset();
    // Creates or empties the file (code 3).
    void Rewrite();
    // Closes when open (code 1).
    void Close();
    // Closes when open; any error is discarded.
    void CloseSilently();
    // Close, then Reset.
    void Reopen();
    // The open file taken in records of another size from its start, as a
    // Reset with that size would give it, without opening it again.
    void ChangeRecordSize(std::uint16_t recSize);
    // Deletes the closed file (code 12).
    void Erase();
    // Renames the closed file and binds the new name (code 4).
    void Rename(std::string_view newName);

    // --- positions
    std::int32_t FilePos();  // code 6
    // The number of whole records, also stored in CachedSize (code 7).
    std::int32_t FileSize();
    // True for a closed file without touching it; else the end test (code 8).
    bool Eof();

    // --- records
    // Reads one record into Buffer (code 9) / into the given buffer (code 10).
    void Read();
    void ReadAt(std::int32_t record);
    void ReadRec(void* buffer);
    void ReadRecAt(std::int32_t record, void* buffer);
    // Reads up to `count` records from `record` on into `buffer` in one read,
    // checked once against the other stations' locks over all of them. Gives
    // the records read (fewer at the end of the file), or -1 when a lock of
    // another station or an error stands in the way: the caller then reads
    // record by record (ReadRecAt), which waits and reports as ever. Neither
    // Status nor the file position changes.
    std::int32_t ReadRun(std::int32_t record, std::int32_t count, void* buffer);
    // Writes one record from the given buffer (code 11) / from Buffer.
    void WriteRec(const void* buffer);
    // Writes `count` records from the given buffer at once, as WriteRec
    // would one after the other (code 11).
    void WriteRecs(const void* buffer, std::uint32_t count);
    void Write();
    // Beyond MaxPos: Status 250, the virtual Error gets "Rozšíření souboru na
    // pozici <n> je nepřípustné!" and the program ends (also when Error is
    // overridden). Otherwise the virtual Seek, then WriteRec.
    void WriteRecAt(std::int32_t record, const void* buffer);
    void WriteAt(std::int32_t record);

    // --- facts
    const std::string& FileName() const { return file_.name; }
    bool IsOpen() const { return file_.IsOpen(); }
    // The modification date; 0 (1 January 1900) when the file has none.
    DateNum FileDay() const;
    // Closes the file, asks FileInUse of its name, opens it again with Reset.
    bool InUseElsewhere();
    // Status := the result of the operation just done; on a failure the
    // virtual Error gets the library text of the number and the operation's name.
    void CheckIO(int operation, int ioResult);

    // The file variable, for the region locks of base/files/shared_access.h.
    FileVar& File() { return file_; }

    void* Buffer = nullptr;
    // Set by a file that every station holds open shared and whose open may
    // meet another station's moment of exclusive access (its test of whether
    // anyone has the file open): Reset with a deny-none FileMode then waits
    // for the open, showing the lock-wait hint, instead of failing with 32.
    bool WaitForSharing = false;
    std::int32_t Status = 0;
    std::uint16_t RecSize = 0;
    std::int32_t MaxPos = kStdFileMaxPos;
    std::int32_t CachedSize = 0;

protected:
    void Bind(std::string_view name, void* buffer, std::uint16_t recSize);
    // Reads one record into the buffer, waiting while another station locks it.
    int ReadOne(void* buffer);

    FileVar file_;
};

}  // namespace kavlen
