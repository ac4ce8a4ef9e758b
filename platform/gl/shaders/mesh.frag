precision highp float;
precision highp sampler2DShadow;
#include "lighting.glsl"
#ifdef TEXTURED
uniform sampler2D uAtlas;
in highp vec2 vUv;
#endif
// The casters that stand still and those that move are drawn into this one map each frame (the
// still ones copied from a map kept while they stand), so a point is looked up once.
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowStrength;
in vec3 vColor;
in vec3 vAmbient;
in vec3 vSun;
in float vFacing;
in vec3 vGlow;
in float vFog;
in vec4 vShadow;
out vec4 fragColor;
float Shadow() {
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (uShadowStrength <= 0.0 || s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    return mix(1.0, texture(uShadowMap, s), uShadowStrength);
}
void main() {
#ifdef TEXTURED
    vec3 base = ToLinear(vColor * texture(uAtlas, vUv).rgb);
#else
    vec3 base = ToLinear(vColor);
#endif
    vec3 color = base * (vAmbient + vSun * mix(1.0, Shadow(), vFacing)) + vGlow;
    fragColor = vec4(ToDisplay(mix(color, ToLinear(uFogColor), vFog)), 1.0);
}
