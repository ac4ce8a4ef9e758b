#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/gl/GlApi.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/Mat4.h"

namespace engine {
class MeshRenderer;
struct Affine;
} // namespace engine

namespace platform {

class MeshBatch;
class PassCounter;
struct FrameView;
struct RenderStats;
struct SunSetup;

// The sun's shadow maps. Casters that stand still go into a kept map, redrawn only when that set
// or the sun's box changes; the moving ones into a map of their own each frame. The lit shader
// takes the darker of the two.
class ShadowPass {
public:
    // What a copy is to the shadow pass (the per-copy caster field, MeshInstance::emissive[3]).
    static constexpr float NoCaster = 0, StillCaster = 1, MovingCaster = 2;

    ShadowPass() = default;
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // `size` texels a side, 0 for no shadows. False only when the program does not build; maps
    // the driver refuses leave the frame without shadows.
    bool Initialize(bool gles, int size, std::string& error);

    // Before the frame's meshes are classified.
    void BeginFrame();
    // Which map the mesh drawn at `world` this frame goes into.
    float Classify(const engine::MeshRenderer& mesh, const engine::Affine& world);
    // The sun's view of the shadowed box in front of the camera, into `sun.viewProjection`.
    void PlaceSun(SunSetup& sun, const FrameView& view) const;
    // Draws the maps that need it; false when this frame has no shadows.
    bool Draw(const MeshBatch& meshes, const SunSetup& sun, PassCounter& counter, RenderStats& stats);
    // Binds the two maps to texture units 1 and 2 (none when `on` is false).
    void Bind(bool on) const;
    // World units to push a point along its normal before the look-up.
    float NormalBias() const;
    float TexelSize() const;

private:
    static constexpr float kHalfSize = 14.0f;
    static constexpr float kDepth = 80.0f;
    static constexpr int kSettleFrames = 12;

    GlShader _shader;
    int _size = 0;
    GLuint _stillFbo = 0, _stillTexture = 0;
    GLuint _movingFbo = 0, _movingTexture = 0;
    std::array<std::uint64_t, kSettleFrames> _stampHistory{};
    int _stampCursor = 0;
    std::uint64_t _settledStamp = 0;
    // What this frame's still casters are, and what the kept map was drawn from.
    std::uint64_t _stillSignature = 0, _stillMapSignature = 0;
    int _stillCasters = 0, _movingCasters = 0, _stillMapCasters = 0;
    bool _stillMapValid = false;
    Mat4 _stillMapView;
};

} // namespace platform
