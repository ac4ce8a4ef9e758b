/*
 * Switches a wind portal on and off with its storey. SetupObject caches the animator that the
 * later switches drive, and ObjectCreate hides the wind. Activation posts a drawn speed change and
 * starts the wind; Deactivation posts zero and ends the looping.
 */
#include "hazards/LevelForcePortal.h"

#include "engine/content/FieldReader.h"
#include "engine/scene/GameObject.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/ForcePortalEventData.h"
#include "core/events/GameSoundEffectsEventData.h"

namespace Quorvane::GameCore {

void LevelForcePortal::SetupObject() {
    _animator = GetComponent<engine::Animator>();
    if (engine::Animator* animator = _animator.Get()) {
        animator->CrossFade("Idle", 0.0f);
        animator->SetBool(WorkAnimation, false);
    }
}

void LevelForcePortal::ObjectCreate() {
    // Empty slots in the list are skipped, here and in both switches.
    for (engine::ParticleSystem* wind : _windSource)
        if (wind) wind->gameObject().SetActive(false);
}

void LevelForcePortal::Activation() {
    EventBusSystem::Post(EventBusSystem::GameSoundEffectsEventData(GameSoundEffects::PortalWind));
    // The portal keeps no copy of the drawn value, so Deactivation posts a plain 0 instead of
    // undoing an amount.
    EventBusSystem::Post(EventBusSystem::ForcePortalEventData(DrawTrapValue(0.0f)));
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(WorkAnimation, true);
    for (engine::ParticleSystem* wind : _windSource) {
        if (!wind) continue;
        // Deactivation clears looping, so a reused portal needs it set again on every activation.
        wind->SetLoop(true);
        wind->gameObject().SetActive(true);
        wind->Play();
    }
}

void LevelForcePortal::Deactivation() {
    EventBusSystem::Post(EventBusSystem::ForcePortalEventData(0.0f));
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(WorkAnimation, false);
    // Neither stopped nor hidden: the wind already blown runs out.
    for (engine::ParticleSystem* wind : _windSource)
        if (wind) wind->SetLoop(false);
}

void LevelForcePortal::ReadFields(LevelForcePortal& portal, engine::FieldReader& reader) {
    ReadTrapFields(portal, reader);
    reader.ReadRefs("_windSource", portal._windSource);
}

} // namespace Quorvane::GameCore
