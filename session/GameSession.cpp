#include "session/GameSession.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalAdNetworkOptions.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ICanvas2D.h"
#include "engine/render/ViewEffects.h"
#include "engine/audio/IAudioBackend.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/StringTable.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/os/UrlOpener.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiPainter.h"
#include "game/ads/InternetGameConection.h"
#include "game/character/PlayerSkinsData.h"
#include "game/core/EventBus.h"
#include "game/core/GameStartHandler.h"
#include "game/fx/FeedbackDirector.h"
#include "game/core/IEventHolder.h"
#include "game/profile/Profile.h"
#include "game/scenery/Showcase.h"
#include "session/IGameView.h"
#include "KeyBindings.h"
#include "SessionRecorder.h"

namespace Quorvane::Session {
namespace {

std::uint32_t SeedFromClock() {
    return static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

} // namespace

GameSession::GameSession(SessionOptions options) : _options(std::move(options)) {
    // Drawn here rather than at boot, so that a replay knows the seed before the game starts.
    if (!_options.seed) _options.seed = SeedFromClock();
    _overlay = [this](engine::ICanvas2D& canvas) { PaintOverlay(canvas); };
}

// The two scopes, the members between them and their order undo the boot.
GameSession::~GameSession() = default;

void GameSession::RecordTo(const std::string& path) { _recorder = std::make_unique<SessionRecorder>(path, _options); }

std::string GameSession::CloseTrace() {
    if (!_trace.IsOpen() || _trace.Close()) return {};
    return _trace.Problem();
}

void GameSession::FlushRecording() {
    if (_recorder) _recorder->Flush();
}

std::string GameSession::CloseRecording() {
    if (!_recorder || _recorder->Close()) return {};
    return _recorder->Problem();
}

void GameSession::StartClocks() {
    engine::Services services;
    services.seed = *_options.seed;
    if (!_options.contentDir.empty()) services.contentRoot = _options.contentDir;
    _scope.emplace(std::move(services));
    _observers.emplace();
    _observers->Add([this] {
        if (_paused) engine::AudioBackend::Current().SetPaused(false);
    });
    auto& registry = engine::ComponentRegistry::Instance();
    RegisterAllTypes(registry);
    engine::ResourcesStore::SetRegistry(registry);
}

void GameSession::InstallServices(SessionPlatform& platform, bool game) {
    _view = platform.view;
    std::unique_ptr<engine::IKeyValueStore> store = std::move(platform.store);
    if (_recorder) store = _recorder->WatchStore(std::move(store));
    engine::PlayerPrefs::Install(std::move(store));
    if (!game) return;
    if (platform.analytics) engine::AnalyticsService::Install(std::move(platform.analytics));
    // One a test installed first stays.
    if (platform.urlOpener && !engine::UrlOpener::IsInstalled()) engine::UrlOpener::Install(std::move(platform.urlOpener));
    auto ads = engine::LocalAdNetworkOptions::Parse(_options.adsSettings);
    ads.autoClose = _options.adsCloseByThemselves;
    engine::Services network;
    network.ads = std::make_unique<engine::LocalAdNetwork>(std::move(ads));
    _scope->Install(std::move(network));
    GameCore::IClockCheckLink& link = _link ? *_link : GameCore::InternetGameConection::LiveLink();
    if (_recorder) _watchedLink = _recorder->WatchLink(link);
    GameCore::InternetGameConection::SetLink(_watchedLink ? _watchedLink.get() : &link);
    _scope->Add([] { GameCore::InternetGameConection::SetLink(nullptr); });
    if (_options.offline) GameCore::InternetGameConection::SetAddressOverride(std::vector<std::string>{});
    else if (!_options.timeServers.empty()) GameCore::InternetGameConection::SetAddressOverride(_options.timeServers);
}

void GameSession::InstallTrace() {
    engine::Services observers;
    if (!_options.tracePath.empty()) {
        _trace.Open(_options.tracePath);
        engine::PlayerPrefs::SetWriteObserver([this](std::string_view key, const int* i, const std::string* s) {
            if (i) _trace.StoreInt(key, *i);
            else if (s) _trace.StoreString(key, *s);
        });
        _observers->Add([] { engine::PlayerPrefs::SetWriteObserver({}); });
        observers.analyticsObserver = [this](std::string_view name) { _trace.Analytics(name); };
    }
    observers.adObserver = [this](std::string_view format, std::string_view event) {
        _trace.Ad(format, event);
        if (_recorder) _recorder->Ad(format, event);
        if (_adObserver) _adObserver(format, event);
    };
    _observers->Install(std::move(observers));
}

void GameSession::Boot(SessionPlatform platform) {
    BeginBoot(std::move(platform));
    LoadScene();
    StartGame();
}

void GameSession::BeginBoot(SessionPlatform platform) {
    StartClocks();
    InstallServices(platform, true);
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
    // Cleared before the scene goes: what its tear-down posts reaches neither the trace nor the feedback.
    _observers->Add([] { EventBusSystem::EventBus::Instance().SetPostObserver({}); });
    _scene->inputStage = [this] { RouteInput(); };
    _scene->drawStage = [this] { Draw(); };
    // Before the scene: its texts are translated as they are read.
    LoadTexts();
}

void GameSession::LoadTexts() {
    engine::StringTable::Load(engine::ResourcesStore::ContentRoot(), _options.language);
    engine::StringTable::UseWords(_options.mouseAndKeys ? engine::StringTable::Words::MouseAndKeys
                                                        : engine::StringTable::Words::Touch);
}

void GameSession::LoadScene() { engine::SceneLoader::Load(*_scene); }

void GameSession::StartGame() { _scene->RunBootEntry(&GameCore::GameStartHandler::InitializeGame); }

void GameSession::BootShowcase(SessionPlatform platform) {
    StartClocks();
    InstallServices(platform, false);
    LoadTexts();
    _scene = std::make_unique<engine::Scene>();
    _scene->drawStage = [this] { Draw(); };
    const int index = engine::PlayerPrefs::GetInt(PlayerProfile::Profile::LastIndexKey, 0);
    GameCore::BuildShowcase(*_scene, index, [](engine::Transform& stand, int i) {
        engine::ResourcesStore::Load<Data::PlayerSkinsData>(Data::PlayerSkinsData::RecordName)->CreatePlayerSkinEvent(stand, i);
    });
    _showcase = true;
    // The tower is shown with its sound: the game's tune, quietly, as the player last set the music.
    engine::GameObject* music = _scene->CreateGameObject("ShowcaseMusic");
    auto* tune = music->AddComponent<engine::AudioSource>();
    tune->SetClip("Music");
    tune->SetLoop(true);
    tune->SetVolume(0.3f);
    tune->SetMute(engine::PlayerPrefs::GetInt("GameMusic", 1) != 1);
    tune->Play();
}

void GameSession::PaintShowcaseHint(engine::ICanvas2D& canvas) {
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
    canvas.DrawText(engine::StringTable::Get("showcase.hint"), w * 0.5f, pill.y + pill.height * 0.5f, 32 * unit,
                    engine::Color(1, 1, 1, a), engine::TextAlignment::Center);
}

void GameSession::SetInBackground(bool background) {
    if (background == _background) return;
    _background = background;
    if (_recorder) _recorder->Lifecycle(background);
    // A hidden page or an app in the background may get no frame until it is back, so the sound
    // holds now rather than at the next frame; the scene's pause and its trace line wait for the frame.
    engine::AudioBackend::Current().SetPaused(background || _paused);
}

void GameSession::UpdateLifecycle() {
    const bool adUp = engine::AdNetwork::Get().IsShowingFullScreen();
    const bool pause = _background || adUp;
    if (pause == _paused) return;
    _paused = pause;
    engine::AudioBackend::Current().SetPaused(pause);
    if (pause) {
        _pausedSeconds = 0;
        _trace.Lifecycle("pause", _background ? "background" : "ad");
    } else {
        // Real-time waits pick up where they stopped, as game-time ones do.
        if (_scene) _scene->DelayRealtimeWaits(_pausedSeconds);
        _resumed = true;
        _trace.Resume(_pausedSeconds);
        // What the network reported meanwhile reaches the game now, in order, before its time
        // moves on: a reward's delay counts from here.
        engine::AdNetwork::DispatchPending();
    }
}

void GameSession::Frame(double seconds) {
    if (_recorder) _recorder->Frame(seconds, engine::Input::Main());
    UpdateLifecycle();
    if (_paused) {
        PausedFrame(seconds);
    } else {
        const double dt = _resumed ? NormalFrameSeconds() : seconds;
        _resumed = false;
        _scene->Tick(static_cast<float>(dt));
    }
    // An advertisement that opened in this frame covers the next.
    UpdateLifecycle();
    _trace.FlushIfDue();
}

void GameSession::BeginInputFrame() { engine::Input::Main().BeginFrame(); }

void GameSession::SetCanvasSize(int width, int height) { engine::Input::Main().SetCanvasSize(width, height); }

void GameSession::PausedFrame(double seconds) {
    _pausedSeconds += _scene->PausedTick(seconds);
    RouteInput();
    // The advertisement counts down and may close; what it reports waits for the resume.
    engine::AdNetwork::Get().Update();
    // In the background nobody sees the frame, drawing it would only spend the battery, and a
    // phone may have taken the surface away; behind an advertisement the advertisement is drawn.
    if (!_background) Draw();
}

void GameSession::RouteInput() {
    DispatchScriptActions();
    if (!_paused && _autoPlayer && !_autoPlayerDone && !_autoPlayer()) _autoPlayerDone = true;
    const engine::Input* input = &engine::Input::Main();
    // Over an advertisement the game sees only what the advertisement leaves it.
    if (auto* local = engine::AdNetwork::Local())
        input = &_adLayer.Filter(*input, local->Overlay(), [local] { return local->PressClose(); }, [](const std::string& link) {
            // Logged, and opened by whatever opens links here (headless: only logged).
            engine::Log::Info("the banner opens " + link);
            engine::UrlOpener::Open(link);
        });
    if (_paused || !_ui) return;
    if (_feedback)
        for (const auto& e : input->pointerEvents())
            if (e.type == engine::PointerEventType::Down) _feedback->PointerDown(e.x, e.y);
    _ui->ProcessInput(*input);
    for (const auto& key : input->keyEvents()) KeyNow(key.name());
}

void GameSession::DispatchScriptActions() {
    if (_actionFeed) _actionFeed();
    if (!_script) return;
    // Script times are on the unscaled clock, so a script can still close an advertisement while
    // the app stands still behind it.
    _script->TakeDue(engine::Time::realtimeSinceStartup, [this](const engine::ScriptAction& action) {
        bool taken = false;
        switch (action.kind) {
        case engine::ScriptActionKind::Tap: taken = Tap(); break;
        case engine::ScriptActionKind::Click: taken = Click(action.argument); break;
        case engine::ScriptActionKind::Key: taken = Key(action.argument); break;
        case engine::ScriptActionKind::AdClose: taken = PressAdClose(); break;
        }
        if (!taken) engine::Log::Warning(fmt::format("script line {}: refused", action.line));
    });
}

bool GameSession::Tap() {
    if (_recorder) _recorder->Action("tap");
    return ClickNow(TapAreaName);
}

bool GameSession::Click(std::string_view objectName) {
    if (_recorder) _recorder->Action("click", objectName);
    return ClickNow(objectName);
}

bool GameSession::Key(std::string_view keyName) {
    if (_recorder) _recorder->Action("key", keyName);
    return KeyNow(keyName);
}

bool GameSession::PressAdClose() {
    if (_recorder) _recorder->Action("ad-close");
    auto* local = engine::AdNetwork::Local();
    return local && local->PressClose();
}

bool GameSession::ClickNow(std::string_view objectName) {
    if (_paused || !_ui) return false;
    return _ui->ClickObject(objectName);
}

bool GameSession::KeyNow(std::string_view keyName) {
    if (_paused || !_ui) return false;
    // Each name a key may press is tried quietly: one out of reach is the normal case, not a fault.
    for (std::string_view target : KeyBindings::TargetsOf(keyName))
        if (_ui->ClickObject(target, /*explainRefusal=*/false)) return true;
    return false;
}

void GameSession::PaintOverlay(engine::ICanvas2D& canvas) {
    if (_showcase) PaintShowcaseHint(canvas);
    if (_ui) {
        // The feedback goes under the interface, so no effect ever covers a screen or a popup.
        if (_feedback) _feedback->Paint(canvas);
        // Built already when the frame began (Draw), unless this is a repaint of the same frame.
        if (!_drawListReady) {
            _ui->BuildDrawList(_drawList);
            if (_feedback) _feedback->Dress(_drawList);
        }
        _drawListReady = false;
        engine::UiPainter::Paint(_drawList, canvas);
    }
    if (auto* local = engine::AdNetwork::Local()) _adLayer.Paint(local->Overlay(), canvas);
}

void GameSession::Draw() {
    if (_feedback) _feedback->PrepareView();
    const auto* local = engine::AdNetwork::Local();
    const bool banner = local && local->Overlay().bannerShown && !local->Overlay().fullScreenShowing;
    engine::ViewEffects& effects = engine::ViewEffects::Main();
    effects.bannerShare = banner ? local->Overlay().bannerHeight : 0;
    // The interface is laid out before the 3D view is drawn, so that the renderer knows when it
    // hides the view whole (PaintOverlay paints this same list).
    engine::PixelRect cover{};
    if (_view && _ui) {
        _ui->BuildDrawList(_drawList);
        if (_feedback) _feedback->Dress(_drawList);
        _drawListReady = true;
        cover = _drawList.OpaqueCover();
    }
    effects.coverX = cover.x;
    effects.coverY = cover.y;
    effects.coverWidth = cover.width;
    effects.coverHeight = cover.height;
    if (_view) _view->Draw(*_scene, _overlay);
    _drawListReady = false;
}

} // namespace Quorvane::Session
