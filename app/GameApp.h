#pragma once
#include <functional>
#include <memory>

#include "app/AppOptions.h"
#include "app/TraceWriter.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/input/InputScript.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"

namespace engine {
class ICanvas2D;
class Input;
} // namespace engine

namespace platform {
class AdOverlayLayer;
}

namespace Quorvane::FX {
class FeedbackDirector;
}

namespace Quorvane::App {

// One game process: the services, the scene booted from content, and the loop that runs it.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Runs to the end; answers the process exit code. Reports errors on stderr, and exits 4 when the
    // trace or the analytics log could not be written.
    int Run();

    // Pieces, for tests and tools that drive the game frame by frame.
    void Boot();
    // The showcase instead of the game (--showcase): the tower and the character last chosen in
    // the shop, under a camera the pointer swings.
    void BootShowcase();
    // Reports every broken content rule on stderr; 0 when there is none.
    int CheckContent();
    int RunWindowed();
    void RunHeadlessFrames();
    engine::Scene& scene() { return *_scene; }
    engine::UiEventSystem& ui() { return *_ui; }
    FX::FeedbackDirector* feedback() { return _feedback.get(); }

    // Player actions as a script or a keyboard gives them. Each answers whether the game took it.
    bool Tap();
    bool Click(std::string_view objectName);
    bool Key(std::string_view keyName);

    // A player inside the process (the bot): called in every frame's input stage, after the script's
    // actions; the headless loop ends when it answers false. Set before Run.
    void SetAutoPlayer(std::function<bool()> player) { _autoPlayer = std::move(player); }
    // Windowed: told after each presented frame, its number (from 1) and the seconds it took
    // (the window benchmark's probe). Set before Run.
    void SetFramePresentedObserver(std::function<void(long long frame, double seconds)> observer) {
        _framePresented = std::move(observer);
    }

    // Name of the scene object that covers the play field and turns presses into taps.
    static constexpr std::string_view TapAreaName = "InputArea";

private:
    int RunToTheEnd();
    // Closes the trace; false, with the reason on stderr, when the trace or the analytics log lost
    // anything (the run then exits 4).
    bool OutputsWritten();
    void InstallServices();
    void InstallTrace();
    void DispatchScriptActions();
    bool ShouldStop(long long framesRun) const;
    bool ReachedGameSeconds() const;
    // What the front end draws over the 3D view: the interface, then the advertisements.
    void PaintOverlay(engine::ICanvas2D& canvas);
    void PaintShowcaseHint(engine::ICanvas2D& canvas);
    // Headless with --screenshot: the final frame, drawn once through the offscreen renderer.
    int SaveHeadlessScreenshot();

    AppOptions _options;
    TraceWriter _trace;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::InputScript> _script;
    std::unique_ptr<engine::UiEventSystem> _ui;
    std::function<bool()> _autoPlayer;
    bool _autoPlayerDone = false;
    // The showcase's hint of its controls fades at the first press, or after a few seconds.
    double _showcaseHintGoneAt = -1;
    std::function<void(long long, double)> _framePresented;
    engine::UiDrawList _drawList;
    // What the player's actions look like beyond the records: pops, flashes, the counting purse.
    std::unique_ptr<FX::FeedbackDirector> _feedback;
    // Windowed: the advertisements' layer, which also decides what input reaches the game.
    std::unique_ptr<platform::AdOverlayLayer> _adLayer;
};

// Registers every component and record type the content may name.
void RegisterAllTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::App
