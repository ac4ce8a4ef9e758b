/*
 * Wraps a posted record with its exact type key, so the bus can pass it on untyped while a
 * listener casts back and reads it through Record(). For tracing, VisitFields has the record list
 * its fields, and VisitField picks the visitor call for each from its compile-time type.
 */
#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/Object.h"
#include "game/core/Enums.h"
#include "game/core/IEventHolder.h"

namespace Quorvane::EventBusSystem {

// The owned copy of one posted record of type T. Every listener of the post unwraps this same copy.
template <class T>
class EventHolder final : public IEventHolder {
public:
    template <class U>
    explicit EventHolder(U&& record) : IEventHolder(typeid(T)), _record(std::forward<U>(record)) {}

    const T& Record() const { return _record; }

    std::string_view TypeName() const override {
        if constexpr (requires { std::string_view(T::TypeName); }) return T::TypeName;
        else return typeid(T).name();
    }

    void VisitFields(IEventFieldVisitor& visitor) const override {
        // A record type without a usable VisitFields still compiles and simply reports no fields.
        if constexpr (requires { _record.VisitFields([](std::string_view, const auto&) {}); }) {
            _record.VisitFields([&visitor](std::string_view name, const auto& value) { VisitField(visitor, name, value); });
        }
    }

private:
    template <class V>
    static void VisitField(IEventFieldVisitor& visitor, std::string_view name, const V& value) {
        // Must come before the integral branch: std::is_integral_v<bool> is true, so a flag would
        // otherwise reach Int as 0 or 1.
        if constexpr (std::is_same_v<V, bool>) {
            visitor.Bool(name, value);
        } else if constexpr (std::is_enum_v<V>) {
            std::string_view valueName;
            if constexpr (NamedEnum<V>) valueName = EnumName(value);
            visitor.Enum(name, valueName, static_cast<int64_t>(value));
        } else if constexpr (std::is_integral_v<V>) {
            visitor.Int(name, static_cast<int64_t>(value));
        } else if constexpr (std::is_floating_point_v<V>) {
            visitor.Float(name, static_cast<double>(value));
        } else if constexpr (std::is_pointer_v<V>) {
            // A reference is written as the identity hash of the object behind it, when it is one.
            using Pointee = std::remove_cv_t<std::remove_pointer_t<V>>;
            const engine::Object* object = nullptr;
            // The run-time cast gives null for a null pointer or an object that is no
            // engine::Object, and both are written as 0.
            if constexpr (std::is_base_of_v<engine::Object, Pointee>) object = value;
            else if constexpr (std::is_polymorphic_v<Pointee>) object = dynamic_cast<const engine::Object*>(value);
            visitor.Reference(name, object ? object->GetInstanceID() : 0);
        } else {
            // The condition depends on V, so it fails only when a field of such a type is
            // instantiated.
            static_assert(sizeof(V) == 0, "an event record field of a kind the trace cannot write");
        }
    }

    T _record;
};

} // namespace Quorvane::EventBusSystem
