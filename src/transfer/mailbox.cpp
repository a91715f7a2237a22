/*
 * Reads the account of the FTP mailbox from the station's settings and the shared program
 * settings, and runs the mailbox's lock on top of the plain FTP client. ReadMailboxSettings fills
 * the settings from which TFTPKV takes its address. Claiming and giving back are renames of one
 * file on the server, and holding_ remembers on this side that a claim has to be given back. The
 * two name tests decide which listed files count as claims and which as new orders.
 */
#include "transfer/mailbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "base/files/text_ini.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/working_period.h"
#include "core/program_ini.h"
#include "print/channel/printer_ports.h"

namespace kavlen {

namespace {

// The claim name of this run: site, computer and process.
std::string OwnClaimName() {
    // The last byte is kept out of the call and stays zero, so a name cut to fit is still
    // terminated.
    char host[64] = {};
    ::gethostname(host, sizeof host - 1);
    std::string who = SiteCode.empty() ? std::string("000") : SiteCode;
    who += '-';
    // A '-' in the computer name becomes '_' too: host "pc-1.lan", process 4711 and no site code
    // give "Zamek.000-pc_1_lan-4711.Dat".
    for (const char* p = host; *p; ++p)
        who += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    who += '-' + std::to_string(::getpid());
    return "Zamek." + who + ".Dat";
}

}  // namespace

// Prefix and suffix take ten characters, so a longer name has at least one between them. A slash
// is refused because ForceUnlock appends an accepted name to the base directory and deletes that
// file.
bool IsMailboxClaimName(const std::string& name) {
    return name.size() > 10 && name.rfind("Zamek.", 0) == 0 &&
           name.compare(name.size() - 4, 4, ".Dat") == 0 && name != kMailboxLockName &&
           name.find('/') == std::string::npos;
}

bool IsNewOrderFileName(const std::string& name) {
    if (name.size() != 12 || name.rfind("NOVEOB", 0) != 0 || name.compare(8, 4, ".DAT") != 0)
        return false;
    return std::isalnum(static_cast<unsigned char>(name[6])) &&
           std::isalnum(static_cast<unsigned char>(name[7]));
}

namespace {

// The station file may hold a password only while it is the station user's
// own and nobody else may read it.
bool PasswordFileIsPrivate(const std::string& file) {
    // A file that cannot be examined counts as not private. Mode 0640 fails on its group bit, 0600
    // passes.
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// A limit of the transfers: a whole number from 1 to 1,000,000; anything
// else keeps the default.
void ReadLimit(const std::string& value, long& limit) {
    // At most seven digits keep std::stol from overflowing; "0" and "2000000" get through here but
    // fail the range below.
    if (value.empty() || value.size() > 7 ||
        value.find_first_not_of("0123456789") != std::string::npos)
        return;
    const long read = std::stol(value);
    if (read >= 1 && read <= 1000000) limit = read;
}

}  // namespace

bool ReadMailboxSettings(MailboxSettings& s, std::string& error) {
    s = MailboxSettings{};
    const std::string file = StationSettingsFile();
    // These flags say that a key was there, not that it had a value: an empty Server entry keeps
    // the shared address out and ends in the missing-server error.
    bool serverInFile = false, pathInFile = false, userInFile = false, passwordInFile = false;
    for (const auto& [key, rawValue] : ReadIniEntries(file, "Mailbox")) {
        const std::string value = StripChar('B', ' ', rawValue);
        if (key == "SERVER")
            s.server = value, serverInFile = true;
        else if (key == "PATH")
            s.path = value, pathInFile = true;
        else if (key == "USER")
            s.account.user = value, userInFile = true;
        else if (key == "PASSWORD")
            s.account.password = rawValue, passwordInFile = true;
        else if (key == "PLAIN")
            s.account.plain = UpperStr(value) == "ANO";
        else if (key == "CAFILE")
            s.account.caFile = value;
        else if (key == "STALLTIMEOUT" || key == "TRANSFERTIMEOUT" || key == "LARGESTDOWNLOADMB")
            ReadLimit(value, key == "STALLTIMEOUT"      ? s.account.stallTimeoutS
                             : key == "TRANSFERTIMEOUT" ? s.account.transferTimeoutS
                                                        : s.account.largestDownloadMB);
    }
    if (passwordInFile && !PasswordFileIsPrivate(file)) {
        error =
            "Schránka WWW: soubor nastavení stanice s heslem schránky patří jinému uživateli "
            "nebo je přístupný i jiným uživatelům (nastavte vlastníka a práva 0600): "_kam.str() +
            file;
        return false;
    }
    // [Global] FTP of the shared KAVLEN.INI fills in what the station leaves out.
    if (!GlobalSettings.ftpHost.empty() && !serverInFile) {
        // The first slash divides the two: "host/a/b" gives server "host" and path "a/b". Without
        // a slash the whole text is the server and the path stays as it was.
        const std::size_t slash = GlobalSettings.ftpHost.find('/');
        s.server = GlobalSettings.ftpHost.substr(0, slash);
        if (slash != std::string::npos && !pathInFile)
            s.path = GlobalSettings.ftpHost.substr(slash + 1);
    }
    if (!GlobalSettings.ftpUser.empty() && !userInFile) s.account.user = GlobalSettings.ftpUser;
    if (!GlobalSettings.ftpPassword.empty())
        s.warning =
            "Heslo schránky WWW v klíči FTP oddílu [Global] souboru KAVLEN.INI se nepoužije: "
            "ten soubor čtou všechny stanice. Odstraňte je odtud a uložte do souboru nastavení "
            "stanice (Password v oddílu [Mailbox], práva 0600): "_kam.str() +
            file;
    if (!userInFile && GlobalSettings.ftpUser.empty()) s.account.user = kMailboxDefaultUser;
    if (!passwordInFile) s.account.password = kMailboxDefaultPassword;
    if (!s.path.empty() && s.path.back() != '/') s.path += '/';
    if (s.server.empty()) {
        error =
            "Schránka WWW není nastavena: chybí název serveru (Server v oddílu [Mailbox] souboru "_kam
                .str() +
            file + ").";
        return false;
    }
    return true;
}

// The claim name is built once, so SetLocked and SetUnlocked rename to and from the same name.
TFTPKV::TFTPKV(const MailboxSettings& settings)
    : TFTP(settings.Address(), settings.account),
      address_(settings.Address()),
      claimName_(OwnClaimName()) {}

bool TFTPKV::Locked() {
    ClearError();
    // Twice: a holder may give the lock back between the read and the listing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string bytes;
        if (DownloadToMemory(LockPath(), bytes)) return !bytes.empty() && bytes[0] == '1';
        if (Stopped()) return false;  // its own error stands
        // No lock file: busy when a run has claimed it, else the mailbox is unsound.
        std::vector<FtpEntry> entries;
        if (!List(BaseDir(), entries)) {
            if (Stopped()) return false;
            break;
        }
        for (const FtpEntry& e : entries)
            if (IsMailboxClaimName(e.name)) return true;
    }
    SetError(kLockedRead);
    return false;
}

TFTPKV::Claim TFTPKV::SetLocked() {
    ClearError();
    const std::string claim = BaseDir() + claimName_;
    // Only one claimant's rename can succeed; the others find the lock gone.
    bool renamed = false;
    // When the rename fails and the lock cannot be read either, another run has it: busy, not an
    // error. When the lock is still readable the rename is tried again, three times in all, before
    // error 55.
    for (int attempt = 0; attempt < 3 && !renamed; ++attempt) {
        renamed = Rename(LockPath(), claim);
        if (Stopped()) return Claim::kFailed;
        std::string bytes;
        if (!renamed && !DownloadToMemory(LockPath(), bytes))
            return Stopped() ? Claim::kFailed : Claim::kBusy;
        // Still there: given back meanwhile, or the server refuses; try again.
    }
    if (!renamed) {
        SetError(kLockedWrite);
        return Claim::kFailed;
    }
    // Set before the content is checked, because SetUnlocked does nothing without it and both
    // refusals below give the lock back through it.
    holding_ = true;
    std::string bytes;
    if (!DownloadToMemory(claim, bytes)) {
        // Kept aside because SetUnlocked clears the error.
        const std::int32_t why = Stopped() ? ErrorCode() : std::int32_t{kLockedWrite};
        SetUnlocked();
        SetError(why);
        return Claim::kFailed;
    }
    if (bytes.empty() || bytes[0] != '0') {  // a site that writes "1" took it meanwhile
        SetUnlocked();
        return Claim::kBusy;
    }
    return Claim::kTaken;
}

bool TFTPKV::SetUnlocked() {
    if (!holding_) return true;
    ClearError();
    // On failure holding_ stays true, so a later call tries the rename again.
    if (!Rename(BaseDir() + claimName_, LockPath())) {
        SetError(kLockedWrite);
        return false;
    }
    holding_ = false;
    return true;
}

bool TFTPKV::ForceUnlock() {
    ClearError();
    // The new lock is written before the claims are deleted. Cut off in between, the mailbox reads
    // as free; the other order could leave neither lock nor claim, which Locked reports as error
    // 54.
    if (!UploadFromMemory("0", LockPath())) {
        SetError(kLockedWrite);
        return false;
    }
    holding_ = false;
    std::vector<FtpEntry> entries;
    if (!List(BaseDir(), entries) && Stopped()) return false;
    if (!entries.empty())
        for (const FtpEntry& e : entries)
            if (IsMailboxClaimName(e.name) && !DeleteRemote(BaseDir() + e.name)) {
                SetError(kLockedWrite);
                return false;
            }
    return true;
}

std::string TFTPKV::ErrorText() const {
    if (ErrorCode() == kLockedRead) return "Chyba Locked: Zamek.Dat";
    if (ErrorCode() == kLockedWrite) return "Chyba SetLocked: Zamek.Dat";
    return TFTP::ErrorText();
}

}  // namespace kavlen
