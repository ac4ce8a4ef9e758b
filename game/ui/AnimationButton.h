#pragma once
#include "engine/math/Vector3.h"
#include "engine/routine/Coroutine.h"
#include "ui/SimpleButton.h"

namespace Quorvane::UI {

// A button that dips when pressed and springs back, and acts only once the dip is over: the click
// sound at once, ButtonAction after the press animation (13 physics steps at 0.02 s). Clicks while
// the animation runs are dropped.
//
// The dip is tuned for buttons resting at scale 1 (it turns at absolute scales 0.86 and 0.97).
class AnimationButton : public SimpleButton {
public:
    void Awake() override;
    void OnDisable() override;
    void SimpleButtonAction() override;
    // What the button does; called exactly once at the end of every completed press animation.
    virtual void ButtonAction() {}

    bool IsAnimating() const { return _runAnimation; }

protected:
    engine::Coroutine OnClickAnimation();

private:
    engine::Vector3 _startSize{1, 1, 1};
    bool _runAnimation = false;
};

} // namespace Quorvane::UI
