#include "sales/cash_desk/eet/eet_transport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace kavlen {

EetTransportCallTable EetTransportCalls;

namespace {

std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

struct EasyFree {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MultiFree {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

bool IsCertificateRefused(CURLcode code) {
    switch (code) {
        case CURLE_PEER_FAILED_VERIFICATION:  // unknown CA, self-signed, another host name
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return true;
        default:
            return false;
    }
}

bool IsLocalFault(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_OUT_OF_MEMORY:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return true;
        default:
            return false;
    }
}

}  // namespace

EetPostResult PostEetRequest(const std::string& url, const std::string& request,
                             const std::string& caFile, long timeoutMs) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    EetPostResult result;
    if (url.empty()) {
        result.error = "no endpoint";
        return result;  // no address: as if nothing answered
    }
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    std::unique_ptr<CURLM, MultiFree> multi(curl_multi_init());
    std::unique_ptr<curl_slist, ListFree> headers(
        curl_slist_append(nullptr, "Content-Type: text/xml; charset=UTF-8"));
    headers.reset(curl_slist_append(headers.release(),
                                    "SOAPAction: \"http://fs.mfcr.cz/eet/OdeslaniTrzby\""));
    headers.reset(curl_slist_append(headers.release(), "Expect:"));
    if (!curl || !multi || !headers) {
        result.outcome = EetPostResult::kRefused;
        result.error = "out of memory";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    curl_multi_add_handle(multi.get(), c);
    int running = 1;
    CURLcode code = CURLE_OK;
    while (running) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (!running) break;
        curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
        if (EetTransportCalls.tick) EetTransportCalls.tick();
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    curl_multi_remove_handle(multi.get(), c);

    if (code == CURLE_OK) {
        result.outcome = EetPostResult::kAnswered;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.httpStatus);
        return result;
    }
    result.body.clear();
    result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
    result.outcome = IsCertificateRefused(code) ? EetPostResult::kCertificateRefused
                     : IsLocalFault(code)       ? EetPostResult::kRefused
                                                : EetPostResult::kNoAnswer;
    return result;
}

}  // namespace kavlen
