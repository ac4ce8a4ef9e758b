/*
 * Both methods branch on Available at compile time: with it a click posts the coins, without it
 * Awake hides and destroys the object and a click does nothing.
 */
#include "ui/CheatButton.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/EventBusHelpers.h"
#include "game/core/events/CoinEventData.h"

namespace Quorvane::UI {

void CheatButton::Awake() {
    if constexpr (!Available) {
        gameObject().SetActive(false);
        scene().Destroy(&gameObject());
    }
}

void CheatButton::SimpleButtonAction() {
    if constexpr (Available) EventBusSystem::Post(EventBusSystem::CoinEventData(CoinValue));
}

} // namespace Quorvane::UI
