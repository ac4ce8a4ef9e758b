/*
 * Flips a confirm object found among the children. Awake finds and hides it, Start subscribes, and
 * each record inverts its active flag. That flag is the only open state kept, and IsOpen reads it
 * directly.
 */
#include "ui/NoCoinsPanelScreen.h"

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "game/core/EventBusHelpers.h"
#include "ui/ConfirmTapButtton.h"

namespace Quorvane::UI {

void NoCoinsPanelScreen::Awake() {
    if (auto* confirm = gameObject().GetComponentInChildren<ConfirmTapButtton>()) {
        _confirm = &confirm->gameObject();
        confirm->gameObject().SetActive(false);
    } else {
        engine::Log::Warning("the no-coins popup '" + gameObject().name() + "' has no ConfirmTapButtton");
    }
}

void NoCoinsPanelScreen::Start() {
    EventBusSystem::Subscribe<EventBusSystem::NoCoinPopupEventData>(this, &NoCoinsPanelScreen::ConfirmPopupAction);
}

// The record carries no direction, so two in a row leave the popup as it was.
void NoCoinsPanelScreen::ConfirmPopupAction(EventBusSystem::NoCoinPopupEventData) {
    if (engine::GameObject* confirm = _confirm.Get()) confirm->SetActive(!confirm->activeSelf());
}

bool NoCoinsPanelScreen::IsOpen() const {
    engine::GameObject* confirm = _confirm.Get();
    return confirm && confirm->activeSelf();
}

} // namespace Quorvane::UI
