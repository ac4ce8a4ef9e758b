/*
 * Hides the root on its record without calling the base action; a missing root is ignored.
 */
#include "ui/LoadScreen.h"

namespace Quorvane::UI {

void LoadScreen::ScreenOpenAction(EventBusSystem::StartGameFadeScreenEventData) {
    if (engine::GameObject* root = visualUI.Get()) root->SetActive(false);
}

} // namespace Quorvane::UI
