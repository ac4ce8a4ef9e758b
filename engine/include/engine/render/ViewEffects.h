#pragma once
#include <array>
#include <cstddef>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Transform.h"

namespace engine {

class GameObject;
class MeshRenderer;

// What the game's feedback asks of the picture beyond what its scene holds, handed to the renderer
// as a list of what to draw: a shake of the view, a figure knocked out though the game has already
// switched its model off, a frozen ghost of what hit, a moment where the figures stand still, and
// the palette of the height reached. Times are game time (Time::time), so a picture drawn once at the
// end of a headless run shows the same moment a window would. Written by the feedback, read by the
// renderer; it changes nothing the game itself reads.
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

    // The hazard that hit, as it was at the hit: each of its meshes at the place it had then, drawn
    // though the game has switched it off, tinted by `ghostGlow` (pulsing) from `ghostSince`.
    struct GhostMesh {
        ObjectRef<MeshRenderer> mesh;
        Affine world;
    };
    static constexpr std::size_t MaxGhostMeshes = 24;
    std::array<GhostMesh, MaxGhostMeshes> ghost{};
    std::size_t ghostCount = 0;
    float ghostSince = -1;
    Color ghostGlow{1.0f, 0.16f, 0.1f, 1};

    // Hit-stop: from `holdFrom` for `holdSeconds` the figures and sparks are drawn as they were at
    // `holdFrom` (drawing only: the game's clock runs on).
    float holdFrom = -1;
    float holdSeconds = 0;

    // An object drawn displaced (all of it, by `shiftedBy`): the climber stepping out in front of the
    // floor slab that the sinking tower carries down past it.
    ObjectRef<GameObject> shifted;
    Vector3 shiftedBy{};

    // The palette of the height: sky colours, a tint of the sun and of the ambient light, and how
    // many stars show. Off (`palette` false) the camera's and the light's own colours are drawn.
    bool palette = false;
    Color skyTop{}, skyBottom{};
    Color sunTint{1, 1, 1, 1};
    Color ambientTint{1, 1, 1, 1};
    float stars = 0;

    // Objects left out of the picture though the game shows them: the share of the background
    // clouds that thins out with height (the game still moves and pools them all).
    static constexpr std::size_t MaxHidden = 48;
    std::array<ObjectRef<GameObject>, MaxHidden> hidden{};
    std::size_t hiddenCount = 0;
    bool Hides(const Transform& transform) const;

    // The share of the screen's height a banner takes at the bottom (0: none). The 3D view is drawn
    // above it, so that no part of the play lies under the advertisement.
    float bannerShare = 0;
    // The banner's height in pixels on a canvas of that size: its share, and never under 48 units
    // of the 720 x 1280 layout (the strip the front ends paint).
    float BottomInsetPixels(float width, float height) const {
        if (bannerShare <= 0 || width <= 0 || height <= 0) return 0;
        const float unit = width / 720.0f < height / 1280.0f ? width / 720.0f : height / 1280.0f;
        const float px = bannerShare * height > 48.0f * unit ? bannerShare * height : 48.0f * unit;
        return px < height * 0.5f ? px : height * 0.5f;
    }

    // An opaque part of the interface in window pixels (left, top, width, height; none when empty),
    // found before the frame is drawn: when it covers the whole window nothing of the 3D view shows,
    // and a renderer may leave the view out (the load screen of a launch, before its programs exist).
    float coverX = 0, coverY = 0, coverWidth = 0, coverHeight = 0;
    bool Covers(float width, float height) const {
        return coverWidth > 0 && coverX <= 0 && coverY <= 0 && coverX + coverWidth >= width && coverY + coverHeight >= height;
    }

    // The clock the figures and sparks are drawn at: game time, held during a hit-stop.
    float DrawTime(float gameTime) const {
        return (holdFrom >= 0 && gameTime >= holdFrom && gameTime < holdFrom + holdSeconds) ? holdFrom : gameTime;
    }
    // The ghost's tint at a moment: 0 (none) to 1.
    float GhostStrength(float gameTime) const;

    // A hit's effects go; the palette stays.
    void ClearHit();
    void Clear() { *this = ViewEffects{}; }

    // The one the front ends draw.
    static ViewEffects& Main();
};

} // namespace engine
