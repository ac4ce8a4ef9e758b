#pragma once
#include <random>
#include <string_view>

#include "bot/BotSnapshot.h"
#include "bot/JumpPlanner.h"
#include "bot/SceneObserver.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Quorvane::App {

class GameApp;

// A player built into the game: it looks at the screen and presses what a player would. On the load
// screen it presses start, on the start screen play; it takes a free-coin gift and closes the rate-us
// prompt; after a defeat it continues for coins when the purse holds the price shown and otherwise
// returns to the start screen; in a run it taps when the JumpPlanner says so. It goes through the
// interface like a finger (GameApp::Click, GameApp::Tap) and waits out a showing advertisement.
//
// Its hand is a person's, not a machine's: it settles on a take-off a moment before it is due and then
// taps a little early or late (a normal spread of HandSpread). The spread comes from a generator of
// its own, seeded by the session, so the game's generator draws what it would draw for a person and a
// seed still replays a whole session.
class BotPlayer {
public:
    // Standard deviation of the tap's timing error (a casual player's tenth of a second), and how long
    // before a take-off the bot settles on it.
    static constexpr double HandSpread = 0.1;
    static constexpr double SettleAhead = 0.25;

    BotPlayer(GameApp& app, unsigned seed);

    // One look and at most one press; called once a frame, in the frame's input stage.
    void Act();

    // What it did, for the session's watchdog and the report.
    long long Taps() const { return _taps; }
    long long Presses() const { return _presses; }
    SceneObserver& Observer() { return _observer; }

private:
    bool Press(std::string_view button);
    bool HandleScreens();
    // The whole number shown by the first text on or under the named object; -1 when none is shown.
    int ShownNumber(std::string_view objectName) const;
    bool TapAreaOn();
    void Run();
    // A timing error drawn from the bot's own generator: normal, cut at three spreads.
    double HandError();

    GameApp& _app;
    SceneObserver _observer;
    JumpPlanner _planner;
    BotSnapshot _view;
    // Presses on buttons wait for the last one's animation and the screen it opens.
    double _nextPress = 0;
    double _nextScreenLook = 0;
    // The game time of the tap it has settled on; negative when none.
    double _tapAt = -1;
    std::mt19937 _hand;
    engine::ObjectRef<engine::GameObject> _tapArea;
    long long _taps = 0;
    long long _presses = 0;
};

} // namespace Quorvane::App
