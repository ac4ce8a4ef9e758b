#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"

namespace engine {

void MeshRenderer::Awake() { scene().renderList().Add(*this); }

void MeshRenderer::OnDestroy() { scene().renderList().Remove(*this); }

} // namespace engine
