#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>


#include "engine/analytics/JsonLinesAnalyticsService.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/core/Time.h"
#include "engine/log/PrintableText.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/store/StoreError.h"
#include "engine/ui/Canvas.h"
#include "game/fx/FeedbackDirector.h"
#include "game/level/LevelContentChecker.h"
#include "session/IGameView.h"
#include "platform/headless/HeadlessFrontEnd.h"
#include "platform/headless/LoggedUrlOpener.h"
#include "session/SessionReplay.h"

#ifdef QUORVANE_HAS_WINDOW
#include "platform/sdl/WindowedFrontEnd.h"
#endif

namespace Quorvane::App {
namespace {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quorvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvane";
    return std::filesystem::current_path() / "quorvane-data";
}

// Messages carry names and values from content, stores and the command line: escaped, long tokens
// cut, and written whole (a NUL inside does not end them).
void PrintError(std::string_view prefix, std::string_view text) {
    const std::string line = std::string(prefix) + engine::PrintableText::Of(text, /*keepNewlines=*/true) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

std::string ContentErrorText(const engine::ContentError& e) {
    std::string text = e.file();
    if (!e.field().empty()) text += ": " + e.field();
    return text + ": " + e.message();
}

Session::SessionOptions ToSession(const AppOptions& o) {
    Session::SessionOptions s;
    s.seed = o.seed;
    s.fps = o.fps;
    s.scriptPath = o.scriptPath;
    s.tracePath = o.tracePath;
    s.contentDir = o.contentDir;
    s.adsSettings = o.adsSettings;
    s.adsCloseByThemselves = o.headless;
    s.timeServers = o.timeServers;
    s.offline = o.offline;
    return s;
}

#ifdef QUORVANE_HAS_WINDOW
// The session's frames in the desktop window.
class WindowView final : public Session::IGameView {
public:
    explicit WindowView(platform::WindowedFrontEnd& frontEnd) : _frontEnd(frontEnd) {}
    void Draw(const engine::Scene& scene, const std::function<void(engine::ICanvas2D&)>& overlay) override {
        _frontEnd.DrawFrame(scene, overlay);
    }

private:
    platform::WindowedFrontEnd& _frontEnd;
};
#endif

} // namespace

GameApp::GameApp(AppOptions options) : _options(std::move(options)), _session(ToSession(_options)) {}

GameApp::~GameApp() = default;

Session::SessionPlatform GameApp::DesktopPlatform(Session::IGameView* view) {
    std::filesystem::path dataDir = _options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(_options.dataDir);
    Session::SessionPlatform platform;
    platform.store = engine::SqliteKeyValueStore::OpenInDirectory(dataDir);
    platform.view = view;
    if (_options.showcase) return platform;
    platform.analytics = std::make_unique<engine::JsonLinesAnalyticsService>(dataDir);
    if (_options.headless) platform.urlOpener = std::make_unique<platform::LoggedUrlOpener>();
    return platform;
}

void GameApp::Boot() {
    _session.Boot(DesktopPlatform(nullptr));
    ShowSky();
}

void GameApp::ShowSky() {
    if (_options.skyOfStorey && feedback()) feedback()->ShowSkyOf(*_options.skyOfStorey);
}

void GameApp::BootShowcase() { _session.BootShowcase(DesktopPlatform(nullptr)); }

bool GameApp::ShouldStop(long long framesRun) const {
    if (_options.frames && framesRun >= *_options.frames) return true;
    return ReachedGameSeconds();
}

bool GameApp::ReachedGameSeconds() const { return _options.seconds && engine::Time::time >= *_options.seconds - 1e-9; }

void GameApp::RunHeadlessFrames() {
    // Without a limit a headless run would never end: stop after the script, or after 10 s.
    const bool unlimited = !_options.frames && !_options.seconds && !_session.HasAutoPlayer();
    platform::HeadlessFrontEnd(_session.NormalFrameSeconds())
        .RunFrames([this](double seconds) { _session.Frame(seconds); },
                   [this, unlimited](long long framesRun) {
                       if (ShouldStop(framesRun) || _session.AutoPlayerDone()) return true;
                       return unlimited && framesRun >= static_cast<long long>(10 * _options.fps) && _session.ScriptFinished();
                   });
}

int GameApp::CheckContent() {
    if (!_options.contentDir.empty()) engine::ResourcesStore::SetContentRoot(_options.contentDir);
    auto& registry = engine::ComponentRegistry::Instance();
    Session::RegisterAllTypes(registry);
    engine::ResourcesStore::SetRegistry(registry);
    auto problems = GameCore::LevelContentChecker::CheckFolder();
    if (problems.empty()) {
        std::printf("content ok: %s\n", engine::ResourcesStore::ContentRoot().string().c_str());
        return 0;
    }
    PrintError("", GameCore::LevelContentChecker::Describe(problems));
    return 3;
}

int GameApp::SaveHeadlessScreenshot() {
#ifdef QUORVANE_HAS_WINDOW
    platform::WindowOptions window;
    window.offscreen = true;
    window.audio = false;
    window.vsync = false;
    window.gles = _options.gles;
    window.screenshotPath = _options.screenshotPath;
    window.contentDirectory = engine::ResourcesStore::ContentRoot().string();
    const engine::Vector2 screen = engine::Canvas::ScreenSize();
    window.width = static_cast<int>(screen.x);
    window.height = static_cast<int>(screen.y);
    window.paintOverlay = [this](engine::ICanvas2D& canvas) { _session.PaintOverlay(canvas); };
    platform::WindowedFrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Open(window, error)) {
        std::fprintf(stderr, "quorvane: no screenshot: %s\n", error.c_str());
        return 5;
    }
    return frontEnd.SaveFrame(_session.scene()) ? 0 : 1;
#else
    std::fprintf(stderr, "quorvane: this build has no renderer; --screenshot needs the windowed build\n");
    return 5;
#endif
}

int GameApp::RunWindowed() {
#ifdef QUORVANE_HAS_WINDOW
    platform::WindowOptions window;
    window.gles = _options.gles;
    window.screenshotPath = _options.screenshotPath;
    // --seconds counts game time, which the window does not keep: the game says when it is over.
    if (_options.seconds) window.stopWhen = [this] { return ReachedGameSeconds(); };
    if (_options.frames) window.frames = *_options.frames;
    window.contentDirectory = engine::ResourcesStore::ContentRoot().string();
    window.framePresented = _framePresented;
    // The window opens before the scene is built, so that sounds played on creation are heard
    // and a missing display is reported before any work.
    platform::WindowedFrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Open(window, error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 5;
    }
    WindowView view(frontEnd);
    if (_options.showcase) _session.BootShowcase(DesktopPlatform(&view));
    else _session.Boot(DesktopPlatform(&view));
    ShowSky();
    return frontEnd.RunFrames([this](double seconds, bool inBackground) {
        _session.SetInBackground(inBackground);
        _session.Frame(seconds);
    });
#else
    std::fprintf(stderr, "quorvane: this build has no window; run with --headless\n");
    return 5;
#endif
}

int GameApp::Replay() {
    Session::SessionOptions overrides;
    overrides.tracePath = _options.tracePath;
    overrides.contentDir = _options.contentDir;
    return Session::SessionReplay::Run(_options.replayPath, overrides);
}

int GameApp::Run() {
    const int code = RunToTheEnd();
    return code == 0 && !OutputsWritten() ? 4 : code;
}

bool GameApp::OutputsWritten() {
    bool written = true;
    if (const std::string problem = _session.CloseTrace(); !problem.empty()) {
        PrintError("quorvane: ", problem);
        written = false;
    }
    if (engine::AnalyticsService::IsInstalled())
        if (auto* log = dynamic_cast<engine::JsonLinesAnalyticsService*>(&engine::AnalyticsService::Get()))
            if (log->WritePending(); !log->Problem().empty()) {
                const std::string problem = log->Problem();
                PrintError("quorvane: analytics: ", problem);
                written = false;
            }
    return written;
}

int GameApp::RunToTheEnd() {
    try {
        if (_options.checkContent) return CheckContent();
        if (!_options.replayPath.empty()) return Replay();
        if (!_options.recordPath.empty()) _session.RecordTo(_options.recordPath);
        if (!_options.headless) return RunWindowed();
        if (_options.showcase) BootShowcase();
        else Boot();
        RunHeadlessFrames();
        if (!_options.screenshotPath.empty()) return SaveHeadlessScreenshot();
    } catch (const engine::ContentError& e) {
        PrintError("quorvane: content error: ", ContentErrorText(e));
        return 3;
    } catch (const engine::StoreError& e) {
        PrintError("quorvane: data error: ", e.what());
        return 4;
    } catch (const engine::InputScriptError& e) {
        PrintError("quorvane: script error: ", e.what());
        return 2;
    } catch (const Session::ReplayError& e) {
        PrintError("quorvane: replay error: ", e.what());
        return 2;
    } catch (const std::invalid_argument& e) {
        PrintError("quorvane: ", e.what());
        return 2;
    } catch (const std::exception& e) {
        PrintError("quorvane: error: ", e.what());
        return 1;
    }
    return 0;
}

} // namespace Quorvane::App
