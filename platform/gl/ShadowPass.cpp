#include "platform/gl/ShadowPass.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Transform.h"
#include "platform/gl/FrameView.h"
#include "platform/gl/PassCounter.h"
#include "platform/gl/RenderStats.h"
#include "ShaderSources.h"
#include "platform/gl/SunSetup.h"
#include "VertexLayout.h"

namespace platform {
using namespace platform::gl;
using engine::Vector3;

namespace {
bool SamePlacement(const engine::Affine& x, const engine::Affine& y) {
    return std::memcmp(&x.m, &y.m, sizeof(x.m)) == 0 && x.t == y.t;
}

// A depth texture compared in the sampler, filtered for soft edges, and its framebuffer.
bool MakeMap(int size, GLuint& texture, GLuint& fbo) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}
} // namespace

ShadowPass::~ShadowPass() {
    if (!glDeleteFramebuffers) return;
    if (_stillFbo) glDeleteFramebuffers(1, &_stillFbo);
    if (_movingFbo) glDeleteFramebuffers(1, &_movingFbo);
    if (_stillTexture) glDeleteTextures(1, &_stillTexture);
    if (_movingTexture) glDeleteTextures(1, &_movingTexture);
}

bool ShadowPass::Initialize(bool gles, int size, std::string& error) {
    if (!_shader.Build("shadow", gles, Declarations(MeshAttributes), shaders::ShadowVertex, shaders::ShadowFragment, error)) return false;
    _size = size;
    if (size <= 0) return true;
    const bool still = MakeMap(size, _stillTexture, _stillFbo);
    const bool moving = MakeMap(size, _movingTexture, _movingFbo);
    if (!still || !moving) {
        engine::Log::Warning("shadow map framebuffer incomplete; drawing without shadows");
        glDeleteFramebuffers(1, &_stillFbo);
        glDeleteFramebuffers(1, &_movingFbo);
        _stillFbo = _movingFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void ShadowPass::BeginFrame() {
    // A mesh whose placement has not changed for kSettleFrames frames counts as still. Things that
    // move on physics steps (fewer than the frames) skip frames; a short wait keeps them out.
    _stampHistory[_stampCursor] = engine::Transform::LatestStamp();
    _stampCursor = (_stampCursor + 1) % kSettleFrames;
    _settledStamp = _stampHistory[_stampCursor];
    _stillSignature = 0;
    _stillCasters = _movingCasters = 0;
}

Caster ShadowPass::Classify(const engine::MeshRenderer& mesh, const engine::Affine& world) {
    if (!mesh.castShadows) return Caster::None;
    // Still since a few frames ago: drawn into the kept shadow map, whose content the signature
    // sums up (order-free, as the batch sorts). A posed part (a character's limb, a knocked-out
    // figure) is drawn away from its own placement, which the stamp follows: still only while the
    // pose leaves it there.
    if (mesh.PlacementStamp() <= _settledStamp && SamePlacement(world, mesh.MeshToWorld())) {
        std::uint64_t key = reinterpret_cast<std::uintptr_t>(&mesh) * 0x9e3779b97f4a7c15ULL +
                            static_cast<std::uint64_t>(mesh.shape) + 1;
        key ^= key >> 29;
        _stillSignature += key * 0xbf58476d1ce4e5b9ULL;
        ++_stillCasters;
        return Caster::Still;
    }
    ++_movingCasters;
    return Caster::Moving;
}

float ShadowPass::TexelSize() const { return 2 * kHalfSize / static_cast<float>(std::max(1, _size)); }

float ShadowPass::NormalBias() const { return TexelSize() * 2.5f; }

void ShadowPass::PlaceSun(SunSetup& sun, const FrameView& view) const {
    // The shadowed box sits in front of the camera, where the play happens; its centre moves in
    // whole shadow-map texels so that edges do not crawl as the camera follows the tower.
    Vector3 centre = view.position + view.forward * (kHalfSize * 0.9f);
    Mat4 lightView = Mat4::ViewAlong({0, 0, 0}, sun.direction);
    Vector3 lc = lightView.TransformPoint(centre);
    const float texel = TexelSize();
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    Mat4 projection = Mat4::Orthographic(lc.x - kHalfSize, lc.x + kHalfSize, lc.y - kHalfSize, lc.y + kHalfSize,
                                         lc.z - kDepth * 0.5f, lc.z + kDepth * 0.5f);
    sun.viewProjection = projection * lightView;
}

bool ShadowPass::Draw(const MeshBatch& meshes, const SunSetup& sun, PassCounter& counter, RenderStats& stats) {
    if (!_stillFbo || !sun.shadows || sun.shadowStrength <= 0 || meshes.empty()) return false;
    // The kept map is redrawn only when the still casters or the sun's box changed.
    const bool stillValid = _stillMapValid && _stillSignature == _stillMapSignature && _stillCasters == _stillMapCasters &&
                            std::memcmp(sun.viewProjection.m, _stillMapView.m, sizeof(_stillMapView.m)) == 0;
    glViewport(0, 0, _size, _size);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.5f, 8.0f);
    _shader.Use();
    glUniformMatrix4fv(_shader.Uniform("uLightViewProjection"), 1, GL_FALSE, sun.viewProjection.m);
    counter.Begin(RenderPass::Shadow);
    if (!stillValid) {
        glBindFramebuffer(GL_FRAMEBUFFER, _stillFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        if (_stillCasters > 0) meshes.DrawCasters(Caster::Still, stats);
        _stillMapValid = true;
        _stillMapSignature = _stillSignature;
        _stillMapCasters = _stillCasters;
        _stillMapView = sun.viewProjection;
        ++stats.shadowRedraws;
    }
    _frameTexture = _stillTexture;
    if (_movingCasters > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _stillFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _movingFbo);
        glBlitFramebuffer(0, 0, _size, _size, 0, 0, _size, _size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, _movingFbo);
        meshes.DrawCasters(Caster::Moving, stats);
        _frameTexture = _movingTexture;
    }
    counter.End();
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

void ShadowPass::Bind(bool on) const {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, on ? _frameTexture : 0);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace platform
