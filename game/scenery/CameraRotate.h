#pragma once
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Camera;
class FieldReader;
class Input;
} // namespace engine

namespace Quorvane::GameCore {

// A camera for looking at a model from every side: dragging with either pointer button swings it round
// the vertical axis through the origin, the swing dies away when the pointer lets go, and the secondary
// button toggles a zoomed field of view. It always looks at the pivot.
class CameraRotate final : public engine::Component {
public:
    // Pointer motion arrives in canvas pixels; the swing is reckoned in pointer-axis units, a tenth of a
    // pixel each, as a mouse axis reports them.
    static constexpr float AxisUnitsPerPixel = 0.1f;
    // Share of the swing lost per second of frame time.
    static constexpr float SwingDamping = 10.0f;

    // The object that carries the camera; when none is set, the component's own object.
    engine::GameObject* cam = nullptr;
    engine::Vector2 rotationVelocity{0, 0};
    int zoom = 22;
    int normal = 40;
    float smooth = 5;
    engine::Vector3 pivot{0, 1, 0};
    bool clickingButton = false;
    bool isZoomed = false;

    void Update() override;

    // Where pointer input is read from; the engine's main queue unless set (tests).
    void SetInput(engine::Input* input) { _input = input; }

    static void ReadFields(CameraRotate& rotate, engine::FieldReader& reader);

private:
    engine::Input& CurrentInput() const;

    engine::Input* _input = nullptr;
};

} // namespace Quorvane::GameCore
