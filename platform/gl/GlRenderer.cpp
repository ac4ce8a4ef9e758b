/*
 * Drives a frame from scene to screen and sets up the GL objects it needs. Set-up runs in numbered
 * parts, and the scene's passes are made in steps that may be put off until frames whose 3D view
 * is covered. RenderScene collects the scene, draws shadows, meshes, sky and sprites into the
 * frame targets and resolves them; BeginOverlay and EndOverlay then paint the interface on the
 * default framebuffer. Both halves share the frame size and the pass counter, so the order is
 * RenderScene, BeginOverlay, EndOverlay, and a screenshot after that.
 */
#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <stb_image_write.h>

#include "engine/content/ResourcesStore.h"
#include "engine/core/StartupSteps.h"
#include "engine/log/Log.h"
#include "engine/os/WritableFile.h"
#include "platform/gl/AssetPreparation.h"
#include "engine/render/ViewEffects.h"
#include "ParallelFor.h"

namespace platform {
using namespace platform::gl;

namespace {
// Looks for known CPU rasterizers in the GL renderer string. The match is case-sensitive, and the
// answer goes to the frame targets' set-up.
bool SoftwareRasterizer(const std::string& name) {
    return name.find("llvmpipe") != std::string::npos || name.find("softpipe") != std::string::npos ||
           name.find("SwiftShader") != std::string::npos;
}
} // namespace

std::string GlRenderer::FontPath(const RendererOptions& options) {
    // An explicit path wins as it stands; otherwise the font is looked for by its fixed file name
    // in the given content folder, or in the content root when none is given.
    if (!options.fontPath.empty()) return options.fontPath;
    const std::filesystem::path folder =
        options.contentDirectory.empty() ? engine::ResourcesStore::ContentRoot() : std::filesystem::path(options.contentDirectory);
    return (folder / GlText::ContentFontFile).string();
}

RendererAssets GlRenderer::PrepareAssets(const RendererOptions& options) {
    AssetPreparation preparation(options);
    // On a cache hit Finish alone yields the assets; otherwise the parts have to run before it.
    if (preparation.cached()) {
        engine::StartupSteps::Mark("pictures and font read from the cache (worker)");
        return preparation.Finish();
    }
    ParallelFor(AssetPreparation::PartCount, [&](std::size_t i) { preparation.RunPart(i); });
    RendererAssets assets = preparation.Finish();
    engine::StartupSteps::Mark("pictures and font made (worker)");
    return assets;
}

bool GlRenderer::Initialize(GetProcAddressFunction getProcAddress, const RendererOptions& options, std::string& error,
                            RendererAssets* prepared) {
    // The order matters: part 0 loads the GL functions that the later parts call. The first
    // failure ends the set-up with its message in `error`.
    for (int part = 0; part < InitializeParts; ++part)
        if (!InitializePart(part, getProcAddress, options, error, prepared)) return false;
    return true;
}

bool GlRenderer::InitializePart(int part, GetProcAddressFunction getProcAddress, const RendererOptions& options,
                                std::string& error, RendererAssets* prepared) {
    // The scene's passes are made here unless the window defers them to its covered frames; the
    // browser's boot takes the first two (the tower's and the shadow's) as a step of their own.
    constexpr int kFirstPartPasses = 2;
    switch (part) {
    case 0: {
        _options = options;
        if (!LoadGlFunctions(getProcAddress, error)) return false;
        const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        _rendererName = std::string(rendererName ? rendererName : "?") + " (" + (version ? version : "?") + ")";
        // These restart the stepwise set-up, so a failure remembered from an earlier run does not
        // keep the scene switched off.
        _scenePassesMade = 0;
        _sceneFailed = false;
        _framesRendered = 0;
        if (!options.deferScenePasses)
            while (_scenePassesMade < kFirstPartPasses)
                if (!MakeNextScenePass(error)) return false;
        return true;
    }
    case 1:
        if (!options.deferScenePasses) {
            // Carries on from the count part 0 left, so no pass is made twice.
            while (_scenePassesMade < kScenePassSteps)
                if (!MakeNextScenePass(error)) return false;
            engine::StartupSteps::Mark("shaders of the passes");
        }
        return true;
    default: break;
    }

    // Declared outside the `if` because `prepared` may point at it until the function returns.
    RendererAssets made;
    if (!prepared) {
        made = PrepareAssets(options);
        prepared = &made;
    }
    if (!prepared->ok) {
        error = prepared->error;
        return false;
    }
    // The pixel data is moved out, so a caller's `prepared` assets are used up and cannot serve a
    // second set-up. Both uploads come before the canvas, which is handed the atlas and the font.
    _atlas.Upload(std::move(prepared->atlas));
    _text.Upload(std::move(prepared->font));
    engine::StartupSteps::Mark("atlas and font uploaded");
    if (!_canvas.Initialize(options.gles, _atlas, _text, error)) return false;

    _targets.Initialize(options.samples, SoftwareRasterizer(_rendererName));
    _counter.Initialize(options.gles);
    glUseProgram(0);
    engine::StartupSteps::Mark("interface shader, frame targets");
    // With deferred passes there are shaders still to compile, so the release is left to
    // SceneReady.
    if (_scenePassesMade >= kScenePassSteps) ReleaseCompiler();
    if (GLenum e = glGetError(); e != GL_NO_ERROR) engine::Log::Warning("GL error " + std::to_string(e) + " during set-up");
    return true;
}

// Makes the one step that _scenePassesMade points at. The count moves on only after success, so it
// always names the next step to make.
bool GlRenderer::MakeNextScenePass(std::string& error) {
    bool ok = true;
    switch (_scenePassesMade) {
    case 0: ok = _tower.Initialize(_options.gles, error); break;
    case 1: ok = _shadow.Initialize(_options.gles, _options.shadowMapSize, error); break;
    case 2: ok = _sky.Initialize(_options.gles, error); break;
    case 3: ok = _sprites.Initialize(_options.gles, error); break;
    default:
        // Compiles nothing here, but has to follow step 3: the collector's reserve is sized by the
        // sprite pass's capacity.
        _meshes.Initialize();
        _collector.Reserve(_sprites.capacity());
        break;
    }
    glUseProgram(0);
    if (ok) ++_scenePassesMade;
    return ok;
}

void GlRenderer::ReleaseCompiler() {
    // Every program is made: the compiler's own tables (a few megabytes in a software driver) may
    // go. A later compile, if any, brings them back.
    if (glReleaseShaderCompiler) glReleaseShaderCompiler();
}

// Says whether the 3D view is to be drawn this frame, making outstanding passes on the way. A
// failure is remembered and logged once; later frames return at the first line and show the
// interface alone.
bool GlRenderer::SceneReady(bool covered) {
    if (_sceneFailed) return false;
    if (_scenePassesMade >= kScenePassSteps) return true;
    std::string error;
    // Covered, a frame makes one step, but the first frame none: it is the launch's.
    if (covered) {
        // RenderScene counts the frame before asking, so the first frame arrives here as 1 and is
        // skipped; the second makes the first outstanding step.
        if (_framesRendered > 1 && !MakeNextScenePass(error)) _sceneFailed = true;
    } else {
        // The view is about to show, so everything outstanding is made within this one frame,
        // however long it takes.
        while (!_sceneFailed && _scenePassesMade < kScenePassSteps)
            if (!MakeNextScenePass(error)) _sceneFailed = true;
    }
    if (_sceneFailed) engine::Log::Error("the 3D view is left out: " + error);
    if (_scenePassesMade >= kScenePassSteps) ReleaseCompiler();
    // A covered frame that has just made the last step still skips the scene; from the next frame
    // on the early return above answers true, covered or not.
    return !covered && !_sceneFailed;
}

void GlRenderer::CountFragmentsOfNextFrame() { PassCounter::Request(); }

bool GlRenderer::TakeFragmentCount(FragmentCount& out) { return PassCounter::Take(out); }

void GlRenderer::RenderScene(const engine::Scene& scene, int width, int height) {
    _stats = {};
    _counter.BeginFrame();
    // At least one pixel each way, so a minimised window's zero size does not reach the viewport
    // or the targets.
    _width = std::max(1, width);
    _height = std::max(1, height);
    // The tower's view sits above a banner, drawn into the screen less its strip.
    const int inset = static_cast<int>(
        engine::ViewEffects::Main().BottomInsetPixels(static_cast<float>(_width), static_cast<float>(_height)));
    ++_framesRendered;
    if (!SceneReady(engine::ViewEffects::Main().Covers(static_cast<float>(_width), static_cast<float>(_height)))) {
        // Nothing of the view would show (or it cannot be drawn): the interface alone is painted,
        // over a cleared frame.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, _width, _height);
        // The depth mask also governs glClear: left off by an earlier pass, it would keep the
        // depth buffer from being cleared.
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // The steps up to the shadow pass feed one another: collecting yields the view and the light,
    // the sun is made from that light, the shadow is placed from both, and the copies are uploaded
    // before anything draws them.
    _collector.Collect(scene, _width, _height - inset, _shadow, _meshes, _stats);
    const FrameView& view = _collector.view();
    _sun = SunSetup::Of(_collector.light());
    _sun.Tint(engine::ViewEffects::Main());
    _shadow.PlaceSun(_sun, view);
    _meshes.Upload(view.position, view.forward, _stats);

    // The result is handed to the tower pass, which thus learns whether there are shadows to
    // apply.
    const bool shadows = _shadow.Draw(_meshes, _sun, _counter, _stats);

    _targets.Bind(_width, _height);
    glDepthMask(GL_TRUE);
    // Depth alone: the sky, drawn last at the far plane, covers every pixel the meshes leave, and a
    // colour clear of the whole frame costs a software rasterizer several milliseconds. Under a
    // banner the view leaves a strip the sky does not reach: then the colour is cleared as well.
    if (inset > 0) {
        glClearColor(view.skyBottom.r, view.skyBottom.g, view.skyBottom.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // GL counts viewport rows from the bottom, so the inset leaves its strip there. At height 1080
    // with an inset of 100 the view fills rows 100 to 1079, 980 in all, the same height the
    // collector was given.
    glViewport(0, inset, _width, _height - inset);

    if (!_meshes.empty()) {
        _counter.Begin(RenderPass::Tower);
        _tower.Draw(_meshes, view, _sun, _shadow, shadows, _atlas.texture(), _stats);
        _counter.End();
    }
    _counter.Begin(RenderPass::Sky);
    _sky.Draw(view, _stats);
    _counter.End();

    // Sprites blend with what lies behind them, so they wait until both meshes and sky are in
    // place.
    if (!_collector.sprites().empty()) {
        _counter.Begin(RenderPass::Sprites);
        _sprites.Draw(_collector.sprites(), view, _sun, _atlas.texture(), _stats);
        _counter.End();
    }

    _targets.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderer::BeginOverlay() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Back to the full window: the scene's viewport may have left out the banner's strip, which
    // the interface has to reach.
    glViewport(0, 0, _width, _height);
    _canvas.Begin(_width, _height);
    _counter.Begin(RenderPass::Interface);
}

void GlRenderer::EndOverlay() {
    // The canvas ends before the counter does, so whatever it draws on ending still counts towards
    // the interface pass.
    _canvas.End();
    _counter.End();
    _counter.EndFrame(_width, _height, _targets.samples());
}

bool GlRenderer::SaveScreenshot(const std::string& path, std::string& error) {
    if (_width <= 0 || _height <= 0) {
        error = "nothing has been drawn yet";
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(_width) * 4;
    _readback.resize(rowBytes * static_cast<std::size_t>(_height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows are packed without padding, so row y starts at exactly y * rowBytes, as the copy below
    // assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, _readback.data());
    // GL's rows run bottom up, the file's top down; the frame is opaque whatever alpha was left.
    std::vector<std::uint8_t> image(_readback.size());
    // With a height of 3, image row 0 takes readback row 2, row 1 stays in the middle and row 2
    // takes row 0.
    for (int y = 0; y < _height; ++y)
        std::memcpy(&image[static_cast<std::size_t>(y) * rowBytes],
                    &_readback[static_cast<std::size_t>(_height - 1 - y) * rowBytes], rowBytes);
    for (std::size_t i = 3; i < image.size(); i += 4) image[i] = 255;
    std::string problem;
    std::FILE* file = engine::WritableFile::OpenStream(path, /*append=*/false, engine::WritableFile::Policy::NamedByPlayer, problem);
    if (!file) {
        error = "cannot write " + problem;
        return false;
    }
    // The encoder hands over its output through this callback, which cannot report a failure; a
    // short write shows up in ferror afterwards.
    const auto put = [](void* context, void* data, int size) {
        std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(context));
    };
    const bool encoded = stbi_write_png_to_func(put, file, _width, _height, 4, image.data(), static_cast<int>(rowBytes)) != 0;
    const bool written = !std::ferror(file);
    // fclose stands first so that the file is closed whatever the other two say. It also flushes,
    // so a disk that fills up at the last moment is still reported. ferror had to be read earlier,
    // while the stream was open.
    if (std::fclose(file) != 0 || !written || !encoded) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace platform
