#pragma once
#include <coroutine>
#include <cstddef>
#include <utility>

namespace engine {

// What a suspended routine waits for.
enum class WaitKind { None, Seconds, SecondsRealtime, NextFrame, EndOfFrame, FixedUpdate };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;
};

// Routine frames come from a free list, so starting routines in steady play does not touch the heap.
void* RoutineFrameAllocate(std::size_t size);
void RoutineFrameFree(void* ptr, std::size_t size);

// The return type of a timed routine: `Coroutine Blink() { co_await WaitForSeconds{0.5f}; ... }`.
// Created suspended; Component::StartCoroutine runs it at once up to its first wait.
class Coroutine {
public:
    struct promise_type {
        WaitRequest wait;
        Coroutine get_return_object() { return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
        static void* operator new(std::size_t size) { return RoutineFrameAllocate(size); }
        static void operator delete(void* ptr, std::size_t size) { RoutineFrameFree(ptr, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : _handle(h) {}
    Coroutine(Coroutine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    ~Coroutine() {
        if (_handle) _handle.destroy();
    }

    Handle Release() { return std::exchange(_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(_handle); }

private:
    Handle _handle;
};

namespace detail {
struct WaitAwaitable {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};
} // namespace detail

// Seconds of game time (scaled; stands still while the time scale is 0).
inline detail::WaitAwaitable WaitForSeconds(double seconds) { return {{WaitKind::Seconds, seconds}}; }
// Seconds of the unscaled clock.
inline detail::WaitAwaitable WaitForSecondsRealtime(double seconds) { return {{WaitKind::SecondsRealtime, seconds}}; }
// Resume in the next frame, after its per-frame hooks.
inline detail::WaitAwaitable WaitForNextFrame() { return {{WaitKind::NextFrame, 0}}; }
// Resume at the end of this frame, after drawing.
inline detail::WaitAwaitable WaitForEndOfFrame() { return {{WaitKind::EndOfFrame, 0}}; }
// Resume right after the next physics step.
inline detail::WaitAwaitable WaitForFixedUpdate() { return {{WaitKind::FixedUpdate, 0}}; }

} // namespace engine
