precision highp float;
precision highp sampler2DShadow;
#include "lighting.glsl"
uniform sampler2D uAtlas;
in highp vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
void main() {
    vec4 tex = texture(uAtlas, vUv);
    float alpha = tex.a * vColor.a;
    if (alpha <= 0.002) discard;
    vec3 straight = tex.rgb / max(tex.a, 0.0001) * vColor.rgb;
    vec3 n = normalize(vNormal);
    if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
    vec3 light = mix(vec3(1.0), Ambient(n) + ToLinear(uLightColor) * SoftDiffuse(n), vParams.x);
    vec3 c = ToDisplay(Fogged(ToLinear(straight) * light, vWorld));
    // Premultiplied; additive sprites give up some of their coverage and so add light.
    fragColor = vec4(c * alpha, alpha * (1.0 - vParams.y));
}
