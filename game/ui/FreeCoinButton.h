#pragma once
#include "engine/ui/ClickEvent.h"
#include "ui/SimpleButton.h"

namespace Quorvane::UI {

// The free-coin screen's one button. The screen subscribes the action of the offer it shows; a tap
// plays the click and then runs every subscribed action, in the order they were subscribed.
class FreeCoinButton final : public SimpleButton {
public:
    // Parameterless callbacks; AddListener answers the id that RemoveListener takes.
    engine::ClickEvent FreeCoinActivityEvent;

    void SimpleButtonAction() override;
};

} // namespace Quorvane::UI
