#pragma once
#include <functional>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Quorvane::GameCore {

// Puts the model of character `characterIndex` under `stand` (as a child, at the stand's placement).
using DressShowcaseCharacter = std::function<void(engine::Transform& stand, int characterIndex)>;

// The showcase: a tower, clouds and a character on a plinth under a camera the pointer swings round
// (CameraRotate). Loads content/showcase.json into `scene` and dresses its "CharacterStand" with
// `dress`; without one, or when `dress` leaves the stand bare, a plain figure in the character's colour
// stands there. Returns the scene file's top-level objects. A content fault is a ContentError.
// Needs the engine's render components and the scenery types registered.
std::vector<engine::GameObject*> BuildShowcase(engine::Scene& scene, int characterIndex,
                                               const DressShowcaseCharacter& dress = {});

} // namespace Quorvane::GameCore
