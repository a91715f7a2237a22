/*
 * Sends one request body over HTTPS through a table of libcurl routines obtained at run time, and
 * sorts the way the transfer ends into the outcomes of EetPostResult. A multi handle drives the
 * single transfer in short steps, so the call blocks its caller yet runs the shared tick between
 * steps. Handles and the header list belong to one call; the tick is the state that outlives it.
 */
#include "sales/cash_desk/eet/eet_transport.h"

#include <memory>

#include "base/text/code_page_literal.h"
#include "platform/system/curl_library.h"

namespace kavlen {

EetTransportCallTable EetTransportCalls;

namespace {

// libcurl may deliver a body in several pieces, so each is appended. Returning any other count
// than the one received would make libcurl abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The deleters carry the routine table because the cleanup functions are reached through it; the
// table must outlive the handles.
struct EasyFree {
    const CurlRoutines* curl;
    void operator()(CURL* easy) const { curl->easy_cleanup(easy); }
};
struct MultiFree {
    const CurlRoutines* curl;
    void operator()(CURLM* multi) const { curl->multi_cleanup(multi); }
};
struct ListFree {
    const CurlRoutines* curl;
    void operator()(curl_slist* list) const { curl->slist_free_all(list); }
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

// Codes in neither list, such as a timeout or a failed connection, end as kNoAnswer.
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
    EetPostResult result;
    if (url.empty()) {
        result.error = "no endpoint";
        return result;  // no address: as if nothing answered
    }
    std::string reason;
    const CurlRoutines* routines = Curl(&reason);
    if (!routines) {
        result.outcome = EetPostResult::kRefused;
        result.error = "knihovnu "_kam.str() + kCurlLibraryName +
                       " nelze načíst, nainstalujte balíček libcurl4 ("_kam.str() + reason + ")";
        return result;
    }
    const CurlRoutines& api = *routines;
    std::unique_ptr<CURL, EasyFree> curl(api.easy_init(), EasyFree{&api});
    std::unique_ptr<CURLM, MultiFree> multi(api.multi_init(), MultiFree{&api});
    std::unique_ptr<curl_slist, ListFree> headers(
        api.slist_append(nullptr, "Content-Type: text/xml; charset=UTF-8"), ListFree{&api});
    // release() gives the list up before slist_append extends it, so reset() takes the returned
    // head without freeing the old one.
    headers.reset(
        api.slist_append(headers.release(), "SOAPAction: \"http://fs.mfcr.cz/eet/OdeslaniTrzby\""));
    // A header name without a value removes that header: libcurl then doesn't announce a larger
    // body with "Expect: 100-continue" and wait for the reply.
    headers.reset(api.slist_append(headers.release(), "Expect:"));
    if (!curl || !multi || !headers) {
        result.outcome = EetPostResult::kRefused;
        result.error = "out of memory";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    api.easy_setopt(c, CURLOPT_URL, url.c_str());
    api.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    api.easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps this pointer and doesn't copy the bytes, so the request must stay unchanged
    // until the transfer ends.
    api.easy_setopt(c, CURLOPT_POSTFIELDS, request.data());
    api.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
    api.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    api.easy_setopt(c, CURLOPT_TIMEOUT_MS, timeoutMs);
    api.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) api.easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    api.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    api.easy_setopt(c, CURLOPT_WRITEFUNCTION, Collect);
    api.easy_setopt(c, CURLOPT_WRITEDATA, &result.body);
    api.easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    api.multi_add_handle(multi.get(), c);
    int running = 1;
    CURLcode code = CURLE_OK;
    while (running) {
        if (api.multi_perform(multi.get(), &running) != CURLM_OK) {
            // Stands for a failure of the multi handle itself; IsLocalFault turns it into
            // kRefused.
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (!running) break;
        // Waits for socket activity, at most 50 ms, so the tick also runs while the server is
        // silent.
        api.multi_poll(multi.get(), nullptr, 0, 50, nullptr);
        if (EetTransportCalls.tick) EetTransportCalls.tick();
    }
    int left = 0;
    // The result of the transfer arrives only in its DONE message; without one, code keeps its
    // value from the loop.
    while (CURLMsg* message = api.multi_info_read(multi.get(), &left))
        if (message->msg == CURLMSG_DONE) code = message->data.result;
    api.multi_remove_handle(multi.get(), c);

    if (code == CURLE_OK) {
        result.outcome = EetPostResult::kAnswered;
        api.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.httpStatus);
        return result;
    }
    // A transfer that broke off may have left part of a body, which must not pass for an answer.
    result.body.clear();
    result.error = errorBuffer[0] ? errorBuffer : api.easy_strerror(code);
    result.outcome = IsCertificateRefused(code) ? EetPostResult::kCertificateRefused
                     : IsLocalFault(code)       ? EetPostResult::kRefused
                                                : EetPostResult::kNoAnswer;
    return result;
}

}  // namespace kavlen
