// Inputs: platform/gl/VertexLayout.h (SpriteAttributes) declares them ahead of this text.
uniform mat4 uViewProjection;
out highp vec2 vUv;
out vec4 vColor;
out vec4 vParams;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec3 world = iCenter + iAxisX * aCorner.x + iAxisY * aCorner.y;
    vUv = vec2(mix(iUv.x, iUv.z, aCorner.x + 0.5), mix(iUv.w, iUv.y, aCorner.y + 0.5));
    vColor = iColor;
    vParams = iParams;
    vWorld = world;
    vNormal = cross(iAxisY, iAxisX);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
