#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/gl/GlApi.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/Mat4.h"
#include "platform/gl/MeshBatch.h"

namespace engine {
class MeshRenderer;
struct Affine;
} // namespace engine

namespace platform {

class PassCounter;
struct FrameView;
struct RenderStats;
struct SunSetup;

// The sun's shadow maps. Casters that stand still go into a kept map, redrawn only when that set
// or the sun's box changes. Each frame with moving casters, the kept map is copied into the frame's
// map and only the moving ones are drawn on top, so the lit shader looks one map up.
class ShadowPass {
public:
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
    Caster Classify(const engine::MeshRenderer& mesh, const engine::Affine& world);
    // The sun's view of the shadowed box in front of the camera, into `sun.viewProjection`.
    void PlaceSun(SunSetup& sun, const FrameView& view) const;
    // Draws the maps that need it; false when this frame has no shadows.
    bool Draw(const MeshBatch& meshes, const SunSetup& sun, PassCounter& counter, RenderStats& stats);
    // Binds this frame's map to texture unit 1 (none when `on` is false).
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
    // The map the lit pass reads this frame: the kept one alone, or the copy with the movers.
    GLuint _frameTexture = 0;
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
