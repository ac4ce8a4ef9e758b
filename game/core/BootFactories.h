#pragma once
#include <functional>

namespace Quorvane::GameCore {

// The central objects boot brings to life, one entry each, called in this order: the level handler
// and the character registry from the boot component's creation hook, then the profile and the
// analytics wrapper from InitializeGame. The order is the order in which they subscribe, which the
// delivery order of several records rests on.
struct BootFactories {
    std::function<void()> levelHandler;          // constructs a LevelHandler and keeps it for the process
    std::function<void()> characterHashRegistor; // constructs a CharacterHashRegistor and keeps it
    std::function<void()> profile;               // reads Profile::Instance()
    std::function<void()> gameAnalytics;         // reads GameAnalytics::Instance()

    // The game's own wiring (boot/BootFactories.cpp, above every subsystem it wires).
    static BootFactories Game();
    // What boot uses; starts as Game(). Tests put their own in and Game() back.
    static BootFactories& Current();
};

} // namespace Quorvane::GameCore
