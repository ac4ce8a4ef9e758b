/*
 * Sends HTTP GET requests for their status and headers only, with one worker thread driving a
 * libcurl multi handle. Get queues a request and wakes the worker; Run wraps it in a Transfer,
 * whose callbacks collect headers and stop at the body, and Finish fills in the response before
 * completing the request. The queue, the in-flight count and the stop flag are shared under
 * _mutex, while the easy handles belong to the worker alone. A transfer whose request has no other
 * holder left is dropped without Finish.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include <curl/curl.h>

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

// NaN, infinite, zero and negative settings become 1 ms, because libcurl reads a
// CURLOPT_TIMEOUT_MS of 0 as no limit at all. Long ones stop at an hour: 7200 s gives 3600000,
// which fits a 32-bit long.
long Milliseconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 1;
    return static_cast<long>(std::min(seconds, 3600.0) * 1000.0 + 0.5);
}

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// libcurl keeps raw pointers to this object and its errorBuffer, so it must not move while its
// handle lives. Run holds it by unique_ptr, so growing or erasing the list moves only the
// pointers.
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
        // Counts across header blocks and isn't reset by a new status line, so a series of interim
        // answers is bounded too.
        t.headerBytes += length;
        if (t.headerBytes > kMaximumHeaderBytes) {
            t.tooLarge = true;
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
            // A folded line continues the value before it: "X: a" followed by " b" is stored as "a
            // b".
            t.headers.back().second.append(" ").append(Trim(line));
        } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
            t.headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
        }
        return length;
    }

    // The body is not wanted: once the headers are in, the first byte of it ends the transfer.
    static std::size_t OnBody(char*, std::size_t size, std::size_t count, void* user) {
        auto& t = *static_cast<Transfer*>(user);
        // Returning fewer bytes than were given makes libcurl end the transfer with a write error,
        // which Finish accepts as an answer because headersDone is set.
        return t.headersDone ? 0 : size * count;
    }
};

HttpClient::HttpClient() {
    GlobalInit();
    _multi = curl_multi_init();
    for (const char* name : {"no_proxy", "NO_PROXY"})
        if (const char* value = std::getenv(name); value && *value) {
            _noProxy = value;
            break;
        }
    // Nothing on this machine is ever asked through a proxy.
    _noProxy += _noProxy.empty() ? "localhost,127.0.0.1,::1" : ",localhost,127.0.0.1,::1";
    // Started last, since Run uses _multi and _noProxy without the lock; neither may change while
    // the worker runs.
    _worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    // The worker removes its handles from _multi on the way out, so the multi handle can be
    // cleaned up only after the join.
    _worker.join();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpClient& HttpClient::Default() {
    static HttpClient client;
    return client;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, HttpGetOptions options) {
    auto request = std::make_shared<HttpRequest>(std::move(url), options);
    {
        std::lock_guard lock(_mutex);
        if (_stopping) {
            request->_response.error = "the HTTP client has shut down";
            request->Complete();
            return request;
        }
        _incoming.push_back(request);
        // Counted when queued, not when the worker picks it up, so WaitUntilIdle can't report idle
        // in between.
        ++_inFlight;
    }
    curl_multi_wakeup(static_cast<CURLM*>(_multi));
    return request;
}

int HttpClient::InFlight() const {
    std::lock_guard lock(_mutex);
    return _inFlight;
}

bool HttpClient::WaitUntilIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(_mutex);
    return _idle.wait_for(lock, limit, [this] { return _inFlight == 0; });
}

// Runs on the worker. Any status the server sends, 404 included, counts as an answer rather than a
// network error, and so does a 200 whose transfer ended in a write error at the body. Complete
// comes last, once the response fields are set.
void HttpClient::Finish(Transfer& t, int code) {
    HttpResponse& response = t.request->_response;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    // Whatever went wrong after the headers were in (the body cut short on purpose, a server that
    // stalls in the middle of it), the server has answered.
    if ((code == CURLE_OK || t.headersDone) && !t.tooLarge && status > 0) {
        response.networkError = false;
        response.headers = std::move(t.headers);
    } else {
        response.networkError = true;
        // The header limit is tested first, because libcurl would report it only as a failed
        // write. Its error buffer comes next, being more specific than the general text for the
        // code.
        response.error = t.tooLarge          ? "the answer's headers are too large"
                         : t.errorBuffer[0] ? t.errorBuffer
                                            : curl_easy_strerror(static_cast<CURLcode>(code));
    }
    t.request->Complete();
}

void HttpClient::Run() {
    auto* multi = static_cast<CURLM*>(_multi);
    std::vector<std::unique_ptr<Transfer>> active;
    std::vector<std::shared_ptr<HttpRequest>> taken;
    // Removes the handle from the multi before freeing it, as libcurl requires. The erase destroys
    // the Transfer, so t is dangling after it and later indexes shift down by one.
    auto retire = [&](std::size_t index) {
        Transfer& t = *active[index];
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(index));
        std::lock_guard lock(_mutex);
        if (--_inFlight == 0) _idle.notify_all();
    };

    for (;;) {
        {
            std::lock_guard lock(_mutex);
            if (_stopping) break;
            // Swapping keeps the lock short: the queue gets the empty vector, and the handles are
            // set up without blocking Get.
            taken.swap(_incoming);
        }
        for (auto& request : taken) {
            auto t = std::make_unique<Transfer>();
            t->request = std::move(request);
            t->easy = curl_easy_init();
            CURL* e = t->easy;
            const HttpGetOptions& o = t->request->Options();
            curl_easy_setopt(e, CURLOPT_URL, t->request->Url().c_str());
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            // Keeps libcurl from using signals for its timeouts, which isn't safe in a program
            // with several threads.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(o.connectTimeout));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(o.timeout));
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            // A redirect is handed back as the answer, with its 3xx status and its headers.
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
#if LIBCURL_VERSION_NUM >= 0x075500
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
#else
            curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
            // This option replaces libcurl's own reading of the no_proxy variable, so the
            // constructor merges that value into _noProxy.
            curl_easy_setopt(e, CURLOPT_NOPROXY, _noProxy.c_str());
            curl_easy_setopt(e, CURLOPT_USERAGENT, "Quorvane/0.1");
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
            curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
            curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            active.push_back(std::move(t));
            if (curl_multi_add_handle(multi, e) != CURLM_OK) {
                // The handle never joined the multi, so it is freed here instead of through
                // retire, which would try to remove it.
                Finish(*active.back(), CURLE_FAILED_INIT);
                curl_easy_cleanup(e);
                active.pop_back();
                std::lock_guard lock(_mutex);
                if (--_inFlight == 0) _idle.notify_all();
            }
        }
        // The entries are moved-from and null by now; left in place, the next swap would put them
        // into _incoming.
        taken.clear();

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            for (std::size_t i = 0; i < active.size(); ++i)
                if (active[i]->easy == message->easy_handle) {
                    // The result must be read before retire, since removing the handle invalidates
                    // the message. The break matters as well, because active has changed.
                    Finish(*active[i], message->data.result);
                    retire(i);
                    break;
                }
        }
        // A request nobody holds any more is not worth finishing.
        for (std::size_t i = active.size(); i-- > 0;)
            if (active[i]->request.use_count() == 1) retire(i);

        // Sleeps until a socket is ready, a libcurl timer is due, Get or the destructor calls for
        // a wakeup, or the poll limit passes. A wakeup sent before the call still ends it at once.
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }

    // Transfers still active at shutdown end with an error, so a caller holding one sees it
    // complete. Going from the back means no erase shifts the others.
    while (!active.empty()) {
        Transfer& t = *active.back();
        t.request->_response.networkError = true;
        t.request->_response.error = "the HTTP client has shut down";
        t.request->Complete();
        retire(active.size() - 1);
    }
}

} // namespace engine
