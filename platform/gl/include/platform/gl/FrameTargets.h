#pragma once
#include "platform/gl/GlApi.h"

namespace platform {

// Where the 3D passes draw: the window's framebuffer, or a multisampled one of the same size that
// Resolve copies into it.
class FrameTargets {
public:
    FrameTargets() = default;
    ~FrameTargets();
    FrameTargets(const FrameTargets&) = delete;
    FrameTargets& operator=(const FrameTargets&) = delete;

    // `samples` as RendererOptions::samples; `software` for a software rasterizer.
    void Initialize(int samples, bool software);
    // Binds the 3D passes' framebuffer for a frame of this size.
    void Bind(int width, int height);
    // Into the window's framebuffer, when multisampled.
    void Resolve();
    int samples() const { return _samples; }

private:
    void Ensure(int width, int height);

    int _samples = 0;
    int _width = 0, _height = 0;
    GLuint _msaaFbo = 0, _msaaColor = 0, _msaaDepth = 0;
    GLuint _resolveFbo = 0, _resolveColor = 0;
    int _resolveWidth = 0, _resolveHeight = 0;
    bool _resolveInSteps = false;
    bool _resolveChecked = false;  // the one-step resolve was seen to work (or not)
};

} // namespace platform
