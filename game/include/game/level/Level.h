#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Enums.h"

namespace Quorvane::EventBusSystem {
struct HitEventData;
}
namespace Quorvane::Data {
class ILevelScenario;
}

namespace Quorvane::GameCore {

// One storey of the tower: an empty object the level handler fills with module copies. It mirrors
// itself for left-facing storeys, switches its collisions off around changes, sinks one storey height
// per stair taken, reports when it has settled at height 0 or sunk too deep, and hands what happens to
// the objects inside it to its pattern's scenario. Storeys are recycled, never destroyed.
class Level final : public engine::Component {
public:
    using ModulAction = std::function<void(int, engine::GameObject&)>;

    // The sinking speed while the tower moves, units per second.
    static constexpr float MoveSpeed = 6.0f;
    // A storey whose target reaches this many storey heights below 0 is rebuilt on top.
    static constexpr float RemoveDepth = 4.0f;

    Level();
    ~Level() override;

    const std::function<void()> RestartLevelEvent;
    const std::function<void(const ModulAction&)> ReadLevelModulesEvent;
    const std::function<void()> ResetLevelInfoEvent;
    const std::function<void(SideStatus)> ActiveLevelObjectEvent;
    const std::function<void(int, engine::Transform&)> FillLevelModulEvent;
    const std::function<void(Data::ILevelScenario*)> SetLevelScenarioEvent;
    const std::function<void(float)> SetLevelPositionEvent;
    const std::function<void(float)> StartMoveLevelEvent;

    // World height of the storey.
    float YPosition() const;

    void Awake() override;
    void Start() override;

    int ModuleCount() const { return static_cast<int>(_levelModules.size()); }
    Data::ILevelScenario* Scenario() const { return _scenario; }
    engine::BoxCollider* FloorCollider() const { return _floorCollider.Get(); }

    // Height after one move of `offset`: rounded to one decimal in double precision, halves to even.
    static float MoveTarget(float height, float offset);

private:
    using ColliderList = std::vector<engine::ObjectRef<engine::BoxCollider>>;
    struct ColliderSlot {
        ColliderList colliders;
        bool busy = false;
    };
    class SlotLease;

    void RestartLevel();
    void ReadLevelModules(const ModulAction& modulAction);
    void ResetLevelInfo();
    void ActiveLevelObject(SideStatus sideStatus);
    void FillLevelModul(int prototypeHash, engine::Transform& modul);
    void SetLevelScenario(Data::ILevelScenario* scenario);
    void SetLevelPosition(float offset);
    void StartMoveLevel(float offset);
    void LevelDeactive(const EventBusSystem::HitEventData& data);

    engine::Coroutine LateCollisionEnable(std::size_t slot);
    engine::Coroutine MoveLevel(float offset);
    std::size_t FreeColliderSlot();

    engine::Transform* _self = nullptr;
    engine::ObjectRef<engine::BoxCollider> _floorCollider;
    // Template key → module, in the order the modules were added.
    std::vector<std::pair<int, engine::Transform*>> _levelModules;
    Data::ILevelScenario* _scenario = nullptr;
    // Each pending collision re-enable keeps its own list of colliders; the lists are kept for reuse.
    std::vector<std::unique_ptr<ColliderSlot>> _colliderSlots;
};

} // namespace Quorvane::GameCore
