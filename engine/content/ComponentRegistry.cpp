/*
 * Looks up content types by the name used in content files, and names by C++ type. AddComponent
 * and AddRecord first pass CheckName, then store the entry under its name and note the name under
 * its type, which NameOf and DisplayName read back. Lookups return null or an empty view for
 * something unregistered, and leave the error to the caller.
 */
#include "engine/content/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/content/EngineComponents.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    // The initialiser runs once, on the first call. RegisterEngineComponents has to work on the
    // registry it is handed, since calling Instance() from inside it would re-enter this
    // unfinished initialisation.
    static ComponentRegistry* instance = [] {
        static ComponentRegistry registry;
        RegisterEngineComponents(registry);
        return &registry;
    }();
    return *instance;
}

const long long* ComponentRegistry::EnumTable::Find(std::string_view name) const {
    for (const auto& [n, v] : values)
        if (n == name) return &v;
    return nullptr;
}

// When two names share a value, the one registered first is returned.
const std::string* ComponentRegistry::EnumTable::NameOf(long long value) const {
    for (const auto& [n, v] : values)
        if (v == value) return &n;
    return nullptr;
}

void ComponentRegistry::CheckName(std::string_view name, std::type_index type) const {
    if (name.empty()) throw std::logic_error("a content type needs a name");
    // Registering the same type again (a second set-up in tests) replaces its reader; one name for
    // two types would make the content mean different things depending on registration order.
    auto clash = [&](auto& map) {
        // Components and records share one set of names: a component's name is refused for a
        // record of another type, although the two live in separate maps.
        auto it = map.find(name);
        return it != map.end() && it->second.type != type;
    };
    if (clash(_components) || clash(_records))
        throw std::logic_error("the content type name '" + std::string(name) + "' is already taken by another type");
}

void ComponentRegistry::AddComponent(ComponentType type) {
    CheckName(type.name, type.type);
    _names[type.type] = type.name;
    // The key is copied out first because the whole entry, name included, is moved into the map.
    std::string key = type.name;
    _components.insert_or_assign(std::move(key), std::move(type));
}

void ComponentRegistry::AddRecord(RecordType type) {
    CheckName(type.name, type.type);
    _names[type.type] = type.name;
    std::string key = type.name;
    _records.insert_or_assign(std::move(key), std::move(type));
}

const ComponentRegistry::ComponentType* ComponentRegistry::FindComponent(std::string_view name) const {
    auto it = _components.find(name);
    return it == _components.end() ? nullptr : &it->second;
}

const ComponentRegistry::RecordType* ComponentRegistry::FindRecord(std::string_view name) const {
    auto it = _records.find(name);
    return it == _records.end() ? nullptr : &it->second;
}

const ComponentRegistry::EnumTable* ComponentRegistry::FindEnum(std::type_index type) const {
    auto it = _enums.find(type);
    return it == _enums.end() ? nullptr : &it->second;
}

std::string_view ComponentRegistry::NameOf(std::type_index type) const {
    auto it = _names.find(type);
    return it == _names.end() ? std::string_view() : std::string_view(it->second);
}

std::string ComponentRegistry::DisplayName(std::type_index type) const {
    if (auto n = NameOf(type); !n.empty()) return std::string(n);
    // The demangler allocates its result with malloc and gives null on failure. The text is copied
    // into a string before the free, and freeing null does nothing.
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

} // namespace engine
