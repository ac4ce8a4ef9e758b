#pragma once
#include <atomic>

// Counts every global operator new made in the benchmark binary, and the heap bytes they hold;
// AllocationCounter.cpp replaces the global allocation functions. Read it before and after the work
// to be checked.
class AllocationCounter {
public:
    static long long Count() { return allocations.load(std::memory_order_relaxed); }
    // Bytes held now, and the most held since the last ResetPeak.
    static long long LiveBytes() { return liveBytes.load(std::memory_order_relaxed); }
    static long long PeakBytes() { return peakBytes.load(std::memory_order_relaxed); }
    static void ResetPeak() { peakBytes.store(LiveBytes(), std::memory_order_relaxed); }

    static std::atomic<long long> allocations;
    static std::atomic<long long> liveBytes;
    static std::atomic<long long> peakBytes;
};
