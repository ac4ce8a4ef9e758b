/*
 * Start records the graphics and their colours, and the first tap fades them by alpha before
 * disabling them. _fading is set once and not reset, so later taps change nothing.
 */
#include "ui/TapHintFade.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "game/core/EventBusHelpers.h"

namespace Quorvane::UI {

void TapHintFade::Start() {
    gameObject().GetComponentsInChildren(_graphics, true);
    for (const engine::Graphic* graphic : _graphics) _colours.push_back(graphic->color());
    EventBusSystem::Subscribe<EventBusSystem::TapEventData>(this, &TapHintFade::TapTaken);
}

void TapHintFade::TapTaken(EventBusSystem::TapEventData) {
    if (_fading || _gone) return;
    _fading = true;
    // A hint that is not on screen has nothing to fade: it is put away at once.
    if (!gameObject().activeInHierarchy()) {
        for (engine::Graphic* graphic : _graphics) graphic->SetEnabled(false);
        _gone = true;
        return;
    }
    StartCoroutine(FadeOut());
}

engine::Coroutine TapHintFade::FadeOut() {
    for (float t = 0; t < FadeSeconds; t += engine::Time::deltaTime) {
        // The factor applies to the recorded alpha, not the current one, so steps do not compound:
        // halfway, at 0.225 s, an alpha of 0.8 becomes 0.4. _colours runs parallel to _graphics by
        // index.
        const float keep = 1.0f - t / FadeSeconds;
        for (std::size_t i = 0; i < _graphics.size(); ++i) {
            engine::Color c = _colours[i];
            c.a *= keep;
            _graphics[i]->SetColor(c);
        }
        co_await engine::WaitForNextFrame();
    }
    for (engine::Graphic* graphic : _graphics) graphic->SetEnabled(false);
    _gone = true;
}

} // namespace Quorvane::UI
