#pragma once
#include <string>

#include <curl/curl.h>

namespace engine {

// libcurl, opened by name the first time the network is needed rather than linked: with its TLS stack
// it is about half of the game's shared libraries, and only the clock check uses it, well after the
// first frame. A machine without it plays offline; the clock check alone sees the error.
class CurlLibrary {
public:
    // Opens the library and initialises it once; a library that cannot be opened or lacks a function
    // leaves IsLoaded() false and says why in Error().
    explicit CurlLibrary(const char* soname);
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    // The system's libcurl.so.4, opened on the first call from whichever thread makes it.
    static const CurlLibrary& Default();

    bool IsLoaded() const { return _handle != nullptr; }
    const std::string& Error() const { return _error; }

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_getdate) getDate = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;

private:
    void* _handle = nullptr;
    std::string _error;
};

} // namespace engine
