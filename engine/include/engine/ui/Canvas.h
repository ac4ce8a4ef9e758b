#pragma once
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// How a canvas turns its reference resolution into window pixels.
enum class CanvasScaleMode {
    // The whole reference area stays visible: the smaller of the two ratios wins and the other axis
    // gains room, which stretched and corner-anchored elements take up.
    Expand,
    // Blend of the width and height ratios (0: width only, 1: height only), geometric so that
    // doubling and halving the window weigh the same.
    MatchWidthOrHeight,
};

// The root of a screen-space user interface. Everything below it is laid out in canvas units on a
// surface the size of the reference resolution (720 x 1280 portrait unless authored otherwise),
// scaled to the window. Canvas units, like pixels, start at the top-left corner with y downwards.
// Canvases with a higher sorting order are drawn later and so sit on top for the pointer too.
class Canvas final : public Component {
public:
    static constexpr Vector2 DefaultReferenceResolution{720, 1280};
    // What content may author for a reference side, in pixels: the size of a screen, as the layout is
    // drawn scaled by screen / reference.
    static constexpr float MinReferenceSide = 100.0f;
    static constexpr float MaxReferenceSide = 10000.0f;

    Vector2 referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(Vector2 resolution);
    CanvasScaleMode scaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    float matchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Window pixels per canvas unit for the current window size.
    float ScaleFactor() const;
    // The canvas surface in canvas units: the window divided by the scale factor.
    Vector2 SizeInUnits() const;

    // The window the user interface is drawn into. One window per process; the front end sets it
    // when the window opens and on every resize, the headless game leaves the reference size.
    static void SetScreenSize(int width, int height);
    static Vector2 ScreenSize();

private:
    Vector2 _referenceResolution = DefaultReferenceResolution;
    CanvasScaleMode _scaleMode = CanvasScaleMode::Expand;
    float _match = 0.5f;
    int _sortingOrder = 0;
};

} // namespace engine
