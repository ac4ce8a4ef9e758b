#pragma once
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ObjectDescription.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Builds object trees from descriptions in three passes, so that every reader sees the finished
// tree and no hook sees a half-filled component:
//   1. Create: objects and freshly constructed components (no hooks run);
//   2. Finish: authored fields applied in build order, then in-tree references resolved;
//   3. the caller wakes the trees (Scene::WakeTree).
// If anything fails, Abandon removes what was built, so a broken file leaves the scene as it was.
class ObjectTreeBuilder {
public:
    ObjectTreeBuilder(Scene& scene, const ComponentRegistry& registry, std::string file);
    ObjectTreeBuilder(const ObjectTreeBuilder&) = delete;
    ObjectTreeBuilder& operator=(const ObjectTreeBuilder&) = delete;

    // With a parent the description's values are local to it; without, they are world values.
    GameObject* Create(const ObjectDescription& description, Transform* parent = nullptr);
    void Finish();
    void Abandon();

    // Called by FieldReader::ReadRef and its kin while fields are applied.
    void AddReference(GameObject& from, std::string path, std::string field, std::type_index wanted,
                      std::function<bool(GameObject&)> assign);

    const std::vector<GameObject*>& roots() const { return _roots; }
    const std::string& file() const { return _file; }

    // The object at `path` seen from `from` within the built trees, or null. The built roots sit
    // side by side under a common top: "/Name" starts there and ".." from a root climbs to it.
    GameObject* FindByPath(GameObject& from, std::string_view path) const;

private:
    struct Made {
        Component* component;
        const ObjectDescription::ComponentEntry* entry;
    };
    struct Reference {
        GameObject* from;
        std::string path;
        std::string field;
        std::type_index wanted;
        std::function<bool(GameObject&)> assign;
    };

    GameObject* CreateObject(const ObjectDescription& description, Transform* parent);
    bool IsRoot(const GameObject& go) const;

    Scene* _scene;
    const ComponentRegistry* _registry;
    std::string _file;
    std::vector<GameObject*> _roots;
    std::vector<Made> _made;
    std::vector<Reference> _references;
};

} // namespace engine
