#include "app/GameApp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/analytics/JsonLinesAnalyticsService.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/log/PrintableText.h"
#include "engine/os/IUrlOpener.h"
#include "engine/os/UrlOpener.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/store/StoreError.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiPainter.h"
#include "game/fx/FeedbackDirector.h"
#include "game/ads/InternetGameConection.h"
#include "game/character/PlayerSkinsData.h"
#include "game/core/EventBus.h"
#include "game/core/GameStartHandler.h"
#include "game/core/IEventHolder.h"
#include "game/level/LevelContentChecker.h"
#include "game/profile/Profile.h"
#include "game/scenery/Showcase.h"
#ifdef QUORVANE_HAS_WINDOW
#include "platform/sdl/AdOverlayLayer.h"
#include "platform/sdl/WindowedFrontEnd.h"
#else
// A build without a window (-DQUORVANE_WINDOWED=OFF: the fuzzers) sees no front-end folder and never
// makes the layer; the member only needs a complete type to be destroyed.
namespace platform {
class AdOverlayLayer {};
} // namespace platform
#endif

namespace Quorvane::App {
namespace {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "quorvane";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvane";
    return std::filesystem::current_path() / "quorvane-data";
}

// Headless runs (tests, the bot, CI) must not start a browser: the link is only logged.
class LoggedUrlOpener final : public engine::IUrlOpener {
public:
    bool Open(std::string_view url) override {
        engine::Log::Info(fmt::format("headless: the store link {} is not opened", url));
        return true;
    }
};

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

std::uint32_t SeedFromClock() {
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

GameApp::GameApp(AppOptions options) : _options(std::move(options)) {}

GameApp::~GameApp() {
    _feedback.reset();
    _scene.reset();
    EventBusSystem::EventBus::Instance().SetPostObserver({});
    engine::PlayerPrefs::SetWriteObserver({});
    engine::AnalyticsService::SetEventObserver({});
    engine::AdNetwork::SetNotificationObserver({});
    engine::AdNetwork::Install(nullptr);
}

void GameApp::InstallServices() {
    std::filesystem::path dataDir = _options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(_options.dataDir);
    engine::PlayerPrefs::Install(engine::SqliteKeyValueStore::OpenInDirectory(dataDir));
    if (_options.showcase) return;
    engine::AnalyticsService::Install(std::make_unique<engine::JsonLinesAnalyticsService>(dataDir));

    if (_options.headless && !engine::UrlOpener::IsInstalled()) engine::UrlOpener::Install(std::make_unique<LoggedUrlOpener>());

    auto ads = engine::LocalAdNetworkOptions::Parse(_options.adsSettings);
    // Headless, nobody is there to press close: an ad plays to its end unless the script closes it.
    ads.autoClose = _options.headless;
    engine::AdNetwork::Install(std::make_unique<engine::LocalAdNetwork>(std::move(ads)));
    if (_options.offline) GameCore::InternetGameConection::SetAddressOverride(std::vector<std::string>{});
    else if (!_options.timeServers.empty()) GameCore::InternetGameConection::SetAddressOverride(_options.timeServers);
}

void GameApp::InstallTrace() {
    if (_options.tracePath.empty()) return;
    _trace.Open(_options.tracePath);
    engine::PlayerPrefs::SetWriteObserver([this](std::string_view key, const int* i, const std::string* s) {
        if (i) _trace.StoreInt(key, *i);
        else if (s) _trace.StoreString(key, *s);
    });
    engine::AnalyticsService::SetEventObserver([this](std::string_view name) { _trace.Analytics(name); });
    engine::AdNetwork::SetNotificationObserver([this](std::string_view format, std::string_view event) { _trace.Ad(format, event); });
}

void GameApp::Boot() {
    engine::Time::Reset();
    engine::Random::InitState(_options.seed ? *_options.seed : SeedFromClock());
    if (!_options.contentDir.empty()) engine::ResourcesStore::SetContentRoot(_options.contentDir);
    auto& registry = engine::ComponentRegistry::Instance();
    RegisterAllTypes(registry);
    engine::ResourcesStore::SetRegistry(registry);

    InstallServices();
    InstallTrace();
    if (!_options.scriptPath.empty()) _script = std::make_unique<engine::InputScript>(engine::InputScript::Load(_options.scriptPath));

    _scene = std::make_unique<engine::Scene>();
    _ui = std::make_unique<engine::UiEventSystem>(*_scene);
    _feedback = std::make_unique<FX::FeedbackDirector>(*_scene);
    // Every post reaches the trace (when one is written) and the feedback, before its listeners.
    EventBusSystem::EventBus::Instance().SetPostObserver(
        [this, tracing = !_options.tracePath.empty()](const EventBusSystem::IEventHolder& holder) {
            if (tracing) _trace.Post(holder.TypeName(), holder.FieldsJson());
            if (_feedback) _feedback->Observe(holder);
        });
    _scene->inputStage = [this] {
        DispatchScriptActions();
        if (_autoPlayer && !_autoPlayerDone && !_autoPlayer()) _autoPlayerDone = true;
        const engine::Input* input = &engine::Input::Main();
#ifdef QUORVANE_HAS_WINDOW
        // Over an advertisement the game sees only what the advertisement leaves it.
        if (_adLayer)
            if (auto* local = engine::AdNetwork::Local())
                input = &_adLayer->Filter(*input, local->Overlay(), [local] { return local->PressClose(); },
                                          [](const std::string& link) {
                                              // Logged, and opened by whatever opens links here (headless: only logged).
                                              engine::Log::Info("the banner opens " + link);
                                              engine::UrlOpener::Open(link);
                                          });
#endif
        _ui->ProcessInput(*input);
        for (const auto& key : input->keyEvents()) Key(key.name());
    };
    engine::SceneLoader::Load(*_scene);
    _scene->RunBootEntry(&GameCore::GameStartHandler::InitializeGame);
}

void GameApp::BootShowcase() {
    engine::Time::Reset();
    engine::Random::InitState(_options.seed ? *_options.seed : SeedFromClock());
    if (!_options.contentDir.empty()) engine::ResourcesStore::SetContentRoot(_options.contentDir);
    auto& registry = engine::ComponentRegistry::Instance();
    RegisterAllTypes(registry);
    engine::ResourcesStore::SetRegistry(registry);
    InstallServices();

    _scene = std::make_unique<engine::Scene>();
    const int index = engine::PlayerPrefs::GetInt(PlayerProfile::Profile::LastIndexKey, 0);
    GameCore::BuildShowcase(*_scene, index, [](engine::Transform& stand, int i) {
        engine::ResourcesStore::Load<Data::PlayerSkinsData>(Data::PlayerSkinsData::RecordName)->CreatePlayerSkinEvent(stand, i);
    });
    // The tower is shown with its sound: the game's tune, quietly, as the player last set the music.
    engine::GameObject* music = _scene->CreateGameObject("ShowcaseMusic");
    auto* tune = music->AddComponent<engine::AudioSource>();
    tune->SetClip("Music");
    tune->SetLoop(true);
    tune->SetVolume(0.3f);
    tune->SetMute(engine::PlayerPrefs::GetInt("GameMusic", 1) != 1);
    tune->Play();
}

void GameApp::PaintShowcaseHint(engine::ICanvas2D& canvas) {
    constexpr double kShown = 6.0, kFade = 0.8;
    const double now = engine::Time::realtimeSinceStartup;
    if (_showcaseHintGoneAt < 0) _showcaseHintGoneAt = now + kShown;
    for (const engine::PointerEvent& e : engine::Input::Main().pointerEvents())
        if (e.type == engine::PointerEventType::Down) _showcaseHintGoneAt = std::min(_showcaseHintGoneAt, now);
    const double alpha = std::clamp((_showcaseHintGoneAt + kFade - now) / kFade, 0.0, 1.0);
    if (alpha <= 0) return;
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    const float unit = std::min(w / 720.0f, h / 1280.0f);
    const engine::CanvasRect pill{w * 0.5f - 290 * unit, h - 150 * unit, 580 * unit, 76 * unit};
    const auto a = static_cast<float>(alpha);
    canvas.FillRoundedRect(pill, 38 * unit, engine::Color(0.08f, 0.11f, 0.24f, 0.6f * a));
    canvas.DrawText("Drag to turn \u2022 click to zoom", w * 0.5f, pill.y + pill.height * 0.5f, 32 * unit,
                    engine::Color(1, 1, 1, a), engine::TextAlignment::Center);
}

bool GameApp::ShouldStop(long long framesRun) const {
    if (_options.frames && framesRun >= *_options.frames) return true;
    return ReachedGameSeconds();
}

bool GameApp::ReachedGameSeconds() const { return _options.seconds && engine::Time::time >= *_options.seconds - 1e-9; }

void GameApp::PaintOverlay(engine::ICanvas2D& canvas) {
    if (_options.showcase) PaintShowcaseHint(canvas);
    if (_ui) {
        if (_feedback) _feedback->BeginInterface();
        _ui->BuildDrawList(_drawList);
        engine::UiPainter::Paint(_drawList, canvas);
        if (_feedback) {
            _feedback->EndInterface();
            _feedback->Paint(canvas);
        }
    }
#ifdef QUORVANE_HAS_WINDOW
    if (auto* local = engine::AdNetwork::Local()) {
        if (!_adLayer) _adLayer = std::make_unique<platform::AdOverlayLayer>();
        _adLayer->Paint(local->Overlay(), canvas);
    }
#endif
}

void GameApp::DispatchScriptActions() {
    if (!_script) return;
    // Script times are on the unscaled clock, so a script can still click while the game is paused.
    _script->TakeDue(engine::Time::realtimeSinceStartup, [this](const engine::ScriptAction& action) {
        bool taken = false;
        switch (action.kind) {
        case engine::ScriptActionKind::Tap: taken = Tap(); break;
        case engine::ScriptActionKind::Click: taken = Click(action.argument); break;
        case engine::ScriptActionKind::Key: taken = Key(action.argument); break;
        case engine::ScriptActionKind::AdClose:
            if (auto* local = engine::AdNetwork::Local()) taken = local->PressClose();
            break;
        }
        if (!taken) engine::Log::Warning(fmt::format("script line {}: refused", action.line));
    });
}

bool GameApp::Tap() { return _ui->ClickObject(TapAreaName); }

bool GameApp::Click(std::string_view objectName) { return _ui->ClickObject(objectName); }

bool GameApp::Key(std::string_view keyName) {
    if (keyName == "space" || keyName == "up") return Tap();
    if (keyName == "escape") return Click("SettingButton");
    return false;
}

void GameApp::RunHeadlessFrames() {
    const float dt = static_cast<float>(1.0 / _options.fps);
    long long framesRun = 0;
    // Without a limit a headless run would never end: stop after the script, or after 10 s.
    const bool unlimited = !_options.frames && !_options.seconds && !_autoPlayer;
    while (!ShouldStop(framesRun) && !_autoPlayerDone) {
        if (unlimited && framesRun >= static_cast<long long>(10 * _options.fps) && (!_script || _script->Finished())) break;
        _scene->Tick(dt);
        ++framesRun;
    }
}

int GameApp::CheckContent() {
    if (!_options.contentDir.empty()) engine::ResourcesStore::SetContentRoot(_options.contentDir);
    auto& registry = engine::ComponentRegistry::Instance();
    RegisterAllTypes(registry);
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
    window.paintOverlay = [this](engine::ICanvas2D& canvas) { PaintOverlay(canvas); };
    platform::WindowedFrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Open(window, error)) {
        std::fprintf(stderr, "quorvane: no screenshot: %s\n", error.c_str());
        return 5;
    }
    return frontEnd.SaveFrame(*_scene) ? 0 : 1;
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
    _adLayer = std::make_unique<platform::AdOverlayLayer>();
    window.paintOverlay = [this](engine::ICanvas2D& canvas) { PaintOverlay(canvas); };
    window.framePresented = _framePresented;
    // The window opens before the scene is built, so that sounds played on creation are heard
    // and a missing display is reported before any work.
    platform::WindowedFrontEnd frontEnd;
    std::string error;
    if (!frontEnd.Open(window, error)) {
        std::fprintf(stderr, "quorvane: %s\n", error.c_str());
        return 5;
    }
    if (_options.showcase) BootShowcase();
    else Boot();
    return frontEnd.Run(*_scene);
#else
    std::fprintf(stderr, "quorvane: this build has no window; run with --headless\n");
    return 5;
#endif
}

int GameApp::Run() {
    const int code = RunToTheEnd();
    return code == 0 && !OutputsWritten() ? 4 : code;
}

bool GameApp::OutputsWritten() {
    bool written = true;
    if (_trace.IsOpen() && !_trace.Close()) {
        PrintError("quorvane: ", _trace.Problem());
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
