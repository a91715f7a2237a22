#pragma once
// TFTP: an FTP client over libcurl for the mailbox of the outlying sites.
//
// One client holds one control connection: it logs in when created and every
// operation reuses the connection. Paths on the server are relative to the
// login directory (no CWD is ever sent, commands name the whole path).
// Explicit TLS (AUTH TLS, protected data channel) with the peer's certificate
// and host name verified is the default; plain FTP only when the account
// says so. The password is handed to libcurl alone: no text of this client
// contains it. While a command runs the wait tick is called every 50 ms, so
// the window that started it repaints and its Storno can stop the command;
// nothing runs in a second thread.
//
// A server is outside input, so every command is bounded: a command that
// moves no byte for stallTimeoutS or lasts longer than transferTimeoutS
// stops; an answer held in memory stops past its bound (a listing line
// kLongestFtpListLine, a listing kLargestFtpListing, a small file such as the
// mailbox lock kLargestFtpMemoryFile); a download to disk stops past
// largestDownloadMB and its partial file is removed. A stopped command sets
// an error of its own (kTooLong .. kCancelled) whose text names the server,
// memory transfers included, and the next command connects again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavlen {

struct CurlRoutines;

struct FtpAccount {
    std::string user;
    std::string password;
    bool plain = false;  // plain FTP, no TLS
    std::string caFile;  // host path of the CA bundle; empty = the system's store
    long connectTimeoutMs = 15000;
    long stallTimeoutS = 30;        // a transfer that moves no byte this long fails
    long transferTimeoutS = 600;    // a command that lasts longer stops, however it moves
    long largestDownloadMB = 1024;  // a file downloaded to disk stops past this size
};

inline constexpr std::size_t kLongestFtpListLine = 4096;
inline constexpr std::size_t kLargestFtpListing = std::size_t{16} << 20;
inline constexpr std::size_t kLargestFtpMemoryFile = std::size_t{64} << 10;

struct FtpEntry {
    std::string name;
    std::int64_t size = 0;
    std::int64_t time = 0;  // seconds since 1970, as the server reports it (0 unknown)
    bool directory = false;
};

// Parses one line of a LIST answer in the Unix ("-rw-r--r-- 1 u g 12 Mar  3
// 10:15 name") or DOS ("03-03-26  10:15AM  12 name") style. `now` (seconds
// since 1970) places a Unix date without a year in the last twelve months.
bool ParseFtpListLine(const std::string& line, std::int64_t now, FtpEntry& entry);

// Returns false when the user asked to stop the command that waits.
using FtpWaitTick = std::function<bool()>;
// UI service: the mailbox window repaints and reads its Storno while a command waits.
struct FtpClientCallTable {
    // Installed by the window layer: repaints the windows while a command
    // runs and tells whether its Storno was pressed.
    FtpWaitTick tick;
};
extern FtpClientCallTable FtpClientCalls;

class TFTP {
public:
    enum Error : std::int32_t {
        kNoError = 0,
        kConnect = 1,
        kDownload = 2,
        kUpload = 3,
        kDelete = 4,
        // A command stopped by a bound (see the header).
        kTooLong = 5,       // an answer held in memory outgrew its bound
        kTooLarge = 6,      // a download outgrew largestDownloadMB
        kTimeout = 7,       // stalled, or longer than transferTimeoutS
        kCancelled = 8,     // Storno
        kSizeMismatch = 9,  // a download's size differs from what the listing said
        kUploadCut = 10,    // the server holds less (or more) than an upload sent
        kList = 11,         // a directory listing failed (refused, cut, connection lost)
    };
    // address: server name (optionally ":port"), "/" and the base directory.
    // Connects and logs in; a failure sets error 1.
    TFTP(const std::string& address, const FtpAccount& account);
    virtual ~TFTP();
    TFTP(const TFTP&) = delete;
    TFTP& operator=(const TFTP&) = delete;

    const std::string& ServerName() const { return server_; }
    const std::string& BaseDir() const { return baseDir_; }

    // Local files are host paths. A download goes into a temporary file
    // beside the target and is renamed over it once whole; `expectedSize`
    // (the listing's, -1 unknown) must match what arrived, or the download
    // is not whole (error kSizeMismatch) and the temporary is removed.
    bool Download(const std::string& remote, const std::string& localFile,
                  std::int64_t expectedSize = -1);
    // An upload goes to ".<name>.part" beside `remote`, the size the server
    // lists for it is checked against what was sent, and only then is it
    // renamed over `remote`: a cut upload (an error, or a server that cut it
    // and answered success) leaves the earlier file whole (error kUpload or
    // kUploadCut) and removes the part.
    bool Upload(const std::string& localFile, const std::string& remote);
    // Memory transfers set no error code but a stop's: the caller names its own.
    bool DownloadToMemory(const std::string& remote, std::string& bytes,
                          std::size_t largest = kLargestFtpMemoryFile);
    bool UploadFromMemory(const std::string& bytes, const std::string& remote);
    // The entries of a directory ("dir/" or "" for the login directory). A
    // failed listing sets kList (or its stop) and says why in Detail().
    bool List(const std::string& directory, std::vector<FtpEntry>& entries);
    // Lists the path's directory and answers whether an entry matches the
    // name (same length, each position equal or "?" on either side); false
    // with an error when the directory could not be listed.
    bool FindRemote(const std::string& remotePath);
    bool DeleteRemote(const std::string& remotePath);
    // RNFR/RNTO: false when the source is gone or the server refuses.
    bool Rename(const std::string& from, const std::string& to);

    bool HasError() const { return error_ != kNoError; }
    // True when the last command was stopped by a bound or by Storno.
    bool Stopped() const { return error_ >= kTooLong && error_ <= kCancelled; }
    std::int32_t ErrorCode() const { return error_; }
    void ClearError() { error_ = kNoError; }
    void SetError(std::int32_t code) { error_ = code; }
    virtual std::string ErrorText() const;  // stored code page
    // libcurl's explanation of the last failure (never holds the password).
    const std::string& Detail() const { return detail_; }

private:
    struct Session;
    bool Perform(const std::string& path,
                 const std::function<void(const CurlRoutines&, void* curl)>& setup);
    std::string Url(const std::string& path) const;
    // Deletes a file left by a failed command, keeping that command's error.
    void RemoveQuietly(const std::string& remotePath);

    std::string server_, baseDir_, localName_, remoteName_, detail_;
    std::int32_t error_ = kNoError;
    std::int32_t stop_ = kNoError;  // why the running command was stopped
    // Of a transfer that was not whole: the size expected, the size that
    // arrived (-1 when the server did not list the file).
    std::int64_t expected_ = 0, arrived_ = 0;
    std::string localDetail_;   // why a local file could not be read
    bool curlMissing_ = false;  // libcurl could not be loaded
    Session* session_ = nullptr;
};

// True when `name` matches `pattern` by the mailbox's rule: the same length,
// and at each position equal characters or "?" on either side.
bool FtpNameMatches(const std::string& name, const std::string& pattern);

}  // namespace kavlen
