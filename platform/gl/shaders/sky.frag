precision highp float;
uniform vec3 uTop;
uniform vec3 uBottom;
in vec2 vScreen;
out vec4 fragColor;
void main() {
    float t = clamp(vScreen.y, 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    vec3 c = mix(uBottom, uTop, t);
    // A glow low on the horizon side, then a little noise against banding.
    c += vec3(0.05, 0.04, 0.02) * (1.0 - t) * (1.0 - t);
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    c += (noise - 0.5) / 255.0;
    fragColor = vec4(c, 1.0);
}
