/*
 * Keeps a camera's pointer in its scene's render list from waking to destruction.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"

namespace engine {

void Camera::Awake() { scene().renderList().Add(*this); }

void Camera::OnDestroy() { scene().renderList().Remove(*this); }

} // namespace engine
