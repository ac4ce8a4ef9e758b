// Inputs: platform/gl/VertexLayout.h (MeshAttributes) declares them ahead of this text.
uniform mat4 uLightViewProjection;
uniform float uCasters;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    // iEmissive.w: 0 casts no shadow, 1 stands still (the kept map), 2 moves (the map of each frame).
    // Copies not of this pass's kind are sent outside the clip volume.
    gl_Position = abs(iEmissive.w - uCasters) < 0.5 ? uLightViewProjection * vec4(world, 1.0) : vec4(2.0, 2.0, 2.0, 1.0);
}
