#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// One notification of an advertisement: handlers subscribed and unsubscribed by the token Add hands
// out, called in the order they were added. Handlers may add, remove, or even destroy the
// advertisement that owns this event while it is being raised: handlers added during a raise wait for
// the next one, and a raise whose event is destroyed stops there.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    using Token = int;

    AdEvent() = default;
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;
    ~AdEvent() { *_alive = false; }

    // Subscribes `handler`; the token unsubscribes it. An empty handler is not added (token 0).
    Token Add(Handler handler) {
        if (!handler) return 0;
        const Token token = ++_lastToken;
        _entries.push_back({token, std::move(handler)});
        return token;
    }

    // Unsubscribes the handler with this token; unknown tokens are ignored.
    void Remove(Token token) {
        for (Entry& entry : _entries)
            if (entry.token == token && token != 0) {
                entry.token = 0;
                _dirty = true;
            }
        if (_raising == 0) Compact();
    }

    void Clear() {
        for (Entry& entry : _entries) entry.token = 0;
        _dirty = true;
        if (_raising == 0) Compact();
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (const Entry& entry : _entries) n += entry.token != 0;
        return n;
    }

    void Invoke(Args... args) {
        std::shared_ptr<bool> alive = _alive;
        const std::size_t count = _entries.size();
        ++_raising;
        for (std::size_t i = 0; i < count; ++i) {
            if (_entries[i].token == 0) continue;
            // A copy: the handler may remove itself, which must not destroy the function being run.
            Handler handler = _entries[i].handler;
            handler(args...);
            if (!*alive) return;
        }
        if (--_raising == 0) Compact();
    }

private:
    struct Entry {
        Token token;
        Handler handler;
    };

    void Compact() {
        if (!_dirty) return;
        std::erase_if(_entries, [](const Entry& entry) { return entry.token == 0; });
        _dirty = false;
    }

    std::vector<Entry> _entries;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    Token _lastToken = 0;
    int _raising = 0;
    bool _dirty = false;
};

} // namespace engine
