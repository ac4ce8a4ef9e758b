#include "game/level/PoolCensus.h"

#include <algorithm>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Quorvane::GameCore {
namespace {

int TreeSize(const engine::GameObject& root) {
    int n = 1;
    for (const engine::Transform* child : root.transform().children()) n += TreeSize(child->gameObject());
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
    int n = 0;
    for (const auto& ref : Made())
        if (engine::GameObject* root = ref.Get()) n += TreeSize(*root);
    return n;
}

} // namespace Quorvane::GameCore
