/*
 * Builds game objects from descriptions in two passes. Create makes the objects and attaches their
 * components, noting each in _made with its fields still unread. Finish reads the fields in that
 * order and only then resolves the object paths that the readers queued through AddReference.
 * Several Create calls may come before one Finish, and their roots together form the top level
 * that a path starting with '/' searches. Abandon destroys the recorded roots, for a failed build
 * or a trial one.
 */
#include "content/ObjectTreeBuilder.h"

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/FieldReader.h"
#include "engine/content/JsonDocument.h"
#include "engine/math/Quaternion.h"

namespace engine {

ObjectTreeBuilder::ObjectTreeBuilder(Scene& scene, const ComponentRegistry& registry, std::string file)
    : _scene(&scene), _registry(&registry), _file(std::move(file)) {}

GameObject* ObjectTreeBuilder::Create(const ObjectDescription& description, Transform* parent) {
    GameObject* root = CreateObject(description, parent);
    _roots.push_back(root);
    return root;
}

GameObject* ObjectTreeBuilder::CreateObject(const ObjectDescription& d, Transform* parent) {
    GameObject* go = _scene->CreateGameObject(d.name, parent);
    // Parented without keeping world placement, so local and world values coincide at the top.
    Transform& t = go->transform();
    t.SetLocalPosition(d.position);
    t.SetLocalRotation(Quaternion::Euler(d.rotation));
    t.SetLocalScale(d.scale);
    // Before any component exists, so switching it off runs no hooks.
    go->SetActive(d.active);
    for (const auto& entry : d.components) {
        Component* c = go->AttachDeferred(entry.type->create());
        // Keeps the address of the description's entry, so the description must stay alive and
        // unmoved until Finish has read it.
        _made.push_back({c, &entry});
    }
    for (const auto& child : d.children) CreateObject(child, &t);
    return go;
}

void ObjectTreeBuilder::Finish() {
    for (const Made& m : _made) {
        const nlohmann::json& fields = *m.entry->fields;
        std::string where = JoinWhere(m.entry->where, "fields");
        FieldReader reader(fields, _file, where, *_registry, this, &m.component->gameObject());
        // Every component can be authored switched off.
        bool enabled = m.component->IsEnabled();
        // Read through the same reader as the component's own fields, so that RejectUnreadFields
        // below counts "enabled" as known.
        reader.Read("enabled", enabled);
        m.component->SetEnabled(enabled);
        m.entry->type->read(*m.component, reader);
        reader.RejectUnreadFields();
    }
    // Starts after the last component is read, so a reader cannot overwrite a reference that was
    // already assigned.
    for (Reference& r : _references) {
        GameObject* target = FindByPath(*r.from, r.path);
        if (!target) throw ContentError(_file, r.field, "no object at \"" + r.path + "\"");
        if (!r.assign(*target))
            throw ContentError(_file, r.field,
                               "\"" + r.path + "\" has no " + _registry->DisplayName(r.wanted) + " component");
    }
    _references.clear();
}

void ObjectTreeBuilder::Abandon() {
    // The queued callbacks and component pointers refer to objects about to be destroyed, so they
    // are dropped first. Roots then go in reverse order of creation.
    _references.clear();
    _made.clear();
    for (auto it = _roots.rbegin(); it != _roots.rend(); ++it) _scene->DestroyImmediate(*it);
    _roots.clear();
}

void ObjectTreeBuilder::AddReference(GameObject& from, std::string path, std::string field, std::type_index wanted,
                                     std::function<bool(GameObject&)> assign) {
    _references.push_back({&from, std::move(path), std::move(field), wanted, std::move(assign)});
}

bool ObjectTreeBuilder::IsRoot(const GameObject& go) const {
    for (const GameObject* r : _roots)
        if (r == &go) return true;
    return false;
}

// Walks the path one segment at a time; any step that finds nothing gives null. From an object "a"
// under the root "r", "../b" climbs to "r" and then takes its child "b", as "/r/b" does from
// anywhere in the tree.
GameObject* ObjectTreeBuilder::FindByPath(GameObject& from, std::string_view path) const {
    if (path.empty()) return nullptr;
    GameObject* current = &from;  // null stands for the common top above the roots
    if (path.front() == '/') {
        current = nullptr;
        path.remove_prefix(1);
        if (path.empty()) return nullptr;
    }
    while (true) {
        std::size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        if (segment.empty()) return nullptr;  // "a//b" or a trailing '/'
        if (segment == "..") {
            if (!current) return nullptr;
            // A root may hang under a parent outside this build, so ".." stops at the common top
            // there and does not climb out of the tree.
            current = IsRoot(*current) ? nullptr : &current->transform().parent()->gameObject();
        } else if (segment != ".") {
            GameObject* next = nullptr;
            if (!current) {
                // Among roots of the same name the first created wins; among children, the first
                // in order.
                for (GameObject* r : _roots)
                    if (r->name() == segment) {
                        next = r;
                        break;
                    }
            } else {
                for (Transform* child : current->transform().children())
                    if (child->gameObject().name() == segment) {
                        next = &child->gameObject();
                        break;
                    }
            }
            if (!next) return nullptr;
            current = next;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    // Still null if the path ends at the common top, such as ".." from a root, and Finish reports
    // that as no object.
    return current;
}

} // namespace engine
