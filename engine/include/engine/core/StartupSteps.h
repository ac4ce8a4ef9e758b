#pragma once
#include <cstddef>

namespace engine {

// Marks along the way from process start to the first presented frame, so that a benchmark can
// tell which step the start-up waits on. Each mark is a name (a string literal: it is kept, not
// copied) and the CLOCK_MONOTONIC time it was reached; any thread may mark. Marks past the
// capacity are dropped, and nothing is allocated, so marking costs a release build nothing worth
// switching off.
class StartupSteps {
public:
    static constexpr std::size_t Capacity = 32;
    struct Step {
        const char* name;
        long long nanoseconds; // CLOCK_MONOTONIC
    };

    static void Mark(const char* name);
    // The marks made so far, in the order they were made; a mark still being written is left out.
    static std::size_t Count();
    static Step At(std::size_t index);
    static long long Now();
};

} // namespace engine
