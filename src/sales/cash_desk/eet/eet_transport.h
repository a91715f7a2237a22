#pragma once
// Posting an EET request over verified TLS: the request bytes unchanged,
// "Content-Type: text/xml; charset=UTF-8" and the SOAP action header, at
// most 10 seconds. The peer's certificate and host name are verified against
// the configured CA file, or the system's store when none is set. While the
// post runs the wait tick is called every 50 ms so windows stay responsive.

#include <functional>
#include <string>

namespace kavlen {

struct EetPostResult {
    enum Outcome {
        kAnswered,            // an HTTP answer came (any status): body holds it
        kNoAnswer,            // no answer within the limit, or no connection
        kCertificateRefused,  // the peer's certificate or host name failed verification
        kRefused,             // a local fault (settings, CA file, memory)
    } outcome = kNoAnswer;
    long httpStatus = 0;
    std::string body;
    std::string error;  // libcurl's text, or why it could not be loaded (file code page)
};

using EetWaitTick = std::function<void()>;
// UI service: the window layer's event loop while a registration waits (eet_calls.cpp).
struct EetTransportCallTable {
    // Installed by the window layer: lets the application process its events.
    EetWaitTick tick;
};
extern EetTransportCallTable EetTransportCalls;

EetPostResult PostEetRequest(const std::string& url, const std::string& request,
                             const std::string& caFile, long timeoutMs = 10000);

}  // namespace kavlen
