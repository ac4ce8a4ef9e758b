/*
 * Pays out a chest once and hides it when its coin burst has ended. Contact posts the coins and
 * the sound, turns the collider off and starts the opening animation; events from that animation
 * then come back through OnAnimationEvent to start the burst and, later, the wait that hides the
 * chest.
 */
#include "hazards/CoinChestTrigger.h"

#include "engine/content/FieldReader.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"
#include "core/events/PlayerSoundEffectsEventData.h"

namespace Quorvane::GameCore {

void CoinChestTrigger::Start() { _animator = GetComponent<engine::Animator>(); }

void CoinChestTrigger::OnTriggerEnable(engine::Collider& other) {
    // Returning here leaves the chest closed and armed for the next visitor.
    if (IsIgnorable(other)) return;
    EventBusSystem::Post(EventBusSystem::CoinEventData(Value));
    EventBusSystem::Post(EventBusSystem::PlayerSoundEffectsEventData(PlayerSoundEffects::CollectStar));
    // The chest stays in sight while it opens.
    ActiveTriggerCollisionEvent(ObjectStatus::Disable);
    if (engine::Animator* animator = _animator.Get()) animator->CrossFade(OpenState, 0.0f);
}

void CoinChestTrigger::OnAnimationEvent(std::string_view name) {
    if (name == "PlayCoinFX") PlayCoinFX();
    else if (name == "LateHideChest") LateHideChest();
}

void CoinChestTrigger::PlayCoinFX() {
    if (engine::ParticleSystem* fx = _coinFX.Get()) fx->Play();
}

// The burst has to be playing by the time this is called; otherwise the routine finds nothing to
// wait for and hides the chest at once.
void CoinChestTrigger::LateHideChest() { StartCoroutine(LateHideChestRoutine()); }

engine::Coroutine CoinChestTrigger::LateHideChestRoutine() {
    while (true) {
        // The reference is looked up again each frame, so an effect that goes away during the wait
        // ends it instead of leaving a stale pointer.
        const engine::ParticleSystem* fx = _coinFX.Get();
        if (!fx || !fx->isPlaying()) break;
        co_await engine::WaitForEndOfFrame();
    }
    ActiveTriggerVisualEvent(ObjectStatus::Disable);
}

void CoinChestTrigger::ReadFields(CoinChestTrigger& chest, engine::FieldReader& reader) {
    reader.ReadRef("_coinFX", chest._coinFX);
}

} // namespace Quorvane::GameCore
