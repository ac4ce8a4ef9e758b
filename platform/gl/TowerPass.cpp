#include "platform/gl/TowerPass.h"

#include "platform/gl/FrameView.h"
#include "platform/gl/MeshBatch.h"
#include "platform/gl/ShaderSources.h"
#include "platform/gl/ShadowPass.h"
#include "platform/gl/SunSetup.h"
#include "platform/gl/VertexLayout.h"

namespace platform {
using namespace platform::gl;

bool TowerPass::Initialize(bool gles, std::string& error) {
    if (!_shader.Build("mesh", gles, Declarations(MeshAttributes), shaders::MeshVertex, shaders::MeshFragment, error)) return false;
    _shader.Use();
    glUniform1i(_shader.Uniform("uAtlas"), 0);
    glUniform1i(_shader.Uniform("uShadowMap"), 1);
    glUniform1i(_shader.Uniform("uMovingShadowMap"), 2);
    glUseProgram(0);
    return true;
}

void TowerPass::Draw(const MeshBatch& meshes, const FrameView& view, const SunSetup& sun, const ShadowPass& shadow,
                     bool shadows, GLuint atlasTexture, RenderStats& stats) const {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    _shader.Use();
    glUniformMatrix4fv(_shader.Uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(_shader.Uniform("uLightViewProjection"), 1, GL_FALSE, sun.viewProjection.m);
    glUniform1f(_shader.Uniform("uNormalBias"), shadow.NormalBias());
    glUniform1f(_shader.Uniform("uShadowStrength"), shadows ? sun.shadowStrength : 0.0f);
    sun.Apply(_shader, view);
    shadow.Bind(shadows);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    meshes.Draw(stats);
    glDisable(GL_CULL_FACE);
}

} // namespace platform
