// Inputs: platform/gl/VertexLayout.h (MeshAttributes) declares them ahead of this text. Only the
// copies of the map being drawn come here (MeshBatch keeps still and moving casters apart).
uniform mat4 uLightViewProjection;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    gl_Position = uLightViewProjection * vec4(world, 1.0);
}
