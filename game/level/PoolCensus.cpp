#include "game/level/PoolCensus.h"

#include <algorithm>
#include <unordered_set>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Quorvane::GameCore {
namespace {

// A made object can sit inside another's tree (a cannon ball flying under its cannon's module): it
// is counted with its own tree, not again with the tree it is in.
int TreeSize(const engine::GameObject& root, const std::unordered_set<const engine::GameObject*>& made) {
    int n = 1;
    for (const engine::Transform* child : root.transform().children())
        if (!made.count(&child->gameObject())) n += TreeSize(child->gameObject(), made);
    return n;
}

} // namespace

std::vector<engine::ObjectRef<engine::GameObject>>& PoolCensus::Made() {
    static std::vector<engine::ObjectRef<engine::GameObject>> made;
    return made;
}

void PoolCensus::Note(engine::GameObject& made) { Made().emplace_back(&made); }

void PoolCensus::Note(engine::Component& made) { Note(made.gameObject()); }

int PoolCensus::Objects() {
    auto& made = Made();
    made.erase(std::remove_if(made.begin(), made.end(), [](const auto& ref) { return !ref; }), made.end());
    return static_cast<int>(made.size());
}

int PoolCensus::SceneObjects() {
    std::unordered_set<const engine::GameObject*> made;
    for (const auto& ref : Made())
        if (const engine::GameObject* object = ref.Get()) made.insert(object);
    int n = 0;
    for (const engine::GameObject* root : made) n += TreeSize(*root, made);
    return n;
}

} // namespace Quorvane::GameCore
