#pragma once
#include <atomic>
#include <string>

#include "engine/net/HttpGetOptions.h"
#include "engine/net/HttpResponse.h"

namespace engine {

// One request on its way, shared by the caller and the client's worker thread. The worker fills
// the response and then marks the request done; from then on the response belongs to whoever polls
// it, on the main thread. Dropping every reference before it is done abandons the request.
class HttpRequest {
public:
    HttpRequest(std::string url, HttpGetOptions options) : _url(std::move(url)), _options(options) {}
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& Url() const { return _url; }
    const HttpGetOptions& Options() const { return _options; }

    bool IsDone() const { return _done.load(std::memory_order_acquire); }
    // Only once IsDone() is true.
    const HttpResponse& Response() const { return _response; }

private:
    friend class HttpClient;
    void Complete() { _done.store(true, std::memory_order_release); }

    std::string _url;
    HttpGetOptions _options;
    HttpResponse _response;
    std::atomic<bool> _done{false};
};

} // namespace engine
