/*
 * Holds callbacks by value and runs them synchronously, so one event can reach several
 * subscribers.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace Quorvane::PlayerProfile {

// A list of callbacks called together, in the order they were added.
template <class... Args>
class MulticastCallback {
public:
    using Callback = std::function<void(Args...)>;

    void Add(Callback callback) {
        // An empty std::function is dropped here, since calling it later would throw
        // std::bad_function_call.
        if (callback) _callbacks.push_back(std::move(callback));
    }
    MulticastCallback& operator+=(Callback callback) {
        Add(std::move(callback));
        return *this;
    }

    void operator()(Args... args) const {
        // The arguments are not forwarded, so a callback that moves from its by-value parameter
        // leaves the next one's intact.
        for (const Callback& callback : _callbacks) callback(args...);
    }

    std::size_t Count() const { return _callbacks.size(); }

private:
    std::vector<Callback> _callbacks;
};

} // namespace Quorvane::PlayerProfile
