/*
 * Supplies memory for coroutine frames and keeps freed small ones in lists by size class for
 * reuse. The lists are plain globals without a lock, so routines must be created and destroyed on
 * one thread.
 */
#include "engine/routine/Coroutine.h"

#include <cstdlib>
#include <new>
#include <vector>

namespace engine {
namespace {
// Size classes of 64 bytes; frames bigger than the last class go straight to the heap.
constexpr std::size_t kClass = 64;
// Only classes below this are pooled, so the largest pooled frame is 31 × 64 = 1984 bytes.
constexpr std::size_t kClasses = 32;

// The link is written into the freed block itself, so a list needs no memory of its own.
struct FreeNode { FreeNode* next; };
FreeNode* g_free[kClasses] = {};

// Rounds up: 64 bytes is class 1, 65 is class 2.
std::size_t ClassOf(std::size_t size) { return (size + kClass - 1) / kClass; }
} // namespace

void* RoutineFrameAllocate(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c < kClasses && g_free[c]) {
        FreeNode* n = g_free[c];
        g_free[c] = n->next;
        return n;
    }
    // A pooled block gets its class's full size, so a 70-byte frame takes 128 bytes and can later
    // serve a 120-byte one.
    std::size_t bytes = c < kClasses ? c * kClass : size;
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    return p;
}

// The size must equal the one allocated with, as it alone picks the list; pooled blocks stay there
// and do not return to the heap.
void RoutineFrameFree(void* ptr, std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c < kClasses) {
        auto* n = static_cast<FreeNode*>(ptr);
        n->next = g_free[c];
        g_free[c] = n;
        return;
    }
    std::free(ptr);
}
} // namespace engine
