// Lighting shared by meshes and lit sprites. Colours arrive as authored (sRGB); light is summed in
// linear space (a square is close enough to the sRGB curve) and the result goes back with a root.
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFog;
vec3 ToLinear(vec3 c) { return c * c; }
vec3 Ambient(vec3 n) {
    float up = n.y * 0.5 + 0.5;
    return mix(ToLinear(uGroundColor), ToLinear(uSkyColor), up);
}
// Wrapped diffuse: the terminator is soft, faces turned a little away still catch some sun.
float SoftDiffuse(vec3 n) { return clamp(dot(n, -uLightDirection) * 0.75 + 0.25, 0.0, 1.0); }
// How much of the fog colour covers a point (0 to 1).
float FogAmount(vec3 world) {
    float range = uFog.y - uFog.x;
    if (range <= 0.0) return 0.0;
    float f = clamp((distance(world, uCameraPosition) - uFog.x) / range, 0.0, 1.0);
    return f * f * (3.0 - 2.0 * f);
}
vec3 Fogged(vec3 linearColor, vec3 world) { return mix(linearColor, ToLinear(uFogColor), FogAmount(world)); }
vec3 ToDisplay(vec3 linearColor) {
    // A gentle shoulder instead of hard clipping where sun and rim add up.
    vec3 c = linearColor / (1.0 + 0.12 * linearColor);
    return sqrt(max(c, vec3(0.0)));
}
