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

// The lit, shadowed meshes (the tower, its storeys and whoever climbs it): one program for the
// copies that show a picture of the atlas, one that skips the fetch for the plain ones (most of
// the tower), which costs a tenth of the frame on a software rasterizer.
class TowerPass {
public:
    bool Initialize(bool gles, std::string& error);
    // `shadows`: whether the shadow pass drew its maps this frame.
    void Draw(const MeshBatch& meshes, const FrameView& view, const SunSetup& sun, const ShadowPass& shadow,
              bool shadows, GLuint atlasTexture, RenderStats& stats) const;

private:
    void Setup(const GlShader& shader, const FrameView& view, const SunSetup& sun, const ShadowPass& shadow,
               bool shadows) const;

    GlShader _plain, _textured;
};

} // namespace platform
