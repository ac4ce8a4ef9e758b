/*
 * Runs HTTP GETs over libcurl's multi interface on one worker thread and hands each result back
 * through a shared request object. Get queues a request under the mutex and wakes the worker,
 * which turns it into a Transfer, drives it together with the others and lets Finish write the
 * response and mark it done. The mutex guards the queue, the in-flight count and the stop flag,
 * while the Transfers belong to the worker alone. The destructor sets the stop flag, wakes and
 * joins the worker, and only then frees the multi handle.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "CurlLibrary.h"

namespace engine {
namespace {

// A lying server cannot make us hold more than this of its headers.
constexpr std::size_t kMaximumHeaderBytes = 64 * 1024;
// How often the worker looks for requests nobody waits for any more, when nothing else wakes it.
constexpr int kPollMilliseconds = 100;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// Capped at an hour: 5.0 gives 5000 and 7200 gives 3600000. Zero, negative and non-finite limits
// become 1 ms, because libcurl takes a time-out of 0 as its default and not as "at once".
long Milliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 1;
    return static_cast<long>(std::min(seconds, 3600.0) * 1000.0 + 0.5);
}

} // namespace

// State of one request while libcurl works on it. libcurl keeps raw pointers to this object and
// its error buffer, so it must stay at one address and outlive the easy handle.
struct HttpClient::Transfer {
    std::shared_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::vector<std::pair<std::string, std::string>> headers;
    std::size_t headerBytes = 0;
    bool headersDone = false;  // the final header block is complete: the server has answered
    bool tooLarge = false;

    static std::size_t OnHeader(char* buffer, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        // Not reset by a new status line, so the limit covers the header blocks of a transfer
        // taken together.
        t.headerBytes += length;
        if (t.headerBytes > kMaximumHeaderBytes) {
            t.tooLarge = true;
            // Any count other than the length makes libcurl abort; tooLarge tells Finish why.
            return 0;
        }
        const std::string_view line(buffer, length);
        if (line.starts_with("HTTP/")) {
            // A new answer (after an interim one): only the last block counts.
            t.headers.clear();
            t.headersDone = false;
        } else if (Trim(line).empty()) {
            t.headersDone = true;
        } else if ((line.front() == ' ' || line.front() == '\t') && !t.headers.empty()) {
            // A line that starts with a blank continues the previous header's value and is joined
            // to it by one space.
            t.headers.back().second.append(" ").append(Trim(line));
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            t.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
        }
        return length;
    }

    // The body is not wanted: once the headers are in, the first byte of it ends the transfer.
    static std::size_t OnBody(char*, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        // Taking 0 bytes makes libcurl end the transfer with a write error, which Finish still
        // counts as an answer because headersDone is set.
        return t.headersDone ? 0 : size * count;
    }
};

HttpClient::HttpClient() : HttpClient(CurlLibrary::Default()) {}

HttpClient::HttpClient(const CurlLibrary& curl) : _curl(curl) {
    // Without the library there is no worker: Get answers every request at once with the reason.
    if (_curl.IsLoaded()) _multi = _curl.multiInit();
    if (!_multi) return;
    // The lower-case name wins, and an empty variable counts as unset.
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* value = std::getenv(name); value && *value) {
            _noProxy = value;
            break;
        }
    // Nothing on this machine is ever asked through a proxy.
    _noProxy += _noProxy.empty() ? "localhost,127.0.0.1,::1" : ",localhost,127.0.0.1,::1";
    // Started last: Run reads _multi and _noProxy without the lock, so both must have their final
    // values by now.
    _worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    if (!_multi) return;
    _curl.multiWakeup(static_cast<CURLM*>(_multi));
    // The worker uses the multi handle until Run returns, so the join has to come before the
    // cleanup.
    _worker.join();
    _curl.multiCleanup(static_cast<CURLM*>(_multi));
}

HttpClient& HttpClient::Default() {
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpGetOptions options) {
    auto request = std::make_shared<HttpRequest>(std::move(url), options);
    {
        std::lock_guard lock(_mutex);
        if (!_multi || _stopping) {
            // networkError is true by default, so only the text is needed here.
            request->_response.error = _multi ? "the HTTP client has shut down" : "the network is off: " + (_curl.IsLoaded() ? std::string("libcurl could not start") : _curl.Error());
            request->Complete();
            return request;
        }
        // Queued and counted under one lock; otherwise the worker could retire the request before
        // it was counted.
        _incoming.push_back(request);
        ++_inFlight;
    }
    _curl.multiWakeup(static_cast<CURLM*>(_multi));
    return request;
}

int HttpClient::InFlight() const {
    std::lock_guard lock(_mutex);
    return _inFlight;
}

bool HttpClient::WaitUntilIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(_mutex);
    // The condition is tested before the first wait, so an idle client returns true at once.
    return _idle.wait_for(lock, limit, [this] { return _inFlight == 0; });
}

// Needs the easy handle alive, as the status is read from it. The response must be complete before
// Complete(), whose release store hands it to the polling thread.
void HttpClient::Finish(Transfer& t, int code) {
    HttpResponse& response = t.request->_response;
    long status = 0;
    _curl.easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    // Whatever went wrong after the headers were in (the body cut short on purpose, a server that
    // stalls in the middle of it), the server has answered.
    if ((code == CURLE_OK || t.headersDone) && !t.tooLarge && status > 0) {
        response.networkError = false;
        response.headers = std::move(t.headers);
    } else {
        response.networkError = true;
        // The size limit comes first, as libcurl would only report that a callback refused data.
        // Its error buffer is more precise than the general text for the code, which is the last
        // resort.
        response.error = t.tooLarge          ? "the answer's headers are too large"
                         : t.errorBuffer[0] ? t.errorBuffer
                                            : _curl.easyStrerror(static_cast<CURLcode>(code));
    }
    t.request->Complete();
}

void HttpClient::Run() {
    auto* multi = static_cast<CURLM*>(_multi);
    std::vector<std::unique_ptr<Transfer>> active;
    std::vector<std::shared_ptr<HttpRequest>> taken;
    // The handle must leave the multi handle before it is cleaned up, and the Transfer goes last
    // because the easy handle points into it. Indexes after this one shift down.
    auto retire = [&](std::size_t index) {
        Transfer& t = *active[index];
        _curl.multiRemoveHandle(multi, t.easy);
        _curl.easyCleanup(t.easy);
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(index));
        std::lock_guard lock(_mutex);
        if (--_inFlight == 0) _idle.notify_all();
    };

    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) break;
            // Swapping with the empty list keeps the lock short: the handles are set up without
            // it.
            taken.swap(_incoming);
        }
        for (auto& request : taken) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(request);
            t->easy = _curl.easyInit();
            CURL* e = t->easy;
            const HttpGetOptions& o = t->request->Options();
            _curl.easySetopt(e, CURLOPT_URL, t->request->Url().c_str());
            _curl.easySetopt(e, CURLOPT_HTTPGET, 1L);
            // Keeps libcurl from using signals for time-outs, which do not mix with threads.
            _curl.easySetopt(e, CURLOPT_NOSIGNAL, 1L);
            _curl.easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(o.connectTimeout));
            _curl.easySetopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(o.timeout));
            _curl.easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            _curl.easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            _curl.easySetopt(e, CURLOPT_FOLLOWLOCATION, 0L);
            // The library found at run time may be older than the headers: then the long form, so that no
            // transfer runs with every protocol allowed.
#if LIBCURL_VERSION_NUM >= 0x075500
            if (_curl.easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https") != CURLE_OK)
#endif
            {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
                _curl.easySetopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#pragma GCC diagnostic pop
            }
            _curl.easySetopt(e, CURLOPT_NOPROXY, _noProxy.c_str());
            _curl.easySetopt(e, CURLOPT_USERAGENT, "Quorvane/0.1");
            _curl.easySetopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
            _curl.easySetopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
            _curl.easySetopt(e, CURLOPT_HEADERDATA, t.get());
            _curl.easySetopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
            _curl.easySetopt(e, CURLOPT_WRITEDATA, t.get());
            _curl.easySetopt(e, CURLOPT_PRIVATE, t.get());
            // Moving the unique_ptr leaves the Transfer where it is, so the pointers given to
            // libcurl above stay valid.
            active.push_back(std::move(t));
            if (_curl.multiAddHandle(multi, e) != CURLM_OK) {
                Finish(*active.back(), CURLE_FAILED_INIT);
                // This handle was not added to the multi handle, so it is cleaned up here without
                // the removal that retire does.
                _curl.easyCleanup(e);
                active.pop_back();
                std::lock_guard lock(_mutex);
                if (--_inFlight == 0) _idle.notify_all();
            }
        }
        taken.clear();

        int running = 0;
        _curl.multiPerform(multi, &running);
        int left = 0;
        while (CURLMsg* message = _curl.multiInfoRead(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            for (std::size_t i = 0; i < active.size(); ++i)
                if (active[i]->easy == message->easy_handle) {
                    // The result is read before retire, because removing the handle also
                    // invalidates the message.
                    Finish(*active[i], message->data.result);
                    retire(i);
                    break;
                }
        }
        // A request nobody holds any more is not worth finishing.
        for (std::size_t i = active.size(); i-- > 0;)
            if (active[i]->request.use_count() == 1) retire(i);

        // Sleeps until a socket is ready, a wake-up arrives or the time is up. A wake-up sent
        // before this call is not lost: the poll then returns at once.
        _curl.multiPoll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }

    while (!active.empty()) {
        Transfer& t = *active.back();
        t.request->_response.networkError = true;
        t.request->_response.error = "the HTTP client has shut down";
        t.request->Complete();
        retire(active.size() - 1);
    }
}

} // namespace engine
