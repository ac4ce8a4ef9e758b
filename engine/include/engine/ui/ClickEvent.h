#pragma once
#include <functional>
#include <vector>

namespace engine {

// The click listeners of a button, called in the order they were added. A listener may add or
// remove listeners while the click is delivered: those added run from the next click on, those
// removed do not run again, not even later in the same click.
class ClickEvent {
public:
    using Listener = std::function<void()>;
    using ListenerId = int;

    ListenerId AddListener(Listener listener);
    void RemoveListener(ListenerId id);
    void RemoveAllListeners();
    void Invoke();
    int ListenerCount() const;

private:
    struct Entry {
        ListenerId id;
        Listener action;
    };
    std::vector<Entry> _entries;
    ListenerId _nextId = 1;
    int _invokeDepth = 0;
    bool _needsCompaction = false;
};

} // namespace engine
