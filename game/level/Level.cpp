/*
 * Runs one storey of the tower: it takes in modules, hands itself to a scenario, faces left or
 * right, and sinks by a given offset. Callers reach it through the event members bound in the
 * constructor. Modules must be filled before SetLevelScenario, because that call searches the
 * children for the floor whose collider MoveLevel later switches off and on. ResetLevelInfo
 * empties the storey for the next fill.
 */
#include "game/level/Level.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/HitEventData.h"
#include "game/core/events/MoveLevelEventData.h"
#include "core/events/RemoveLevelEventData.h"
#include "core/links/FloorLink.h"
#include "game/level/ILevelScenario.h"
#include "level/ScratchList.h"

namespace Quorvane::GameCore {

// Marks a collider list as taken for as long as the routine that owns it lives, however it ends.
class Level::SlotLease {
public:
    // Refers to the slot object itself, which a unique_ptr keeps in place, so the lease stays
    // valid when FreeColliderSlot grows the vector during the wait.
    SlotLease(Level& level, std::size_t slot) : _slot(*level._colliderSlots[slot]) { _slot.busy = true; }
    ~SlotLease() {
        _slot.colliders.clear();
        _slot.busy = false;
    }
    SlotLease(const SlotLease&) = delete;
    SlotLease& operator=(const SlotLease&) = delete;
    ColliderList& colliders() { return _slot.colliders; }

private:
    ColliderSlot& _slot;
};

Level::Level()
    : RestartLevelEvent([this] { RestartLevel(); }),
      ReadLevelModulesEvent([this](const ModulAction& action) { ReadLevelModules(action); }),
      ResetLevelInfoEvent([this] { ResetLevelInfo(); }),
      ActiveLevelObjectEvent([this](SideStatus side) { ActiveLevelObject(side); }),
      FillLevelModulEvent([this](int hash, engine::Transform& modul) { FillLevelModul(hash, modul); }),
      SetLevelScenarioEvent([this](Data::ILevelScenario* scenario) { SetLevelScenario(scenario); }),
      SetLevelPositionEvent([this](float offset) { SetLevelPosition(offset); }),
      StartMoveLevelEvent([this](float offset) { StartMoveLevel(offset); }) {
    _levelModules.reserve(16);
}

Level::~Level() = default;

void Level::Awake() { _self = &transform(); }

void Level::Start() { EventBusSystem::Subscribe<EventBusSystem::HitEventData>(this, &Level::LevelDeactive); }

float Level::YPosition() const { return transform().position().y; }

// Rounds the height one offset lower to a tenth, so that float error does not build up from move
// to move and a storey can land on exactly 0. From 4.98 with an offset of 2.5, scaled is 24.8 and
// the result is 2.5.
float Level::MoveTarget(float height, float offset) {
    const double scaled = (static_cast<double>(height) - static_cast<double>(offset)) * 10.0;
    // Halves go to the even neighbour, whatever rounding mode the process runs in.
    const double below = std::floor(scaled);
    const double fraction = scaled - below;
    double rounded = below;
    // A scaled value of 24.5 stays at 24, while 25.5 goes up to 26. The remainder is compared with
    // zero because fmod gives -1 for a negative odd number.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
    return static_cast<float>(rounded / 10.0);
}

void Level::FillLevelModul(int prototypeHash, engine::Transform& modul) {
    for (const auto& [key, existing] : _levelModules)
        if (key == prototypeHash) {
            // Kept all the same, so the copy still goes back to the pool with the storey; the content
            // checker reports the pattern that lists one template in two slots.
            engine::Log::Warning("storey '" + gameObject().name() + "' got a second module of one template");
            break;
        }
    _levelModules.emplace_back(prototypeHash, &modul);
    modul.SetParent(_self, true);
    modul.SetLocalPosition(engine::Vector3::Zero());
}

void Level::ReadLevelModules(const ModulAction& modulAction) {
    if (!modulAction) return;
    // Index loop: the action may not grow the list, but it must not be walked by a stale iterator.
    for (std::size_t i = 0; i < _levelModules.size(); ++i)
        modulAction(_levelModules[i].first, _levelModules[i].second->gameObject());
}

// The module objects are not destroyed here, but their hashes go with the list, so a caller that
// still needs them must use ReadLevelModules first.
void Level::ResetLevelInfo() {
    _self->DetachChildren();
    _self->SetPosition(engine::Vector3::Zero());
    _levelModules.clear();
}

void Level::SetLevelPosition(float offset) { _self->Translate({0.0f, offset, 0.0f}); }

void Level::SetLevelScenario(Data::ILevelScenario* scenario) {
    _scenario = scenario;
    if (_scenario) _scenario->OnLevelCreate(gameObject());
    // Cleared first, so that a storey rebuilt without a floor does not keep the previous floor's
    // collider.
    _floorCollider.Reset();
    if (auto* floor = gameObject().GetComponentInChildren<Links::FloorLink>())
        _floorCollider = floor->GetComponent<engine::BoxCollider>();
    if (!_floorCollider)
        engine::Log::Warning("storey '" + gameObject().name() + "' has no floor (FloorLink with a BoxCollider)");
}

// Adds a slot only when all the others are busy. The slot returned is not yet marked; SlotLease
// does that once LateCollisionEnable runs.
std::size_t Level::FreeColliderSlot() {
    for (std::size_t i = 0; i < _colliderSlots.size(); ++i)
        if (!_colliderSlots[i]->busy) return i;
    _colliderSlots.push_back(std::make_unique<ColliderSlot>());
    _colliderSlots.back()->colliders.reserve(64);
    return _colliderSlots.size() - 1;
}

// Switches the box colliders off while the storey is mirrored and leaves LateCollisionEnable to
// switch them on after a fixed update. The colliders it collects come back enabled, whatever their
// state before the call.
void Level::ActiveLevelObject(SideStatus sideStatus) {
    const std::size_t slot = FreeColliderSlot();
    ColliderList& list = _colliderSlots[slot]->colliders;
    list.clear();
    {
        ScratchList<engine::BoxCollider> found;
        gameObject().GetComponentsInChildren(found.items());
        for (engine::BoxCollider* c : found.items()) list.emplace_back(c);
    }
    for (auto& ref : list)
        if (engine::BoxCollider* c = ref.Get()) c->SetEnabled(false);
    // Left-facing storeys are the mirror image of right-facing ones across x = 0.
    _self->SetLocalScale(sideStatus == SideStatus::Left ? engine::Vector3(-1.0f, 1.0f, 1.0f) : engine::Vector3::One());
    StartCoroutine(LateCollisionEnable(slot));
}

engine::Coroutine Level::LateCollisionEnable(std::size_t slot) {
    SlotLease lease(*this, slot);
    co_await engine::WaitForFixedUpdate();
    for (auto& ref : lease.colliders())
        if (engine::BoxCollider* c = ref.Get()) c->SetEnabled(true);
}

void Level::StartMoveLevel(float offset) {
    if (_scenario) _scenario->OnLevelDeactive(gameObject());
    StartCoroutine(MoveLevel(offset));
}

engine::Coroutine Level::MoveLevel(float offset) {
    if (engine::BoxCollider* floor = _floorCollider.Get()) floor->SetEnabled(false);
    const float target = MoveTarget(YPosition(), offset);
    // The loop ends only below the target, so it overshoots by at most one step, and SetPosition
    // then puts the storey exactly on it.
    while (YPosition() >= target) {
        co_await engine::WaitForFixedUpdate();
        _self->Translate({0.0f, -MoveSpeed * engine::Time::fixedDeltaTime, 0.0f});
    }
    _self->SetPosition({0.0f, target, 0.0f});
    co_await engine::WaitForEndOfFrame();
    const int32_t hash = GetInstanceID();
    // The handler rebuilds this very object on top inside the post.
    if (target <= -RemoveDepth * offset) EventBusSystem::Post(EventBusSystem::RemoveLevelEventData(hash));
    // The exact comparison works because MoveTarget divides a whole number by ten: a storey at 2.5
    // sinking by 2.5 gets precisely 0. The target was fixed before the move, so a rebuild in the
    // post above does not change it.
    if (target == 0.0f) {
        EventBusSystem::Post(EventBusSystem::MoveLevelEventData(ObjectStatus::Disable, hash));
        if (_scenario) _scenario->OnLevelActive(gameObject());
    }
    // The floor as it stands now: after a rebuild, the new storey's.
    if (engine::BoxCollider* floor = _floorCollider.Get()) floor->SetEnabled(true);
}

// The hit's data is not looked at, so this storey's scenario is told to deactivate whichever
// object was hit.
void Level::LevelDeactive(const EventBusSystem::HitEventData& /*data*/) {
    if (_scenario) _scenario->OnLevelDeactive(gameObject());
}

void Level::RestartLevel() {
    if (_scenario) _scenario->OnLevelRestart(gameObject());
}

} // namespace Quorvane::GameCore
