/*
 * Turns presses on an image into tap records. Awake finds the image and clears its colour, Start
 * subscribes to the activity record, and a press posts one TapEventData unless time is stopped.
 * Whether the area is on is held in the image's enabled flag alone.
 */
#include "ui/InputAreaHandler.h"

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/TapEventData.h"

namespace Quorvane::UI {

void InputAreaHandler::Awake() {
    _image = GetComponent<engine::Image>();
    if (auto* image = _image.Get()) image->SetColor(engine::Color::Clear());
    else engine::Log::Warning("the tap area '" + gameObject().name() + "' has no image to catch presses");
}

void InputAreaHandler::Start() {
    EventBusSystem::Subscribe<EventBusSystem::InputAreaActivityEventData>(this, &InputAreaHandler::InputAreaActivity);
}

void InputAreaHandler::OnPointerDown(const engine::PointerEventData&) {
    // A press while the settings hold the game still is dropped, not kept for later.
    if (engine::Time::timeScale == 0) return;
    EventBusSystem::Post(EventBusSystem::TapEventData{});
}

void InputAreaHandler::InputAreaActivity(EventBusSystem::InputAreaActivityEventData data) {
    // Any status other than Enable switches the image off.
    if (auto* image = _image.Get()) image->SetEnabled(data.status == ObjectStatus::Enable);
}

} // namespace Quorvane::UI
