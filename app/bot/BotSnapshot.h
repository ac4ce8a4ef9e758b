#pragma once
#include <vector>

#include "bot/BotObstacle.h"

namespace Quorvane::App {

// What the bot sees of a run at one moment: the runner and what is armed on its storey.
struct BotSnapshot {
    // The runner's box and its motion.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    float velocityX = 0, velocityY = 0;
    // Where its feet rest when it stands, and its own running speed (a wind adds to it).
    float floorY = 0;
    float runSpeed = 0;
    int facing = 1;  // +1 along +x, -1 along -x
    bool standing = false;  // on the ground, running, and a tap would jump
    std::vector<BotObstacle> obstacles;
};

} // namespace Quorvane::App
