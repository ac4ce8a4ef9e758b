/*
 * Keeps a sprite renderer's pointer in its scene's render list from waking to destruction.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"

namespace engine {

void SpriteRenderer::Awake() { scene().renderList().Add(*this); }

void SpriteRenderer::OnDestroy() { scene().renderList().Remove(*this); }

} // namespace engine
