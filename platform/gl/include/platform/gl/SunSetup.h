#pragma once
#include "engine/math/Vector3.h"
#include "platform/gl/Mat4.h"

namespace engine {
class Light;
struct ViewEffects;
} // namespace engine

namespace platform {

class GlShader;
struct FrameView;

// The scene's sun and ambient light for one frame, with the sun's view of the shadowed box
// (`viewProjection`, set by the shadow pass). Without a light in the scene, these defaults.
struct SunSetup {
    engine::Vector3 direction{0.4f, -0.8f, 0.45f};
    engine::Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    engine::Color sky{0.62f, 0.72f, 0.9f, 1};
    engine::Color ground{0.42f, 0.36f, 0.33f, 1};
    float ambient = 1;
    bool shadows = true;
    float shadowStrength = 0.6f;
    Mat4 viewProjection;

    static SunSetup Of(const engine::Light* light);
    // The height's palette, when the view effects carry one: the sun and the ambient light tinted.
    void Tint(const engine::ViewEffects& effects);
    // The uniforms of the shared lighting code (shaders/lighting.glsl) of a program in use.
    void Apply(const GlShader& shader, const FrameView& view) const;
};

} // namespace platform
