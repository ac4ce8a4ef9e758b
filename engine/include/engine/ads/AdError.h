#pragma once
#include <string>

namespace engine {

// Why a load or a show failed.
struct AdError {
    int code = 0;
    std::string message;
};

} // namespace engine
