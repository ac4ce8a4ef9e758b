#include "game/core/EventBus.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Quorvane::EventBusSystem {

EventBus* EventBus::_instance = nullptr;
uint64_t EventBus::_lastGeneration = 0;

// Counts nested deliveries, so listeners dropped meanwhile are freed only once none of them can still
// be running; unwinds correctly when a handler throws.
class EventBus::DeliveryScope {
public:
    explicit DeliveryScope(EventBus& bus) : _bus(bus) { ++_bus._deliveryDepth; }
    ~DeliveryScope() {
        if (--_bus._deliveryDepth == 0 && !_bus._retired.empty()) _bus._retired.clear();
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    EventBus& _bus;
};

EventBus::EventBus()
    : RegisterListenerEvent([this](std::type_index type, std::shared_ptr<IEventListener> listner) {
          RegisterListener(type, std::move(listner));
      }),
      UnregisterListenerEvent([this](std::type_index type, int32_t hash) { UnregisterListener(type, hash); }),
      PostEvent(this),
      CleanRemovableListenerEvent([this] { CleanRemovableListener(); }),
      _generation(++_lastGeneration) {
    _active.reserve(64);
}

EventBus::~EventBus() = default;

EventBus& EventBus::Instance() {
    // Never freed: subscribers outlive every scope, and nothing may post into a destroyed bus at exit.
    if (_instance == nullptr) _instance = new EventBus();
    return *_instance;
}

void EventBus::Drop() {
    delete _instance;
    _instance = nullptr;
}

void EventBus::SetPostObserver(std::function<void(const IEventHolder&)> observer) {
    _postObserver = std::move(observer);
}

const EventBus::ListenerList* EventBus::FindListeners(std::type_index messageType) const {
    auto found = _listners.find(messageType);
    return found == _listners.end() ? nullptr : &found->second;
}

std::size_t EventBus::SubscriptionCount() const {
    std::size_t count = 0;
    for (const auto& [type, list] : _listners) count += list.size();
    return count;
}

void EventBus::RegisterListener(std::type_index messageType, std::shared_ptr<IEventListener> listner) {
    if (!listner) throw std::invalid_argument("RegisterListener: no listener given");
    // Filed under a foreign key, the listener would unwrap records of another type.
    if (listner->RecordType() != messageType)
        throw std::invalid_argument(std::string("RegisterListener: a listener of ") + listner->RecordType().name() +
                                    " filed under " + messageType.name());
    ListenerList& list = _listners[messageType];
    for (const auto& existing : list)
        if (existing->Equals(*listner)) return;
    list.push_back(std::move(listner));
}

void EventBus::Retire(std::shared_ptr<IEventListener>& listner) {
    if (_deliveryDepth > 0) _retired.push_back(std::move(listner));
}

void EventBus::UnregisterListener(std::type_index messageType, int32_t listnerHash) {
    auto found = _listners.find(messageType);
    if (found == _listners.end()) return;
    ListenerList& list = found->second;
    for (std::size_t i = 0; i < list.size();) {
        if (list[i]->CheckListnerByHash(listnerHash)) {
            EraseAt(list, i);
        } else {
            ++i;
        }
    }
}

void EventBus::CleanRemovableListener() {
    // Lists stay in the map even when emptied.
    for (auto& [type, list] : _listners) {
        for (std::size_t i = 0; i < list.size();) {
            if (list[i]->IsRemovable()) {
                EraseAt(list, i);
            } else {
                ++i;
            }
        }
    }
}

void EventBus::EraseAt(ListenerList& list, std::size_t position) {
    Retire(list[position]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    // A delivery at or past the erased place steps back one, so its next step lands on the listener
    // that has moved into the gap (unsigned wrap-around from 0 is undone by that step).
    for (ActiveDelivery& delivery : _active)
        if (delivery.list == &list && position <= *delivery.index) --*delivery.index;
}

void EventBus::Post(const IEventHolder& message, ListCacheSlot& cache) {
    if (_postObserver) _postObserver(message);
    ListenerList* found = cache.busGeneration == _generation ? cache.list : nullptr;
    if (found == nullptr) {
        auto entry = _listners.find(message.Type());
        if (entry == _listners.end()) return;
        found = &entry->second;
        cache = {_generation, found};
    }
    // Map nodes never move, so this reference survives handlers that subscribe to new record types.
    ListenerList& list = *found;
    DeliveryScope scope(*this);
    // Index and length read afresh every step: handlers may append to, or remove from, this list.
    std::size_t i = 0;
    _active.push_back({&list, &i});
    struct Pop {
        std::vector<ActiveDelivery>& active;
        ~Pop() { active.pop_back(); }
    } pop{_active};
    for (; i < list.size(); ++i) list[i]->PostEvent(message);
}

} // namespace Quorvane::EventBusSystem
