#pragma once
#include "ui/SimpleButton.h"

namespace Quorvane::UI {

// The no-coins popup itself: a tap on it closes it. No click sound.
class ConfirmTapButtton final : public SimpleButton {
public:
    void SimpleButtonAction() override;
};

} // namespace Quorvane::UI
