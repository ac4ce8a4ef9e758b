#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/GlApi.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/SpriteInstance.h"

namespace platform {

struct FrameView;
struct RenderStats;
struct SunSetup;

// Sprites and particles: quads from the atlas, sorted far to near and blended over the meshes and
// the sky, lit as much as each asks.
class SpritePass {
public:
    SpritePass() = default;
    ~SpritePass();
    SpritePass(const SpritePass&) = delete;
    SpritePass& operator=(const SpritePass&) = delete;

    bool Initialize(bool gles, std::string& error);
    void Draw(const std::vector<SpriteInstance>& sprites, const FrameView& view, const SunSetup& sun, GLuint atlasTexture,
              RenderStats& stats);
    // How many the buffers hold before they grow.
    std::size_t capacity() const { return _capacity; }

private:
    struct SortedSprite {
        float depth;
        int order;
        std::uint32_t index;
    };

    GlShader _shader;
    GLuint _quadBuffer = 0, _instanceBuffer = 0, _vao = 0;
    std::size_t _capacity = 0;
    std::vector<SpriteInstance> _upload;
    std::vector<SortedSprite> _order;
};

} // namespace platform
