#pragma once

namespace Quorvane::App {

// What the bot tells apart on a storey, by what it does to the runner.
enum class ObstacleKind {
    Wall,     // turns the runner round
    Box,      // turns the runner round once, then breaks
    Stair,    // the way up: the storey is done
    Spike,    // a hit volume: deadly on touch
    Bomb,     // deadly on touch
    Enemy,    // a walker: deadly on touch, moves and turns at walls
    Ball,     // a cannon ball in flight: deadly on touch, flies straight
};

// Whether touching it ends the run.
constexpr bool IsDeadly(ObstacleKind kind) {
    return kind == ObstacleKind::Spike || kind == ObstacleKind::Bomb || kind == ObstacleKind::Enemy ||
           kind == ObstacleKind::Ball;
}

} // namespace Quorvane::App
