#include "ui/StartGameFadeScreen.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/SettingButtonInteractiveEventData.h"
#include "core/events/StartGameEventData.h"

namespace Quorvane::UI {
namespace {
engine::Color Lerp(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

void StartGameFadeScreen::Start() {
    EventBusSystem::Subscribe<EventBusSystem::StartGameFadeScreenEventData>(this, &StartGameFadeScreen::ScreenOpenAction);
    _fadeImage = gameObject().GetComponentInChildren<engine::Image>();
    if (auto* image = _fadeImage.Get()) image->SetEnabled(false);
    else engine::Log::Warning("the start fade '" + gameObject().name() + "' has no image; runs start unflashed");
}

void StartGameFadeScreen::ScreenOpenAction(EventBusSystem::StartGameFadeScreenEventData) {
    EventBusSystem::Post(EventBusSystem::SettingButtonInteractiveEventData(ObjectStatus::Disable));
    StartCoroutine(FadeOut());
}

engine::Coroutine StartGameFadeScreen::FadeOut() {
    // The colour is kept here too, so that a fade without an image still times the run's start the
    // same way; with an image, its current colour is where each step starts (a second fade started
    // meanwhile works on the same image).
    engine::Color colour = engine::Color::White();
    if (auto* image = _fadeImage.Get()) {
        image->SetEnabled(true);
        image->SetColor(colour);
    }
    co_await engine::WaitForEndOfFrame();
    for (;;) {
        float factor = std::min(1.0f, FadeSpeed * engine::Time::deltaTime);
        engine::Image* image = _fadeImage.Get();
        colour = Lerp(image ? image->color() : colour, engine::Color::Clear(), factor);
        if (image) image->SetColor(colour);
        if (colour.a <= DoneAlpha) {
            if (image) image->SetEnabled(false);
            EventBusSystem::Post(EventBusSystem::StartGameEventData{});
            EventBusSystem::Post(EventBusSystem::SettingButtonInteractiveEventData(ObjectStatus::Enable));
            co_return;
        }
        co_await engine::WaitForEndOfFrame();
    }
}

} // namespace Quorvane::UI
