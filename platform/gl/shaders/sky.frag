precision highp float;
uniform vec3 uTop;
uniform vec3 uBottom;
uniform float uStars;
in vec2 vScreen;
out vec4 fragColor;
void main() {
    float t = clamp(vScreen.y, 0.0, 1.0);
    t = t * t * (3.0 - 2.0 * t);
    vec3 c = mix(uBottom, uTop, t);
    // A glow low on the horizon side, then a little noise against banding.
    c += vec3(0.05, 0.04, 0.02) * (1.0 - t) * (1.0 - t);
    // Stars: a sparse few cells of a fixed grid, brighter higher up, twinkle-free so pictures repeat.
    if (uStars > 0.0) {
        vec2 cell = floor(gl_FragCoord.xy / 3.0);
        float h = fract(sin(dot(cell, vec2(41.31, 289.17))) * 96321.237);
        float star = step(1.0 - 0.004 * uStars, h) * smoothstep(0.2, 0.8, t);
        c = mix(c, vec3(1.0, 0.97, 0.88), star * (0.55 + 0.45 * fract(h * 917.0)));
    }
    float noise = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
    c += (noise - 0.5) / 255.0;
    fragColor = vec4(c, 1.0);
}
