/*
 * Breaks a box on contact with any collider and decides what comes out of it. The contact is
 * announced on the bus, the box is hidden and disarmed, and BoxContactResult then plays the effect
 * and rolls the BoxSettingData chances for coins or a trap. A trap left behind is remembered in
 * _currentTrap until the box's visual is next switched.
 */
#include "game/hazards/BoxTrigger.h"

#include "engine/content/FieldReader.h"
#include "engine/content/Instantiate.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "core/events/PlayerSoundEffectsEventData.h"
#include "core/events/WallEventData.h"
#include "hazards/BoxSettingData.h"
#include "particles/IGameFX.h"

namespace Quorvane::GameCore {

void BoxTrigger::Start() { _objectFX = gameObject().GetComponentInChildren<FX::IGameFX>(); }

// Switching the visual either way also removes the trap left by the last break, so a box shown
// again starts without it.
void BoxTrigger::ActiveTriggerVisual(ObjectStatus status) {
    GameTrigger::ActiveTriggerVisual(status);
    if (engine::GameObject* trap = _currentTrap.Get()) scene().Destroy(trap);
}

void BoxTrigger::OnTriggerEnable(engine::Collider& other) {
    EventBusSystem::Post(EventBusSystem::WallEventData(other.gameObject().GetInstanceID()));
    // This must come before BoxContactResult: the visual switch destroys the current trap, and
    // would take a newly made one with it.
    ActiveTriggerVisualEvent(ObjectStatus::Disable);
    ActiveTriggerCollisionEvent(ObjectStatus::Disable);
    BoxContactResult();
}

void BoxTrigger::BoxContactResult() {
    if (_objectFX) _objectFX->PlayFX();
    EventBusSystem::Post(EventBusSystem::PlayerSoundEffectsEventData(PlayerSoundEffects::Kick));
    if (!_data) return;
    // With chances of 0.5 for a coin and 0.3 for a trap, draws of 0.7 and then 0.2 leave a trap; a
    // first draw of 0.4 pays coins and no trap draw is made.
    if (_data->CheckBoxByCoin()) {
        EventBusSystem::Post(EventBusSystem::CoinEventData(CoinValue));
    } else if (!_traps.empty() && _data->CheckBoxByTrap()) {
        const int k = engine::Random::Range(0, static_cast<int>(_traps.size()));
        if (const engine::Template* trap = _traps[static_cast<std::size_t>(k)]) {
            engine::GameObject* copy = engine::Instantiate(*trap, &transform());
            // The copy is a child of the box, so a zero local position puts it at the box's own
            // origin.
            copy->transform().SetLocalPosition(engine::Vector3::Zero());
            _currentTrap = copy;
        }
    }
}

void BoxTrigger::ReadFields(BoxTrigger& box, engine::FieldReader& reader) {
    reader.ReadRecord("_data", box._data);
    reader.ReadTemplates("_traps", box._traps);
}

} // namespace Quorvane::GameCore
