/*
 * Draws the sky as one triangle over the whole depth range left by other drawing, handing the
 * view's two sky colours and star amount to its shader. Initialize must succeed before Draw.
 */
#include "platform/gl/SkyPass.h"

#include "platform/gl/FrameView.h"
#include "platform/gl/RenderStats.h"
#include "ShaderSources.h"

namespace platform {
using namespace platform::gl;

SkyPass::~SkyPass() {
    // Nothing is deleted when Initialize never made the array or the GL entry point is null.
    if (_emptyVao && glDeleteVertexArrays) glDeleteVertexArrays(1, &_emptyVao);
}

bool SkyPass::Initialize(bool gles, std::string& error) {
    if (!_shader.Build("sky", gles, shaders::SkyVertex, shaders::SkyFragment, error)) return false;
    // The triangle comes from the vertex index alone, but a draw needs a vertex array bound.
    glGenVertexArrays(1, &_emptyVao);
    return true;
}

void SkyPass::Draw(const FrameView& view, RenderStats& stats) const {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Depth is tested but not written, so the sky cannot hide what is drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _shader.Use();
    glUniform3f(_shader.Uniform("uTop"), view.skyTop.r, view.skyTop.g, view.skyTop.b);
    glUniform3f(_shader.Uniform("uBottom"), view.skyBottom.r, view.skyBottom.g, view.skyBottom.b);
    glUniform1f(_shader.Uniform("uStars"), view.stars);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
}

} // namespace platform
