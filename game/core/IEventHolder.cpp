/*
 * Builds the JSON form of a posted record. FieldsJson hands a JsonFieldWriter to the record's own
 * VisitFields, and each visitor call writes one key straight into the object being returned, so
 * the keys follow the visiting order.
 */
#include "game/core/IEventHolder.h"

#include <nlohmann/json.hpp>
#include <string>

namespace Quorvane::EventBusSystem {
namespace {

// Two fields visited under one name would share a key, and the later value would replace the
// earlier.
class JsonFieldWriter final : public IEventFieldVisitor {
public:
    explicit JsonFieldWriter(nlohmann::ordered_json& out) : _out(out) {}
    void Int(std::string_view name, int64_t value) override { _out[std::string(name)] = value; }
    void Float(std::string_view name, double value) override { _out[std::string(name)] = value; }
    void Bool(std::string_view name, bool value) override { _out[std::string(name)] = value; }
    void Enum(std::string_view name, std::string_view valueName, int64_t value) override {
        // A number outside the enumeration is still worth seeing, so it goes out as the number.
        if (valueName.empty()) _out[std::string(name)] = value;
        else _out[std::string(name)] = valueName;
    }
    void Reference(std::string_view name, int instanceId) override {
        // Hash 0 goes out as JSON null.
        if (instanceId == 0) _out[std::string(name)] = nullptr;
        else _out[std::string(name)] = instanceId;
    }

private:
    nlohmann::ordered_json& _out;
};

} // namespace

nlohmann::ordered_json IEventHolder::FieldsJson() const {
    // Starting from object() makes a record without fields give {} instead of null.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    JsonFieldWriter writer(fields);
    VisitFields(writer);
    return fields;
}

} // namespace Quorvane::EventBusSystem
