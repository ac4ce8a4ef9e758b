#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// What the game asks of the picture beyond what its scene holds, for the moments a player should
// feel: a shake of the view, and a figure knocked out though the game has already switched its model
// off. Times are game time (Time::time), so a picture drawn once at the end of a headless run shows
// the same moment a window would. Written by the game's feedback, read by the renderer; it changes
// nothing the game itself reads.
struct ViewEffects {
    // The view shakes for `shakeSeconds` from `shakeStart`, by up to `shakeAmplitude` world units,
    // dying away.
    float shakeStart = -1;
    float shakeSeconds = 0;
    float shakeAmplitude = 0;

    // A character's model (the root that carries its animator) shown falling where it was hit, from
    // `knockedOutSince`, at world position `knockedOutAt` (its feet), looking along `knockedOutFacing`.
    ObjectRef<GameObject> knockedOut;
    float knockedOutSince = -1;
    Vector3 knockedOutAt{};
    Vector3 knockedOutFacing{0, 0, 1};

    void Clear() { *this = ViewEffects{}; }

    // The one the front ends draw.
    static ViewEffects& Main();
};

} // namespace engine
