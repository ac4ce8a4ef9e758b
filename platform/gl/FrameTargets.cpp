/*
 * Draws the frame into a multisampled framebuffer and brings it down to the window's. Initialize
 * settles the sample count, Bind creates or resizes the target and selects it before drawing, and
 * Resolve copies the result once drawing is done. When _samples is 0, Bind selects the window
 * directly and Resolve does nothing.
 */
#include "platform/gl/FrameTargets.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace platform {
using namespace platform::gl;

FrameTargets::~FrameTargets() {
    // The pointer is null until the GL functions are loaded, and before that there can be no
    // objects to delete.
    if (!glDeleteFramebuffers) return;
    if (_msaaFbo) glDeleteFramebuffers(1, &_msaaFbo);
    if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
    GLuint rbs[] = {_msaaColor, _msaaDepth, _resolveColor};
    for (GLuint r : rbs)
        if (r) glDeleteRenderbuffers(1, &r);
}

void FrameTargets::Initialize(int samples, bool software) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Multisampling is nearly free on a GPU and costs a software rasterizer several times the frame.
    if (samples < 0) samples = software ? 0 : 4;
    // A request for 8 with a limit of 4 gives 4. A limit of 1 would leave a single sample, which
    // the next line turns into 0, the one value that means off.
    _samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    if (_samples < 2) _samples = 0;
}

void FrameTargets::Bind(int width, int height) {
    Ensure(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _samples ? _msaaFbo : 0);
    glViewport(0, 0, width, height);
}

// Reallocates only when the size changes. It leaves the window's framebuffer bound, so Bind has to
// choose the target afterwards, and by then _samples may have dropped to 0.
void FrameTargets::Ensure(int width, int height) {
    if (_samples == 0 || (width == _width && height == _height && _msaaFbo)) return;
    _width = width;
    _height = height;
    // The names are made once; a resize only gives the same renderbuffers new storage.
    if (!_msaaFbo) {
        glGenFramebuffers(1, &_msaaFbo);
        glGenRenderbuffers(1, &_msaaColor);
        glGenRenderbuffers(1, &_msaaDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Warning("multisampled framebuffer incomplete; drawing without multisampling");
        glDeleteFramebuffers(1, &_msaaFbo);
        glDeleteRenderbuffers(1, &_msaaColor);
        glDeleteRenderbuffers(1, &_msaaDepth);
        // With the names and _samples at zero, later frames go straight to the window and this is
        // not tried again.
        _msaaFbo = _msaaColor = _msaaDepth = 0;
        _samples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTargets::Resolve() {
    if (!_samples) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
    if (!_resolveInSteps) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // GL ES resolves only between identical formats, and the window's may lack alpha or differ
        // otherwise: then go through a plain buffer of our own, whose copy may convert.
        if (glGetError() == GL_NO_ERROR) return;
        // Stays set, so the direct copy that failed is not attempted again each frame.
        _resolveInSteps = true;
        engine::Log::Info("resolving multisampling in two steps");
    }
    if (!_resolveFbo || _resolveWidth != _width || _resolveHeight != _height) {
        if (!_resolveFbo) {
            glGenFramebuffers(1, &_resolveFbo);
            glGenRenderbuffers(1, &_resolveColor);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, _resolveColor);
        // Zero samples gives plain storage, in the same RGBA8 format as the multisampled colour,
        // as the resolve requires.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, _width, _height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColor);
        _resolveWidth = _width;
        _resolveHeight = _height;
    }
    // The first copy merges the samples without changing format; the second has a single-sampled
    // source, so it may convert to whatever the window uses. Afterwards the window is bound for
    // drawing, while reading stays bound to _resolveFbo.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

} // namespace platform
