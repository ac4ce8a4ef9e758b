precision highp float;
uniform sampler2D uAtlas;
uniform sampler2D uFont;
in highp vec2 vUv;
in vec4 vColor;
in vec4 vParams;
flat in float vKind;
out vec4 fragColor;
void main() {
    vec4 c = vec4(vColor.rgb * vColor.a, vColor.a);
    if (vKind < 0.5) {
        // Rounded rectangle: vUv is the position from the centre, vParams (half size, radius, softness).
        vec2 q = abs(vUv) - vParams.xy + vParams.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.z;
        float soft = max(vParams.w, 1.0);
        fragColor = c * clamp(0.5 - d / soft, 0.0, 1.0);
    } else if (vKind < 1.5) {
        fragColor = texture(uAtlas, vUv) * c;
    } else {
        float dist = texture(uFont, vUv).r;
        float w = clamp(fwidth(dist) * 0.75, 0.002, 0.25);
        fragColor = c * smoothstep(vParams.x - w, vParams.x + w, dist);
    }
}
