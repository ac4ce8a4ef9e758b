#pragma once
#include <vector>

#include "bot/BotSnapshot.h"

namespace Quorvane::App {

// Decides, from what the bot sees, whether to tap now. It plays the run forward step by step with
// the rules a player learns by playing (how fast the runner goes, how a jump rises and falls, that
// walls and boxes turn it round and winds change its pace, how walkers and cannon balls move) and
// asks: does running on hit something? If so, which take-off, now or later, clears it by the widest
// margin, a second jump after the landing allowed? It taps when that best take-off is now.
//
// It never looks at the random generator or at anything not on the screen: a cannon ball not yet
// fired is not seen.
class JumpPlanner {
public:
    struct Rules {
        float step = 0.02f;            // one physics step
        float jumpPerSpeed = 4.0f;     // launch speed per unit of running speed
        float gravityPerSpeed = -10.5f;
        float maxFallSpeed = -10.0f;
        float groundDelay = 0.15f;     // after a take-off the feet find no ground this long
        float probeHeight = 0.15f;     // the feet probe from this high above the runner's box bottom
        float probeReach = 0.2f;       // and find ground this far below
        float safety = 0.04f;          // kept clear of every deadly box, each side
        int lookahead = 100;           // steps a plain run is played forward
        int afterLanding = 60;         // steps played on after a jump lands
        int settle = 8;                // steps after a landing a second take-off needs at least
    };

    JumpPlanner();
    explicit JumpPlanner(Rules rules);

    // Physics steps from now to the best take-off: 0 for now, -1 when no jump is needed yet.
    int BestTakeOff(const BotSnapshot& view);
    bool ShouldTap(const BotSnapshot& view) { return BestTakeOff(view) == 0; }

    // What playing forward found, for tests and the bench.
    struct Outcome {
        bool safe = false;
        bool reachedStair = false;
        int hitStep = -1;       // first step of a deadly touch
        int landStep = -1;      // first step on the ground again after the last jump
        float margin = 0;       // least clearance from a deadly box on the way
    };
    // Plays the run forward with take-offs before the given steps (-1: none), for at most `steps`
    // steps, or until `stopAfterLanding` steps after the last planned jump has landed (-1: no such stop).
    Outcome Simulate(const BotSnapshot& view, int firstJump, int secondJump, int steps, int stopAfterLanding) const;

private:
    // Physics steps from a take-off to the landing on flat ground.
    int AirSteps(const BotSnapshot& view) const;
    // A plan's worth: safe or not, and its margin; a second take-off may be searched for.
    Outcome Evaluate(const BotSnapshot& view, int jump) const;

    Rules _rules;
    // Moving things are copied per play-through; kept to avoid allocating every frame.
    mutable std::vector<BotObstacle> _moving;
    mutable std::vector<unsigned char> _inside;
};

} // namespace Quorvane::App
