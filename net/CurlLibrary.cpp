/*
 * Opens libcurl at run time and fills the function pointers by name. The handle is kept only if
 * every function is found and the global initialisation succeeds, so callers must see IsLoaded()
 * true before using a pointer.
 */
#include "CurlLibrary.h"

#include <dlfcn.h>

namespace engine {

CurlLibrary::CurlLibrary(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror may return null, in which case the library's name stands in for the reason.
        const char* why = dlerror();
        _error = std::string("libcurl could not be loaded (") + (why ? why : soname) + ")";
        return;
    }
    bool complete = true;
    // The slot's declared type supplies the cast. Only the first missing name is kept as the
    // error.
    auto bind = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(handle, name));
        if (!slot && complete) {
            complete = false;
            _error = std::string("libcurl (") + soname + ") has no " + name;
        }
    };
    bind(globalInit, "curl_global_init");
    bind(getDate, "curl_getdate");
    bind(easyInit, "curl_easy_init");
    bind(easySetopt, "curl_easy_setopt");
    bind(easyGetinfo, "curl_easy_getinfo");
    bind(easyStrerror, "curl_easy_strerror");
    bind(easyCleanup, "curl_easy_cleanup");
    bind(multiInit, "curl_multi_init");
    bind(multiAddHandle, "curl_multi_add_handle");
    bind(multiRemoveHandle, "curl_multi_remove_handle");
    bind(multiPerform, "curl_multi_perform");
    bind(multiInfoRead, "curl_multi_info_read");
    bind(multiPoll, "curl_multi_poll");
    bind(multiWakeup, "curl_multi_wakeup");
    bind(multiCleanup, "curl_multi_cleanup");
    // Initialisation is tried only once every function has been found.
    if (complete && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        complete = false;
        _error = std::string("libcurl (") + soname + ") could not be initialised";
    }
    if (!complete) {
        dlclose(handle);
        return;
    }
    _handle = handle;
}

// The library stays mapped: its TLS stack registers handlers that outlive any one owner.
CurlLibrary::~CurlLibrary() = default;

// The static local is built once, even with several threads calling, and a failed load is not
// retried.
const CurlLibrary& CurlLibrary::Default() {
    static const CurlLibrary library("libcurl.so.4");
    return library;
}

} // namespace engine
