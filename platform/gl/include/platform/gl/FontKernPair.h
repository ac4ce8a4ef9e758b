#pragma once
#include <cstdint>

namespace platform {

// How much closer (negative) or further apart two characters of the baked font sit when they
// follow one another ("AV", "To"), in units of the font size. `pair` is first << 32 | second.
struct FontKernPair {
    std::uint64_t pair = 0;
    float adjust = 0;

    static constexpr std::uint64_t Key(char32_t first, char32_t second) {
        return static_cast<std::uint64_t>(first) << 32 | static_cast<std::uint64_t>(second);
    }
};

} // namespace platform
