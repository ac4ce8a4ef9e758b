#pragma once
#include <string>

#include "platform/gl/GlApi.h"
#include "platform/gl/GlShader.h"

namespace platform {

class MeshBatch;
class ShadowPass;
struct FrameView;
struct RenderStats;
struct SunSetup;

// The lit, shadowed meshes (the tower, its storeys and whoever climbs it), textured from the atlas.
class TowerPass {
public:
    bool Initialize(bool gles, std::string& error);
    // `shadows`: whether the shadow pass drew its maps this frame.
    void Draw(const MeshBatch& meshes, const FrameView& view, const SunSetup& sun, const ShadowPass& shadow,
              bool shadows, GLuint atlasTexture, RenderStats& stats) const;

private:
    GlShader _shader;
};

} // namespace platform
