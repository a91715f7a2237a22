/*
 * Registers one cash sale with the EET service and keeps the month's store in step with the
 * result. The settings are read once into EETSettings, which must be filled before a sale is
 * registered, since the key, the addresses and the working folder come from there. A registration
 * turns the document number into a store key and looks it up; it then either returns the stored
 * codes or signs, posts, judges the answer and writes the record. The number offset and the store
 * path are shared state too, set anew by each look-up or registration.
 */
#include "sales/cash_desk/eet/eet_registration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include "base/files/program_values.h"
#include "base/files/text_ini.h"
#include "base/messages/message_box.h"
#include "base/text/code_page.h"
#include "base/text/code_page_literal.h"
#include "base/text/text_routines.h"
#include "core/program/station_files.h"
#include "core/program/working_period.h"
#include "platform/host_path.h"
#include "platform/system/environment.h"
#include "print/channel/printer_ports.h"
#include "sales/cash_desk/eet/eet_answer.h"
#include "sales/cash_desk/eet/eet_credentials.h"
#include "sales/cash_desk/eet/eet_message.h"
#include "sales/cash_desk/eet/eet_receipt_store.h"
#include "sales/cash_desk/eet/eet_transport.h"
#include "sales/cash_desk/eet/eet_values.h"

namespace kavlen {

// LoadEETSettings replaces this as a whole; a look-up or registration afterwards rebuilds just the
// store path in it.
EetSettings EETSettings;
std::int32_t EETNumberOffset = 0;

namespace {

// PrepareEetTempDir deletes these names before a registration. They must match the names
// RegisterSaleEET writes, or a file of an earlier sale would stay among the new ones.
constexpr const char* kTrailFiles[] = {
    "pkp.txt",    "pkp.bin",      "pkp.b64",      "bkp.hex",      "digest.can",  "digest.bin",
    "digest.b64", "signinfo.can", "signinfo.bin", "signinfo.b64", "Uctenka.xml", "Odp.xml"};

// Strips every byte up to and including the space, so the carriage return that getline leaves from
// a CRLF file goes too. The cast keeps bytes above 127, negative where char is signed, from
// counting as blanks.
std::string Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return std::string(text);
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The whole trimmed text must be a number that fits an int: "12a" stops after 2 of 3 characters
// and fails. The value is left untouched on failure, so callers keep their default. stol throws
// when there are no digits or the number overflows a long.
bool ParseInt(const std::string& text, int& value) {
    std::string t = Trim(text);
    if (t.empty()) return false;
    std::size_t used = 0;
    try {
        long v = std::stol(t, &used);
        if (used != t.size() || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            return false;
        value = static_cast<int>(v);
        return true;
    } catch (...) {
        return false;
    }
}

bool FileExists(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Lines that are missing leave the defaults standing: "13" and "2" alone give premises 13,
// endpoint 2 and verification mode. A bad first line ends the reading, so the other two lines are
// then not looked at.
void ReadProvoz(EetSettings& s) {
    // The file is looked for once in each place, whatever the case of its name.
    const std::string companyFolder = DataDirectory + "\\EET\\";
    std::optional<std::string> file = FoundHostPath(companyFolder + "Provoz.txt");
    if (file && FileExists(*file)) {
        s.settingsFolder = companyFolder;
    } else {
        s.settingsFolder = "\\Kavlen_EET\\temp\\";
        file = FoundHostPath(s.settingsFolder + "Provoz.txt");
    }
    if (!file) return;
    std::ifstream in(*file, std::ios::binary);
    if (!in) return;
    std::string line;
    std::getline(in, line);
    if (!ParseInt(line, s.premisesId) || s.premisesId < 0) {
        // Needed for a negative number, which ParseInt has already stored by now.
        s.premisesId = 0;
        ShowErrorBox(
            "EET: první řádek souboru Provoz.txt není číslo provozovny, EET je vypnuto."_kam);
        return;
    }
    if (std::getline(in, line)) {
        int endpoint = 0;
        // 0 and anything above 2 become endpoint 1; a blank or non-numeric line keeps the default,
        // which is also 1.
        if (!Trim(line).empty() && ParseInt(line, endpoint))
            s.endpoint = (endpoint == 0 || endpoint > 2) ? 1 : endpoint;
    }
    // Real registration only for the word "false" itself (any case, blanks
    // around it): a stray fragment such as "a" must not end the test mode.
    if (std::getline(in, line)) s.verify = Lower(Trim(line)) != "false";
}

// Overwrites the built-in defaults with what the section names. The pass phrase alone is taken
// untrimmed, because blanks at its ends may belong to it.
void ReadStationSettings(EetSettings& s) {
    const std::string file = StationSettingsFile();
    for (const auto& [key, rawValue] : ReadIniEntries(file, "EET")) {
        std::string value = Trim(rawValue);
        if (key == "KEYFILE")
            s.keyFile = value;
        else if (key == "CERTIFICATEFILE")
            s.certificateFile = value;
        else if (key == "PASSPHRASE")
            s.passphrase = rawValue;
        else if (key == "CAFILE")
            s.caFile = value;
        else if (key == "TESTURL")
            s.testUrl = value;
        else if (key == "PRODUCTIONURL")
            s.productionUrl = value;
        else if (key == "TEMPDIR")
            s.tempDir = value;
    }
    // XDG_STATE_HOME counts only as an absolute path; a relative or empty one is passed over for
    // the folder under HOME. PrepareEetTempDir would refuse a relative folder anyway.
    if (s.tempDir.empty()) {
        std::string state;
        if (auto xdg = GetEnvironmentVariable("XDG_STATE_HOME");
            xdg && !xdg->empty() && (*xdg)[0] == '/')
            state = *xdg;
        else
            state = GetEnvironmentVariable("HOME").value_or("") + "/.local/state";
        s.tempDir = state + "/kavlen/eet-" + StationSuffix();
    }
}

// The pass phrase of the key may stand only in a file that others cannot read.
bool StationSettingsPrivate(std::string& error) {
    if (EETSettings.passphrase.empty()) return true;
    struct stat info {};
    const std::string file = StationSettingsFile();
    if (::stat(file.c_str(), &info) != 0) return true;
    // A single bit for group or others is enough to refuse: 0640 fails, 0600 passes. Without a
    // pass phrase the mode was not looked at.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        error =
            std::string(
                "EET: soubor nastavení stanice s heslem klíče je přístupný i jiným uživatelům (nastavte práva 0600): "_kam) +
            file;
        return false;
    }
    return true;
}

// Creates the folders from the top down: for "/a/b" first "/a", then "/a/b". EEXIST also comes
// back when the name is a file, so the caller still has to check what the last part is.
bool MakeFolders(const std::string& folder) {
    for (std::size_t slash = 1; slash != std::string::npos;) {
        slash = folder.find('/', slash + 1);
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool WriteTrailFile(const std::string& folder, const char* name, const std::string& bytes) {
    std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void InfoBox(const std::string& screenText) {
    MessageBoxCaptioned(Win1250ToScreen("Informace o EET"_win), screenText, kInformationBox,
                        kButtonOk);
}

// A registration that could not even be sent: the reason, and what follows
// for the document.
void ShowAborted(const std::string& reason) {
    ShowErrorBox(reason + "\r" +
                 "Tržba nebyla v EET zaevidována a doklad se vytiskne bez kódů EET. Po nápravě "
                 "vytiskněte doklad znovu."_kam.str());
}

// What the station's settings lack for the key, or empty.
std::string MissingKeyText() {
    // Only KeyFile is demanded here: a PKCS#12 file brings the certificate along, so an empty
    // CertificateFile alone is no reason to stop.
    if (!EETSettings.keyFile.empty()) return {};
    return "EET: chybí klíč a certifikát pokladny. Zadejte je v souboru "_kam.str() +
           StationSettingsFile() +
           " v oddílu [EET]: KeyFile = úplná cesta k souboru PKCS#12 (.p12) s klíčem a "
           "certifikátem a Passphrase = jeho heslo, nebo KeyFile = klíč PEM a CertificateFile "
           "= certifikát PEM."_kam.str();
}

}  // namespace

// August 2019 gives "\Data.R19\eTrzby.M08" under the data directory. This is a program path; it
// has to go through HostPath before a file is opened.
void BuildEETStorePath() {
    EETSettings.storePath = DataDirectory + "\\Data.R" +
                            IntToStrZero(WorkingPeriod.Year2 % 100, 2) + "\\eTrzby.M" +
                            IntToStrZero(WorkingPeriod.Month, 2);
}

// Filling a fresh object keeps values of an earlier load from surviving. The store path is empty
// in it, so it must be built after the assignment.
void LoadEETSettings() {
    EetSettings s;
    ReadProvoz(s);
    ReadStationSettings(s);
    EETSettings = s;
    BuildEETStorePath();
}

bool EETNumberKey(std::int32_t number, std::int32_t& key) {
    // The sum is taken in 64 bits because overflow of signed 32-bit numbers is undefined.
    // 2147483647 + 1000000 = 2148483647 lies above the limit and gives false, with the key
    // untouched.
    std::int64_t sum = std::int64_t{number} + EETNumberOffset;
    if (sum < std::numeric_limits<std::int32_t>::min() ||
        sum > std::numeric_limits<std::int32_t>::max())
        return false;
    key = static_cast<std::int32_t>(sum);
    return true;
}

// A record without a FIK counts as well, so true means that the sale has a record, not that the
// service confirmed it.
bool IsRegisteredEET(const InvoiceHeaderRecord& header, std::int32_t numberOffset) {
    EETNumberOffset = numberOffset;
    BuildEETStorePath();
    std::int32_t key = 0;
    if (!EETNumberKey(header.number, key)) return false;
    return TRecFile(HostPath(EETSettings.storePath)).Find(key).has_value();
}

// The text depends on whether the file exists: either it names premises 0, or it has to be
// created. The settings folder is empty until the settings have been loaded; the company's folder
// is then assumed.
std::string EetOffText() {
    const std::string folder =
        EETSettings.settingsFolder.empty() ? DataDirectory + "\\EET\\" : EETSettings.settingsFolder;
    const std::string file = HostPath(folder + "Provoz.txt");
    const std::string consequence =
        " Tržba nebyla v EET zaevidována a doklad se vytiskne bez kódů EET."_kam.str();
    if (FileExists(file))
        return "EET je vypnuto: soubor "_kam.str() + file + " uvádí číslo provozovny 0." +
               consequence;
    return "EET je vypnuto: chybí soubor "_kam.str() +
           HostPath(DataDirectory + "\\EET\\Provoz.txt") +
           " (1. řádek číslo provozovny, 2. řádek 1 pro testovací nebo 2 pro produkční server "
           "EET, 3. řádek false pro ostrou evidenci tržeb)."_kam.str() +
           consequence;
}

void ShowEetOffNotice() {
    MessageBoxCz(PrepareBoxText(EetOffText()), kInformationBox, kButtonOk, 0);
}

bool PrepareEetTempDir(const std::string& folder, std::string& error) {
    if (folder.empty() || folder[0] != '/' || !MakeFolders(folder)) {
        error = std::string("EET: pracovní adresář nelze založit: "_kam) + folder;
        return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link in the last place, so a link is refused even when it
    // points to a folder. Ownership is checked before the mode is changed below.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid()) {
        error = std::string("EET: pracovní adresář není adresářem tohoto uživatele: "_kam) + folder;
        return false;
    }
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) {
        error = std::string("EET: pracovní adresář je přístupný jiným uživatelům: "_kam) + folder;
        return false;
    }
    // The trail has to stay out of the company's data directory. When that directory has no host
    // path there is nothing to compare with.
    if (!HostPath(DataDirectory).empty() && PathIsUnder(folder, HostPath(DataDirectory))) {
        error = std::string("EET: pracovní adresář nesmí ležet v datovém adresáři firmy: "_kam) +
                folder;
        return false;
    }
    for (const char* name : kTrailFiles) {
        std::string path = folder + "/" + name;
        // A missing file is the normal case. Any other failure stops the sale, since an old answer
        // left here could be taken for the new one.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = std::string("EET: starý pracovní soubor nelze smazat: "_kam) + path;
            return false;
        }
    }
    return true;
}

EetOutcome RegisterSaleEET(const InvoiceHeaderRecord& header, std::int32_t numberOffset,
                           const std::string& sellerVatId, int premisesId, bool verify,
                           EetCodes& codes) {
    // This comes before all other work, so a firm with EET off needs neither a key nor a store nor
    // a working folder.
    if (premisesId == 0) {
        codes.pkp.clear();
        codes.bkp.clear();
        codes.fik.clear();
        return EetOutcome::kOff;
    }
    // Emptied at once, so that the early exits below hand back no codes of a previous document.
    codes = EetCodes{};
    const int cashDesk = header.currencyOrDesk;
    EETNumberOffset = numberOffset;
    BuildEETStorePath();
    std::int32_t key = 0;
    if (!EETNumberKey(header.number, key)) {
        ShowAborted("EET: číslo dokladu je pro registraci příliš velké."_kam.str());
        return EetOutcome::kAborted;
    }
    TRecFile store(HostPath(EETSettings.storePath));
    // While another station holds the lock, the transport's tick runs if one is set. Returning
    // true means the wait is never broken off from here.
    store.SetWaitTick([] {
        if (EetTransportCalls.tick) EetTransportCalls.tick();
        return true;
    });
    int ioError = 0;
    std::optional<EetReceipt> stored = store.Find(key, &ioError);
    // A read error must not pass for "no record", or a sale already registered would be sent again
    // as a first sending.
    if (ioError != 0) {
        ShowIOError(EETSettings.storePath, ioError);
        return EetOutcome::kAborted;
    }
    // Only a record with a FIK is finished. It is answered before the key and the folder are
    // checked, so a reprint needs neither. The PKP stays empty because the store has no field for
    // it.
    if (stored && !stored->fik.empty()) {
        codes.bkp = stored->bkp;
        codes.fik = stored->fik;
        codes.modeLine = EETModeLine(premisesId, cashDesk, stored->dateText);
        InfoBox("Faktura už byla zpracována EET, opakuji tisk"_win);
        return EetOutcome::kReprint;
    }
    // A record without a FIK marks a repeat. The sale keeps the date of its first sending, while
    // dat_odesl below is the time of this attempt.
    const bool firstSending = !stored;
    const std::string saleDate = firstSending ? IsoDateTimeNow() : stored->dateText;

    std::string error = MissingKeyText();
    // The first check that fails ends the chain, so its text in `error` is the one shown. The
    // folder is touched only after the key settings have passed.
    if (!error.empty() || !StationSettingsPrivate(error) ||
        !PrepareEetTempDir(EETSettings.tempDir, error)) {
        ShowAborted(error);
        return EetOutcome::kAborted;
    }
    std::unique_ptr<EetCredentials> credentials =
        LoadEetCredentials(EETSettings.keyFile, EETSettings.certificateFile, EETSettings.passphrase,
                           HostPath(DataDirectory), error);
    if (!credentials) {
        ShowAborted(error);
        return EetOutcome::kAborted;
    }

    TrzbaType trzba;
    trzba.Hlavicka.uuid_zpravy = NewMessageUuid();
    trzba.Hlavicka.dat_odesl = IsoDateTimeNow();
    trzba.Hlavicka.prvni_zaslani = firstSending;
    trzba.Hlavicka.overeni = verify;
    TrzbaDataType& d = trzba.Data;
    d.dic_popl = NormalizeVatId(sellerVatId);
    d.id_provoz = premisesId;
    d.id_pokl = std::to_string(cashDesk);
    // The service gets the plain document number, not the store key: sales slip 5 is sent as "5"
    // although it is stored under 1000005.
    d.porad_cis = std::to_string(header.number);
    d.dat_trzby = saleDate;
    d.celk_trzba = EetAmountText(header.total.ToDouble());
    // Index 4 fills the first pair of base and tax, index 3 the second. A total of 121 with 100
    // and 21 at index 4 gives "100.00" and "21.00".
    d.zakl_dan1 = EetAmountText(header.bases[4].ToDouble());
    d.dan1 = EetAmountText(header.vats[4].ToDouble());
    d.zakl_dan2 = EetAmountText(header.bases[3].ToDouble());
    d.dan2 = EetAmountText(header.vats[3].ToDouble());

    EetRequest request;
    if (!BuildEetRequest(trzba, *credentials, request, error)) {
        ShowAborted(error);
        return EetOutcome::kAborted;
    }
    const std::string& dir = EETSettings.tempDir;
    // The files are written before the post, so a failure found here ends the sale with nothing
    // sent; the chain stops at the first one.
    bool written =
        WriteTrailFile(dir, "pkp.txt", request.pkpPlain) &&
        WriteTrailFile(dir, "pkp.bin", request.pkpSignature) &&
        WriteTrailFile(dir, "pkp.b64", Base64Lines(request.pkpSignature)) &&
        WriteTrailFile(dir, "bkp.hex", "SHA1(" + dir + "/pkp.bin)= " + request.bkpHex + "\n") &&
        WriteTrailFile(dir, "digest.can", request.bodyCanonical) &&
        WriteTrailFile(dir, "digest.bin", request.bodyDigest) &&
        WriteTrailFile(dir, "digest.b64", Base64Lines(request.bodyDigest)) &&
        WriteTrailFile(dir, "signinfo.can", request.signedInfoCanonical) &&
        WriteTrailFile(dir, "signinfo.bin", request.signature) &&
        WriteTrailFile(dir, "signinfo.b64", Base64Lines(request.signature)) &&
        WriteTrailFile(dir, "Uctenka.xml", request.envelope);
    if (!written) {
        ShowAborted(std::string("EET: pracovní soubor nelze zapsat do "_kam) + dir);
        return EetOutcome::kAborted;
    }

    const std::string& url = EETSettings.endpoint == 1   ? EETSettings.testUrl
                             : EETSettings.endpoint == 2 ? EETSettings.productionUrl
                                                         : std::string();
    EetPostResult post =
        PostEetRequest(url, request.envelope, EETSettings.caFile, EETSettings.timeoutMs);
    if (post.outcome == EetPostResult::kRefused) {
        ShowAborted(std::string("EET: spojení se serverem EET odmítnuto: "_kam) + post.error);
        return EetOutcome::kAborted;
    }
    const bool received = post.outcome == EetPostResult::kAnswered;
    if (received && !WriteTrailFile(dir, "Odp.xml", post.body)) {
        ShowAborted(std::string("EET: pracovní soubor nelze zapsat do "_kam) + dir);
        return EetOutcome::kAborted;
    }
    // Called even when nothing was received. For kNoAnswer the explanation below is appended to
    // the parser's text; for a refused certificate it replaces that text.
    EetAnswer answer = ParseEetAnswer(received, post.body, trzba.Hlavicka.uuid_zpravy, request.bkp);
    // A server that cannot prove it is the tax administration's got nothing
    // it could answer; the sale goes the way of an unanswered one.
    if (post.outcome == EetPostResult::kCertificateRefused)
        answer.text =
            "EET: certifikát serveru EET byl odmítnut, tržba nebyla odeslána ("_win.str() +
            post.error +
            "). Doklad nese PKP a BKP, tržba se odešle znovu při dalším tisku."_win.str();

    // Why nothing came back, and what the document carries instead.
    if (post.outcome == EetPostResult::kNoAnswer)
        answer.text += (url.empty() ? "\rV nastavení stanice "_win.str() + StationSettingsFile() +
                                          " chybí adresa serveru EET (TestUrl pro testovací, "
                                          "ProductionUrl pro produkční server)."_win.str()
                                    : "\rServer EET "_win.str() + url + " neodpověděl ("_win.str() +
                                          post.error + ")."_win.str()) +
                       "\rDoklad nese PKP a BKP, tržba se odešle znovu při dalším tisku."_win.str();
    codes.pkp = request.pkp;
    codes.modeLine = EETModeLine(premisesId, cashDesk, saleDate);
    // Silence, an error reported by the service and an answer with wrong content all end here. The
    // BKP is then the request's own, and the FIK stays empty.
    if (answer.kod != 0) {
        codes.bkp = request.bkp;
        InfoBox(answer.text);
        // A repeat already has its record with the first date, so nothing is written for it.
        if (firstSending) {
            bool added = false;
            int result = store.AddIfAbsent(EetReceipt{key, saleDate, {}, {}}, added);
            if (result != 0) ShowIOError(EETSettings.storePath, result);
        }
        return EetOutcome::kOffline;
    }
    codes.bkp = answer.bkp;
    codes.fik = answer.fik;
    // Must return before the store is touched: a record left by a verification would turn the
    // first real sending into a repeat.
    if (verify) {
        codes.fik = answer.text;
        return EetOutcome::kVerified;
    }
    InfoBox(answer.fik);
    int result = 0;
    if (firstSending) {
        bool added = false;
        result = store.AddIfAbsent(EetReceipt{key, saleDate, answer.bkp, answer.fik}, added);
        // Another station has appended the same key since the look-up above. Its record is kept,
        // and the codes are written into it.
        if (result == 0 && !added) {
            bool found = false;
            result = store.Update(key, answer.bkp, answer.fik, found);
        }
    } else {
        bool found = false;
        result = store.Update(key, answer.bkp, answer.fik, found);
    }
    if (result != 0) ShowIOError(EETSettings.storePath, result);
    return EetOutcome::kRegistered;
}

}  // namespace kavlen
