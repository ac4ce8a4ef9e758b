#include "engine/core/Random.h"

namespace engine {
std::uint64_t Random::_draws = 0;

std::mt19937& Random::Engine() {
    static std::mt19937 gen(5489u);
    return gen;
}

void Random::InitState(std::uint32_t seed) {
    Engine().seed(seed);
    _draws = 0;
}

float Random::Range(float min, float max) {
    ++_draws;
    // 24 bits over 2^24 - 1 steps reach both 0 and 1 exactly; the standard distributions never give 1.
    std::uint32_t bits = Engine()() >> 8;
    float u = static_cast<float>(bits) / 16777215.0f;
    return min + (max - min) * u;
}

int Random::Range(int min, int max) {
    ++_draws;
    std::uint32_t r = Engine()();
    if (max <= min) return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift maps the draw onto the span without the library's unspecified algorithm.
    return static_cast<int>(min + static_cast<std::int64_t>((static_cast<std::uint64_t>(r) * span) >> 32));
}
} // namespace engine
