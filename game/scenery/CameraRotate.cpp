#include "scenery/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/content/FieldReader.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"

namespace Quorvane::GameCore {
namespace {

constexpr float kDegreesPerRadian = 57.29577951308232f;

// Turns the object so that its forward axis points at `target`, keeping its up axis on the world's side.
void LookAt(engine::Transform& transform, engine::Vector3 target) {
    const engine::Vector3 d = target - transform.position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // With the target at the object's own position there is no direction to face, so the rotation
    // stays as it was.
    if (flat <= 0 && d.y == 0) return;
    const float yaw = std::atan2(d.x, d.z) * kDegreesPerRadian;
    // A positive pitch lowers the forward axis.
    const float pitch = -std::atan2(d.y, flat) * kDegreesPerRadian;
    transform.SetRotation(engine::Quaternion::Euler(pitch, yaw, 0));
}

// Turns the object about the world's vertical axis through the origin: its position goes round, its
// facing turns with it.
void RotateAboutWorldUp(engine::Transform& transform, float degrees) {
    if (degrees == 0) return;
    const engine::Quaternion turn = engine::Quaternion::AngleAxis(degrees, engine::Vector3::Up());
    transform.SetPosition(turn * transform.position());
    transform.SetRotation(turn * transform.rotation());
}

float Lerp(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.0f, 1.0f); }

} // namespace

engine::Input& CameraRotate::CurrentInput() const { return _input ? *_input : engine::Input::Main(); }

void CameraRotate::Update() {
    engine::GameObject& target = cam ? *cam : gameObject();
    engine::Transform& view = target.transform();
    const float dt = engine::Time::deltaTime;
    const engine::Input& input = CurrentInput();

    LookAt(view, pivot);

    // clickingButton blocks only new drag; damping, turning and zooming carry on.
    if (!clickingButton && (input.IsPointerHeld(0) || input.IsPointerHeld(1))) {
        const float dx = input.pointerDelta().x * AxisUnitsPerPixel;
        // The sign is dropped first because pow of a negative base to 1.5 is NaN. A 40-pixel drag
        // gives 4 units and a push of 8.
        const float push = std::pow(std::fabs(dx), 1.5f);
        rotationVelocity.x += dx < 0 ? -push : push;
    }

    // At 0.02 s the blend is 0.2, so a swing of 8 drops to 6.4; from 0.1 s up it is 1 and the
    // swing ends at once.
    const float blend = std::clamp(SwingDamping * dt, 0.0f, 1.0f);
    rotationVelocity.x = Lerp(rotationVelocity.x, 0, blend);
    rotationVelocity.y = Lerp(rotationVelocity.y, 0, blend);

    // Position and facing turn together, so a pivot on the vertical axis stays in view; for one
    // off it, the next LookAt restores the aim.
    RotateAboutWorldUp(view, rotationVelocity.x);

    if (input.WasPointerPressed(1)) isZoomed = !isZoomed;

    if (auto* camera = target.GetComponent<engine::Camera>()) {
        const float wanted = static_cast<float>(isZoomed ? zoom : normal);
        camera->fieldOfView = Lerp(camera->fieldOfView, wanted, smooth * dt);
    }
}

void CameraRotate::ReadFields(CameraRotate& rotate, engine::FieldReader& reader) {
    reader.ReadObject("cam", rotate.cam);
    reader.Read("rotationVelocity", rotate.rotationVelocity);
    reader.Read("zoom", rotate.zoom);
    reader.Read("normal", rotate.normal);
    reader.Read("smooth", rotate.smooth);
    reader.Read("pivot", rotate.pivot);
    reader.Read("clickingButton", rotate.clickingButton);
    reader.Read("isZoomed", rotate.isZoomed);
    // The camera takes these for its field of view: the camera's own bounds hold for them.
    const auto fits = [](double fov) { return fov >= engine::Camera::MinFieldOfView && fov <= engine::Camera::MaxFieldOfView; };
    if (!fits(rotate.zoom)) reader.Fail("zoom", "a field of view lies within 1 to 179 degrees");
    if (!fits(rotate.normal)) reader.Fail("normal", "a field of view lies within 1 to 179 degrees");
    if (rotate.smooth < 0) reader.Fail("smooth", "a blend rate of 0 or more");
}

} // namespace Quorvane::GameCore
