#pragma once
#include "ui/SimpleButton.h"

namespace Quorvane::UI {

// The load screen's button: starts the first run and toggles the info panel. No click sound.
class StartButton final : public SimpleButton {
public:
    void SimpleButtonAction() override;
};

} // namespace Quorvane::UI
