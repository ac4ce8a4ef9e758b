#include "engine/render/ViewEffects.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace engine {

float ViewEffects::GhostStrength(float gameTime) const {
    if (ghostCount == 0 || ghostSince < 0 || gameTime < ghostSince) return 0;
    // A strong flash, then a slow pulse for as long as the panel is up.
    const float t = gameTime - ghostSince;
    const float flash = t < 0.3f ? 1 - t / 0.3f : 0;
    return std::fmin(1.0f, 0.45f + 0.2f * std::sin(t * 5.0f) + 0.55f * flash);
}

bool ViewEffects::Hides(const Transform& transform) const {
    for (std::size_t i = 0; i < hiddenCount; ++i)
        if (const GameObject* object = hidden[i].Get(); object && transform.IsChildOf(&object->transform())) return true;
    return false;
}

void ViewEffects::ClearHit() {
    shakeStart = -1;
    shakeSeconds = 0;
    shakeAmplitude = 0;
    knockedOut.Reset();
    knockedOutSince = -1;
    for (std::size_t i = 0; i < ghostCount; ++i) ghost[i] = {};
    ghostCount = 0;
    ghostSince = -1;
    holdFrom = -1;
    holdSeconds = 0;
}

ViewEffects& ViewEffects::Main() {
    static ViewEffects effects;
    return effects;
}

} // namespace engine
