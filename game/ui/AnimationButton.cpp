/*
 * Runs the press animation as a coroutine on the physics step: shrink towards the pressed scale,
 * turn, grow back, then call ButtonAction. The flag _runAnimation is shared by the click handler,
 * the routine and OnDisable.
 */
#include "ui/AnimationButton.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Transform.h"
#include "game/core/EventBusHelpers.h"
#include "core/events/PlayerSoundEffectsEventData.h"

namespace Quorvane::UI {
namespace {
constexpr float kPressedScale = 0.85f;
// Lerp only closes in on its target, so each threshold sits just short of it: 0.86 before 0.85,
// 0.97 before 1.
constexpr float kTurnAt = 0.86f;
constexpr float kRestAt = 0.97f;
constexpr float kSpeed = 15.0f;
} // namespace

void AnimationButton::Awake() { _startSize = transform().localScale(); }

void AnimationButton::OnDisable() {
    // Hiding the button stops its routine mid-dip; without this it would stay shrunk and, with the
    // animation flag stuck on, ignore every click once shown again. The interrupted action is dropped.
    if (_runAnimation) {
        _runAnimation = false;
        transform().SetLocalScale(_startSize);
    }
}

void AnimationButton::SimpleButtonAction() {
    if (_runAnimation) return;
    StartCoroutine(OnClickAnimation());
}

engine::Coroutine AnimationButton::OnClickAnimation() {
    EventBusSystem::Post(EventBusSystem::PlayerSoundEffectsEventData(PlayerSoundEffects::Click));
    _runAnimation = true;
    bool forward = true;
    co_await engine::WaitForFixedUpdate();
    for (;;) {
        engine::Vector3 target = forward ? _startSize * kPressedScale : _startSize;
        // At a 0.02 s step the factor is 0.3: the gap of 0.15 falls below 0.01 after 8 steps down
        // and below 0.03 after 5 steps up. The cap keeps a long step from overshooting.
        float factor = std::min(1.0f, kSpeed * engine::Time::fixedDeltaTime);
        transform().SetLocalScale(engine::Vector3::Lerp(transform().localScale(), target, factor));
        if (transform().localScale().y <= kTurnAt && forward) {
            forward = false;
            transform().SetLocalScale(_startSize * kPressedScale);
        }
        if (transform().localScale().y >= kRestAt && !forward) {
            _runAnimation = false;
            transform().SetLocalScale(_startSize);
        }
        // The flag is already clear and the size restored here, so an action that hides the button
        // leaves OnDisable nothing to undo.
        if (!_runAnimation) {
            ButtonAction();
            co_return;
        }
        co_await engine::WaitForFixedUpdate();
    }
}

} // namespace Quorvane::UI
