#pragma once
#include "ui/AnimationButton.h"

namespace Quorvane::UI {

// The defeat panel's way home: opens the start screen (which clears the tower), then closes the panel.
class ReturnOutDefeatPanelMainMenuButton final : public AnimationButton {
public:
    void ButtonAction() override;
};

} // namespace Quorvane::UI
