layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
layout(location = 4) in float aKind;
uniform mat4 uProjection;
out highp vec2 vUv;
out vec4 vColor;
out vec4 vParams;
flat out float vKind;
void main() {
    vUv = aUv;
    vColor = aColor;
    vParams = aParams;
    vKind = aKind;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
