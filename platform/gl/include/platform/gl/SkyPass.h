#pragma once
#include <string>

#include "platform/gl/GlApi.h"
#include "platform/gl/GlShader.h"

namespace platform {

struct FrameView;
struct RenderStats;

// The camera's sky gradient, one triangle over the screen at the far plane: drawn after the
// meshes, so only the pixels they left show sky.
class SkyPass {
public:
    SkyPass() = default;
    ~SkyPass();
    SkyPass(const SkyPass&) = delete;
    SkyPass& operator=(const SkyPass&) = delete;

    bool Initialize(bool gles, std::string& error);
    void Draw(const FrameView& view, RenderStats& stats) const;

private:
    GlShader _shader;
    GLuint _emptyVao = 0;
};

} // namespace platform
