#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpGetOptions.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class CurlLibrary;

// HTTP GET over libcurl (opened on the first client, see CurlLibrary), on a worker thread of the client's own, so the frame never waits for a
// network. Many requests run at once; each ends within its time-outs. TLS certificates and host
// names are always verified, only http and https are spoken, and redirects are not followed (the
// first answer is the answer). The response keeps the status and headers; the body is not read.
//
// Main thread: Get, then poll IsDone() of the request once a frame and read its Response().
// Without libcurl every request ends at once as a network error that says so.
class HttpClient {
public:
    HttpClient();
#ifndef __EMSCRIPTEN__
    explicit HttpClient(const CurlLibrary& curl);
#endif
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The process's client, started on first use.
    static HttpClient& Default();

    std::shared_ptr<HttpRequest> Get(std::string url, HttpGetOptions options = {});

    // Requests taken and not yet done or abandoned.
    int InFlight() const;
    // Blocks until nothing is in flight, or `limit` has passed; whether it got there. For tests and
    // tools that need an answer before going on; the game never waits.
    bool WaitUntilIdle(std::chrono::milliseconds limit) const;

private:
    struct Transfer;
    void Run();
    void Finish(Transfer& transfer, int code);

#ifndef __EMSCRIPTEN__
    // The desktop's libcurl; the browser's client fetches through the page instead.
    const CurlLibrary& _curl;
#endif
    void* _multi = nullptr;  // CURLM*
    mutable std::mutex _mutex;
    mutable std::condition_variable _idle;
    std::vector<std::shared_ptr<HttpRequest>> _incoming;
    int _inFlight = 0;
    bool _stopping = false;
    std::string _noProxy;
    std::thread _worker;
};

} // namespace engine
