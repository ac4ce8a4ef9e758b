#pragma once
#include "engine/scene/Component.h"
#include "engine/ui/IPointerClickHandler.h"

namespace Quorvane::UI {

// A clickable element that turns the click into records on the event bus. This one only plays the
// click sound; the game's buttons override SimpleButtonAction with their own records.
class SimpleButton : public engine::Component, public engine::IPointerClickHandler {
public:
    void OnPointerClick(const engine::PointerEventData& eventData) override;
    virtual void SimpleButtonAction();
};

} // namespace Quorvane::UI
