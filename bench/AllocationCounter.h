#pragma once
#include <atomic>

// Counts every global operator new made in the benchmark binary; AllocationCounter.cpp replaces the
// global allocation functions. Read it before and after the work to be checked.
class AllocationCounter {
public:
    static long long Count() { return allocations.load(std::memory_order_relaxed); }

    static std::atomic<long long> allocations;
};
