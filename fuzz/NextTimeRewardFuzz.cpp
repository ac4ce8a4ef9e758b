// The stored "NextTimeReward" text on arbitrary bytes, as a hand-edited or foreign store may hold it:
// Parse reads it or answers nothing, and a moment it reads, written back by Format (the only writer),
// reads as the same moment. Every moment the game writes (server time plus the gift interval) reads
// back too.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/ads/LocalTimeText.h"

namespace {
using Quorvane::GameCore::LocalTimeText;

void Require(bool condition) {
    if (!condition) std::abort();
}

// Years the format writes with four digits, in any time zone: a day inside 0001 to 9999.
bool Writable(std::chrono::sys_seconds moment) {
    const long long seconds = moment.time_since_epoch().count();
    return seconds >= -62135596800LL + 86400 && seconds < 253402300800LL - 86400;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Local times with and without daylight saving time.
    setenv("TZ", "Europe/Berlin", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto moment = LocalTimeText::Parse(text); moment && Writable(*moment)) {
        const auto again = LocalTimeText::Parse(LocalTimeText::Format(*moment));
        Require(again && *again == *moment);
    }
    if (size >= sizeof(std::int64_t)) {
        std::int64_t seconds = 0;
        std::memcpy(&seconds, data, sizeof seconds);
        // Anything from 1970 to the end of 9998: the clocks the game reads.
        seconds = static_cast<std::int64_t>(static_cast<std::uint64_t>(seconds) % (253402300800ULL - 86400));
        const std::chrono::sys_seconds moment{std::chrono::seconds{seconds}};
        const auto again = LocalTimeText::Parse(LocalTimeText::Format(moment));
        Require(again && *again == moment);
    }
    return 0;
}
