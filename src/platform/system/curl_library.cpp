#include "platform/system/curl_library.h"

namespace kavlen {

namespace {

template <class Routine>
bool Bind(const SharedLibrary& library, const char* name, Routine& routine, std::string& reason) {
    routine = reinterpret_cast<Routine>(library.Symbol(name));
    if (routine == nullptr && reason.empty()) reason = std::string("no routine ") + name;
    return routine != nullptr;
}

}  // namespace

bool CurlLibrary::Load(const std::string& name) {
    routines_ = CurlRoutines{};
    reason_.clear();
    if (!library_.OpenInstalled(name)) {
        reason_ = library_.LastError();
        return false;
    }
    CurlRoutines r;
    bool all = true;
    all &= Bind(library_, "curl_global_init", r.global_init, reason_);
    all &= Bind(library_, "curl_easy_init", r.easy_init, reason_);
    all &= Bind(library_, "curl_easy_cleanup", r.easy_cleanup, reason_);
    all &= Bind(library_, "curl_easy_reset", r.easy_reset, reason_);
    all &= Bind(library_, "curl_easy_setopt", r.easy_setopt, reason_);
    all &= Bind(library_, "curl_easy_getinfo", r.easy_getinfo, reason_);
    all &= Bind(library_, "curl_easy_escape", r.easy_escape, reason_);
    all &= Bind(library_, "curl_easy_strerror", r.easy_strerror, reason_);
    all &= Bind(library_, "curl_free", r.free, reason_);
    all &= Bind(library_, "curl_multi_init", r.multi_init, reason_);
    all &= Bind(library_, "curl_multi_cleanup", r.multi_cleanup, reason_);
    all &= Bind(library_, "curl_multi_add_handle", r.multi_add_handle, reason_);
    all &= Bind(library_, "curl_multi_remove_handle", r.multi_remove_handle, reason_);
    all &= Bind(library_, "curl_multi_perform", r.multi_perform, reason_);
    all &= Bind(library_, "curl_multi_poll", r.multi_poll, reason_);
    all &= Bind(library_, "curl_multi_info_read", r.multi_info_read, reason_);
    all &= Bind(library_, "curl_slist_append", r.slist_append, reason_);
    all &= Bind(library_, "curl_slist_free_all", r.slist_free_all, reason_);
    if (all && r.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        reason_ = name + ": curl_global_init failed";
        all = false;
    } else if (!all) {
        reason_ = name + ": " + reason_;
    }
    if (!all) {
        library_.Close();
        return false;
    }
    routines_ = r;
    return true;
}

const CurlRoutines* Curl(std::string* reason) {
    static std::mutex mutex;
    // Never unloaded: handles of it may live until the program ends.
    static CurlLibrary* loaded = nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    if (loaded == nullptr) {
        auto* library = new CurlLibrary;
        if (!library->Load()) {
            if (reason) *reason = library->Reason();
            delete library;
            return nullptr;
        }
        loaded = library;
    }
    return &loaded->Routines();
}

}  // namespace kavlen
