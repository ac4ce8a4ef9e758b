#pragma once
#include "ui/AnimationButton.h"

namespace Quorvane::UI {

// Buys the character the shop shows (the start screen checks the purse).
class BuyCharacterButton final : public AnimationButton {
public:
    void ButtonAction() override;
};

} // namespace Quorvane::UI
