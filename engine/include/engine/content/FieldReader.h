#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/AssetRecord.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"

namespace engine {

class ComponentRegistry;
class ObjectTreeBuilder;
class Template;

// The authored fields of one component or record, handed to its registered reader. Every read
// leaves its target unchanged when the field is absent; a field of the wrong kind is a ContentError
// naming the file and the field.
//
// References:
//   ReadRecord / ReadRecords  an asset record by name, loaded through the resources store;
//   ReadTemplate / ReadTemplates  a template by name;
//   ReadRef / ReadRefs / ReadObject / ReadObjects  an object in the same tree by path, relative to
//     the component's object ("Visual/CoinFX", "../Door", ".") or from the top ("/Canvas/StartButton").
//     They are filled in after the whole tree is built, before any creation hook runs.
// null stands for "none" in every reference field. Read references straight into the component's (or
// record's) own members, not into a local that is copied afterwards: they are filled in place later.
class FieldReader {
public:
    FieldReader(const nlohmann::json& fields, std::string file, std::string where, const ComponentRegistry& registry,
                ObjectTreeBuilder* tree = nullptr, GameObject* self = nullptr);

    const std::string& file() const { return _file; }
    const std::string& where() const { return _where; }
    const ComponentRegistry& registry() const { return *_registry; }
    bool Has(std::string_view field) const;

    void Read(std::string_view field, bool& out);
    void Read(std::string_view field, int& out);
    void Read(std::string_view field, float& out);
    void Read(std::string_view field, double& out);
    void Read(std::string_view field, std::string& out);
    void Read(std::string_view field, Vector2& out);
    void Read(std::string_view field, Vector3& out);
    void Read(std::string_view field, Color& out);
    // By value name (registered with ComponentRegistry::RegisterEnum) or by number.
    template <class E>
        requires std::is_enum_v<E>
    void Read(std::string_view field, E& out) {
        if (const nlohmann::json* v = Find(field)) Convert(*v, {field, -1}, out);
    }
    template <class T>
    void Read(std::string_view field, std::vector<T>& out) {
        const nlohmann::json* v = Find(field);
        if (!v) return;
        std::size_t n = ArraySize(*v, {field, -1});
        std::vector<T> items;
        items.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            T item{};
            Convert(Element(*v, i), {field, static_cast<std::ptrdiff_t>(i)}, item);
            items.push_back(std::move(item));
        }
        out = std::move(items);
    }

    template <class T>
    void ReadRecord(std::string_view field, T*& out) {
        static_assert(std::is_base_of_v<AssetRecord, T>);
        if (const nlohmann::json* v = Find(field)) out = CastRecord<T>(LoadRecordAt(*v, {field, -1}), {field, -1});
    }
    template <class T>
    void ReadRecords(std::string_view field, std::vector<T*>& out) {
        static_assert(std::is_base_of_v<AssetRecord, T>);
        const nlohmann::json* v = Find(field);
        if (!v) return;
        std::size_t n = ArraySize(*v, {field, -1});
        std::vector<T*> items(n, nullptr);
        for (std::size_t i = 0; i < n; ++i) {
            Spot spot{field, static_cast<std::ptrdiff_t>(i)};
            items[i] = CastRecord<T>(LoadRecordAt(Element(*v, i), spot), spot);
        }
        out = std::move(items);
    }

    void ReadTemplate(std::string_view field, Template*& out);
    void ReadTemplate(std::string_view field, const Template*& out);
    void ReadTemplates(std::string_view field, std::vector<Template*>& out);
    void ReadTemplates(std::string_view field, std::vector<const Template*>& out);

    // The component of type T on the object at the path.
    template <class T>
    void ReadRef(std::string_view field, T*& out) {
        static_assert(std::is_base_of_v<Component, T>, "ReadRef finds a component; ReadObject finds the object");
        if (const nlohmann::json* v = Find(field))
            if (!PendReference(*v, {field, -1}, typeid(T), Assigner<T>(out))) out = nullptr;
    }
    template <class T>
    void ReadRef(std::string_view field, ObjectRef<T>& out) {
        static_assert(std::is_base_of_v<Component, T>, "ReadRef finds a component; ReadObject finds the object");
        const nlohmann::json* v = Find(field);
        if (!v) return;
        auto assign = [&out](GameObject& go) {
            T* c = go.GetComponent<T>();
            if (c) out = ObjectRef<T>(c);
            return c != nullptr;
        };
        if (!PendReference(*v, {field, -1}, typeid(T), assign)) out.Reset();
    }
    template <class T>
    void ReadRefs(std::string_view field, std::vector<T*>& out) {
        static_assert(std::is_base_of_v<Component, T>, "ReadRefs finds components; ReadObjects finds objects");
        const nlohmann::json* v = Find(field);
        if (!v) return;
        std::size_t n = ArraySize(*v, {field, -1});
        // Sized before any reference is pending: each one fills its own slot later.
        out.assign(n, nullptr);
        for (std::size_t i = 0; i < n; ++i)
            PendReference(Element(*v, i), {field, static_cast<std::ptrdiff_t>(i)}, typeid(T), Assigner<T>(out[i]));
    }
    void ReadObject(std::string_view field, GameObject*& out);
    void ReadObjects(std::string_view field, std::vector<GameObject*>& out);

    // A plain value stored inside the record or component (not an asset of its own), read with
    // read(T&, FieldReader&) from its own JSON object.
    template <class T, class F>
    void ReadStruct(std::string_view field, T& out, F&& read) {
        const nlohmann::json* v = Find(field);
        if (!v) return;
        FieldReader sub = Nested(*v, {field, -1});
        std::invoke(read, out, sub);
        sub.RejectUnreadFields();
    }
    template <class T, class F>
    void ReadStructs(std::string_view field, std::vector<T>& out, F&& read) {
        const nlohmann::json* v = Find(field);
        if (!v) return;
        std::size_t n = ArraySize(*v, {field, -1});
        // Filled in place: references pending inside an element point at the element itself.
        out.clear();
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            FieldReader sub = Nested(Element(*v, i), {field, static_cast<std::ptrdiff_t>(i)});
            std::invoke(read, out[i], sub);
            sub.RejectUnreadFields();
        }
    }

    // For readers that check authoring limits of their own.
    [[noreturn]] void Fail(std::string_view field, std::string_view message) const;
    // Every authored field must have been read (keys starting with "//" are comments).
    void RejectUnreadFields() const;

private:
    struct Spot {
        std::string_view field;
        std::ptrdiff_t index = -1;
    };

    template <class T>
    static std::function<bool(GameObject&)> Assigner(T*& out) {
        return [&out](GameObject& go) {
            T* c = go.GetComponent<T>();
            if (c) out = c;
            return c != nullptr;
        };
    }
    template <class T>
    T* CastRecord(AssetRecord* record, Spot spot) const {
        if (!record) return nullptr;
        if (auto* t = dynamic_cast<T*>(record)) return t;
        FailRecordType(spot, *record, typeid(T));
    }

    const nlohmann::json* Find(std::string_view field);
    std::size_t ArraySize(const nlohmann::json& v, Spot spot) const;
    static const nlohmann::json& Element(const nlohmann::json& array, std::size_t i);
    FieldReader Nested(const nlohmann::json& v, Spot spot) const;
    std::string Describe(Spot spot) const;
    [[noreturn]] void Fail(Spot spot, std::string_view message) const;
    [[noreturn]] void FailRecordType(Spot spot, const AssetRecord& record, std::type_index wanted) const;

    void Convert(const nlohmann::json& v, Spot spot, bool& out) const;
    void Convert(const nlohmann::json& v, Spot spot, int& out) const;
    void Convert(const nlohmann::json& v, Spot spot, float& out) const;
    void Convert(const nlohmann::json& v, Spot spot, double& out) const;
    void Convert(const nlohmann::json& v, Spot spot, std::string& out) const;
    void Convert(const nlohmann::json& v, Spot spot, Vector2& out) const;
    void Convert(const nlohmann::json& v, Spot spot, Vector3& out) const;
    void Convert(const nlohmann::json& v, Spot spot, Color& out) const;
    template <class E>
        requires std::is_enum_v<E>
    void Convert(const nlohmann::json& v, Spot spot, E& out) const {
        out = static_cast<E>(ConvertEnum(v, spot, typeid(E)));
    }
    long long ConvertEnum(const nlohmann::json& v, Spot spot, std::type_index type) const;

    AssetRecord* LoadRecordAt(const nlohmann::json& v, Spot spot) const;
    Template* LoadTemplateAt(const nlohmann::json& v, Spot spot) const;
    // False for null (no reference); otherwise the assignment waits for the tree to be complete.
    bool PendReference(const nlohmann::json& v, Spot spot, std::type_index wanted,
                       std::function<bool(GameObject&)> assign) const;

    const nlohmann::json* _fields;
    std::string _file;
    std::string _where;
    const ComponentRegistry* _registry;
    ObjectTreeBuilder* _tree;
    GameObject* _self;
    std::vector<const nlohmann::json*> _read;
};

} // namespace engine
