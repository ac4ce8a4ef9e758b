#pragma once
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "core/events/InputAreaActivityEventData.h"

namespace engine {
class Image;
}

namespace Quorvane::UI {

// The tap area over the play field: every press on it is a tap (the player jumps), except while the
// game is paused. Its image, made invisible, is the surface that catches the presses; switching the
// image off switches the area off.
class InputAreaHandler final : public engine::Component, public engine::IPointerDownHandler {
public:
    void Awake() override;
    void Start() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void InputAreaActivity(EventBusSystem::InputAreaActivityEventData data);

private:
    engine::ObjectRef<engine::Image> _image;
};

} // namespace Quorvane::UI
