#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// A content file that cannot be used as authored. The message names the file and, where there is
// one, the place inside it ("components[1] (CoinTrigger).fields._speed"), so a designer can go
// straight to the fault.
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string field, std::string message);

    const std::string& file() const { return _file; }
    // Empty when the fault is the file as a whole (missing, malformed).
    const std::string& field() const { return _field; }
    const std::string& message() const { return _message; }

private:
    std::string _file;
    std::string _field;
    std::string _message;
};

} // namespace engine
