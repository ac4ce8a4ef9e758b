#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "platform/gl/FigurePoser.h"
#include "platform/gl/FragmentCount.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlCanvas2D.h"
#include "platform/gl/MeshInstance.h"
#include "platform/gl/SpriteInstance.h"
#include "platform/gl/GlMeshLibrary.h"
#include "platform/gl/GlShader.h"
#include "platform/gl/GlSpriteAtlas.h"
#include "platform/gl/GlText.h"
#include "platform/gl/Mat4.h"
#include "platform/gl/RenderStats.h"
#include "platform/gl/RendererAssets.h"
#include "platform/gl/RendererOptions.h"

namespace engine {
class Scene;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class MeshRenderer;
} // namespace engine

namespace platform {

// Draws what the engine scene holds: the sky gradient of the camera, lit and shadowed meshes,
// sprites, particle effects, and then the 2D overlay through the canvas. Nothing is allocated
// per frame once the buffers have grown to the scene's size. Destroy it while its context is still
// current: it gives its GL objects back.
class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL context; `getProcAddress` is the window layer's entry-point lookup. Takes
    // the assets from PrepareAssets when given them (made for the same options), else makes them.
    bool Initialize(gl::GetProcAddressFunction getProcAddress, const RendererOptions& options, std::string& error,
                    RendererAssets* prepared = nullptr);
    // The CPU part of Initialize (pictures painted and packed, the font baked): needs no GL, so a
    // front end can run it on another thread while its window opens.
    static RendererAssets PrepareAssets(const RendererOptions& options);
    // The font file the options name (RendererOptions::fontPath).
    static std::string FontPath(const RendererOptions& options);

    // The 3D view of the scene into the default framebuffer of the given size (drawable pixels).
    void RenderScene(const engine::Scene& scene, int width, int height);
    // The overlay: paint through canvas() between these, after RenderScene.
    void BeginOverlay();
    void EndOverlay();
    GlCanvas2D& canvas() { return _canvas; }
    GlSpriteAtlas& atlas() { return _atlas; }
    GlText& text() { return _text; }

    // Reads the finished frame back (before the buffer swap) and writes it as PNG.
    bool SaveScreenshot(const std::string& path, std::string& error);

    const RenderStats& stats() const { return _stats; }
    // One frame's fragments per pass (the window benchmark): asked for before a frame, answered
    // once its overlay is drawn. Static, so that a probe reaches the process's renderer without
    // plumbing; desktop GL only (GL ES has no sample-counting query), never answered elsewhere.
    static void CountFragmentsOfNextFrame();
    static bool TakeFragmentCount(FragmentCount& out);
    // Multisampling in use (0 for none).
    int samples() const { return _samples; }
    const std::string& rendererName() const { return _rendererName; }

private:
    struct ViewSetup {
        Mat4 view;
        Mat4 projection;
        Mat4 viewProjection;
        engine::Vector3 position;
        engine::Vector3 right, up, forward;
        engine::Color skyTop, skyBottom;
        float fogStart = 0, fogEnd = 0;
    };
    struct LightSetup {
        engine::Vector3 direction{0.4f, -0.8f, 0.45f};
        engine::Color color{1, 0.97f, 0.9f, 1};
        float intensity = 1;
        engine::Color sky{0.62f, 0.72f, 0.9f, 1};
        engine::Color ground{0.42f, 0.36f, 0.33f, 1};
        float ambient = 1;
        bool shadows = true;
        float shadowStrength = 0.6f;
        Mat4 viewProjection;
    };
    struct SortedSprite {
        float depth;
        int order;
        std::uint32_t index;
    };
    struct ParticleTrack {
        int id = 0;
        float lastTime = 0;
        std::uint32_t cycle = 0;
        bool seen = false;
    };

    void Collect(const engine::Scene& scene);
    void AddMesh(const engine::MeshRenderer& mesh, const engine::Affine& world);
    void SetupView(int width, int height);
    void SetupShadow();
    void AddParticles(const engine::ParticleSystem& system);
    void UploadMeshes();
    void DrawMeshes(bool shadowPass);
    void DrawSky();
    void DrawSprites();
    void EnsureTargets(int width, int height);
    void Resolve();
    void BeginPass(RenderPass pass);
    void EndPass(RenderPass pass);

    RendererOptions _options;
    std::string _rendererName;
    GlSpriteAtlas _atlas;
    GlText _text;
    GlCanvas2D _canvas;
    GlMeshLibrary _meshes;
    GlShader _meshShader, _shadowShader, _skyShader, _spriteShader;
    GLuint _instanceBuffer = 0, _spriteBuffer = 0, _quadBuffer = 0;
    GLuint _spriteVao = 0, _emptyVao = 0;
    GLuint _shadowFbo = 0, _shadowTexture = 0;
    GLuint _movingShadowFbo = 0, _movingShadowTexture = 0;
    // The kept (still casters') shadow map and what it was drawn from.
    static constexpr int kSettleFrames = 12;
    std::array<std::uint64_t, kSettleFrames> _stampHistory{};
    int _stampCursor = 0;
    std::uint64_t _settledStamp = 0;
    std::uint64_t _stillSignature = 0, _stillMapSignature = 0;
    int _stillCasters = 0, _movingCasters = 0, _stillMapCasters = 0;
    bool _stillMapValid = false;
    Mat4 _stillMapView;
    GLuint _msaaFbo = 0, _msaaColor = 0, _msaaDepth = 0;
    GLuint _resolveFbo = 0, _resolveColor = 0;
    int _resolveWidth = 0, _resolveHeight = 0;
    bool _resolveInSteps = false;
    bool _resolveChecked = false;  // the one-step resolve was seen to work (or not)
    int _samples = 0;
    int _targetWidth = 0, _targetHeight = 0;
    std::size_t _instanceCapacity = 0, _spriteCapacity = 0;

    const engine::Camera* _camera = nullptr;
    const engine::Light* _light = nullptr;
    ViewSetup _view;
    LightSetup _sun;
    // Copies gathered per shape and handedness (mirrored copies wind the other way).
    std::array<std::vector<MeshInstance>, engine::PrimitiveShapeCount * 2> _buckets;
    std::array<std::size_t, engine::PrimitiveShapeCount * 2> _bucketStart{};
    std::vector<MeshInstance> _upload;
    std::vector<SpriteInstance> _sprites;
    std::vector<SpriteInstance> _spriteUpload;
    std::vector<SortedSprite> _spriteOrder;
    std::vector<const engine::SpriteRenderer*> _spriteRenderers;
    std::vector<const engine::ParticleSystem*> _particleSystems;
    std::vector<ParticleTrack> _particleTracks;
    std::vector<std::string> _warnedSprites;
    std::vector<std::uint8_t> _readback;
    FigurePoser _poser;
    RenderStats _stats;
    GLuint _queries[RenderPassCount] = {};
    bool _counting = false;
    bool _passCounted[RenderPassCount] = {};
    int _width = 0, _height = 0;
};

} // namespace platform
