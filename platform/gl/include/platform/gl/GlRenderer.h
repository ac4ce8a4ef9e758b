#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gl/FragmentCount.h"
#include "platform/gl/FrameTargets.h"
#include "platform/gl/GlApi.h"
#include "platform/gl/GlCanvas2D.h"
#include "platform/gl/GlSpriteAtlas.h"
#include "platform/gl/GlText.h"
#include "platform/gl/MeshBatch.h"
#include "platform/gl/PassCounter.h"
#include "platform/gl/RenderStats.h"
#include "platform/gl/RendererAssets.h"
#include "platform/gl/RendererOptions.h"
#include "platform/gl/SceneCollector.h"
#include "platform/gl/ShadowPass.h"
#include "platform/gl/SkyPass.h"
#include "platform/gl/SpritePass.h"
#include "platform/gl/SunSetup.h"
#include "platform/gl/TowerPass.h"

namespace engine {
class Scene;
} // namespace engine

namespace platform {

// Draws what the engine scene holds: the sky gradient of the camera, lit and shadowed meshes,
// sprites, particle effects, and then the 2D overlay through the canvas. A frame is a collection
// (SceneCollector) and then passes, each an object of its own with its program: ShadowPass,
// TowerPass, SkyPass, SpritePass, and the canvas for the interface. Nothing is allocated per frame
// once the buffers have grown to the scene's size. Destroy it while its context is still current:
// it gives its GL objects back.
class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GL context; `getProcAddress` is the window layer's entry-point lookup. Takes
    // the assets from PrepareAssets when given them (made for the same options), else makes them.
    bool Initialize(gl::GetProcAddressFunction getProcAddress, const RendererOptions& options, std::string& error,
                    RendererAssets* prepared = nullptr);
    // The same in parts 0 .. InitializeParts-1, each called once and in turn with the same arguments,
    // for a front end that must give its thread back between them (a browser page): the shaders of
    // the 3D passes, those of the sky and the sprites, then the textures and the rest.
    static constexpr int InitializeParts = 3;
    bool InitializePart(int part, gl::GetProcAddressFunction getProcAddress, const RendererOptions& options, std::string& error,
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
    int samples() const { return _targets.samples(); }
    const std::string& rendererName() const { return _rendererName; }

private:
    // The 3D view's programs and buffers, a step at a time (RendererOptions::deferScenePasses).
    static constexpr int kScenePassSteps = 5;
    bool MakeNextScenePass(std::string& error);
    // Whether this frame draws the view: makes what it still lacks, a step when `covered`, all otherwise.
    bool SceneReady(bool covered);
    void ReleaseCompiler();

    RendererOptions _options;
    int _scenePassesMade = 0;
    bool _sceneFailed = false;
    long long _framesRendered = 0;
    std::string _rendererName;
    GlSpriteAtlas _atlas;
    GlText _text;
    GlCanvas2D _canvas;
    MeshBatch _meshes;
    SceneCollector _collector{_atlas};
    SunSetup _sun;
    ShadowPass _shadow;
    TowerPass _tower;
    SkyPass _sky;
    SpritePass _sprites;
    FrameTargets _targets;
    PassCounter _counter;
    RenderStats _stats;
    std::vector<std::uint8_t> _readback;
    int _width = 0, _height = 0;
};

} // namespace platform
