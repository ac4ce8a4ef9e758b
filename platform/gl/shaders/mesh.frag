precision highp float;
precision highp sampler2DShadow;
#include "lighting.glsl"
uniform sampler2D uAtlas;
uniform highp sampler2DShadow uShadowMap;
uniform highp sampler2DShadow uMovingShadowMap;
uniform float uShadowStrength;
in vec3 vWorld;
in vec3 vNormal;
in highp vec2 vUv;
in vec4 vColor;
in vec3 vEmissive;
in vec4 vShadow;
out vec4 fragColor;
float Shadow() {
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (uShadowStrength <= 0.0 || s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // Still casters and moving ones are kept in maps of their own (the still one is redrawn only
    // when something in it changes); a point is as dark as the darker of the two says.
    float lit = min(texture(uShadowMap, s), texture(uMovingShadowMap, s));
    return mix(1.0, lit, uShadowStrength);
}
void main() {
    vec3 n = normalize(vNormal);
    vec4 tex = texture(uAtlas, vUv);
    vec3 base = ToLinear(vColor.rgb * tex.rgb);
    // Faces turned from the sun are dark already; testing them against the shadow map would only
    // show its texels (acne) along the terminator.
    float facing = smoothstep(0.0, 0.3, dot(n, -uLightDirection));
    float sun = SoftDiffuse(n) * mix(1.0, Shadow(), facing);
    vec3 v = normalize(uCameraPosition - vWorld);
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float rim = edge * edge * edge;
    vec3 light = Ambient(n) + ToLinear(uLightColor) * sun;
    vec3 color = base * light + ToLinear(uSkyColor) * rim * 0.18 + ToLinear(vEmissive);
    fragColor = vec4(ToDisplay(Fogged(color, vWorld)), 1.0);
}
