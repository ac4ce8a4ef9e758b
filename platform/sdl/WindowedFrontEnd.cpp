#include "platform/sdl/WindowedFrontEnd.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <future>

#include "engine/audio/AudioBackend.h"
#include "engine/core/StartupSteps.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/ICanvas2D.h"
#include "engine/scene/Scene.h"

namespace platform {
namespace {
// Away, the loop only listens for the way back: a minimised game drawing at full rate would keep
// a core busy for nothing. Ten times a second brings it back within a tenth of a second.
constexpr double kBackgroundFrameSeconds = 0.1;
} // namespace

WindowedFrontEnd::~WindowedFrontEnd() { Close(); }

bool WindowedFrontEnd::Open(const WindowOptions& options, std::string& error) {
    _options = options;
    RendererOptions ro;
    ro.samples = options.samples;
    ro.shadowMapSize = options.shadowMapSize;
    ro.contentDirectory = options.contentDirectory;
    ro.cacheDirectory = options.cacheDirectory;
    ro.deferScenePasses = true;
    // Pictures and font are made on other threads while the window and its context open: the
    // first frame comes that much sooner. They start once SDL's video part is up: beside its start
    // they slowed it by about as much as they took.
    std::future<RendererAssets> assets;
    const auto prepare = [&assets, ro] {
        assets = std::async(std::launch::async, [ro] { return GlRenderer::PrepareAssets(ro); });
    };
    if (!_window.Open(options, error, prepare)) return false;
    if (!assets.valid()) prepare();
    _renderer = std::make_unique<GlRenderer>();
    ro.gles = _window.gles();
    RendererAssets prepared = assets.get();
    engine::StartupSteps::Mark("waited for the pictures and font");
    if (!_renderer->Initialize(&SdlWindow::GetProcAddress, ro, error, &prepared)) {
        _renderer.reset();
        _window.Close();
        return false;
    }
    engine::Log::Info("drawing with " + _renderer->rendererName() + " on " + _window.videoDriver() +
                      (_window.gles() ? ", GL ES 3" : ", GL 3.3 core"));
    if (options.audio) {
        std::string audioError;
        std::string sounds = options.contentDirectory.empty() ? "" : options.contentDirectory + "/audio";
        if (_audio.Open(sounds, audioError)) {
            engine::AudioBackend::Install(&_audio);
            engine::StartupSteps::Mark("sound device");
            _audioInstalled = true;
        } else {
            // The game is playable without sound.
            engine::Log::Warning(audioError);
        }
    }
    _open = true;
    return true;
}

void WindowedFrontEnd::Close() {
    if (_audioInstalled) engine::AudioBackend::Install(nullptr);
    _audioInstalled = false;
    _audio.Close();
    _renderer.reset();
    _window.Close();
    _open = false;
}

void WindowedFrontEnd::Draw(const engine::Scene& scene) { DrawFrame(scene, _options.paintOverlay); }

void WindowedFrontEnd::DrawFrame(const engine::Scene& scene, const std::function<void(engine::ICanvas2D&)>& overlay) {
    if (!_open) return;
    if (_running && !_lastFrame && _options.stopWhen && _options.stopWhen()) _lastFrame = true;
    int w = 0, h = 0;
    _window.DrawableSize(w, h);
    _renderer->RenderScene(scene, w, h);
    _renderer->BeginOverlay();
    if (overlay) overlay(_renderer->canvas());
    _renderer->EndOverlay();
    if (!_drawn) engine::StartupSteps::Mark("first frame drawn");
    _drawn = &scene;
    _drawnOverlay = &overlay;
    // The sounds are read once the first frame is up, on a thread of their own: the window shows
    // the game without waiting for them.
    _audio.StartLoading();
    if (_running && _lastFrame && !_options.screenshotPath.empty()) {
        _saved = true;
        _failed = !SaveScreenshot();
    }
}

void WindowedFrontEnd::DrawPaused() {
    int w = 0, h = 0;
    _window.DrawableSize(w, h);
    _renderer->RenderScene(*_drawn, w, h);
    _renderer->BeginOverlay();
    engine::ICanvas2D& canvas = _renderer->canvas();
    if (_drawnOverlay && *_drawnOverlay) (*_drawnOverlay)(canvas);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    canvas.FillRoundedRect({0, 0, fw, fh}, 0, engine::Color(0.02f, 0.03f, 0.08f, 0.45f));
    // Two bars, the sign every player reads as "paused", and no word to translate.
    const float unit = std::min(fw / 720.0f, fh / 1280.0f);
    const float barWidth = 34 * unit, barHeight = 120 * unit, gap = 30 * unit;
    const engine::Color white(1, 1, 1, 0.92f);
    canvas.FillRoundedRect({fw * 0.5f - gap * 0.5f - barWidth, fh * 0.5f - barHeight * 0.5f, barWidth, barHeight}, 8 * unit, white);
    canvas.FillRoundedRect({fw * 0.5f + gap * 0.5f, fh * 0.5f - barHeight * 0.5f, barWidth, barHeight}, 8 * unit, white);
    _renderer->EndOverlay();
}

bool WindowedFrontEnd::SaveScreenshot() {
    std::string error;
    if (_renderer->SaveScreenshot(_options.screenshotPath, error)) return true;
    engine::Log::Error("screenshot: " + error);
    return false;
}

int WindowedFrontEnd::Run(engine::Scene& scene) {
    auto previousDraw = scene.drawStage;
    scene.drawStage = [&] {
        if (previousDraw) previousDraw();
        Draw(scene);
    };
    const int code = RunFrames([&](double seconds, bool) { scene.Tick(static_cast<float>(seconds)); });
    // Closed by the user: the last frame is gone with the swap, so draw it once more.
    if (!_saved && !_options.screenshotPath.empty()) {
        Draw(scene);
        _failed = !SaveScreenshot();
    }
    scene.drawStage = previousDraw;
    return _failed ? 1 : code;
}

int WindowedFrontEnd::RunFrames(const std::function<void(double seconds, bool inBackground)>& frame) {
    if (!_open) return 1;
    engine::Input& input = _options.input ? *_options.input : engine::Input::Main();
    _lastFrame = _saved = _failed = false;
    _running = true;
    _drawn = nullptr;

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 previous = SDL_GetPerformanceCounter();
    double elapsed = 0;
    long long frameNumber = 0;
    _framesRun = 0;
    _busySeconds = 0;
    // Without vsync (or with a driver that only claims it) frames are paced here instead.
    const double minimumFrame = _window.vsync() ? 1.0 / 240.0 : 1.0 / 60.0;
    while (true) {
        input.BeginFrame();
        bool open = _window.PumpEvents(input);
        int w = 0, h = 0;
        _window.DrawableSize(w, h);
        input.SetCanvasSize(w, h);
        if (!open) break;
        Uint64 now = SDL_GetPerformanceCounter();
        double dt = frameNumber == 0 ? 1.0 / 60.0 : static_cast<double>(now - previous) / frequency;
        previous = now;
        _lastFrame = (_options.seconds > 0 && elapsed + dt >= _options.seconds) ||
                     (_options.frames > 0 && frameNumber + 1 >= _options.frames);
        const bool background = _window.InBackground();
        frame(dt, background);
        elapsed += dt;
        ++frameNumber;
        _framesRun = frameNumber;
        // Away, the session drew nothing: there is nothing new to show, but a window still in
        // sight shows that the game waits.
        const bool paintedPaused = background && _window.Visible() && _drawn;
        if (paintedPaused) DrawPaused();
        if (!background || paintedPaused) _window.Present();
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        _busySeconds += spent;
        if (_options.framePresented && !background) _options.framePresented(frameNumber, spent);
        if (_lastFrame) break;
        const double pace = background ? kBackgroundFrameSeconds : minimumFrame;
        if (spent < pace) SDL_Delay(static_cast<Uint32>((pace - spent) * 1000.0));
    }
    // Closed by the user: the last frame is gone with the swap, so draw it once more.
    if (!_saved && !_options.screenshotPath.empty() && _drawn) {
        DrawFrame(*_drawn, *_drawnOverlay);
        _failed = !SaveScreenshot();
        _saved = true;
    }
    _running = false;
    return _failed ? 1 : 0;
}

bool WindowedFrontEnd::SaveFrame(const engine::Scene& scene) {
    if (!_open || _options.screenshotPath.empty()) return false;
    Draw(scene);
    return SaveScreenshot();
}

} // namespace platform
