#pragma once
#include <memory>
#include <typeinfo>
#include <utility>

#include "game/core/EventBus.h"
#include "game/core/EventListener.h"

namespace Quorvane::EventBusSystem {

// The one way the game subscribes: a removable listener for records of type T, bound to `receiver`.
// `Subscribe<CoinEventData>(this, &Profile::CoinEventCallback);`
template <class T, class Receiver, class Method>
void Subscribe(Receiver* receiver, Method method) {
    EventBus::Instance().RegisterListenerEvent(typeid(T), std::make_shared<EventListener<T>>(receiver, method, true));
}

// `Post(CoinEventData(1));`
template <class Record>
void Post(Record&& record) {
    EventBus::Instance().PostEvent(std::forward<Record>(record));
}

} // namespace Quorvane::EventBusSystem
