#pragma once
#include <cstdint>
#include <typeindex>

namespace Quorvane::EventBusSystem {

class IEventHolder;

// One subscription as the bus sees it.
class IEventListener {
public:
    virtual ~IEventListener() = default;

    // Delivers one posted record; the holder is always of this subscription's record type.
    virtual void PostEvent(const IEventHolder& eventObject) const = 0;
    // Does this subscription belong to the subscriber whose identity hash is `hash`.
    virtual bool CheckListnerByHash(int32_t hash) const = 0;
    // May CleanRemovableListener drop it.
    virtual bool IsRemovable() const = 0;

    // The record type this subscription unwraps; the bus refuses to file it under any other key.
    virtual std::type_index RecordType() const = 0;
    // Same record type, same subscriber, same handler, same flag: the bus's duplicate check.
    virtual bool Equals(const IEventListener& other) const = 0;
};

} // namespace Quorvane::EventBusSystem
