/*
 * Boots the game in short steps and then drives it one frame at a time. BootStep runs the current
 * step through RunStep, turns exceptions into a message, and moves on, repeats or stops according
 * to the result; later steps use what earlier ones left in the members. Frame may run once
 * BootStep has answered Booted, because it uses the session without a check. It measures the
 * canvas and runs the session, which was given this object as its view and so draws through Draw
 * at the size just measured.
 */
#include "WebGame.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <stdexcept>

#include "engine/analytics/AnalyticsService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/content/ContentError.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/FileKeyValueStore.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreError.h"
#include "engine/ui/Canvas.h"
#include "ConsoleAnalyticsService.h"
#include "WebPage.h"
#include "session/GameSession.h"
#include "session/SessionReplay.h"

namespace platform {
namespace {
// A tab in the background gets no frames; coming back must not replay the time it missed.
constexpr double kLongestFrame = 0.1;
// The font's bake is cut into slices of about this long: on a phone's slower CPU each stays a short
// task, and the page answers between them.
constexpr std::chrono::milliseconds kLongestSlice{8};
// Indexed by Step, so the order must match the enum; the static_assert in BootStep catches a wrong
// count but not a swap.
constexpr const char* kStepNames[] = {"canvas",       "pictures", "icons",   "content-pictures", "font",  "pack", "shaders",
                                      "more-shaders", "renderer", "session", "services",         "scene", "start"};
} // namespace

WebGame::WebGame() = default;

WebGame::~WebGame() {
    // The session goes first, as it holds this object as its view and its sources play through
    // _audio; the backend is then uninstalled before it closes.
    _session.reset();
    if (_audioInstalled) engine::AudioBackend::Install(nullptr);
    _audio.Close();
    _canvas.Close();
}

void WebGame::StartBoot(const WebOptions& options) {
    _options = options;
    // Until this is set, _step is Done and BootStep would answer Booted at once.
    _step = Step::Canvas;
}

WebGame::BootState WebGame::BootStep(std::string& error) {
    static_assert(std::size(kStepNames) == static_cast<std::size_t>(Step::Done), "a name for every step");
    if (_step == Step::Done) return _bootFailed ? BootState::Failed : BootState::Booted;
    const Step step = _step;
    const double start = emscripten_get_now();
    // ok stays false when a step throws, so an exception ends the boot the same way as a returned
    // failure.
    bool ok = false, done = true;
    try {
        ok = RunStep(step, done, error);
    } catch (const engine::ContentError& e) {
        error = std::string("content error: ") + e.what();
    } catch (const engine::StoreError& e) {
        error = std::string("the saved game cannot be used: ") + e.what();
    } catch (const std::invalid_argument& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    const double end = emscripten_get_now();
    _stepMs[static_cast<int>(step)] += end - start;
    WebPage::MeasureBoot(kStepNames[static_cast<int>(step)], start, end);
    if (!ok) {
        // What was set up stays as it was (the page shows the message over it); the steps stop here.
        _step = Step::Done;
        _bootFailed = true;
        return BootState::Failed;
    }
    // The step stays current and runs again on the next call. Only unfinished turns are counted,
    // so three of them and the last make the 4 slices logged below.
    if (!done) {
        ++_slices;
        return BootState::Booting;
    }
    _step = static_cast<Step>(static_cast<int>(step) + 1);
    if (_step != Step::Done) return BootState::Booting;
    std::string times;
    double total = 0;
    for (double ms : _stepMs) {
        // Each time is rounded by itself, so the parts may not add up to the total: 1.4 and 1.4
        // are told as 1 and 1, their sum 2.8 as 3.
        times += (times.empty() ? "" : " ") + std::to_string(static_cast<int>(ms + 0.5));
        total += ms;
    }
    engine::Log::Info("booted in " + std::to_string(static_cast<int>(total + 0.5)) + " ms, by step: " + times + " (the font in " +
                      std::to_string(_slices + 1) + " slices)");
    return BootState::Booted;
}

bool WebGame::RunStep(Step step, bool& done, std::string& error) {
    switch (step) {
    case Step::Canvas: {
        // The window and the sound backend come before the session, so that sources playing on
        // creation reach it.
        if (!_canvas.Open(engine::Input::Main(), error)) return false;
        _rendererOptions = {};
        _rendererOptions.gles = true;
        _rendererOptions.samples = _options.samples;
        _rendererOptions.contentDirectory = ContentFolder;
        _preparation = std::make_unique<AssetPreparation>(_rendererOptions);
        return true;
    }
    case Step::Pictures: _preparation->RunPart(0); return true;
    case Step::Icons: _preparation->RunPart(1); return true;
    case Step::ContentPictures: _preparation->RunPart(2); return true;
    // The one step that can set done to false; the deadline is taken anew each turn.
    case Step::Font: done = _preparation->BakeFontUntil(std::chrono::steady_clock::now() + kLongestSlice); return true;
    case Step::Pack:
        // The assets outlive the preparation because the three renderer parts below are given
        // them; the last part then empties them, whether it succeeded or not.
        _assets = _preparation->Finish();
        _preparation.reset();
        return true;
    case Step::Shaders: return _renderer.InitializePart(0, &WebCanvas::GetProcAddress, _rendererOptions, error, &_assets);
    case Step::MoreShaders: return _renderer.InitializePart(1, &WebCanvas::GetProcAddress, _rendererOptions, error, &_assets);
    case Step::Renderer: {
        const bool ok = _renderer.InitializePart(2, &WebCanvas::GetProcAddress, _rendererOptions, error, &_assets);
        _assets = {};
        if (!ok) return false;
        engine::Log::Info("drawing with " + _renderer.rendererName());
        if (_options.audio) {
            // The device opens after the first frame (Frame); until then the backend keeps what
            // the sources ask for.
            _audio.Open(SoundFolder);
            engine::AudioBackend::Install(&_audio);
            _audioInstalled = true;
        }
        // The scene is built before the first Frame, so the screen size has to be known by now.
        _canvas.UpdateSize(_width, _height);
        engine::Canvas::SetScreenSize(_width, _height);
        engine::Input::Main().SetCanvasSize(_width, _height);
        return true;
    }
    case Step::Session: {
        Quorvane::Session::SessionOptions so;
        so.seed = _options.seed;
        // A seed of 0 from the page counts as given, since the test is for presence. Without one,
        // the page's clock in microseconds serves: 2345.678 ms gives 2345678.
        if (!so.seed) so.seed = static_cast<std::uint32_t>(emscripten_get_now() * 1000.0);
        so.contentDir = ContentFolder;
        so.adsSettings = _options.adsSpec;
        so.timeServers = _options.timeServers;
        so.offline = _options.offline;
        so.language = _options.language;
        so.mouseAndKeys = WebPage::HasMouse();
        _session = std::make_unique<Quorvane::Session::GameSession>(so);
        if (!_options.recordPath.empty()) _session->RecordTo(_options.recordPath);
        return true;
    }
    case Step::Services: {
        Quorvane::Session::SessionPlatform platform;
        platform.store = engine::FileKeyValueStore::OpenInDirectory(WebPage::ProfileFolder, &WebPage::SaveProfile);
        platform.analytics = std::make_unique<ConsoleAnalyticsService>();
        platform.view = this;
        _session->BeginBoot(std::move(platform));
        return true;
    }
    case Step::Scene: _session->LoadScene(); return true;
    case Step::Start: _session->StartGame(); return true;
    case Step::Done: break;
    }
    return true;
}

void WebGame::Draw(const engine::Scene& scene, const std::function<void(engine::ICanvas2D&)>& overlay) {
    _renderer.RenderScene(scene, _width, _height);
    _renderer.BeginOverlay();
    overlay(_renderer.canvas());
    _renderer.EndOverlay();
}

void WebGame::SetHidden(bool hidden) {
    // There is no session before its boot step; a change told earlier is dropped.
    if (_session) _session->SetInBackground(hidden);
}

void WebGame::SoundArrived(std::string_view fileName) { _audio.Arrived(fileName); }

void WebGame::SoundsArrived() { _audio.AllArrived(); }

void WebGame::Frame() {
    const double now = emscripten_get_now() / 1000.0;
    // The first frame has no predecessor and counts as 1/60 s. Later ones are held between 0 and
    // 0.1 s, so 30 s without frames advance the game by 0.1 s.
    const double dt = _lastSeconds < 0 ? 1.0 / 60.0 : std::clamp(now - _lastSeconds, 0.0, kLongestFrame);
    _lastSeconds = now;
    _canvas.UpdateSize(_width, _height);
    engine::Canvas::SetScreenSize(_width, _height);
    _session->SetCanvasSize(_width, _height);
    _session->Frame(dt);
    // What the page handed over since the last frame has been routed; the next frame's events
    // arrive from now on.
    _session->BeginInputFrame();
    if (_frames == 0) WebPage::FirstFrameDrawn();
    // _frames goes up at the end, so this runs once. Sounds are fetched only with a device to play
    // them; without one the backend stays installed and the game goes on.
    if (_audioInstalled && _frames == 0) {
        std::string audioError;
        if (_audio.OpenDevice(audioError)) WebPage::FetchSounds(SoundFolder);
        else engine::Log::Warning(audioError); // the game is playable without sound
    }
    if (_audioInstalled) _audio.Update();
    ++_frames;
}

} // namespace platform
