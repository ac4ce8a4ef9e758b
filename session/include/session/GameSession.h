#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/input/InputScript.h"
#include "engine/scene/Scene.h"
#include "engine/services/ServicesScope.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiEventSystem.h"
#include "session/AdOverlayLayer.h"
#include "session/SessionOptions.h"
#include "session/SessionPlatform.h"
#include "session/TraceWriter.h"

namespace engine {
class ComponentRegistry;
class ICanvas2D;
} // namespace engine

namespace Quorvane::FX {
class FeedbackDirector;
}

namespace Quorvane::GameCore {
class IClockCheckLink;
}

namespace Quorvane::Session {

class SessionRecorder;

// One game, as every front end runs it: the boot (types, services, the scene from content, the
// boot entry), the routing of the player's input (taps, clicks, keys, script actions, the
// advertisements' controls), the frames, and the app's lifecycle.
//
// The lifecycle is a phone's: the app stands still while a full-screen advertisement covers it and
// while it is in the background. A paused frame runs no part of the scene (no hooks, no physics, no
// routines, no game time) and holds sound; the advertisement overlay still counts down, takes its
// close control and is drawn, and what the ad network reports meanwhile is delivered, in order,
// once the app runs again. The first frame after a pause is a normal one, never the pause's length.
class GameSession {
public:
    // Name of the scene object that covers the play field and turns presses into taps.
    static constexpr std::string_view TapAreaName = "InputArea";

    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // Installs the platform's services and builds the game. Throws content, store and script
    // errors as they come.
    void Boot(SessionPlatform platform);
    // The same boot in its three parts, each called once and in turn, for a front end that must give
    // its thread back between them (a browser page): the services and the texts, the scene's
    // content, the game's start. Boot is the three at once.
    void BeginBoot(SessionPlatform platform);
    void LoadScene();
    void StartGame();
    // The showcase instead of the game: the tower and the character last chosen in the shop.
    void BootShowcase(SessionPlatform platform);

    // One frame of `seconds` on the front end's clock, with the input the front end queued in
    // engine::Input::Main(): routing, the scene's frame or a paused one, drawing.
    void Frame(double seconds);
    // What reaches engine::Input::Main() from now on belongs to the next frame.
    void BeginInputFrame();
    // The canvas the coming frames are pressed on and laid out for, in pixels.
    void SetCanvasSize(int width, int height);

    // The front end's word that the app went to the background (a minimised or hidden window, a
    // hidden page, the system sending it away) or came back.
    void SetInBackground(bool background);
    bool InBackground() const { return _background; }
    bool Paused() const { return _paused; }

    // Player actions as a script or a keyboard gives them. Each answers whether the game took it;
    // a paused app takes none.
    bool Tap();
    bool Click(std::string_view objectName);
    bool Key(std::string_view keyName);
    // The close control of the full-screen advertisement; false when it is not up.
    bool PressAdClose();
    // Called where script actions are taken, each frame (a replay hands over its actions there).
    void SetActionFeed(std::function<void()> feed) { _actionFeed = std::move(feed); }
    // Hears every ad notification as it is delivered to the game. Set before Boot.
    void SetAdObserver(std::function<void(std::string_view format, std::string_view event)> observer) {
        _adObserver = std::move(observer);
    }

    // A player inside the process (the bot): asked in every running frame's input stage, after the
    // script's actions; once it answers false it is asked no more.
    void SetAutoPlayer(std::function<bool()> player) { _autoPlayer = std::move(player); }
    bool AutoPlayerDone() const { return _autoPlayerDone; }
    bool HasAutoPlayer() const { return static_cast<bool>(_autoPlayer); }
    bool ScriptFinished() const { return !_script || _script->Finished(); }

    // Writes what the session receives (frame durations, input, lifecycle, ad notifications, what
    // the clock check learns from outside) to a replay file. Call before Boot.
    void RecordTo(const std::string& path);
    // Where the clock check gets its servers' answers, the device's clock and time zone instead
    // of the network and the system (a replay's). Not owned; call before Boot.
    void SetClockCheckLink(GameCore::IClockCheckLink* link) { _link = link; }
    // Closes the trace: why it is incomplete (a full disk, an I/O error), or empty when it is whole.
    std::string CloseTrace();
    // Everything recorded so far is in the file.
    void FlushRecording();
    // Ends the replay file (its end line): why it is incomplete (a full disk, an I/O error), or
    // empty when it is whole or there is none.
    std::string CloseRecording();

    // The interface, then the advertisements: what a view paints over the 3D frame.
    void PaintOverlay(engine::ICanvas2D& canvas);

    engine::Scene& scene() { return *_scene; }
    const engine::Scene& scene() const { return *_scene; }
    bool HasScene() const { return _scene != nullptr; }
    engine::UiEventSystem& ui() { return *_ui; }
    FX::FeedbackDirector* feedback() { return _feedback.get(); }
    const AdOverlayLayer& adOverlay() const { return _adLayer; }
    double NormalFrameSeconds() const { return 1.0 / _options.fps; }

private:
    void StartClocks();
    // Before a scene is read: its texts are translated, in the words for the player's hands, as they are read.
    void LoadTexts();
    void InstallServices(SessionPlatform& platform, bool game);
    void InstallTrace();
    void RouteInput();
    void DispatchScriptActions();
    void Draw();
    void PausedFrame(double seconds);
    // Pauses or resumes as the background and the advertisements say; writes the trace line.
    void UpdateLifecycle();
    bool ClickNow(std::string_view objectName);
    void PaintShowcaseHint(engine::ICanvas2D& canvas);
    bool KeyNow(std::string_view keyName);

    // Outlives every other member: the clocks, the ad network and the clock check's link, put back
    // once the scene is gone. The store and the analytics stay past it: the app saves after the game.
    std::optional<engine::ServicesScope> _scope;
    SessionOptions _options;
    TraceWriter _trace;
    std::unique_ptr<SessionRecorder> _recorder;
    GameCore::IClockCheckLink* _link = nullptr;
    // The recording's watcher around the link.
    std::unique_ptr<GameCore::IClockCheckLink> _watchedLink;
    std::unique_ptr<engine::Scene> _scene;
    std::unique_ptr<engine::InputScript> _script;
    std::unique_ptr<engine::UiEventSystem> _ui;
    IGameView* _view = nullptr;
    std::function<void(engine::ICanvas2D&)> _overlay;
    std::function<bool()> _autoPlayer;
    std::function<void()> _actionFeed;
    std::function<void(std::string_view, std::string_view)> _adObserver;
    bool _autoPlayerDone = false;
    engine::UiDrawList _drawList;
    bool _drawListReady = false; // _drawList holds this frame's interface (Draw built it)
    // What the player's actions look like beyond the records: pops, flashes, the counting purse.
    std::unique_ptr<FX::FeedbackDirector> _feedback;
    AdOverlayLayer _adLayer;
    bool _showcase = false;
    // The showcase's hint of its controls fades at the first press, or after a few seconds.
    double _showcaseHintGoneAt = -1;
    bool _background = false;
    bool _paused = false;
    // Set on resume: the next frame runs at the normal duration.
    bool _resumed = false;
    // Real time spent paused, for the scene's real-time waits.
    double _pausedSeconds = 0;
    // Ends first, before the scene: the observers that write to the trace and the feedback, and
    // the sound held by a pause.
    std::optional<engine::ServicesScope> _observers;
};

// Registers every component and record type the content may name.
void RegisterAllTypes(engine::ComponentRegistry& registry);

} // namespace Quorvane::Session
