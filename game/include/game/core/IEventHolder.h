#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <typeindex>

#include "game/core/IEventFieldVisitor.h"

namespace Quorvane::EventBusSystem {

// One posted record as the bus and its listeners see it: the exact type key plus the record itself,
// which only the listener of that type unwraps (EventHolder<T>). Lives on the poster's stack for the
// length of one post.
class IEventHolder {
public:
    std::type_index Type() const { return _type; }
    virtual std::string_view TypeName() const = 0;
    virtual void VisitFields(IEventFieldVisitor& visitor) const = 0;

    // The fields as a JSON object in field order (name -> value; enumerations by value name,
    // references by hash).
    // Built on request only, so a post nobody traces pays nothing for it.
    nlohmann::ordered_json FieldsJson() const;

protected:
    explicit IEventHolder(std::type_index type) : _type(type) {}
    IEventHolder(const IEventHolder&) = default;
    ~IEventHolder() = default;

private:
    std::type_index _type;
};

} // namespace Quorvane::EventBusSystem
