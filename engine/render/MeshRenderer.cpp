/*
 * Lists the renderer with its scene and stamps its placement, so an unmoved mesh can be recognised
 * by comparing one number.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderList.h"
#include "engine/scene/Scene.h"

namespace engine {

void MeshRenderer::Awake() { scene().renderList().Add(*this); }

std::uint64_t MeshRenderer::PlacementStamp() const {
    // Zero means no stamp was taken yet, so the first call takes one even with default fields.
    if (_fieldStamp == 0 || !(offset == _seenOffset) || !(rotation == _seenRotation) || !(scale == _seenScale)) {
        _seenOffset = offset;
        _seenRotation = rotation;
        _seenScale = scale;
        _fieldStamp = Transform::NewStamp();
    }
    const std::uint64_t chain = transform().ChainStamp();
    // The newer change wins: chain 7 and field 9 give 9.
    return chain > _fieldStamp ? chain : _fieldStamp;
}

void MeshRenderer::OnDestroy() { scene().renderList().Remove(*this); }

} // namespace engine
