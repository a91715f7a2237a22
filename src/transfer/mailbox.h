#pragma once
// The FTP mailbox of the outlying sites: its account and TFTPKV, the client
// with the mailbox's lock.
//
// The account is the [Mailbox] section of the station's settings file
// (station.ini): Server (name, optionally ":port"), Path (default
// "Objednavky/"), User and Password (default: the mailbox's own account,
// kMailboxDefaultUser and kMailboxDefaultPassword), Plain (ANO = plain FTP,
// the login unencrypted; otherwise explicit TLS is required), CAFile, and
// the bounds of a transfer: StallTimeout and TransferTimeout (seconds) and
// LargestDownloadMB (see FtpAccount for their defaults).
// [Global] FTP of the shared KAVLEN.INI ("server/path,user") fills in what
// the station file leaves out; a password there is read by every station
// and is refused (a message, and the station's own account is used). A
// password in station.ini is refused unless the file belongs to the
// station's user and nobody else may read it (0600). The password is never
// shown, logged or written anywhere else.
//
// The lock is "Zamek.Dat" in the base directory: "1" busy, "0" free. A run
// claims a free mailbox by renaming "Zamek.Dat" to a name of its own
// ("Zamek.<site>-<host>-<pid>.Dat"): only one claimant's rename can succeed.
// While claimed "Zamek.Dat" is missing and the claim name says who holds it;
// the holder gives it back by renaming it home. A holder that dies leaves
// the mailbox busy until someone unlocks it ("Odemkni").

#include <string>

#include "transfer/ftp_client.h"

namespace kavlen {

inline constexpr const char* kMailboxDefaultUser = "plumek";
inline constexpr const char* kMailboxDefaultPassword = "mokrudan1986";

struct MailboxSettings {
    std::string server;
    std::string path = "Objednavky/";
    FtpAccount account;
    // A settings problem that does not stop the run (stored code page);
    // shown before the window opens.
    std::string warning;
    // The mailbox address: server + "/" + path.
    std::string Address() const { return server + "/" + path; }
};

// Reads the account. False with a Czech text (stored code page) in `error`
// when the settings cannot be used.
bool ReadMailboxSettings(MailboxSettings& settings, std::string& error);

inline constexpr const char* kMailboxLockName = "Zamek.Dat";

class TFTPKV : public TFTP {
public:
    enum Error : std::int32_t { kLockedRead = 54, kLockedWrite = 55 };
    enum class Claim { kTaken, kBusy, kFailed };

    explicit TFTPKV(const MailboxSettings& settings);
    const std::string& Address() const { return address_; }

    // True when another run holds the mailbox. A lock that is neither there
    // nor claimed is error 54 (answer false).
    bool Locked();
    // Claims the mailbox for this run (kFailed sets error 55).
    Claim SetLocked();
    // Gives back a mailbox this run claimed; nothing when it claimed none.
    bool SetUnlocked();
    // "Odemkni": frees the mailbox whoever holds it.
    bool ForceUnlock();
    bool Holding() const { return holding_; }

    std::string ErrorText() const override;

private:
    std::string LockPath() const { return BaseDir() + kMailboxLockName; }
    std::string address_, claimName_;
    bool holding_ = false;
};

// True for a name of the form "Zamek.<who>.Dat" other than the lock itself.
bool IsMailboxClaimName(const std::string& name);

// True for "NOVEOB" + two letters or digits + ".DAT": the only new-order
// files the mailbox may bring into the data directory.
bool IsNewOrderFileName(const std::string& name);

}  // namespace kavlen
