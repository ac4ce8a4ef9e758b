layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 iCenter;
layout(location = 2) in vec3 iAxisX;
layout(location = 3) in vec3 iAxisY;
layout(location = 4) in vec4 iUv;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iParams;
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
