#pragma once
#include "ui/SimpleButton.h"

namespace Quorvane::UI {

// A developer's button that adds 250 coins per click, silently. It exists in debug builds only: in
// any other build it takes its object out of the scene as soon as it is created, so the same scene
// file serves both builds.
class CheatButton final : public SimpleButton {
public:
#ifdef QUORVANE_DEBUG_BUILD
    static constexpr bool Available = true;
#else
    static constexpr bool Available = false;
#endif
    static constexpr int CoinValue = 250;

    void Awake() override;
    void SimpleButtonAction() override;
};

} // namespace Quorvane::UI
