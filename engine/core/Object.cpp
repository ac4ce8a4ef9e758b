#include "engine/core/Object.h"

namespace engine {
namespace {
// Index = instance id. Ids are never reused, so a slot going back to null means "destroyed".
std::vector<Object*>& Table() {
    static std::vector<Object*> table(1, nullptr);
    return table;
}
// Index = minus the id of an object outside the game.
std::vector<Object*>& OutsideTable() {
    static std::vector<Object*> table(1, nullptr);
    return table;
}
int g_live = 0;
} // namespace

Object::Object() {
    auto& table = Table();
    _instanceId = static_cast<int>(table.size());
    table.push_back(this);
    ++g_live;
}

Object::Object(OutsideTheGame) {
    auto& table = OutsideTable();
    _instanceId = -static_cast<int>(table.size());
    table.push_back(this);
    ++g_live;
}

Object::~Object() {
    if (_instanceId < 0) OutsideTable()[static_cast<std::size_t>(-_instanceId)] = nullptr;
    else Table()[static_cast<std::size_t>(_instanceId)] = nullptr;
    --g_live;
}

bool Object::IsAlive(int instanceId) { return FindByInstanceID(instanceId) != nullptr; }

Object* Object::FindByInstanceID(int instanceId) {
    if (instanceId < 0) {
        auto& outside = OutsideTable();
        const auto index = static_cast<std::size_t>(-static_cast<long long>(instanceId));
        return index < outside.size() ? outside[index] : nullptr;
    }
    auto& table = Table();
    if (instanceId == 0 || static_cast<std::size_t>(instanceId) >= table.size()) return nullptr;
    return table[static_cast<std::size_t>(instanceId)];
}

int Object::LiveCount() { return g_live; }

} // namespace engine
