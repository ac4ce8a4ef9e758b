#pragma once
#include <memory>
#include <string>

#include "AppOptions.h"
#include "bot/SessionCounts.h"

namespace Quorvane::App {

class BotPlayer;
class GameApp;
class RunRecorder;

// `quorvane --headless --bot --runs N --seed S --report DIR`: the game played by the bot for N runs,
// a progress line after each run (on stderr), the counts a soak watches after the first run and at
// the end, the balance report in DIR, and "median: <storeys>" on stdout.
//
// Unless told otherwise the session keeps its profile in a fresh folder of its own (the player's own
// profile is not touched, and the same seed plays the same runs) and plays offline (no server decides
// anything).
class BotSession {
public:
    explicit BotSession(AppOptions options);
    ~BotSession();

    // The process exit code.
    int Run();

    // A session that sees no storey climbed, no death and no run begin or end for this long (game
    // time) is stuck: it stops with an error.
    static constexpr double StuckAfter = 300;

private:
    bool Frame();
    void RunEnded();
    int Finish();

    AppOptions _options;
    std::string _ownDataDir;
    std::unique_ptr<GameApp> _app;
    std::unique_ptr<RunRecorder> _recorder;
    std::unique_ptr<BotPlayer> _player;
    int _runsSeen = 0;
    bool _stuck = false;
    SessionCounts _afterFirst;
};

} // namespace Quorvane::App
