/*
 * Draws batched opaque meshes with sun light and shadows. Initialize builds two programs from the
 * same shader text, one with TEXTURED defined. Draw sets the GL state, binds the shadow map and
 * atlas, then runs Setup and the batch once for each kind of mesh present.
 */
#include "platform/gl/TowerPass.h"

#include "platform/gl/FrameView.h"
#include "platform/gl/MeshBatch.h"
#include "ShaderSources.h"
#include "platform/gl/ShadowPass.h"
#include "platform/gl/SunSetup.h"
#include "VertexLayout.h"

namespace platform {
using namespace platform::gl;

bool TowerPass::Initialize(bool gles, std::string& error) {
    const std::string inputs = Declarations(MeshAttributes);
    if (!_plain.Build("mesh", gles, inputs, shaders::MeshVertex, shaders::MeshFragment, error)) return false;
    if (!_textured.Build("textured mesh", gles, inputs, shaders::MeshVertex, shaders::MeshFragment, error,
                         "#define TEXTURED 1\n"))
        return false;
    // Sampler units are stored in the program and never change, so setting them once is enough:
    // the atlas on unit 0, the shadow map on unit 1.
    for (const GlShader* shader : {&_plain, &_textured}) {
        shader->Use();
        glUniform1i(shader->Uniform("uAtlas"), 0);
        glUniform1i(shader->Uniform("uShadowMap"), 1);
    }
    glUseProgram(0);
    return true;
}

void TowerPass::Setup(const GlShader& shader, const FrameView& view, const SunSetup& sun, const ShadowPass& shadow,
                      bool shadows) const {
    shader.Use();
    glUniformMatrix4fv(shader.Uniform("uViewProjection"), 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(shader.Uniform("uLightViewProjection"), 1, GL_FALSE, sun.viewProjection.m);
    glUniform1f(shader.Uniform("uNormalBias"), shadow.NormalBias());
    // Without maps drawn this frame the strength is sent as 0, whatever the sun asks for.
    glUniform1f(shader.Uniform("uShadowStrength"), shadows ? sun.shadowStrength : 0.0f);
    sun.Apply(shader, view);
}

void TowerPass::Draw(const MeshBatch& meshes, const FrameView& view, const SunSetup& sun, const ShadowPass& shadow,
                     bool shadows, GLuint atlasTexture, RenderStats& stats) const {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    shadow.Bind(shadows);
    // Goes to whichever texture unit is active, so shadow.Bind has to leave unit 0 active for
    // uAtlas to find the atlas.
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    for (bool textured : {false, true}) {
        if (!meshes.HasTextured(textured)) continue;
        Setup(textured ? _textured : _plain, view, sun, shadow, shadows);
        meshes.Draw(textured, stats);
    }
    // Culling is switched off again, while depth testing and depth writes stay on for whatever
    // draws next.
    glDisable(GL_CULL_FACE);
}

} // namespace platform
