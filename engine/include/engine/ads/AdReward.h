#pragma once
#include <string>

namespace engine {

// What a rewarded advertisement pays out. The game grants its own rewards and reads neither field.
struct AdReward {
    std::string type;
    double amount = 0;
};

} // namespace engine
