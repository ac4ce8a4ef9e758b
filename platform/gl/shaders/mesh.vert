// Inputs: platform/gl/VertexLayout.h (MeshAttributes) declares them ahead of this text. TEXTURED is
// defined for the copies that show a picture of the atlas; the others skip its fetch.
//
// The light is worked out here, per vertex, and only the shadow per pixel: the meshes are flat
// faced, so sun and ambient are the same over a face, and the rim and the fog change slowly
// enough across one that the eye sees no difference (at most 2 of 255 in the screenshots), while a
// pixel's shading costs a third less.
#include "lighting.glsl"
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalBias;
#ifdef TEXTURED
out highp vec2 vUv;
#endif
out vec3 vColor;
out vec3 vAmbient;
out vec3 vSun;
out float vFacing;
out vec3 vGlow;
out float vFog;
out vec4 vShadow;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 n = normalize(vec3(dot(iNormal0.xyz, aNormal), dot(iNormal1.xyz, aNormal), dot(iNormal2.xyz, aNormal)));
#ifdef TEXTURED
    vUv = iUvRect.xy + aUv * iUvRect.zw;
#endif
    vColor = iColor.rgb;
    vAmbient = Ambient(n);
    vSun = ToLinear(uLightColor) * SoftDiffuse(n);
    // Faces turned from the sun are dark already; testing them against the shadow map would only
    // show its texels (acne) along the terminator.
    vFacing = smoothstep(0.0, 0.3, dot(n, -uLightDirection));
    vec3 v = normalize(uCameraPosition - world);
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    vGlow = ToLinear(uSkyColor) * (edge * edge * edge * 0.18) + ToLinear(iEmissive.rgb);
    vFog = FogAmount(world);
    vShadow = uLightViewProjection * vec4(world + n * uNormalBias, 1.0);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
