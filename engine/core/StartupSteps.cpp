/*
 * Records named moments of start-up in a fixed array without locks. Mark claims a slot through an
 * atomic counter, fills it and then publishes it by its flag. Count gives the number of leading
 * slots ready to read, and At expects an index below that.
 */
#include "engine/core/StartupSteps.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>

namespace engine {
namespace {
struct Slot {
    const char* name = nullptr;
    long long nanoseconds = 0;
    std::atomic<bool> written{false};
};
std::array<Slot, StartupSteps::Capacity> slots;
std::atomic<std::size_t> taken{0};
} // namespace

long long StartupSteps::Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void StartupSteps::Mark(const char* name) {
    const std::size_t index = taken.fetch_add(1, std::memory_order_relaxed);
    if (index >= Capacity) {
        taken.store(Capacity, std::memory_order_relaxed);
        return;
    }
    Slot& slot = slots[index];
    // Only the pointer is kept, so the text must outlive the table.
    slot.name = name;
    slot.nanoseconds = Now();
    slot.written.store(true, std::memory_order_release);
}

std::size_t StartupSteps::Count() {
    const std::size_t n = std::min(taken.load(std::memory_order_relaxed), Capacity);
    // Stops at the first unpublished slot: with 0 and 2 written but not 1, the count is 1.
    std::size_t ready = 0;
    while (ready < n && slots[ready].written.load(std::memory_order_acquire)) ++ready;
    return ready;
}

StartupSteps::Step StartupSteps::At(std::size_t index) {
    const Slot& slot = slots[index];
    return {slot.name, slot.nanoseconds};
}

} // namespace engine
