#pragma once

namespace engine {

// Limits of one GET. A server that accepts the connection and then says nothing ends the request
// when the total time-out runs out, as a network error.
struct HttpGetOptions {
    double connectTimeout = 3.0;  // seconds to open the connection (TLS included)
    double timeout = 5.0;         // seconds for the whole request
};

} // namespace engine
