/*
 * Loads a private key and its certificate and hands them out only as a matching pair. The key
 * file's path, type, location and permissions are checked before it is opened, and then it is read
 * as PKCS#12 or PEM depending on whether a certificate file was named. Each failure sets its own
 * text for the user and returns null, and the smart pointers free whatever was already loaded.
 * OpenSSL's error queue is cleared after failures so that stale entries do not confuse later
 * calls.
 */
#include "sales/cash_desk/eet/eet_credentials.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "base/text/code_page_literal.h"

namespace kavlen {

namespace {

struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct Pkcs12Free {
    void operator()(PKCS12* p12) const { PKCS12_free(p12); }
};

// realpath needs an existing path, so a missing file gives an empty result.
std::string Resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (!realpath(path.c_str(), buffer)) return {};
    return buffer;
}

// Old PKCS#12 files protect the certificate with RC2, which OpenSSL 3 keeps
// in its legacy provider: load it (beside the default one) once, on need.
void LoadLegacyProvider() {
    static std::once_flag once;
    static OSSL_PROVIDER* legacy = nullptr;
    static OSSL_PROVIDER* standard = nullptr;
    std::call_once(once, [] {
        legacy = OSSL_PROVIDER_load(nullptr, "legacy");
        // Once a provider has been loaded explicitly, OpenSSL no longer falls back to the default
        // one by itself. Without this line the usual algorithms could be missing.
        standard = OSSL_PROVIDER_load(nullptr, "default");
        // Either load may have failed and left a null pointer, hence the checks before unloading.
        std::atexit([] {
            if (legacy) OSSL_PROVIDER_unload(legacy);
            if (standard) OSSL_PROVIDER_unload(standard);
        });
    });
}

std::string FileText(std::string_view czech, const std::string& path) {
    return std::string(czech) + path;
}

}  // namespace

// i2d_X509 allocates the DER buffer itself, so it has to be released with OPENSSL_free.
std::string EetCredentials::CertificateToken() const {
    unsigned char* der = nullptr;
    int length = i2d_X509(certificate.get(), &der);
    if (length <= 0) return {};
    // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a
    // NUL. For 1000 bytes that is 4 * 334 + 1 = 1337, cut to 1336 afterwards.
    std::string out(4 * ((static_cast<std::size_t>(length) + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), der, length);
    OPENSSL_free(der);
    out.resize(static_cast<std::size_t>(written));
    return out;
}

bool PathIsUnder(const std::string& path, const std::string& folder) {
    std::string p = Resolved(path), f = Resolved(folder);
    if (p.empty() || f.empty()) return false;
    // The closing slash keeps a sibling folder from matching: "/data/firm2/key" begins with
    // "/data/firm" but not with "/data/firm/".
    if (f.back() != '/') f += '/';
    return p.compare(0, f.size(), f) == 0;
}

std::unique_ptr<EetCredentials> LoadEetCredentials(const std::string& keyFile,
                                                   const std::string& certificateFile,
                                                   const std::string& passphrase,
                                                   const std::string& dataDirectory,
                                                   std::string& error) {
    error.clear();
    if (keyFile.empty() || keyFile[0] != '/') {
        error = "EET: klíč není v nastavení stanice zadán úplnou cestou."_kam;
        return nullptr;
    }
    struct stat info {};
    if (stat(keyFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = FileText("EET: soubor klíče nenalezen: "_kam, keyFile);
        return nullptr;
    }
    if (!dataDirectory.empty() && PathIsUnder(keyFile, dataDirectory)) {
        error = FileText("EET: klíč nesmí ležet v datovém adresáři firmy: "_kam, keyFile);
        return nullptr;
    }
    // Any permission bit for group or others refuses the key: 0600 passes, while 0640 leaves 040
    // and fails.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        error = FileText("EET: klíč je přístupný i jiným uživatelům (nastavte práva 0600): "_kam,
                         keyFile);
        return nullptr;
    }
    std::FILE* file = std::fopen(keyFile.c_str(), "rb");
    if (!file) {
        error = FileText("EET: klíč nelze otevřít: "_kam, keyFile);
        return nullptr;
    }
    auto credentials = std::make_unique<EetCredentials>();
    if (certificateFile.empty()) {
        std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12_fp(file, nullptr));
        std::fclose(file);
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        bool parsed = p12 && PKCS12_parse(p12.get(), passphrase.c_str(), &key, &cert, nullptr) == 1;
        // A second attempt makes sense only if the file has PKCS#12 structure. A wrong pass phrase
        // also ends up here and simply fails again.
        if (p12 && !parsed) {
            ERR_clear_error();
            LoadLegacyProvider();
            parsed = PKCS12_parse(p12.get(), passphrase.c_str(), &key, &cert, nullptr) == 1;
        }
        ERR_clear_error();
        // Ownership is taken before the result is checked, so a key that came without a
        // certificate is freed on the error return.
        credentials->key.reset(key);
        credentials->certificate.reset(cert);
        if (!parsed || !key || !cert) {
            error = FileText(
                "EET: soubor PKCS#12 nelze přečíst (špatné heslo nebo poškozený soubor): "_kam,
                keyFile);
            return nullptr;
        }
    } else {
        // With no callback, OpenSSL takes the last argument as the NUL-terminated pass phrase
        // instead of asking for one on the terminal.
        credentials->key.reset(
            PEM_read_PrivateKey(file, nullptr, nullptr, const_cast<char*>(passphrase.c_str())));
        std::fclose(file);
        if (!credentials->key) {
            ERR_clear_error();
            error = FileText(
                "EET: klíč PEM nelze přečíst (špatné heslo nebo poškozený soubor): "_kam, keyFile);
            return nullptr;
        }
        std::FILE* certIn = std::fopen(certificateFile.c_str(), "rb");
        // A file that cannot be opened leaves the certificate null, so it shares the error below
        // with one that cannot be parsed.
        if (certIn) {
            credentials->certificate.reset(PEM_read_X509(certIn, nullptr, nullptr, nullptr));
            std::fclose(certIn);
        }
        if (!credentials->certificate) {
            ERR_clear_error();
            error = FileText("EET: certifikát PEM nelze přečíst: "_kam, certificateFile);
            return nullptr;
        }
    }
    // Two files can each be readable and still belong to different pairs; signatures made with
    // such a key would not verify against the certificate sent along.
    if (X509_check_private_key(credentials->certificate.get(), credentials->key.get()) != 1) {
        ERR_clear_error();
        error = "EET: klíč nepatří k certifikátu."_kam;
        return nullptr;
    }
    return credentials;
}

}  // namespace kavlen
