#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Quorvane::GameCore {

// Makes the scenery nameable in content files: the record "CloudGeneratorData" (_cloudsPrototype: template
// names, each with a Rigidbody on its root; _offsetSpawn, _angle, _timeGeneration, _cloudSpeed) and the
// components "CloudGenerator" (_data: a CloudGeneratorData record) and "CameraRotate" (cam: an object path,
// rotationVelocity, zoom, normal, smooth, pivot, clickingButton, isZoomed).
void RegisterSceneryTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::GameCore
