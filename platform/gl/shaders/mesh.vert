// Inputs: platform/gl/VertexLayout.h (MeshAttributes) declares them ahead of this text.
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform float uNormalBias;
out vec3 vWorld;
out vec3 vNormal;
out highp vec2 vUv;
out vec4 vColor;
out vec3 vEmissive;
out vec4 vShadow;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 n = normalize(vec3(dot(iNormal0.xyz, aNormal), dot(iNormal1.xyz, aNormal), dot(iNormal2.xyz, aNormal)));
    vWorld = world;
    vNormal = n;
    vUv = iUvRect.xy + aUv * iUvRect.zw;
    vColor = iColor;
    vEmissive = iEmissive.rgb;
    vShadow = uLightViewProjection * vec4(world + n * uNormalBias, 1.0);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
