/*
 * Keeps a light's pointer in its scene's render list from waking to destruction.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"

namespace engine {

void Light::Awake() { scene().renderList().Add(*this); }

void Light::OnDestroy() { scene().renderList().Remove(*this); }

} // namespace engine
