/*
 * Fades a sprite in and out in a loop for as long as the trap is active. Activation draws the hold
 * time and starts the TrapAction coroutine, which moves the colour a little each frame through
 * FadeStep and sets the exact end colour through SetColor. Deactivation only clears a flag, which
 * the loop reads between cycles.
 */
#include "hazards/BombLevelShadowTrap.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace Quorvane::GameCore {
namespace {
constexpr engine::Color kShown{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kHidden{0.0f, 0.0f, 0.0f, 0.0f};

engine::Color Lerp(engine::Color a, engine::Color b, float t) {
    // At a FadeRate of 5, a frame longer than 0.2 seconds gives a factor above 1; the clamp keeps
    // the colour from overshooting its target.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
} // namespace

void BombLevelShadowTrap::SetupObject() { _spriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void BombLevelShadowTrap::SetColor(engine::Color color) {
    if (engine::SpriteRenderer* sprite = _spriteRenderer.Get()) sprite->color = color;
}

void BombLevelShadowTrap::ShowLevel() { SetColor(kHidden); }

void BombLevelShadowTrap::Activation() {
    _currentDataInfo.trapValue = DrawTrapValue(0.0f);
    StartCoroutine(TrapAction());
}

void BombLevelShadowTrap::FadeStep(engine::Color targetColor) {
    if (engine::SpriteRenderer* sprite = _spriteRenderer.Get())
        sprite->color = Lerp(sprite->color, targetColor, engine::Time::deltaTime * FadeRate);
}

engine::Coroutine BombLevelShadowTrap::TrapAction() {
    _isActive = true;
    while (_isActive) {
        // Fade in, hold, fade out: each fade an exponential approach snapped to its colour at the end.
        for (float timer = FadeInTime; timer > 0.0f;) {
            co_await engine::WaitForEndOfFrame();
            FadeStep(kShown);
            timer -= engine::Time::deltaTime;
        }
        // At 60 frames a second, the steps of the half-second fade still leave about 7 percent of
        // the way to go, so the rest is set outright.
        SetColor(kShown);
        co_await engine::WaitForSeconds(_currentDataInfo.trapValue);
        for (float timer = FadeOutTime; timer > 0.0f;) {
            co_await engine::WaitForEndOfFrame();
            FadeStep(kHidden);
            timer -= engine::Time::deltaTime;
        }
        SetColor(kHidden);
    }
}

} // namespace Quorvane::GameCore
