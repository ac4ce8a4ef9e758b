#include "WebGame.h"

#include <emscripten.h>

#include <algorithm>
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
} // namespace

WebGame::WebGame() = default;

WebGame::~WebGame() {
    _session.reset();
    if (_audioInstalled) engine::AudioBackend::Install(nullptr);
    _audio.Close();
    _canvas.Close();
}

bool WebGame::Boot(const WebOptions& options, std::string& error) {
    try {
        // The window and the sound backend come first, so that sources playing on creation reach it.
        if (!_canvas.Open(engine::Input::Main(), error)) return false;
        RendererOptions ro;
        ro.gles = true;
        ro.samples = options.samples;
        ro.contentDirectory = ContentFolder;
        if (!_renderer.Initialize(&WebCanvas::GetProcAddress, ro, error)) return false;
        engine::Log::Info("drawing with " + _renderer.rendererName());
        if (options.audio) {
            // The device opens after the first frame (Frame); until then the backend keeps what
            // the sources ask for.
            _audio.Open(SoundFolder);
            engine::AudioBackend::Install(&_audio);
            _audioInstalled = true;
        }
        _canvas.UpdateSize(_width, _height);
        engine::Canvas::SetScreenSize(_width, _height);
        engine::Input::Main().SetCanvasSize(_width, _height);

        Quorvane::Session::SessionOptions so;
        so.seed = options.seed;
        if (!so.seed) so.seed = static_cast<std::uint32_t>(emscripten_get_now() * 1000.0);
        so.contentDir = ContentFolder;
        so.adsSettings = options.adsSpec;
        so.timeServers = options.timeServers;
        so.offline = options.offline;
        so.language = options.language;
        _session = std::make_unique<Quorvane::Session::GameSession>(so);
        if (!options.recordPath.empty()) _session->RecordTo(options.recordPath);
        Quorvane::Session::SessionPlatform platform;
        platform.store = engine::FileKeyValueStore::OpenInDirectory(WebPage::ProfileFolder, &WebPage::SaveProfile);
        platform.analytics = std::make_unique<ConsoleAnalyticsService>();
        platform.view = this;
        _session->Boot(std::move(platform));
        return true;
    } catch (const engine::ContentError& e) {
        error = std::string("content error: ") + e.what();
    } catch (const engine::StoreError& e) {
        error = std::string("the saved game cannot be used: ") + e.what();
    } catch (const std::invalid_argument& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

void WebGame::Draw(const engine::Scene& scene, const std::function<void(engine::ICanvas2D&)>& overlay) {
    _renderer.RenderScene(scene, _width, _height);
    _renderer.BeginOverlay();
    overlay(_renderer.canvas());
    _renderer.EndOverlay();
}

void WebGame::SetHidden(bool hidden) {
    if (_session) _session->SetInBackground(hidden);
}

void WebGame::SoundArrived(std::string_view fileName) { _audio.Arrived(fileName); }

void WebGame::SoundsArrived() { _audio.AllArrived(); }

void WebGame::Frame() {
    const double now = emscripten_get_now() / 1000.0;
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
    if (_audioInstalled && _frames == 0) {
        std::string audioError;
        if (_audio.OpenDevice(audioError)) WebPage::FetchSounds(SoundFolder);
        else engine::Log::Warning(audioError);  // the game is playable without sound
    }
    if (_audioInstalled) _audio.Update();
    ++_frames;
}

} // namespace platform
