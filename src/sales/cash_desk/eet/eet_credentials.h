#pragma once
// The seller's key and certificate for signing EET messages.
//
// They come from a PKCS#12 file (".p12", ".pfx") or from a PEM pair (a key
// file and a certificate file) at station-local paths named in the station's
// settings. A key file is refused when it lies under the company data
// directory or when its permissions let the group or others at it: the key
// signs sales in the seller's name and never sits on the share. The pass
// phrase comes from the station's settings and is never shown or logged.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace kavlen {

struct EvpKeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* cert) const { X509_free(cert); }
};

struct EetCredentials {
    std::unique_ptr<EVP_PKEY, EvpKeyFree> key;
    std::unique_ptr<X509, X509Free> certificate;
    // The certificate's DER in Base64 on one line (the security token).
    std::string CertificateToken() const;
};

// Loads the credentials. keyFile is a PKCS#12 file when certificateFile is
// empty, else the PEM key of the PEM pair. dataDirectory is the host path of
// the company data directory (a key under it is refused). On failure returns
// nullptr and sets error to a Czech text for the user.
std::unique_ptr<EetCredentials> LoadEetCredentials(const std::string& keyFile,
                                                   const std::string& certificateFile,
                                                   const std::string& passphrase,
                                                   const std::string& dataDirectory,
                                                   std::string& error);

// True when `path` lies in or under `folder` (both resolved, symbolic links
// followed); false when either cannot be resolved.
bool PathIsUnder(const std::string& path, const std::string& folder);

}  // namespace kavlen
