/*
 * Replaces the global operator new and delete to count allocations, live bytes and the peak of
 * live bytes. The forms of new go through Allocate or AllocateAligned and then Held; the forms of
 * delete go through Release. Both sides measure a block with malloc_usable_size, so what is added
 * for it is also what is taken off, whatever size delete is given. Memory taken by calling malloc
 * directly is not counted.
 */
#include "bench/AllocationCounter.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

// Constant-initialised, so it is ready for allocations made while other files are still being initialised.
std::atomic<long long> AllocationCounter::allocations{0};
// Counts usable block sizes, which can be larger than the sizes asked for.
std::atomic<long long> AllocationCounter::liveBytes{0};
std::atomic<long long> AllocationCounter::peakBytes{0};

namespace {

// Turns a failed allocation into bad_alloc before any bytes are counted; the attempt itself is
// already in `allocations`.
void* Held(void* p) {
    if (!p) throw std::bad_alloc();
    const auto size = static_cast<long long>(malloc_usable_size(p));
    // fetch_add returns the old value, so the size is added again to get the total including this
    // block.
    const long long now = AllocationCounter::liveBytes.fetch_add(size, std::memory_order_relaxed) + size;
    long long peak = AllocationCounter::peakBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads `peak`. If now is 500 and another thread has just stored 600, the
    // reload ends the loop and the higher peak stays.
    while (now > peak && !AllocationCounter::peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Release(void* p) {
    // The size has to be read before free, while the block still exists. A null pointer changes no
    // count.
    if (p) AllocationCounter::liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

void* Allocate(std::size_t size) {
    AllocationCounter::allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which Held would take for a failure, so an empty request asks for
    // one byte.
    return Held(std::malloc(size == 0 ? 1 : size));
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    AllocationCounter::allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t align = static_cast<std::size_t>(alignment);
    // Raises small alignments to the size of a pointer.
    if (align < sizeof(void*)) align = sizeof(void*);
    // aligned_alloc wants a size that is a multiple of the alignment.
    std::size_t rounded = (size + align - 1) / align * align;
    // With size 100 and alignment 64 the rounded size is 128. Size 0 rounds to 0 and takes one
    // full alignment unit instead.
    return Held(std::aligned_alloc(align, rounded == 0 ? align : rounded));
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }

// The nothrow forms use the same counted path and turn its exception into null, as their callers
// expect.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

// Every form can share Release because free accepts blocks from both malloc and aligned_alloc; the
// size and alignment arguments are not needed.
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
