/*
 * Turns the JSON of one authored object into an ObjectDescription tree, checking it on the way.
 * Parse handles one object and calls itself for each child, passing down the place string that
 * error messages carry. Component types are looked up in the registry here, while their fields are
 * only checked to be an object and kept as pointers into the JSON. The first fault throws a
 * ContentError, so a caller gets a complete tree or none.
 */
#include "engine/content/ObjectDescription.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/JsonDocument.h"

namespace engine {
namespace {

// Shared by every component written without "fields". It is static because entries keep its
// address, so it has to outlive the descriptions.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

// An absent key gives the fallback; a present one must be an array of exactly three numbers, so
// null or [1, 2] is an error and not a default.
Vector3 ReadVector3(const nlohmann::json& object, std::string_view key, Vector3 fallback, const std::string& file,
                    const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    const nlohmann::json& v = *it;
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
        throw ContentError(file, JoinWhere(where, key), "expected [x, y, z]");
    const Vector3 out{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    // A JSON number may fit a double and not a float: 1e39 gets this far and is infinite only
    // after the conversion.
    if (!std::isfinite(out.x) || !std::isfinite(out.y) || !std::isfinite(out.z))
        throw ContentError(file, JoinWhere(where, key), "a number is beyond the range of a float");
    return out;
}

// A scale of 0 flattens the object and its colliders (a floor nobody stands on) and leaves its
// placement without an inverse; beyond a thousand it is a typo.
void CheckScale(Vector3 scale, const std::string& file, const std::string& where) {
    // Compares the size without the sign, so -2 passes and 0.0005 does not. The test is negated so
    // that a NaN, which fails every comparison, would be refused as well.
    for (float s : {scale.x, scale.y, scale.z})
        if (!(std::fabs(s) >= ObjectDescription::MinScale && std::fabs(s) <= ObjectDescription::MaxScale))
            throw ContentError(file, JoinWhere(where, "scale"),
                               "each axis is 0.001 to 1000 in size (negative mirrors); 0 flattens the object");
}

} // namespace

ObjectDescription ObjectDescription::Parse(const nlohmann::json& value, const std::string& file, std::string where,
                                           const ComponentRegistry& registry, const std::string& fallbackName) {
    ObjectDescription d;
    d.where = std::move(where);
    const std::string& at = d.where;
    if (!value.is_object()) throw ContentError(file, at, "expected an object description");
    // Checked before reading, so a misspelt key is reported instead of leaving its default in
    // force.
    RejectUnknownKeys(value, {"name", "active", "position", "rotation", "scale", "components", "children"}, file, at);

    if (auto it = value.find("name"); it != value.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty())
            throw ContentError(file, JoinWhere(at, "name"), "expected a non-empty string");
        d.name = it->get<std::string>();
    } else if (!fallbackName.empty()) {
        // Children are parsed with an empty fallback, so this branch serves only the object the
        // caller passed in.
        d.name = fallbackName;
    } else {
        throw ContentError(file, JoinWhere(at, "name"), "every object needs a name");
    }
    // Paths name objects by their names, split at '/'.
    if (d.name.find('/') != std::string::npos)
        throw ContentError(file, JoinWhere(at, "name"), "an object name cannot contain '/'");

    if (auto it = value.find("active"); it != value.end()) {
        if (!it->is_boolean()) throw ContentError(file, JoinWhere(at, "active"), "expected true or false");
        d.active = it->get<bool>();
    }
    d.position = ReadVector3(value, "position", d.position, file, at);
    d.rotation = ReadVector3(value, "rotation", d.rotation, file, at);
    d.scale = ReadVector3(value, "scale", d.scale, file, at);
    CheckScale(d.scale, file, at);

    if (auto it = value.find("components"); it != value.end()) {
        if (!it->is_array()) throw ContentError(file, JoinWhere(at, "components"), "expected an array");
        for (std::size_t i = 0; i < it->size(); ++i) {
            const nlohmann::json& c = (*it)[i];
            std::string cat = JoinWhere(at, "components[" + std::to_string(i) + "]");
            if (!c.is_object()) throw ContentError(file, cat, "expected {\"type\": ..., \"fields\": {...}}");
            RejectUnknownKeys(c, {"type", "fields"}, file, cat);
            auto type = c.find("type");
            if (type == c.end() || !type->is_string())
                throw ContentError(file, JoinWhere(cat, "type"), "expected a component type name");
            const std::string& typeName = type->get_ref<const std::string&>();
            if (typeName == "Transform")
                throw ContentError(file, JoinWhere(cat, "type"),
                                   "every object has its transform; write position, rotation and scale instead");
            const ComponentRegistry::ComponentType* ct = registry.FindComponent(typeName);
            if (!ct) throw ContentError(file, JoinWhere(cat, "type"), "unknown component type \"" + typeName + "\"");
            ComponentEntry entry;
            entry.type = ct;
            // The type name joins the place once it is known to be registered; a fault in the
            // fields then reads like "objects[2].components[1] (BoxCollider).fields".
            entry.where = cat + " (" + typeName + ")";
            entry.fields = &EmptyObject();
            if (auto f = c.find("fields"); f != c.end()) {
                if (!f->is_object()) throw ContentError(file, JoinWhere(entry.where, "fields"), "expected an object");
                entry.fields = &*f;
            }
            d.components.push_back(std::move(entry));
        }
    }

    if (auto it = value.find("children"); it != value.end()) {
        if (!it->is_array()) throw ContentError(file, JoinWhere(at, "children"), "expected an array");
        d.children.reserve(it->size());
        // Recursion goes one call deeper per generation; in JSON from ParseContentJson,
        // kMaxContentNesting bounds it.
        for (std::size_t i = 0; i < it->size(); ++i)
            d.children.push_back(
                Parse((*it)[i], file, JoinWhere(at, "children[" + std::to_string(i) + "]"), registry, std::string()));
    }
    return d;
}

} // namespace engine
