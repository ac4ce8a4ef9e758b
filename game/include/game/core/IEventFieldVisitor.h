#pragma once
#include <cstdint>
#include <string_view>

namespace Quorvane::EventBusSystem {

// Receives the fields of one posted record, in field order, with their kinds already sorted out,
// so the trace can write a record without knowing its type.
class IEventFieldVisitor {
public:
    virtual void Int(std::string_view name, int64_t value) = 0;
    virtual void Float(std::string_view name, double value) = 0;
    virtual void Bool(std::string_view name, bool value) = 0;
    // `valueName` is empty for a number outside the enumeration.
    virtual void Enum(std::string_view name, std::string_view valueName, int64_t value) = 0;
    // A reference to another object, given by its identity hash; 0 for none.
    virtual void Reference(std::string_view name, int instanceId) = 0;

protected:
    ~IEventFieldVisitor() = default;
};

} // namespace Quorvane::EventBusSystem
