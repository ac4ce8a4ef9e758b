/*
 * Routes a pointer click to the virtual SimpleButtonAction, whose base version posts the click
 * sound; an override keeps the sound by calling it.
 */
#include "ui/SimpleButton.h"

#include "game/core/EventBusHelpers.h"
#include "core/events/PlayerSoundEffectsEventData.h"

namespace Quorvane::UI {

void SimpleButton::OnPointerClick(const engine::PointerEventData&) { SimpleButtonAction(); }

void SimpleButton::SimpleButtonAction() {
    EventBusSystem::Post(EventBusSystem::PlayerSoundEffectsEventData(PlayerSoundEffects::Click));
}

} // namespace Quorvane::UI
