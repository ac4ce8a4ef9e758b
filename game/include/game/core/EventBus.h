#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/core/EventHolder.h"
#include "game/core/IEventListener.h"

namespace testsupport {
struct EventBusReset;
}

namespace Quorvane::EventBusSystem {

// The process-wide publish/subscribe hub. A post calls every listener subscribed to the record's exact
// type, in subscription order, before it returns. Everything runs on the main thread; there are no locks.
//
// Delivery is re-entrant: a handler may post (delivered depth first) and may subscribe (a listener
// appended to the list being walked still receives the current record, as the length is read afresh
// before every step). A failure raised by a handler leaves the post and reaches the poster.
class EventBus {
public:
    using ListenerList = std::vector<std::shared_ptr<IEventListener>>;

private:
    // Where the list of one record type was last found, so that steady posting skips the map lookup
    // (hashing a type key means hashing its mangled name). Valid for the bus that filled it only; lists
    // are never taken out of the map, and map nodes never move.
    struct ListCacheSlot {
        uint64_t busGeneration = 0;
        ListenerList* list = nullptr;
    };
    template <class Record>
    struct ListCache {
        // Spelled out: clang will not use the member initialisers inside the enclosing class.
        static inline ListCacheSlot slot{0, nullptr};
    };

public:
    // The bus's posting operation: takes a record of any type, copies it once into a holder on the
    // stack and delivers it. No heap allocation per post.
    class PostEventFunction {
    public:
        template <class Record>
        void operator()(Record&& record) const {
            using Exact = std::remove_cvref_t<Record>;
            EventHolder<Exact> holder(std::forward<Record>(record));
            _bus->Post(holder, ListCache<Exact>::slot);
        }

    private:
        friend class EventBus;
        explicit PostEventFunction(EventBus* bus) : _bus(bus) {}
        EventBus* _bus;
    };

    // The bus's operations, set once by the constructor; everyone goes through these.
    const std::function<void(std::type_index, std::shared_ptr<IEventListener>)> RegisterListenerEvent;
    const std::function<void(std::type_index, int32_t)> UnregisterListenerEvent;
    const PostEventFunction PostEvent;
    const std::function<void()> CleanRemovableListenerEvent;

    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // Created on first use; lives until the process ends.
    static EventBus& Instance();

    // Called at the start of every post, also of records nobody subscribed to: the trace hangs here.
    // An empty function removes it.
    void SetPostObserver(std::function<void(const IEventHolder&)> observer);

    // The subscriptions filed under `messageType`, or null when none were ever made.
    const ListenerList* FindListeners(std::type_index messageType) const;
    // Every subscription of every record type: flat in steady play, since nothing subscribes twice.
    std::size_t SubscriptionCount() const;

private:
    // Only the tests' fixtures (tests/support) drop the bus, between the sessions they play in one
    // process: a game that dropped it would leave every subscriber holding a dead hub.
    friend struct ::testsupport::EventBusReset;
    // Drops the bus, every subscription and the observer, so the next Instance() starts afresh.
    // Never while a post is being delivered.
    static void Drop();

    EventBus();
    ~EventBus();

    void RegisterListener(std::type_index messageType, std::shared_ptr<IEventListener> listner);
    void UnregisterListener(std::type_index messageType, int32_t listnerHash);
    void Post(const IEventHolder& message, ListCacheSlot& cache);
    void CleanRemovableListener();

    // A listener dropped while some post is being delivered may be the one running; it is kept here
    // until the outermost delivery has finished.
    void Retire(std::shared_ptr<IEventListener>& listner);
    // Drops the listener at `position`, keeping every delivery walking that list on the listener
    // that comes next, so a listener leaving during a post does not make its neighbour miss it.
    void EraseAt(ListenerList& list, std::size_t position);

    struct ActiveDelivery {
        const ListenerList* list;
        std::size_t* index;
    };

    class DeliveryScope;

    static EventBus* _instance;
    static uint64_t _lastGeneration;
    const uint64_t _generation;
    std::unordered_map<std::type_index, ListenerList> _listners;
    std::function<void(const IEventHolder&)> _postObserver;
    ListenerList _retired;
    int _deliveryDepth = 0;
    std::vector<ActiveDelivery> _active;
};

} // namespace Quorvane::EventBusSystem
