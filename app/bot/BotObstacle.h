#pragma once
#include "bot/ObstacleKind.h"

namespace Quorvane::App {

// One armed thing on the runner's storey as the bot sees it: its box in the plane of the run (x along
// the storey, y up, world units) and, for what moves, its velocity.
struct BotObstacle {
    ObstacleKind kind = ObstacleKind::Wall;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    float velocityX = 0, velocityY = 0;
};

} // namespace Quorvane::App
