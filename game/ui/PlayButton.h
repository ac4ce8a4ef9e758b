#pragma once
#include "ui/AnimationButton.h"

namespace Quorvane::UI {

// The start screen's Play: shows the interstitial first when one may be shown (the ad then starts
// the run itself), otherwise closes the start screen and starts the run at once.
class PlayButton final : public AnimationButton {
public:
    void ButtonAction() override;
};

} // namespace Quorvane::UI
