/*
 * Runs the game in a browser page. Boot brings up the canvas, renderer, sound, services and scene,
 * each step leaning on the ones before, and hands RouteInput and Draw to the scene as its input
 * and draw stages. After that each Frame measures the time passed, ticks the scene once and clears
 * the input. Draw paints the advertisement overlay last, and the place where its close control
 * landed is what RouteInput tests presses against later. The remaining queries let a caller find
 * objects, texts and advertisements by what is on screen.
 */
#include "platform/web/WebGame.h"

#include <emscripten.h>

#include <algorithm>
#include <stdexcept>

#include "app/GameApp.h"
#include "game/core/EventBus.h"
#include "engine/ads/AdNetwork.h"
#include "engine/ads/LocalAdNetwork.h"
#include "engine/ads/LocalAdNetworkOptions.h"
#include "engine/analytics/AnalyticsService.h"
#include "engine/audio/AudioBackend.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ResourcesStore.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/os/UrlOpener.h"
#include "engine/scene/Scene.h"
#include "engine/store/FileKeyValueStore.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreError.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPainter.h"
#include "game/ads/InternetGameConection.h"
#include "game/core/GameStartHandler.h"
#include "platform/web/ConsoleAnalyticsService.h"
#include "platform/web/WebPage.h"

namespace platform {
namespace {
// A tab in the background gets no frames; coming back must not replay the time it missed.
constexpr double kLongestFrame = 0.1;
} // namespace

WebGame::WebGame() = default;

// Order matters. The event observer holds this object and reaches into _feedback, so it is removed
// before _feedback goes. _feedback and _ui were both built on a reference to the scene, so they go
// before it.
WebGame::~WebGame() {
    Quorvane::EventBusSystem::EventBus::Instance().SetPostObserver({});
    _feedback.reset();
    _ui.reset();
    _scene.reset();
    // The installed backend is a pointer to the _audio member, so it is taken out before _audio
    // closes.
    if (_audioInstalled) engine::AudioBackend::Install(nullptr);
    _audio.Close();
    _canvas.Close();
}

// Called inside Boot's try block, so whatever opening the saved profile or parsing the
// advertisement options throws becomes Boot's error text.
void WebGame::InstallServices(const WebOptions& options) {
    engine::PlayerPrefs::Install(engine::FileKeyValueStore::OpenInDirectory(WebPage::ProfileFolder, &WebPage::SaveProfile));
    engine::AnalyticsService::Install(std::make_unique<ConsoleAnalyticsService>());
    engine::AdNetwork::Install(std::make_unique<engine::LocalAdNetwork>(engine::LocalAdNetworkOptions::Parse(options.adsSpec)));
    // Offline wins over any listed time servers by installing an empty address list. With neither
    // option set, no override is made at all.
    if (options.offline) Quorvane::GameCore::InternetGameConection::SetAddressOverride(std::vector<std::string>{});
    else if (!options.timeServers.empty()) Quorvane::GameCore::InternetGameConection::SetAddressOverride(options.timeServers);
}

// On failure returns false with the reason in error, whether a step reported it or threw. Missing
// sound is the exception: it is only logged. Tap, Key and Frame use _ui and _scene unchecked, so
// they need a successful Boot first.
bool WebGame::Boot(const WebOptions& options, std::string& error) {
    try {
        // The window and the sound come first, so that sources playing on creation reach the device.
        if (!_canvas.Open(engine::Input::Main(), error)) return false;
        RendererOptions ro;
        ro.gles = true;
        ro.samples = options.samples;
        ro.contentDirectory = ContentFolder;
        if (!_renderer.Initialize(&WebCanvas::GetProcAddress, ro, error)) return false;
        engine::Log::Info("drawing with " + _renderer.rendererName());
        if (options.audio) {
            std::string audioError;
            if (_audio.Open(std::string(ContentFolder) + "/audio", audioError)) {
                engine::AudioBackend::Install(&_audio);
                // Remembered so that the destructor uninstalls a backend only when this object
                // installed one.
                _audioInstalled = true;
            } else {
                engine::Log::Warning(audioError);  // the game is playable without sound
            }
        }
        // The size is set before the scene loads, so anything laid out during loading works with
        // the real one.
        _canvas.UpdateSize(_width, _height);
        engine::Canvas::SetScreenSize(_width, _height);

        engine::Time::Reset();
        // The test is whether a seed was given, not its value, so a seed of 0 still makes a
        // repeatable run. Otherwise the page clock is used: 1234.5 ms gives 1234500.
        engine::Random::InitState(options.seed ? *options.seed
                                               : static_cast<std::uint32_t>(emscripten_get_now() * 1000.0));
        engine::ResourcesStore::SetContentRoot(ContentFolder);
        auto& registry = engine::ComponentRegistry::Instance();
        Quorvane::App::RegisterAllTypes(registry);
        engine::ResourcesStore::SetRegistry(registry);
        InstallServices(options);

        _scene = std::make_unique<engine::Scene>();
        _ui = std::make_unique<engine::UiEventSystem>(*_scene);
        _feedback = std::make_unique<Quorvane::FX::FeedbackDirector>(*_scene);
        // Set only once _feedback exists, and before loading, so events posted while the scene
        // loads and starts are observed too.
        Quorvane::EventBusSystem::EventBus::Instance().SetPostObserver(
            [this](const Quorvane::EventBusSystem::IEventHolder& holder) { _feedback->Observe(holder); });
        _scene->inputStage = [this] { RouteInput(); };
        _scene->drawStage = [this] { Draw(); };
        engine::SceneLoader::Load(*_scene);
        _scene->RunBootEntry(&Quorvane::GameCore::GameStartHandler::InitializeGame);
        return true;
    } catch (const engine::ContentError& e) {
        // The first matching handler wins, so the general std::exception one has to stay last for
        // these prefixes to appear.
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

bool WebGame::Tap() { return _ui->ClickObject(Quorvane::App::GameApp::TapAreaName); }

// RouteInput calls this for each key event and ignores the result, so two space events in one
// frame tap twice. Names without a meaning here return false.
bool WebGame::Key(std::string_view name) {
    if (name == "space" || name == "up") return Tap();
    if (name == "escape") return _ui->ClickObject("SettingButton");
    return false;
}

// Without a local advertisement network, input goes straight to the interface and then the keys.
// With one, the game gets only what the overlay's filter lets through.
void WebGame::RouteInput() {
    engine::Input& input = engine::Input::Main();
    engine::LocalAdNetwork* ads = engine::AdNetwork::Local();
    if (!ads) {
        _ui->ProcessInput(input);
        for (const auto& key : input.keyEvents()) Key(key.name());
        return;
    }
    const engine::AdOverlayState& state = ads->Overlay();
    if (state.fullScreenShowing) {
        // The overlay takes clicks; the page hands over presses and releases, so a press and a
        // release on the close control close it too.
        for (const auto& e : input.pointerEvents()) {
            if (e.type == engine::PointerEventType::Down) {
                // The press is kept across frames, since its release may come in a later one.
                // Pressing the control, sliding off and releasing closes nothing.
                _closePressed = e.button == 0 && _adOverlay.closeRect().Contains(e.x, e.y);
            } else if (e.type == engine::PointerEventType::Up) {
                if (_closePressed && state.closeShown && _adOverlay.closeRect().Contains(e.x, e.y)) ads->PressClose();
                _closePressed = false;
            }
        }
    } else {
        // Forgets a press left over from one advertisement, so that a release during the next
        // cannot close it.
        _closePressed = false;
    }
    // What the advertisements leave for the game: nothing under a full-screen one, no presses on
    // the banner.
    const engine::Input& passed = _adOverlay.Filter(input, state, [ads] { return ads->PressClose(); },
                                                    [](const std::string& link) {
                                                        engine::Log::Info("the banner opens " + link);
                                                        engine::UrlOpener::Open(link);
                                                    });
    // The filter has run even so, because its callback is how a click on the close control
    // arrives; just the filtered input goes unused.
    if (state.fullScreenShowing) return;
    _ui->ProcessInput(passed);
    for (const auto& key : passed.keyEvents()) Key(key.name());
}

// Later layers cover earlier ones: the scene, the interface, the feedback effects, then
// advertisements.
void WebGame::Draw() {
    _renderer.RenderScene(*_scene, _width, _height);
    _renderer.BeginOverlay();
    _feedback->BeginInterface();
    _ui->BuildDrawList(_drawList);
    engine::UiPainter::Paint(_drawList, _renderer.canvas());
    _feedback->EndInterface();
    _feedback->Paint(_renderer.canvas());
    if (engine::LocalAdNetwork* ads = engine::AdNetwork::Local()) _adOverlay.Paint(ads->Overlay(), _renderer.canvas());
    _renderer.EndOverlay();
}

void WebGame::Frame() {
    const double now = emscripten_get_now() / 1000.0;
    // The first frame has no predecessor and counts as a sixtieth of a second. Afterwards, frames
    // at 5.000 and 5.016 s give 0.016, while one at 35 s gives 0.1; a clock that steps back gives
    // 0.
    const double dt = _lastSeconds < 0 ? 1.0 / 60.0 : std::clamp(now - _lastSeconds, 0.0, kLongestFrame);
    _lastSeconds = now;
    _canvas.UpdateSize(_width, _height);
    engine::Canvas::SetScreenSize(_width, _height);
    _scene->Tick(static_cast<float>(dt));
    // What the page handed over since the last frame has been routed; the next frame's events
    // arrive from now on.
    engine::Input::Main().BeginFrame();
    ++_frames;
}

// Gives the first active object of that name with a non-empty rectangle; a hidden namesake earlier
// in the list is passed over. The outputs are written only when it returns true.
bool WebGame::ObjectRect(std::string_view name, bool reachable, float& x, float& y, float& width, float& height) const {
    if (!_scene) return false;
    for (engine::GameObject* go : _scene->objects()) {
        if (go->IsDestroyed() || go->name() != name || !go->activeInHierarchy()) continue;
        engine::UiNode node;
        if (!engine::UiLayout::Resolve(*go, node) || node.rect.IsEmpty()) continue;
        if (reachable && !Reachable(*go, node.rect.center())) continue;
        x = node.rect.x;
        y = node.rect.y;
        width = node.rect.width;
        height = node.rect.height;
        return true;
    }
    return false;
}

// The object's own disabled button rules it out before any hit test.
bool WebGame::Reachable(engine::GameObject& go, engine::Vector2 point) const {
    for (const auto& c : go.components())
        if (auto* b = dynamic_cast<const engine::Button*>(c.get()); b && !b->interactable()) return false;
    // What catches a press there must be the object or lie inside it.
    engine::GameObject* hit = _ui->Raycast(point);
    // Climbs from what was hit to the root. A label inside a button leads up to the button, so the
    // button is reachable; a panel covering it does not. Hitting nothing skips the loop.
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &go) return true;
    return false;
}

} // namespace platform

namespace platform {

// The rectangle is the one last painted, so closeShown also asks for a width above zero: the
// control must be both allowed and drawn.
bool WebGame::AdShowing(bool& closeShown, bool& rewarded, float& x, float& y, float& width, float& height) const {
    const engine::LocalAdNetwork* ads = engine::AdNetwork::Local();
    if (!ads || !ads->Overlay().fullScreenShowing) return false;
    const engine::CanvasRect close = _adOverlay.closeRect();
    closeShown = ads->Overlay().closeShown && close.width > 0;
    rewarded = ads->Overlay().rewardGranted;
    x = close.x;
    y = close.y;
    width = close.width;
    height = close.height;
    return true;
}

// Objects of that name without a Text are passed over. A label with empty text still returns true,
// so false means that no such label is active.
bool WebGame::ObjectText(std::string_view name, std::string& text) const {
    if (!_scene) return false;
    for (engine::GameObject* go : _scene->objects()) {
        if (go->IsDestroyed() || go->name() != name || !go->activeInHierarchy()) continue;
        if (const auto* t = go->GetComponent<engine::Text>()) {
            text = t->text();
            return true;
        }
    }
    return false;
}

} // namespace platform
