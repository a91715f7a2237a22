#pragma once
// The EET registration request: the `Trzba` element (header, data, control
// codes), the PKP and BKP codes and the SOAP 1.1 envelope with a WS-Security
// header carrying the seller's certificate and an XML signature of the body.
//
// Everything is one line of ASCII with no white space between tags; every
// element is a start and an end tag; attributes stand in alphabetical order,
// so the hashed texts are already in exclusive canonical form. Values are
// escaped (& < > ").
//
//   TrzbaType trzba;  ... fill Hlavicka and Data ...
//   EetRequest request;
//   if (!BuildEetRequest(trzba, credentials, request, error)) ...;
//   // request.envelope is "Uctenka.xml" byte for byte (CR LF at the end)
//
// PKP: the RSA-SHA256 (PKCS #1 v1.5) signature of
// "dic_popl|id_provoz|id_pokl|porad_cis|dat_trzby|celk_trzba" in Base64.
// BKP: the SHA-1 of that signature in lower-case hex, "-" after every 8.

#include <string>

#include "sales/cash_desk/eet/eet_credentials.h"

namespace kavlen {

inline constexpr const char* kEetNamespace = "http://fs.mfcr.cz/eet/schema/v3";
inline constexpr const char* kSoapNamespace = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kBodyId = "id-D674E7DD8DD86468D614642776005214";

struct TrzbaHlavickaType {
    std::string uuid_zpravy;
    std::string dat_odesl;
    bool prvni_zaslani = true;
    bool overeni = false;
};

struct TrzbaDataType {
    std::string dic_popl, dic_poverujiciho, id_pokl, porad_cis, dat_trzby, celk_trzba,
        zakl_nepodl_dph, zakl_dan1, dan1, zakl_dan2, dan2, zakl_dan3, dan3, cest_sluz, pouzit_zboz1,
        pouzit_zboz2, pouzit_zboz3, urceno_cerp_zuct, cerp_zuct;
    int id_provoz = 0;
    int rezim = 0;
};

struct TrzbaType {
    TrzbaHlavickaType Hlavicka;
    TrzbaDataType Data;
};

// What one request is made of; the names of the temporary files in brackets.
struct EetRequest {
    std::string pkpPlain;             // pkp.txt
    std::string pkpSignature;         // pkp.bin (raw)
    std::string pkp;                  // pkp.b64, on one line
    std::string bkp;                  // from bkp.hex, 5 x 8 digits
    std::string bkpHex;               // the 40 digits
    std::string bodyCanonical;        // digest.can
    std::string bodyDigest;           // digest.bin (raw SHA-256)
    std::string digestValue;          // digest.b64, on one line
    std::string signedInfoCanonical;  // signinfo.can
    std::string signature;            // signinfo.bin (raw)
    std::string signatureValue;       // signinfo.b64, on one line
    std::string envelope;             // Uctenka.xml, ending in CR LF
};

// The PKP plain text of the data.
std::string PkpPlainText(const TrzbaDataType& data);
// "0123abcd..." (40 digits) as five groups of eight joined by "-"; empty stays empty.
std::string BkpFromHex(const std::string& hex);
// The `Trzba` element with the given PKP and BKP.
std::string TrzbaElement(const TrzbaType& trzba, const std::string& pkp, const std::string& bkp);

// Builds, hashes and signs the whole request. False (error set to a Czech
// text) when a cryptographic step fails.
bool BuildEetRequest(const TrzbaType& trzba, const EetCredentials& credentials, EetRequest& request,
                     std::string& error);

// Base64 on one line, and the 64-column form the OpenSSL tool writes.
std::string Base64OneLine(const std::string& bytes);
std::string Base64Lines(const std::string& bytes);

}  // namespace kavlen
