#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// What came back from an HTTP request. A server that answered at all, whatever the status, is no
// network error; no connection, an unresolvable host, a failed TLS check or a time-out is one.
struct HttpResponse {
    bool networkError = true;
    std::string error;  // what went wrong, when networkError
    long status = 0;    // the HTTP status of the answer
    std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, values trimmed

    // The first header of this name, whatever its case; null when there is none.
    const std::string* FindHeader(std::string_view name) const;
};

} // namespace engine
