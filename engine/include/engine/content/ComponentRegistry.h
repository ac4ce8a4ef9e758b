#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/content/AssetRecord.h"
#include "engine/scene/Component.h"

namespace engine {

class FieldReader;

// Type name → factory and field reader, for the scene components and the asset record types that
// content files name. Game code registers its types once at start-up:
//
//   registry.RegisterComponent<Level>("Level", [](Level& c, FieldReader& r) { r.Read("_speed", c._speed); });
//   registry.RegisterRecord<GameLevelInfoData>("GameLevelInfoData", [](GameLevelInfoData& d, FieldReader& r) {...});
//   registry.RegisterEnum<LevelType>({{"None", LevelType::None}, {"StartLevel", LevelType::StartLevel}, ...});
//
// A reader that does not read a field authored in the file makes that file an error (a misspelt
// field name is caught instead of silently keeping the default).
class ComponentRegistry {
public:
    struct ComponentType {
        std::string name;
        std::type_index type;
        std::function<std::unique_ptr<Component>()> create;
        std::function<void(Component&, FieldReader&)> read;
    };
    struct RecordType {
        std::string name;
        std::type_index type;
        std::function<std::unique_ptr<AssetRecord>()> create;
        std::function<void(AssetRecord&, FieldReader&)> read;
    };
    struct EnumTable {
        std::vector<std::pair<std::string, long long>> values;
        const long long* Find(std::string_view name) const;
        const std::string* NameOf(long long value) const;
    };

    // An empty registry (tests, tools). The process-wide one comes from Instance().
    ComponentRegistry() = default;
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    // Process-wide, made on first use with the engine's own components registered.
    static ComponentRegistry& Instance();

    template <class T>
    void RegisterComponent(std::string name) {
        RegisterComponent<T>(std::move(name), [](T&, FieldReader&) {});
    }
    template <class T, class F>
    void RegisterComponent(std::string name, F reader) {
        static_assert(std::is_base_of_v<Component, T>, "a component type derives engine::Component");
        static_assert(std::is_default_constructible_v<T>, "content builds components with their default constructor");
        AddComponent(ComponentType{
            std::move(name), std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
            [reader = std::move(reader)](Component& c, FieldReader& r) { std::invoke(reader, static_cast<T&>(c), r); }});
    }

    template <class T>
    void RegisterRecord(std::string name) {
        RegisterRecord<T>(std::move(name), [](T&, FieldReader&) {});
    }
    template <class T, class F>
    void RegisterRecord(std::string name, F reader) {
        static_assert(std::is_base_of_v<AssetRecord, T>, "a record type derives engine::AssetRecord");
        static_assert(std::is_default_constructible_v<T>, "content builds records with their default constructor");
        AddRecord(RecordType{
            std::move(name), std::type_index(typeid(T)), [] { return std::unique_ptr<AssetRecord>(std::make_unique<T>()); },
            [reader = std::move(reader)](AssetRecord& c, FieldReader& r) { std::invoke(reader, static_cast<T&>(c), r); }});
    }

    // Value names an enumeration may be authored with (a number is accepted too, if it is one of them).
    template <class E>
    void RegisterEnum(std::initializer_list<std::pair<std::string_view, E>> names) {
        static_assert(std::is_enum_v<E>);
        EnumTable table;
        for (const auto& [n, v] : names) table.values.emplace_back(std::string(n), static_cast<long long>(v));
        _enums[std::type_index(typeid(E))] = std::move(table);
    }

    const ComponentType* FindComponent(std::string_view name) const;
    const RecordType* FindRecord(std::string_view name) const;
    const EnumTable* FindEnum(std::type_index type) const;
    // The registered name of a component or record type; empty when it is not registered.
    std::string_view NameOf(std::type_index type) const;
    // The registered name, or the compiler's name of the type, for messages.
    std::string DisplayName(std::type_index type) const;

    template <class E>
    std::string_view EnumName(E value) const {
        const EnumTable* t = FindEnum(typeid(E));
        const std::string* n = t ? t->NameOf(static_cast<long long>(value)) : nullptr;
        return n ? std::string_view(*n) : std::string_view();
    }

private:
    void AddComponent(ComponentType type);
    void AddRecord(RecordType type);
    void CheckName(std::string_view name, std::type_index type) const;

    std::map<std::string, ComponentType, std::less<>> _components;
    std::map<std::string, RecordType, std::less<>> _records;
    std::map<std::type_index, std::string> _names;
    std::map<std::type_index, EnumTable> _enums;
};

} // namespace engine
