#pragma once
#include <map>
#include <string>
#include <vector>

namespace Quorvane::App {

// What a bot session saw, run by run: the raw material of the balance report.
struct BalanceData {
    struct Run {
        int storeys = 0;       // the run's score: storeys climbed, continues included
        int deaths = 0;
        int continues = 0;     // paid for with coins
        int coinsEarned = 0;
        int coinsSpent = 0;
        double seconds = 0;    // game time from the fade to the return
    };
    struct Death {
        int run = 0;           // 1-based
        int storey = 0;        // the score when it happened
        std::string pattern;
        std::string cause;     // "HitTrigger · TrapSpikeLeft"
        std::string kind;      // the trigger or trap kind alone: "HitTrigger"
        bool continued = false;
        // A cannon ball's death: how long the ball had flown from its muzzle (-1: not known), and
        // whether it rolled along the floor rather than flew at head height.
        double sinceShot = -1;
        bool floorBall = false;
    };
    struct Pattern {
        int reached = 0;       // storeys of it the runner stood on
        int passed = 0;        // storeys of it climbed out of
        int deaths = 0;
        // Storeys climbed in the whole session when it was first passed (0: never).
        long long firstPassedAt = 0;
    };

    std::vector<Run> runs;
    std::vector<Death> deaths;
    std::map<std::string, Pattern> patterns;
    std::vector<std::string> patternOrder;  // the level set's patterns, in its order
    // Those whose storeys arm their hazards (the active scenario): each should cost the bot some runs.
    std::vector<std::string> hazardPatterns;
    long long storeysClimbed = 0;  // in the whole session
    unsigned seed = 0;
    double handSpread = 0;  // the bot's timing spread, seconds
};

} // namespace Quorvane::App
