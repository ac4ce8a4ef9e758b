#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <stb_image_write.h>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ViewEffects.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "platform/gl/AssetCache.h"
#include "platform/gl/BuiltinSprites.h"
#include "platform/gl/CharacterArt.h"
#include "platform/gl/ParallelFor.h"
#include "platform/gl/UiIcons.h"

namespace platform {
using namespace platform::gl;
using engine::Color;
using engine::Vector3;

namespace {

// Lighting shared by meshes and lit sprites. Colours arrive as authored (sRGB); light is summed in
// linear space (a square is close enough to the sRGB curve) and the result goes back with a root.
const char* kLighting = R"(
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
vec3 Fogged(vec3 linearColor, vec3 world) {
    float range = uFog.y - uFog.x;
    if (range <= 0.0) return linearColor;
    float f = clamp((distance(world, uCameraPosition) - uFog.x) / range, 0.0, 1.0);
    return mix(linearColor, ToLinear(uFogColor), f * f * (3.0 - 2.0 * f));
}
vec3 ToDisplay(vec3 linearColor) {
    // A gentle shoulder instead of hard clipping where sun and rim add up.
    vec3 c = linearColor / (1.0 + 0.12 * linearColor);
    return sqrt(max(c, vec3(0.0)));
}
)";

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iNormal0;
layout(location = 7) in vec4 iNormal1;
layout(location = 8) in vec4 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in vec4 iEmissive;
layout(location = 11) in vec4 iUvRect;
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
)";

const char* kMeshFragment = R"(
uniform sampler2D uAtlas;
uniform highp sampler2DShadow uShadowMap;
uniform highp sampler2DShadow uMovingShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
in vec3 vWorld;
in vec3 vNormal;
in highp vec2 vUv;
in vec4 vColor;
in vec3 vEmissive;
in vec4 vShadow;
out vec4 fragColor;
float Shadow() {
    vec3 s = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (uShadowStrength <= 0.0 || s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // Still casters and moving ones are kept in maps of their own (the still one is redrawn only
    // when something in it changes); a point is as dark as the darker of the two says.
    float lit = min(texture(uShadowMap, s), texture(uMovingShadowMap, s));
    return mix(1.0, lit, uShadowStrength);
}
void main() {
    vec3 n = normalize(vNormal);
    vec4 tex = texture(uAtlas, vUv);
    vec3 base = ToLinear(vColor.rgb * tex.rgb);
    // Faces turned from the sun are dark already; testing them against the shadow map would only
    // show its texels (acne) along the terminator.
    float facing = smoothstep(0.0, 0.3, dot(n, -uLightDirection));
    float sun = SoftDiffuse(n) * mix(1.0, Shadow(), facing);
    vec3 v = normalize(uCameraPosition - vWorld);
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float rim = edge * edge * edge;
    vec3 light = Ambient(n) + ToLinear(uLightColor) * sun;
    vec3 color = base * light + ToLinear(uSkyColor) * rim * 0.18 + ToLinear(vEmissive);
    fragColor = vec4(ToDisplay(Fogged(color, vWorld)), 1.0);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 10) in vec4 iEmissive;
uniform mat4 uLightViewProjection;
uniform float uCasters;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    // iEmissive.w: 0 casts no shadow, 1 stands still (the kept map), 2 moves (the map of each frame).
    // Copies not of this pass's kind are sent outside the clip volume.
    gl_Position = abs(iEmissive.w - uCasters) < 0.5 ? uLightViewProjection * vec4(world, 1.0) : vec4(2.0, 2.0, 2.0, 1.0);
}
)";

const char* kShadowFragment = R"(
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kSkyVertex = R"(
out vec2 vScreen;
void main() {
    // One triangle over the whole screen, from the vertex index alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vScreen = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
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
)";

const char* kSpriteVertex = R"(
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
)";

const char* kSpriteFragment = R"(
uniform sampler2D uAtlas;
in highp vec2 vUv;
in vec4 vColor;
in vec4 vParams;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
void main() {
    vec4 tex = texture(uAtlas, vUv);
    float alpha = tex.a * vColor.a;
    if (alpha <= 0.002) discard;
    vec3 straight = tex.rgb / max(tex.a, 0.0001) * vColor.rgb;
    vec3 n = normalize(vNormal);
    if (dot(n, uCameraPosition - vWorld) < 0.0) n = -n;
    vec3 light = mix(vec3(1.0), Ambient(n) + ToLinear(uLightColor) * SoftDiffuse(n), vParams.x);
    vec3 c = ToDisplay(Fogged(ToLinear(straight) * light, vWorld));
    // Premultiplied; additive sprites give up some of their coverage and so add light.
    fragColor = vec4(c * alpha, alpha * (1.0 - vParams.y));
}
)";

std::string Compose(const char* precision, const char* shared, const char* body) {
    return std::string(precision) + shared + body;
}

constexpr const char* kFragmentPrecision = "precision highp float;\nprecision highp sampler2DShadow;\n";
constexpr float kShadowHalfSize = 14.0f;
constexpr float kShadowDepth = 80.0f;

void Store(float* dst, Vector3 v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}

void StoreColor(float* dst, Color c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

void Uniform3(GLint location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// Small integer hash: the particles' look must not draw from the game's random generator.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Unit(std::uint32_t& state) {
    state = Hash(state + 0x9e3779b9U);
    return static_cast<float>(state >> 8) / 16777216.0f;
}

// Desktop GL's counting query; GL ES knows only whether any sample passed.
constexpr GLenum kSamplesPassed = 0x8914;
bool g_countRequested = false;
bool g_countReady = false;
FragmentCount g_count;

bool SamePlacement(const engine::Affine& x, const engine::Affine& y) {
    return std::memcmp(&x.m, &y.m, sizeof(x.m)) == 0 && x.t == y.t;
}

template <class T>
Color ColorFieldOf(const T& t, Color fallback) {
    if constexpr (requires { t.color; }) return t.color;
    else return fallback;
}

} // namespace

GlRenderer::~GlRenderer() {
    if (!glDeleteBuffers) return;
    GLuint buffers[] = {_instanceBuffer, _spriteBuffer, _quadBuffer};
    for (GLuint b : buffers)
        if (b) glDeleteBuffers(1, &b);
    GLuint arrays[] = {_spriteVao, _emptyVao};
    for (GLuint a : arrays)
        if (a) glDeleteVertexArrays(1, &a);
    if (_queries[0] && glDeleteQueries) glDeleteQueries(RenderPassCount, _queries);
    if (_shadowFbo) glDeleteFramebuffers(1, &_shadowFbo);
    if (_shadowTexture) glDeleteTextures(1, &_shadowTexture);
    if (_movingShadowFbo) glDeleteFramebuffers(1, &_movingShadowFbo);
    if (_movingShadowTexture) glDeleteTextures(1, &_movingShadowTexture);
    if (_msaaFbo) glDeleteFramebuffers(1, &_msaaFbo);
    if (_resolveFbo) glDeleteFramebuffers(1, &_resolveFbo);
    GLuint rbs[] = {_msaaColor, _msaaDepth, _resolveColor};
    for (GLuint r : rbs)
        if (r) glDeleteRenderbuffers(1, &r);
}

std::string GlRenderer::FontPath(const RendererOptions& options) {
    if (!options.fontPath.empty()) return options.fontPath;
    const std::filesystem::path folder =
        options.contentDirectory.empty() ? engine::ResourcesStore::ContentRoot() : std::filesystem::path(options.contentDirectory);
    return (folder / GlText::ContentFontFile).string();
}

RendererAssets GlRenderer::PrepareAssets(const RendererOptions& options) {
    RendererAssets assets;
    if (AssetCache::Load(options, assets)) return assets;
    // The painters, the picture files and the font are independent of one another.
    std::vector<SpriteImage> parts[4];
    bool fontBaked = false;
    ParallelFor(5, [&](std::size_t i) {
        switch (i) {
        case 0: PaintBuiltinSprites(parts[0]); break;
        case 1: PaintUiIcons(parts[1]); break;
        case 2: PaintCharacterArt(parts[2]); break;
        case 3:
            if (!options.contentDirectory.empty()) {
                GlSpriteAtlas::LoadDirectory(options.contentDirectory + "/sprites", parts[3]);
                GlSpriteAtlas::LoadAtlasDirectory(options.contentDirectory + "/atlas", parts[3]);
            }
            break;
        default: fontBaked = GlText::Bake(FontPath(options), assets.font, assets.error); break;
        }
    });
    if (!fontBaked) return assets;
    // In this order, so that content pictures replace built-in ones of the same name.
    std::vector<SpriteImage> images;
    for (auto& part : parts)
        for (SpriteImage& image : part) images.push_back(std::move(image));
    for (auto& part : parts) std::vector<SpriteImage>().swap(part);
    assets.ok = GlSpriteAtlas::Pack(images, assets.atlas, assets.error);
    AssetCache::Store(options, assets);
    return assets;
}

bool GlRenderer::Initialize(GetProcAddressFunction getProcAddress, const RendererOptions& options, std::string& error,
                            RendererAssets* prepared) {
    _options = options;
    if (!LoadGlFunctions(getProcAddress, error)) return false;
    const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    _rendererName = std::string(rendererName ? rendererName : "?") + " (" + (version ? version : "?") + ")";

    std::string meshFs = Compose(kFragmentPrecision, kLighting, kMeshFragment);
    std::string spriteFs = Compose(kFragmentPrecision, kLighting, kSpriteFragment);
    if (!_meshShader.Build("mesh", options.gles, kMeshVertex, meshFs.c_str(), error)) return false;
    if (!_shadowShader.Build("shadow", options.gles, kShadowVertex, kShadowFragment, error)) return false;
    if (!_skyShader.Build("sky", options.gles, kSkyVertex, kSkyFragment, error)) return false;
    if (!_spriteShader.Build("sprite", options.gles, kSpriteVertex, spriteFs.c_str(), error)) return false;

    RendererAssets made;
    if (!prepared) {
        made = PrepareAssets(options);
        prepared = &made;
    }
    if (!prepared->ok) {
        error = prepared->error;
        return false;
    }
    _atlas.Upload(std::move(prepared->atlas));
    _text.Upload(std::move(prepared->font));
    if (!_canvas.Initialize(options.gles, _atlas, _text, error)) return false;

    _instanceCapacity = 4096;
    glGenBuffers(1, &_instanceBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
    _meshes.Initialize(_instanceBuffer);

    // Sprites: a unit quad (two triangles) and per-copy data.
    const float quad[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &_spriteVao);
    glBindVertexArray(_spriteVao);
    glGenBuffers(1, &_quadBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    _spriteCapacity = 4096;
    glGenBuffers(1, &_spriteBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_spriteCapacity * sizeof(SpriteInstance)), nullptr, GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteInstance));
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    const struct { GLuint location; GLint size; std::size_t offset; } attributes[] = {
        {1, 3, offsetof(SpriteInstance, center)}, {2, 3, offsetof(SpriteInstance, axisX)},
        {3, 3, offsetof(SpriteInstance, axisY)},  {4, 4, offsetof(SpriteInstance, uvRect)},
        {5, 4, offsetof(SpriteInstance, color)},  {6, 4, offsetof(SpriteInstance, params)}};
    for (const auto& a : attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride, at(a.offset));
        glVertexAttribDivisor(a.location, 1);
    }
    glGenVertexArrays(1, &_emptyVao);
    glBindVertexArray(0);

    // Shadow maps: depth textures compared in the sampler, filtered for soft edges; one kept for
    // the casters that stand still, one drawn each frame for those that move.
    if (options.shadowMapSize > 0) {
        auto make = [&](GLuint& texture, GLuint& fbo) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options.shadowMapSize, options.shadowMapSize, 0,
                         GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
            glGenFramebuffers(1, &fbo);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            GLenum none = GL_NONE;
            glDrawBuffers(1, &none);
            glReadBuffer(GL_NONE);
            return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        };
        const bool still = make(_shadowTexture, _shadowFbo);
        const bool moving = make(_movingShadowTexture, _movingShadowFbo);
        if (!still || !moving) {
            engine::Log::Warning("shadow map framebuffer incomplete; drawing without shadows");
            glDeleteFramebuffers(1, &_shadowFbo);
            glDeleteFramebuffers(1, &_movingShadowFbo);
            _shadowFbo = _movingShadowFbo = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int samples = options.samples;
    if (samples < 0) {
        // Multisampling is nearly free on a GPU and costs a software rasterizer several times the frame.
        bool software = _rendererName.find("llvmpipe") != std::string::npos ||
                        _rendererName.find("softpipe") != std::string::npos ||
                        _rendererName.find("SwiftShader") != std::string::npos;
        samples = software ? 0 : 4;
    }
    _samples = samples > 1 ? std::min(samples, static_cast<int>(maxSamples)) : 0;
    if (_samples < 2) _samples = 0;

    const bool counting = glGenQueries && glDeleteQueries && glBeginQuery && glEndQuery && glGetQueryObjectuiv;
    if (!options.gles && counting) glGenQueries(RenderPassCount, _queries);

    for (auto& bucket : _buckets) bucket.reserve(512);
    _upload.reserve(_instanceCapacity);
    _sprites.reserve(_spriteCapacity);
    _spriteUpload.reserve(_spriteCapacity);
    _spriteOrder.reserve(_spriteCapacity);
    _particleSystems.reserve(256);
    _spriteRenderers.reserve(_spriteCapacity);
    _particleTracks.reserve(256);

    _meshShader.Use();
    glUniform1i(_meshShader.Uniform("uAtlas"), 0);
    glUniform1i(_meshShader.Uniform("uShadowMap"), 1);
    glUniform1i(_meshShader.Uniform("uMovingShadowMap"), 2);
    _spriteShader.Use();
    glUniform1i(_spriteShader.Uniform("uAtlas"), 0);
    glUseProgram(0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR) engine::Log::Warning("GL error " + std::to_string(e) + " during set-up");
    return true;
}

void GlRenderer::EnsureTargets(int width, int height) {
    if (_samples == 0 || (width == _targetWidth && height == _targetHeight && _msaaFbo)) return;
    _targetWidth = width;
    _targetHeight = height;
    if (!_msaaFbo) {
        glGenFramebuffers(1, &_msaaFbo);
        glGenRenderbuffers(1, &_msaaColor);
        glGenRenderbuffers(1, &_msaaDepth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, _msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_DEPTH_COMPONENT24, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, _msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        engine::Log::Warning("multisampled framebuffer incomplete; drawing without multisampling");
        glDeleteFramebuffers(1, &_msaaFbo);
        glDeleteRenderbuffers(1, &_msaaColor);
        glDeleteRenderbuffers(1, &_msaaDepth);
        _msaaFbo = _msaaColor = _msaaDepth = 0;
        _samples = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::AddMesh(const engine::MeshRenderer& mesh, const engine::Affine& a) {
    const auto& m = a.m;
    // Cofactors: the inverse transpose up to the determinant's size, which the shader's
    // normalize removes; only its sign (mirroring) must be put back.
    float cof[3][3] = {{m[1][1] * m[2][2] - m[1][2] * m[2][1], m[1][2] * m[2][0] - m[1][0] * m[2][2],
                        m[1][0] * m[2][1] - m[1][1] * m[2][0]},
                       {m[0][2] * m[2][1] - m[0][1] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
                        m[0][1] * m[2][0] - m[0][0] * m[2][1]},
                       {m[0][1] * m[1][2] - m[0][2] * m[1][1], m[0][2] * m[1][0] - m[0][0] * m[1][2],
                        m[0][0] * m[1][1] - m[0][1] * m[1][0]}};
    float det = m[0][0] * cof[0][0] + m[0][1] * cof[0][1] + m[0][2] * cof[0][2];
    float largest = 0;
    for (auto& row : cof)
        for (float v : row) largest = std::max(largest, std::fabs(v));
    // Squashed flat in two directions: nothing to see.
    if (largest < 1e-12f) return;
    bool mirrored = det < 0;
    float sign = mirrored ? -1.0f : 1.0f;
    MeshInstance inst;
    float* rows[3] = {inst.row0, inst.row1, inst.row2};
    float* normals[3] = {inst.normal0, inst.normal1, inst.normal2};
    const float t[3] = {a.t.x, a.t.y, a.t.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            rows[i][j] = m[i][j];
            normals[i][j] = cof[i][j] * sign;
        }
        rows[i][3] = t[i];
        normals[i][3] = 0;
    }
    const engine::Material& mat = mesh.material;
    StoreColor(inst.color, mat.baseColor);
    StoreColor(inst.emissive, mat.emissive);
    float casting = 0;
    if (mesh.castShadows) {
        // Still since a few frames ago: drawn into the kept shadow map, whose content the
        // signature sums up (order-free, as the buckets sort).
        // A posed part (a character's limb, a knocked-out figure) is drawn away from its own
        // placement, which the stamp follows: still only while the pose leaves it there.
        if (mesh.PlacementStamp() <= _settledStamp && SamePlacement(a, mesh.MeshToWorld())) {
            casting = 1;
            std::uint64_t key = reinterpret_cast<std::uintptr_t>(&mesh) * 0x9e3779b97f4a7c15ULL +
                                static_cast<std::uint64_t>(mesh.shape) + 1;
            key ^= key >> 29;
            _stillSignature += key * 0xbf58476d1ce4e5b9ULL;
            ++_stillCasters;
        } else {
            casting = 2;
            ++_movingCasters;
        }
    }
    inst.emissive[3] = casting;
    const SpriteRegion* region = &_atlas.white();
    if (!mat.texture.empty()) {
        if (const SpriteRegion* r = _atlas.Find(mat.texture)) region = r;
        else if (std::find(_warnedSprites.begin(), _warnedSprites.end(), mat.texture) == _warnedSprites.end()) {
            _warnedSprites.push_back(mat.texture);
            engine::Log::Warning("no sprite '" + mat.texture + "' for the texture of " + mesh.gameObject().name());
        }
    }
    // Mesh v runs up, picture rows run down: the picture's top goes to the mesh's top.
    inst.uvRect[0] = region->u0;
    inst.uvRect[1] = region->v1;
    inst.uvRect[2] = region->u1 - region->u0;
    inst.uvRect[3] = region->v0 - region->v1;
    _buckets[static_cast<std::size_t>(mesh.shape) * 2 + (mirrored ? 1 : 0)].push_back(inst);
}

void GlRenderer::Collect(const engine::Scene& scene) {
    for (auto& bucket : _buckets) bucket.clear();
    _sprites.clear();
    _particleSystems.clear();
    _camera = nullptr;
    _light = nullptr;
    _spriteRenderers.clear();
    _poser.BeginFrame(static_cast<float>(engine::Time::time), engine::ViewEffects::Main());
    // A mesh whose placement has not changed for kSettleFrames frames counts as still. Things that
    // move on physics steps (fewer than the frames) skip frames; a short wait keeps them out.
    _stampHistory[_stampCursor] = engine::Transform::LatestStamp();
    _stampCursor = (_stampCursor + 1) % kSettleFrames;
    _settledStamp = _stampHistory[_stampCursor];
    _stillSignature = 0;
    _stillCasters = _movingCasters = 0;

    const engine::RenderList& list = scene.renderList();
    auto shown = [](const engine::Component& c) {
        return c.IsEnabled() && !c.gameObject().IsDestroyed() && c.gameObject().activeInHierarchy();
    };
    // Figures first, so that the poser knows every one before it is asked for their parts.
    for (const engine::Animator* animator : list.animators())
        if (shown(*animator)) _poser.AddFigure(*animator);
    for (const engine::MeshRenderer* mesh : list.meshes())
        if (shown(*mesh)) AddMesh(*mesh, _poser.MeshToWorld(*mesh));
    for (const engine::SpriteRenderer* sprite : list.sprites())
        if (shown(*sprite)) _spriteRenderers.push_back(sprite);
    for (const engine::ParticleSystem* particles : list.particles())
        if (shown(*particles) && particles->isPlaying()) _particleSystems.push_back(particles);
    for (const engine::Camera* camera : list.cameras())
        if (shown(*camera) && (!_camera || camera->depth > _camera->depth)) _camera = camera;
    for (const engine::Light* light : list.lights())
        if (shown(*light) && !_light) _light = light;

    _poser.ForEachKnockedOutMesh([this](const engine::MeshRenderer& mesh, const engine::Affine& world) { AddMesh(mesh, world); });
    SetupView(_width, _height);

    for (const engine::SpriteRenderer* s : _spriteRenderers) {
        if (s->sprite.empty() || s->color.a <= 0) continue;
        const SpriteRegion* region = _atlas.Find(s->sprite);
        if (!region) {
            if (std::find(_warnedSprites.begin(), _warnedSprites.end(), s->sprite) == _warnedSprites.end()) {
                _warnedSprites.push_back(s->sprite);
                engine::Log::Warning("no sprite '" + s->sprite + "' for " + s->gameObject().name());
            }
            continue;
        }
        engine::Affine a = s->transform().LocalToWorld();
        SpriteInstance inst;
        Vector3 centre = a.MultiplyPoint(s->offset);
        Vector3 ax, ay;
        if (s->billboard) {
            Vector3 scale = s->transform().lossyScale();
            ax = _view.right * (s->size.x * std::fabs(scale.x));
            ay = _view.up * (s->size.y * std::fabs(scale.y));
        } else {
            ax = a.MultiplyVector({s->size.x, 0, 0});
            ay = a.MultiplyVector({0, s->size.y, 0});
        }
        if (s->flipX) ax = -ax;
        _poser.PoseSprite(*s, centre, ax, ay);
        Store(inst.center, centre);
        Store(inst.axisX, ax);
        Store(inst.axisY, ay);
        inst.uvRect[0] = region->u0;
        inst.uvRect[1] = region->v0;
        inst.uvRect[2] = region->u1;
        inst.uvRect[3] = region->v1;
        StoreColor(inst.color, s->color);
        inst.params[0] = s->billboard ? 0.35f : 1.0f;
        inst.params[1] = 0;
        inst.params[2] = static_cast<float>(s->sortingOrder);
        inst.params[3] = 0;
        _sprites.push_back(inst);
    }

    for (auto& track : _particleTracks) track.seen = false;
    for (const engine::ParticleSystem* p : _particleSystems) AddParticles(*p);
    _particleTracks.erase(std::remove_if(_particleTracks.begin(), _particleTracks.end(),
                                         [](const ParticleTrack& t) { return !t.seen; }),
                          _particleTracks.end());
    if (const SpriteRegion* puff = _atlas.Find("SoftCircle")) _poser.AddDust(_sprites, *puff, _view.right, _view.up);
    _poser.EndFrame();
}

void GlRenderer::AddParticles(const engine::ParticleSystem& system) {
    int id = system.GetInstanceID();
    auto it = std::find_if(_particleTracks.begin(), _particleTracks.end(), [id](const ParticleTrack& t) { return t.id == id; });
    if (it == _particleTracks.end()) {
        _particleTracks.push_back({id, system.time(), 0, true});
        it = _particleTracks.end() - 1;
    }
    ParticleTrack& track = *it;
    float time = system.time();
    // A looping effect's clock wraps at each cycle; the cycle count keeps the particles of each
    // round different.
    if (time + 1e-4f < track.lastTime) ++track.cycle;
    track.lastTime = time;
    track.seen = true;

    const SpriteRegion* spark = _atlas.Find("Spark");
    if (!spark) spark = &_atlas.white();
    const bool loop = system.loop();
    const float duration = system.duration();
    const int count = loop ? 16 : 24;
    const float life = std::min(duration, loop ? 1.1f : 1.0f);
    engine::Affine world = system.transform().LocalToWorld();
    Vector3 origin = world.t;
    Vector3 s = system.transform().lossyScale();
    float scale = std::clamp((std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f, 0.3f, 3.0f);
    const Color warm{1.0f, 0.96f, 0.82f, 1}, gold{1.0f, 0.78f, 0.32f, 1};

    for (int i = 0; i < count; ++i) {
        float age = time;
        std::uint32_t cycle = track.cycle;
        if (loop) {
            float phase = duration * static_cast<float>(i) / static_cast<float>(count);
            age = time - phase;
            if (age < 0) {
                if (cycle == 0) continue;
                age += duration;
                --cycle;
            }
        }
        if (age < 0 || age >= life) continue;
        std::uint32_t state = Hash(static_cast<std::uint32_t>(id) * 7919U + static_cast<std::uint32_t>(i) * 104729U + cycle * 15485863U);
        float z = Unit(state) * 2 - 1, angle = Unit(state) * 6.2831853f, rxy = std::sqrt(std::max(0.0f, 1 - z * z));
        Vector3 dir{rxy * std::cos(angle), std::fabs(z) * 0.7f + 0.3f, rxy * std::sin(angle)};
        float speed = (2.0f + 2.0f * Unit(state)) * scale;
        const float drag = 2.5f;
        float travelled = speed * (1 - std::exp(-drag * age)) / drag;
        Vector3 p = origin + dir.Normalized() * travelled + Vector3{0, -1.6f * age * age * scale, 0};
        float k = age / life;
        float size = (0.2f + 0.18f * Unit(state)) * scale * (1 - 0.5f * k);
        // Effects with a colour of their own use it; the others sparkle in warm white and gold.
        Color c = ColorFieldOf(system, Color{warm.r + (gold.r - warm.r) * Unit(state), warm.g + (gold.g - warm.g) * Unit(state),
                                             warm.b + (gold.b - warm.b) * Unit(state), 1});
        c.a *= 1 - k * k;
        SpriteInstance inst;
        Store(inst.center, p);
        Store(inst.axisX, _view.right * size);
        Store(inst.axisY, _view.up * size);
        inst.uvRect[0] = spark->u0;
        inst.uvRect[1] = spark->v0;
        inst.uvRect[2] = spark->u1;
        inst.uvRect[3] = spark->v1;
        StoreColor(inst.color, c);
        inst.params[0] = 0;
        inst.params[1] = 0.5f;
        inst.params[2] = 1000;
        inst.params[3] = 0;
        _sprites.push_back(inst);
        ++_stats.particles;
    }
}

void GlRenderer::SetupView(int width, int height) {
    float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    if (_camera) {
        const engine::Transform& t = _camera->transform();
        _view.position = t.position() + _poser.ViewShake();
        engine::Quaternion q = t.rotation();
        _view.right = q * Vector3::Right();
        _view.up = q * Vector3::Up();
        _view.forward = q * Vector3::Forward();
        _view.view = Mat4::View(_view.position, q);
        float nearPlane = std::max(0.01f, _camera->nearClipPlane);
        float farPlane = std::max(nearPlane + 0.1f, _camera->farClipPlane);
        _view.projection = Mat4::Perspective(std::clamp(_camera->fieldOfView, 1.0f, 179.0f), aspect, nearPlane, farPlane);
        _view.skyTop = _camera->skyTopColor;
        _view.skyBottom = _camera->skyBottomColor;
        _view.fogStart = _camera->fogStart;
        _view.fogEnd = _camera->fogEnd;
    } else {
        // No camera in the scene: a plain view of the origin, so that something shows.
        engine::Camera defaults;
        _view.position = {0, 2, -10};
        _view.right = Vector3::Right();
        _view.up = Vector3::Up();
        _view.forward = Vector3::Forward();
        _view.view = Mat4::View(_view.position, engine::Quaternion::Identity());
        _view.projection = Mat4::Perspective(defaults.fieldOfView, aspect, defaults.nearClipPlane, defaults.farClipPlane);
        _view.skyTop = defaults.skyTopColor;
        _view.skyBottom = defaults.skyBottomColor;
        _view.fogStart = defaults.fogStart;
        _view.fogEnd = defaults.fogEnd;
    }
    _view.viewProjection = _view.projection * _view.view;
}

void GlRenderer::SetupShadow() {
    if (_light) {
        _sun.direction = _light->transform().forward().Normalized();
        _sun.color = _light->color;
        _sun.intensity = _light->intensity;
        _sun.sky = _light->skyColor;
        _sun.ground = _light->groundColor;
        _sun.ambient = _light->ambientIntensity;
        _sun.shadows = _light->shadows;
        _sun.shadowStrength = std::clamp(_light->shadowStrength, 0.0f, 1.0f);
    } else {
        _sun = LightSetup{};
        _sun.direction = _sun.direction.Normalized();
    }
    // The shadowed box sits in front of the camera, where the play happens; its centre moves in
    // whole shadow-map texels so that edges do not crawl as the camera follows the tower.
    Vector3 centre = _view.position + _view.forward * (kShadowHalfSize * 0.9f);
    Mat4 lightView = Mat4::ViewAlong({0, 0, 0}, _sun.direction);
    Vector3 lc = lightView.TransformPoint(centre);
    float texel = 2 * kShadowHalfSize / static_cast<float>(std::max(1, _options.shadowMapSize));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    Mat4 projection = Mat4::Orthographic(lc.x - kShadowHalfSize, lc.x + kShadowHalfSize, lc.y - kShadowHalfSize,
                                         lc.y + kShadowHalfSize, lc.z - kShadowDepth * 0.5f, lc.z + kShadowDepth * 0.5f);
    _sun.viewProjection = projection * lightView;
}

void GlRenderer::UploadMeshes() {
    _upload.clear();
    const Vector3 eye = _view.position, ahead = _view.forward;
    auto depth = [eye, ahead](const MeshInstance& m) {
        return (m.row0[3] - eye.x) * ahead.x + (m.row1[3] - eye.y) * ahead.y + (m.row2[3] - eye.z) * ahead.z;
    };
    for (std::size_t b = 0; b < _buckets.size(); ++b) {
        // Near first: the depth test then rejects hidden pixels before they are shaded.
        std::sort(_buckets[b].begin(), _buckets[b].end(),
                  [&depth](const MeshInstance& x, const MeshInstance& y) { return depth(x) < depth(y); });
        _bucketStart[b] = _upload.size();
        _upload.insert(_upload.end(), _buckets[b].begin(), _buckets[b].end());
    }
    _stats.meshInstances = static_cast<int>(_upload.size());
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    if (_upload.size() > _instanceCapacity) _instanceCapacity = std::max(_upload.size(), _instanceCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instanceCapacity * sizeof(MeshInstance)), nullptr, GL_STREAM_DRAW);
    if (!_upload.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_upload.size() * sizeof(MeshInstance)), _upload.data());
}

void GlRenderer::DrawMeshes(bool shadowPass) {
    for (std::size_t b = 0; b < _buckets.size(); ++b) {
        std::size_t n = _buckets[b].size();
        if (n == 0) continue;
        auto shape = static_cast<engine::PrimitiveShape>(b / 2);
        bool mirrored = (b % 2) == 1;
        // Outward faces turn clockwise on screen in the engine's left-handed view; a mirrored copy
        // turns them the other way.
        glFrontFace(mirrored ? GL_CCW : GL_CW);
        _meshes.Bind(shape, _bucketStart[b]);
        glDrawArraysInstanced(GL_TRIANGLES, 0, _meshes.VertexCount(shape), static_cast<GLsizei>(n));
        ++_stats.drawCalls;
    }
    (void)shadowPass;
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

void GlRenderer::DrawSky() {
    // Drawn after the meshes at the far plane, so only the pixels they left show sky.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _skyShader.Use();
    Uniform3(_skyShader.Uniform("uTop"), _view.skyTop);
    Uniform3(_skyShader.Uniform("uBottom"), _view.skyBottom);
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++_stats.drawCalls;
}

void GlRenderer::DrawSprites() {
    if (_sprites.empty()) return;
    _spriteOrder.clear();
    for (std::size_t i = 0; i < _sprites.size(); ++i) {
        const SpriteInstance& s = _sprites[i];
        Vector3 c{s.center[0], s.center[1], s.center[2]};
        _spriteOrder.push_back({Vector3::Dot(c - _view.position, _view.forward), static_cast<int>(s.params[2]),
                                static_cast<std::uint32_t>(i)});
    }
    // Far to near; at the same depth the higher sorting order goes on top.
    std::sort(_spriteOrder.begin(), _spriteOrder.end(), [](const SortedSprite& a, const SortedSprite& b) {
        if (std::fabs(a.depth - b.depth) > 1e-3f) return a.depth > b.depth;
        if (a.order != b.order) return a.order < b.order;
        return a.index < b.index;
    });
    _spriteUpload.clear();
    for (const SortedSprite& s : _spriteOrder) _spriteUpload.push_back(_sprites[s.index]);
    _stats.sprites = static_cast<int>(_spriteUpload.size());

    glBindBuffer(GL_ARRAY_BUFFER, _spriteBuffer);
    if (_spriteUpload.size() > _spriteCapacity) _spriteCapacity = std::max(_spriteUpload.size(), _spriteCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_spriteCapacity * sizeof(SpriteInstance)), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(_spriteUpload.size() * sizeof(SpriteInstance)),
                    _spriteUpload.data());

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Pictures hung flat on a wall must win against the wall they lie on.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    _spriteShader.Use();
    glUniformMatrix4fv(_spriteShader.Uniform("uViewProjection"), 1, GL_FALSE, _view.viewProjection.m);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas.texture());
    glBindVertexArray(_spriteVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(_spriteUpload.size()));
    ++_stats.drawCalls;
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::CountFragmentsOfNextFrame() {
    g_countRequested = true;
    g_countReady = false;
}

bool GlRenderer::TakeFragmentCount(FragmentCount& out) {
    if (!g_countReady) return false;
    out = g_count;
    g_countReady = false;
    return true;
}

void GlRenderer::BeginPass(RenderPass pass) {
    if (!_counting) return;
    glBeginQuery(kSamplesPassed, _queries[static_cast<int>(pass)]);
    _passCounted[static_cast<int>(pass)] = true;
}

void GlRenderer::EndPass(RenderPass pass) {
    (void)pass;
    if (_counting) glEndQuery(kSamplesPassed);
}

void GlRenderer::RenderScene(const engine::Scene& scene, int width, int height) {
    _stats = {};
    // A pass that does not run this frame counts nothing, its query never begun.
    _counting = g_countRequested && _queries[0] != 0;
    for (bool& counted : _passCounted) counted = false;
    _width = std::max(1, width);
    _height = std::max(1, height);
    Collect(scene);
    SetupShadow();
    UploadMeshes();

    const bool shadows = _shadowFbo && _sun.shadows && _sun.shadowStrength > 0 && !_upload.empty();
    if (shadows) {
        // The kept map is redrawn only when the still casters or the sun's box changed.
        const bool stillValid = _stillMapValid && _stillSignature == _stillMapSignature &&
                                _stillCasters == _stillMapCasters &&
                                std::memcmp(_sun.viewProjection.m, _stillMapView.m, sizeof(_stillMapView.m)) == 0;
        glViewport(0, 0, _options.shadowMapSize, _options.shadowMapSize);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.5f, 8.0f);
        _shadowShader.Use();
        glUniformMatrix4fv(_shadowShader.Uniform("uLightViewProjection"), 1, GL_FALSE, _sun.viewProjection.m);
        BeginPass(RenderPass::Shadow);
        if (!stillValid) {
            glBindFramebuffer(GL_FRAMEBUFFER, _shadowFbo);
            glClear(GL_DEPTH_BUFFER_BIT);
            if (_stillCasters > 0) {
                glUniform1f(_shadowShader.Uniform("uCasters"), 1.0f);
                DrawMeshes(true);
            }
            _stillMapValid = true;
            _stillMapSignature = _stillSignature;
            _stillMapCasters = _stillCasters;
            _stillMapView = _sun.viewProjection;
            ++_stats.shadowRedraws;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, _movingShadowFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        if (_movingCasters > 0) {
            glUniform1f(_shadowShader.Uniform("uCasters"), 2.0f);
            DrawMeshes(true);
        }
        EndPass(RenderPass::Shadow);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    EnsureTargets(_width, _height);
    glBindFramebuffer(GL_FRAMEBUFFER, _samples ? _msaaFbo : 0);
    glViewport(0, 0, _width, _height);
    glDepthMask(GL_TRUE);
    glClearColor(_view.skyBottom.r, _view.skyBottom.g, _view.skyBottom.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    auto lightUniforms = [&](const GlShader& s) {
        glUniform3f(s.Uniform("uLightDirection"), _sun.direction.x, _sun.direction.y, _sun.direction.z);
        Color sun = _sun.color;
        float k = std::sqrt(std::max(0.0f, _sun.intensity));  // the shader squares colours
        glUniform3f(s.Uniform("uLightColor"), sun.r * k, sun.g * k, sun.b * k);
        float a = std::sqrt(std::max(0.0f, _sun.ambient));
        glUniform3f(s.Uniform("uSkyColor"), _sun.sky.r * a, _sun.sky.g * a, _sun.sky.b * a);
        glUniform3f(s.Uniform("uGroundColor"), _sun.ground.r * a, _sun.ground.g * a, _sun.ground.b * a);
        glUniform3f(s.Uniform("uCameraPosition"), _view.position.x, _view.position.y, _view.position.z);
        Uniform3(s.Uniform("uFogColor"), _view.skyBottom);
        glUniform2f(s.Uniform("uFog"), _view.fogStart, _view.fogEnd);
    };

    if (!_upload.empty()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        _meshShader.Use();
        glUniformMatrix4fv(_meshShader.Uniform("uViewProjection"), 1, GL_FALSE, _view.viewProjection.m);
        glUniformMatrix4fv(_meshShader.Uniform("uLightViewProjection"), 1, GL_FALSE, _sun.viewProjection.m);
        float texel = 2 * kShadowHalfSize / static_cast<float>(std::max(1, _options.shadowMapSize));
        glUniform1f(_meshShader.Uniform("uNormalBias"), texel * 2.5f);
        glUniform1f(_meshShader.Uniform("uShadowTexel"), 1.0f / static_cast<float>(std::max(1, _options.shadowMapSize)));
        glUniform1f(_meshShader.Uniform("uShadowStrength"), shadows ? _sun.shadowStrength : 0.0f);
        lightUniforms(_meshShader);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? _shadowTexture : 0);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, shadows ? _movingShadowTexture : 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _atlas.texture());
        BeginPass(RenderPass::Tower);
        DrawMeshes(false);
        EndPass(RenderPass::Tower);
        glDisable(GL_CULL_FACE);
    }
    BeginPass(RenderPass::Sky);
    DrawSky();
    EndPass(RenderPass::Sky);

    if (!_sprites.empty()) {
        _spriteShader.Use();
        lightUniforms(_spriteShader);
        BeginPass(RenderPass::Sprites);
        DrawSprites();
        EndPass(RenderPass::Sprites);
    }

    if (_samples) Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::Resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msaaFbo);
    if (!_resolveInSteps) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // GL ES resolves only between identical formats, and the window's may lack alpha or differ
        // otherwise: then go through a plain buffer of our own, whose copy may convert.
        if (glGetError() == GL_NO_ERROR) return;
        _resolveInSteps = true;
        engine::Log::Info("resolving multisampling in two steps");
    }
    if (!_resolveFbo || _resolveWidth != _width || _resolveHeight != _height) {
        if (!_resolveFbo) {
            glGenFramebuffers(1, &_resolveFbo);
            glGenRenderbuffers(1, &_resolveColor);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, _resolveColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_RGBA8, _width, _height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _resolveColor);
        _resolveWidth = _width;
        _resolveHeight = _height;
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _resolveFbo);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlRenderer::BeginOverlay() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _width, _height);
    _canvas.Begin(_width, _height);
    BeginPass(RenderPass::Interface);
}

void GlRenderer::EndOverlay() {
    _canvas.End();
    EndPass(RenderPass::Interface);
    if (!_counting) return;
    // Waits for the frame to finish: only frames asked for pay this.
    g_count = {};
    for (int i = 0; i < RenderPassCount; ++i) {
        if (!_passCounted[i]) continue;
        GLuint samples = 0;
        glGetQueryObjectuiv(_queries[i], GL_QUERY_RESULT, &samples);
        // Multisampled, the 3D passes count samples; a pixel's fragment is shaded once.
        const bool multisampled = i != static_cast<int>(RenderPass::Shadow) && i != static_cast<int>(RenderPass::Interface);
        g_count.fragments[i] = multisampled && _samples > 1 ? samples / _samples : samples;
    }
    g_count.pixels = static_cast<long long>(_width) * _height;
    g_countRequested = false;
    g_countReady = true;
    _counting = false;
}

bool GlRenderer::SaveScreenshot(const std::string& path, std::string& error) {
    if (_width <= 0 || _height <= 0) {
        error = "nothing has been drawn yet";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(_width) * 4;
    _readback.resize(rowBytes * static_cast<std::size_t>(_height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _readback.data());
    // GL's rows run bottom up, the file's top down; the frame is opaque whatever alpha was left.
    std::vector<std::uint8_t> image(_readback.size());
    for (int y = 0; y < _height; ++y)
        std::memcpy(&image[static_cast<std::size_t>(y) * rowBytes],
                    &_readback[static_cast<std::size_t>(_height - 1 - y) * rowBytes], rowBytes);
    for (std::size_t i = 3; i < image.size(); i += 4) image[i] = 255;
    if (!stbi_write_png(path.c_str(), _width, _height, 4, image.data(), static_cast<int>(rowBytes))) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace platform
