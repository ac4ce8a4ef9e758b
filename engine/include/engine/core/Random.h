#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one global generator. Every draw in the game goes through it, so a seed replays a run.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Uniform in [min, max); answers min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1], both ends included.
    static float Value() { return Range(0.0f, 1.0f); }
    static std::uint64_t DrawCount() { return _draws; }

private:
    friend class ServicesScope;
    static std::mt19937& Engine();
    static std::uint64_t _draws;
};

} // namespace engine
