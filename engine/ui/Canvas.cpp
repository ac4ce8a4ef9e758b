/*
 * Works out how many window pixels one canvas unit covers and how large the canvas surface is in
 * units. All canvases share one window size, so SetScreenSize affects every one of them. Nothing
 * is cached; each call computes from the current values.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace engine {
namespace {
Vector2 g_screen = Canvas::DefaultReferenceResolution;
} // namespace

void Canvas::SetReferenceResolution(Vector2 resolution) {
    if (!(resolution.x > 0) || !(resolution.y > 0)) {
        Log::Warning("a canvas reference resolution must be positive; keeping the previous one");
        return;
    }
    _referenceResolution = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) { _match = std::clamp(match, 0.0f, 1.0f); }

float Canvas::ScaleFactor() const {
    float sx = g_screen.x / _referenceResolution.x;
    float sy = g_screen.y / _referenceResolution.y;
    if (_scaleMode == CanvasScaleMode::Expand) return std::min(sx, sy);
    // Blending logarithms makes the mean geometric: ratios 2 and 0.5 at match 0.5 give logs 1 and
    // -1, hence factor 1, not 1.25.
    return std::exp2(std::lerp(std::log2(sx), std::log2(sy), _match));
}

Vector2 Canvas::SizeInUnits() const {
    float s = ScaleFactor();
    return {g_screen.x / s, g_screen.y / s};
}

void Canvas::SetScreenSize(int width, int height) {
    // A minimised window reports 0 x 0; keep laying out for a 1 x 1 window rather than dividing by 0.
    g_screen = {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

Vector2 Canvas::ScreenSize() { return g_screen; }

} // namespace engine
