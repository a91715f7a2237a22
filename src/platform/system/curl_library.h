#pragma once
// libcurl, loaded when a transfer first needs it (the FTP mailbox, the EET
// transport) rather than bound at every start: the library and the many it
// brings with it cost each program start the dynamic loader's time, and most
// runs never transfer anything. curl's headers give the types; the routines
// come from the library found where the dynamic loader finds a program's own
// libraries.

#include <curl/curl.h>

#include <mutex>
#include <string>

#include "platform/system/shared_library.h"

namespace kavlen {

// The routines of libcurl the program calls, each named after its export
// without the "curl_" prefix.
struct CurlRoutines {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_reset) easy_reset = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_escape) easy_escape = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// The installed libcurl's shared-object name.
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

// One load of a libcurl: Load fills the routines and runs curl_global_init,
// or fails with the reason (the loader's own words, in ASCII) and nothing
// usable. A loaded library stays loaded while the object lives.
class CurlLibrary {
public:
    bool Load(const std::string& name = kCurlLibraryName);
    const CurlRoutines& Routines() const { return routines_; }
    const std::string& Reason() const { return reason_; }

private:
    SharedLibrary library_;
    CurlRoutines routines_;
    std::string reason_;
};

// The program's libcurl, loaded by the first call that finds it; nullptr, with
// the reason in `reason`, while it cannot be loaded (a later call tries
// again, so installing the library needs no restart). Safe from any thread.
const CurlRoutines* Curl(std::string* reason = nullptr);

}  // namespace kavlen
