#include "engine/ui/ClickEvent.h"

#include <algorithm>

namespace engine {

ClickEvent::ListenerId ClickEvent::AddListener(Listener listener) {
    ListenerId id = _nextId++;
    _entries.push_back({id, std::move(listener)});
    return id;
}

void ClickEvent::RemoveListener(ListenerId id) {
    for (auto& e : _entries)
        if (e.id == id) {
            e.id = 0;
            _needsCompaction = true;
        }
    if (_invokeDepth == 0 && _needsCompaction) {
        std::erase_if(_entries, [](const Entry& e) { return e.id == 0; });
        _needsCompaction = false;
    }
}

void ClickEvent::RemoveAllListeners() {
    for (auto& e : _entries) e.id = 0;
    _needsCompaction = !_entries.empty();
    if (_invokeDepth == 0) {
        _entries.clear();
        _needsCompaction = false;
    }
}

void ClickEvent::Invoke() {
    // Only the listeners present when the click began; the vector may grow under us, so by index,
    // and a listener removed mid-click keeps its slot (id 0) until the outermost click is done.
    std::size_t count = _entries.size();
    ++_invokeDepth;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            if (_entries[i].id == 0 || !_entries[i].action) continue;
            // A copy: the listener may remove itself, and the std::function must outlive its call.
            Listener action = _entries[i].action;
            action();
        }
    } catch (...) {
        --_invokeDepth;
        throw;
    }
    --_invokeDepth;
    if (_invokeDepth == 0 && _needsCompaction) {
        std::erase_if(_entries, [](const Entry& e) { return e.id == 0; });
        _needsCompaction = false;
    }
}

int ClickEvent::ListenerCount() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.id != 0; }));
}

} // namespace engine
