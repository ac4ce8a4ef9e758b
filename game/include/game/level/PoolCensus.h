#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Component;
class GameObject;
} // namespace engine

namespace Quorvane::GameCore {

// The objects the pools of the process have made and that still exist, all pools together, and how
// many scene objects their trees hold. Pools never destroy what they made and every object made for a
// pool goes back to it, so these are the pools' whole population, parked or handed out: a long session
// shows them levelling off once each pool holds what play has needed at once, while every other scene
// object stays as it was.
class PoolCensus {
public:
    static int Objects();
    static int SceneObjects();

private:
    template <class K, class T, class TPrototype>
    friend class BaseGameObjectPool;
    static void Note(engine::GameObject& made);
    static void Note(engine::Component& made);

    // Objects of a scene that has gone are dropped when next counted.
    static std::vector<engine::ObjectRef<engine::GameObject>>& Made();
};

} // namespace Quorvane::GameCore
