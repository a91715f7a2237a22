#pragma once
// The registration of one cash sale with EET: the settings, the path of the
// month's receipt store, the look-up whether a document is registered and
// the driver that signs, posts, reads the answer and keeps the store.
//
// Settings. "Provoz.txt" (line 1 the premises number, 0 or no file: EET off;
// line 2 the endpoint, 1 test and 2 production; line 3 "false", trimmed in
// any case, for real registrations, anything else verification only) lies in
// the folder EET of the company data directory, else in "\Kavlen_EET\temp\".
// The station's own settings file (section [EET], readable by its owner
// only) names the key (KeyFile: PKCS#12, or the PEM key with
// CertificateFile), its Passphrase, the CA file for the peer (CaFile, the
// system's store when empty), the two endpoints (TestUrl, ProductionUrl) and
// the private working folder (TempDir, default
// $XDG_STATE_HOME/kavlen/eet-<station>).
//
// The working folder (0700, ours) receives the trail of each registration
// (pkp.txt, pkp.bin, pkp.b64, bkp.hex, digest.can, digest.bin, digest.b64,
// signinfo.can, signinfo.bin, signinfo.b64, Uctenka.xml, Odp.xml), deleted
// first and never read back. Any crypto, file or local transport fault
// aborts with a message and stores nothing. No answer within 10 seconds, and
// a server whose certificate or host name fails verification (nothing is
// sent to it), take the error path: PKP and BKP for the document, stored
// without a FIK, to be repeated at the next print.

#include <cstdint>
#include <string>

#include "core/program/invoice_header_record.h"

namespace kavlen {

struct EetSettings {
    int premisesId = 0;          // EETPremisesId: 0 = EET off
    int endpoint = 1;            // EETEndpoint: 1 test, 2 production
    bool verify = true;          // EETVerify
    std::string storePath;       // EETStorePath (program path)
    std::string settingsFolder;  // where Provoz.txt was looked for (program path)
    // station settings
    std::string keyFile, certificateFile, passphrase, caFile;
    std::string testUrl = "https://pg.eet.cz/eet/services/EETServiceSOAP/v3";
    std::string productionUrl = "https://prod.eet.cz/eet/services/EETServiceSOAP/v3";
    std::string tempDir;     // host path
    long timeoutMs = 10000;  // the service's time to answer
};
extern EetSettings EETSettings;
extern std::int32_t EETNumberOffset;

inline constexpr std::int32_t kSalesSlipKeyOffset = 1000000;

// Start-up: reads Provoz.txt and the station settings, builds the store path.
void LoadEETSettings();
// EETStorePath from the working period: DataDirectory + "\Data.R" + yy +
// "\eTrzby.M" + mm.
void BuildEETStorePath();
// number + EETNumberOffset; false when the sum does not fit 32 bits.
bool EETNumberKey(std::int32_t number, std::int32_t& key);

// True when the store of the working period holds the document's key.
bool IsRegisteredEET(const InvoiceHeaderRecord& header, std::int32_t numberOffset);

struct EetCodes {
    std::string pkp, bkp, fik;  // fik: the service's message in verification mode
    std::string modeLine;       // file code page
};

enum class EetOutcome {
    kOff,         // no premises: nothing done
    kRegistered,  // FIK received and stored
    kReprint,     // stored codes returned, nothing sent
    kVerified,    // verification answer: nothing stored
    kOffline,     // error path (no answer, a refused server): PKP and BKP for the document
    kAborted,     // a fault: nothing sent or stored, codes empty
};

EetOutcome RegisterSaleEET(const InvoiceHeaderRecord& header, std::int32_t numberOffset,
                           const std::string& sellerVatId, int premisesId, bool verify,
                           EetCodes& codes);

// Why a sale answered "EET" Yes is not registered while EET is off (stored
// code page): the premises file that is missing, or that names premises 0,
// and what to write in it.
std::string EetOffText();
// EetOffText in an information box: EET off is a firm's normal state, no fault.
void ShowEetOffNotice();

// The private working folder, made 0700 when missing; false (error set) when
// it is no folder of ours or is open to others and cannot be closed.
bool PrepareEetTempDir(const std::string& folder, std::string& error);

}  // namespace kavlen
