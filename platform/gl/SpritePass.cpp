/*
 * Draws a frame's sprites with one instanced call, blended over what the framebuffer already
 * holds. Initialize must succeed first, with a GL context current: it builds the program and a
 * vertex array that joins a fixed quad to a buffer of per-copy records. Draw sorts small keys on
 * the CPU, copies the records into the buffer in that order, and relies on GL blending the
 * instances in sequence.
 */
#include "platform/gl/SpritePass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/gl/FrameView.h"
#include "platform/gl/RenderStats.h"
#include "ShaderSources.h"
#include "platform/gl/SunSetup.h"
#include "VertexLayout.h"

namespace platform {
using namespace platform::gl;
using engine::Vector3;

SpritePass::~SpritePass() {
    // The entry point itself can be null, and then no GL object can be released.
    if (!glDeleteBuffers) return;
    GLuint buffers[] = {_quadBuffer, _instanceBuffer};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool SpritePass::Initialize(bool gles, std::string& error) {
    if (!_shader.Build("sprite", gles, Declarations(SpriteAttributes), shaders::SpriteVertex, shaders::SpriteFragment, error))
        return false;
    // A unit quad (two triangles) and per-copy data.
    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &_vao);
    glBindVertexArray(_vao);
    glGenBuffers(1, &_quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    Enable(SpriteAttributes, false);
    // The vertex array records the buffer bound at this moment, so the quad's attributes must be
    // pointed before the instance buffer is bound. Stride 0 means tightly packed pairs of floats.
    Point(SpriteAttributes, false, 0);
    _capacity = 4096;
    glGenBuffers(1, &_instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity * sizeof(SpriteInstance)), nullptr, GL_STREAM_DRAW);
    Enable(SpriteAttributes, true);
    Point(SpriteAttributes, true, sizeof(SpriteInstance));
    glBindVertexArray(0);
    _upload.reserve(_capacity);
    _order.reserve(_capacity);
    _shader.Use();
    // Needs the program in use; unit 0 is the one Draw binds the atlas to.
    glUniform1i(_shader.Uniform("uAtlas"), 0);
    glUseProgram(0);
    return true;
}

void SpritePass::Draw(const std::vector<SpriteInstance>& sprites, const FrameView& view, const SunSetup& sun,
                      GLuint atlasTexture, RenderStats& stats) {
    if (sprites.empty()) return;
    _order.clear();
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const SpriteInstance& s = sprites[i];
        Vector3 c{s.center[0], s.center[1], s.center[2]};
        // Depth is measured along the view direction, not as distance from the camera, so sprites
        // on a plane parallel to the screen tie.
        _order.push_back({Vector3::Dot(c - view.position, view.forward), static_cast<int>(s.params[2]),
                          static_cast<std::uint32_t>(i)});
    }
    // Far to near; at the same depth the higher sorting order goes on top.
    std::sort(_order.begin(), _order.end(), [](const SortedSprite& a, const SortedSprite& b) {
        if (std::fabs(a.depth - b.depth) > 1e-3f) return a.depth > b.depth;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    _upload.clear();
    for (const SortedSprite& s : _order) _upload.push_back(sprites[s.index]);
    stats.sprites = static_cast<int>(_upload.size());

    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    if (_upload.size() > _capacity) _capacity = std::max(_upload.size(), _capacity * 2);
    // Storage of this frame's size (see GlCanvas2D::Flush).
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_upload.size() * sizeof(SpriteInstance)), _upload.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    // Sprites are still hidden by nearer depths but write none, so the transparent parts of one
    // cannot block another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Expects colour already multiplied by alpha: 0.3 with alpha 0.5 over 0.8 gives 0.3 + 0.8 *
    // 0.5 = 0.7.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Pictures hung flat on a wall must win against the wall they lie on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    _shader.Use();
    sun.Apply(_shader, view);
    glUniformMatrix4fv(_shader.Uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glBindVertexArray(_vao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(_upload.size()));
    ++stats.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Depth clears obey this mask too, so leaving it off would make a later clear of the depth
    // buffer do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace platform
