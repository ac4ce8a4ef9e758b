#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "AppOptions.h"
#include "session/GameSession.h"

namespace Quorvane::App {

// The desktop executable: its options, and the game session in a window or headless.
class GameApp {
public:
    explicit GameApp(AppOptions options);
    ~GameApp();

    // Runs to the end; answers the process exit code. Reports errors on stderr, and exits 4 when the
    // trace, the replay file (--record) or the analytics log could not be written, or changes to the
    // profile were not saved.
    int Run();

    // Pieces, for tests and tools that drive the game frame by frame.
    void Boot();
    // The showcase instead of the game (--showcase): the tower and the character last chosen in
    // the shop, under a camera the pointer swings.
    void BootShowcase();
    // Reports every broken content rule on stderr; 0 when there is none.
    int CheckContent();
    int RunWindowed();
    // --probe: the windowed tests' look at the interface (where the named objects are).
    void WriteProbe();
    void RunHeadlessFrames();
    Session::GameSession& session() { return _session; }
    engine::Scene& scene() { return _session.scene(); }
    engine::UiEventSystem& ui() { return _session.ui(); }
    FX::FeedbackDirector* feedback() { return _session.feedback(); }
    // --sky-of-storey: the palette shown whatever the score.
    void ShowSky();

    // Player actions as a script or a keyboard gives them. Each answers whether the game took it.
    bool Tap() { return _session.Tap(); }
    bool Click(std::string_view objectName) { return _session.Click(objectName); }
    bool Key(std::string_view keyName) { return _session.Key(keyName); }

    // A player inside the process (the bot): called in every running frame's input stage, after the
    // script's actions; the headless loop ends when it answers false. Set before Run.
    void SetAutoPlayer(std::function<bool()> player) { _session.SetAutoPlayer(std::move(player)); }
    // Windowed: told after each presented frame, its number (from 1) and the seconds it took
    // (the window benchmark's probe). Set before Run.
    void SetFramePresentedObserver(std::function<void(long long frame, double seconds)> observer) {
        _framePresented = std::move(observer);
    }

    static constexpr std::string_view TapAreaName = Session::GameSession::TapAreaName;
    // How long the end of the process waits for another program that holds the store's lock.
    static constexpr int ExitLockWaitMs = 5000;
    // How long game time may stand still, on the session's clock, in a running app whose script
    // has run out, before the session ends.
    static constexpr double StandStillSeconds = 60;

private:
    int RunToTheEnd();
    // Closes the trace and the replay file; false, with the reason on stderr, when either or the
    // analytics log lost anything (the run then exits 4).
    bool OutputsWritten();
    // The profile's changes still waiting for the store get their last chance, waiting a few seconds
    // for another program's lock; false, naming every change lost, on stderr, when some are not saved.
    bool ChangesSaved();
    Session::SessionPlatform DesktopPlatform(Session::IGameView* view);
    bool ShouldStop(long long framesRun);
    bool ReachedGameSeconds() const;
    bool ReachedSessionSeconds() const;
    // A session no one plays any more whose game time stands still (its settings left open): it
    // would never reach its --seconds. Called once a frame.
    bool StoodStillTooLong();
    // What ends such a session: the message, and exit code 6.
    int EndStoodStill();
    // Headless with --screenshot: the final frame, drawn once through the offscreen renderer.
    int SaveHeadlessScreenshot(Session::GameSession& session);
    int Replay();

    AppOptions _options;
    Session::GameSession _session;
    std::function<void(long long, double)> _framePresented;
    // Where the profile is, once the platform is made.
    std::filesystem::path _dataDir;
    double _stillGameTime = -1;
    double _stillSince = 0;
    double _stillFor = 0;
    bool _stoodStill = false;
    long long _probeFrames = 0;
    std::string _probeWritten;
};

} // namespace Quorvane::App
