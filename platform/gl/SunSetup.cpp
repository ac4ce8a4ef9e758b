/*
 * Gathers the sun, sky and ground light into one value and sends it to shaders. Of copies it from
 * a light, Tint may then recolour it, and Apply uploads it with the camera position and fog, so a
 * tint has to come before a pass applies the value.
 */
#include "platform/gl/SunSetup.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Light.h"
#include "engine/render/ViewEffects.h"
#include "engine/scene/Transform.h"
#include "platform/gl/FrameView.h"
#include "platform/gl/GlShader.h"

namespace platform {
using namespace platform::gl;

SunSetup SunSetup::Of(const engine::Light* light) {
    SunSetup sun;
    // Without a light the struct's default values stand; only the direction is brought to unit
    // length.
    if (!light) {
        sun.direction = sun.direction.Normalized();
        return sun;
    }
    sun.direction = light->transform().forward().Normalized();
    sun.color = light->color;
    sun.intensity = light->intensity;
    sun.sky = light->skyColor;
    sun.ground = light->groundColor;
    sun.ambient = light->ambientIntensity;
    sun.shadows = light->shadows;
    sun.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
    return sun;
}

void SunSetup::Tint(const engine::ViewEffects& effects) {
    if (!effects.palette) return;
    auto times = [](engine::Color c, engine::Color k) { return engine::Color{c.r * k.r, c.g * k.g, c.b * k.b, c.a}; };
    color = times(color, effects.sunTint);
    sky = times(sky, effects.ambientTint);
    ground = times(ground, effects.ambientTint);
}

// The shader must already be in use, since glUniform calls write to the current program.
void SunSetup::Apply(const GlShader& s, const FrameView& view) const {
    glUniform3f(s.Uniform("uLightDirection"), direction.x, direction.y, direction.z);
    // The root makes up for that: intensity 4 gives k = 2, so a channel of 0.5 is sent as 1 and
    // squares to 1, equal to 0.5 squared times 4. A negative intensity counts as 0.
    float k = std::sqrt(std::max(0.0f, intensity));  // the shader squares colours
    glUniform3f(s.Uniform("uLightColor"), color.r * k, color.g * k, color.b * k);
    float a = std::sqrt(std::max(0.0f, ambient));
    glUniform3f(s.Uniform("uSkyColor"), sky.r * a, sky.g * a, sky.b * a);
    glUniform3f(s.Uniform("uGroundColor"), ground.r * a, ground.g * a, ground.b * a);
    glUniform3f(s.Uniform("uCameraPosition"), view.position.x, view.position.y, view.position.z);
    glUniform3f(s.Uniform("uFogColor"), view.skyBottom.r, view.skyBottom.g, view.skyBottom.b);
    glUniform2f(s.Uniform("uFog"), view.fogStart, view.fogEnd);
}

} // namespace platform
