// engine::HttpClient for the browser build: the page's own fetch (emscripten_fetch over
// XMLHttpRequest) in place of libcurl and its worker thread. The browser runs each request
// asynchronously and calls back on the main thread, so a request completes between two frames,
// as on the desktop.
//
// What differs, because a page may not do more: the browser follows redirects itself, and a server
// of another origin answers only if it allows pages to read it (CORS), and shows only the headers it
// lets pages see; everything else is a network error, as a server that cannot be reached is.
#include "engine/net/HttpClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

unsigned long Milliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 1;
    return static_cast<unsigned long>(std::min(seconds, 3600.0) * 1000.0 + 0.5);
}

} // namespace

struct HttpClient::Transfer {
    HttpClient* client = nullptr;
    std::shared_ptr<HttpRequest> request;
    emscripten_fetch_t* fetch = nullptr;

    // Transfers under way, of every client (a page has few).
    static std::vector<Transfer*>& All() {
        static std::vector<Transfer*> transfers;
        return transfers;
    }
    static Transfer* Of(emscripten_fetch_t* fetch) { return static_cast<Transfer*>(fetch->userData); }
    static void OnSuccess(emscripten_fetch_t* fetch) { Of(fetch)->client->Finish(*Of(fetch), 0); }
    // The browser reports an HTTP error status here too: that is still an answer.
    static void OnError(emscripten_fetch_t* fetch) { Of(fetch)->client->Finish(*Of(fetch), 1); }
};

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    auto& transfers = Transfer::All();
    for (auto it = transfers.begin(); it != transfers.end();) {
        Transfer* t = *it;
        if (t->client != this) {
            ++it;
            continue;
        }
        it = transfers.erase(it);
        t->request->_response.networkError = true;
        t->request->_response.error = "the request was abandoned";
        t->request->Complete();
        emscripten_fetch_close(t->fetch);
        delete t;
    }
}

HttpClient& HttpClient::Default() {
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpGetOptions options) {
    auto request = std::make_shared<HttpRequest>(std::move(url), options);
    const std::string& target = request->Url();
    if (!StartsWithNoCase(target, "http://") && !StartsWithNoCase(target, "https://")) {
        request->_response.error = "only http and https addresses are fetched";
        request->Complete();
        return request;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // The body is not wanted, but the browser hands headers only to a request that keeps it.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = Milliseconds(options.timeout);
    attr.onsuccess = &Transfer::OnSuccess;
    attr.onerror = &Transfer::OnError;
    auto* transfer = new Transfer{this, request, nullptr};
    attr.userData = transfer;
    Transfer::All().push_back(transfer);
    ++_inFlight;
    transfer->fetch = emscripten_fetch(&attr, target.c_str());
    return request;
}

void HttpClient::Finish(Transfer& transfer, int code) {
    auto& transfers = Transfer::All();
    transfers.erase(std::remove(transfers.begin(), transfers.end(), &transfer), transfers.end());
    --_inFlight;
    emscripten_fetch_t* fetch = transfer.fetch;
    HttpResponse& response = transfer.request->_response;
    // Status 0 is the browser's word for "no answer": unreachable, refused by CORS, timed out.
    if (fetch->status == 0) {
        response.networkError = true;
        response.error = code == 0 ? "no answer" : "the server could not be reached (or does not let pages read it)";
    } else {
        response.networkError = false;
        response.status = fetch->status;
        const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
        std::string block(length + 1, '\0');
        emscripten_fetch_get_response_headers(fetch, block.data(), block.size());
        block.resize(length);
        std::string_view rest = block;
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            std::string_view line = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos || colon == 0) continue;
            response.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
        }
    }
    std::shared_ptr<HttpRequest> request = std::move(transfer.request);
    request->Complete();
    emscripten_fetch_close(fetch);
    delete &transfer;
}

int HttpClient::InFlight() const { return _inFlight; }

bool HttpClient::WaitUntilIdle(std::chrono::milliseconds) const {
    // A page cannot block: answers arrive only once control is back with the browser.
    return _inFlight == 0;
}

} // namespace engine
