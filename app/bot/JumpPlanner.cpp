#include "bot/JumpPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Quorvane::App {
namespace {

constexpr float kFar = 1e6f;
constexpr unsigned char kBroken = 2;

bool Overlaps(float aMinX, float aMaxX, float aMinY, float aMaxY, const BotObstacle& b, float grow = 0.0f) {
    return aMinX <= b.maxX + grow && b.minX - grow <= aMaxX && aMinY <= b.maxY + grow && b.minY - grow <= aMaxY;
}

// How far apart two boxes are: the larger of the gaps along x and y (negative when they overlap).
float Clearance(float aMinX, float aMaxX, float aMinY, float aMaxY, const BotObstacle& b) {
    const float gapX = std::max(b.minX - aMaxX, aMinX - b.maxX);
    const float gapY = std::max(b.minY - aMaxY, aMinY - b.maxY);
    return std::max(gapX, gapY);
}

bool Moves(const BotObstacle& o) { return o.kind == ObstacleKind::Enemy || o.kind == ObstacleKind::Ball; }

} // namespace

JumpPlanner::JumpPlanner() : JumpPlanner(Rules{}) {}

JumpPlanner::JumpPlanner(Rules rules) : _rules(rules) {
    _moving.reserve(16);
    _inside.reserve(64);
}

JumpPlanner::Outcome JumpPlanner::Simulate(const BotSnapshot& view, int firstJump, int secondJump, int steps,
                                           int stopAfterLanding) const {
    const Rules& r = _rules;
    const float dt = r.step;
    const float speed = view.runSpeed;
    const float halfWidth = (view.maxX - view.minX) * 0.5f;
    const float height = view.maxY - view.minY;

    float x = (view.minX + view.maxX) * 0.5f;
    float bottom = view.minY;
    // The pace along the facing: the runner's own speed plus what a wind adds; a turn makes a
    // tailwind a headwind, so the pace after a turn is 2 × speed − pace.
    float pace = std::fabs(view.velocityX) > 0.01f ? std::fabs(view.velocityX) : speed;
    int facing = view.velocityX > 0.01f ? 1 : view.velocityX < -0.01f ? -1 : view.facing;
    float vy = view.standing ? 0.0f : view.velocityY;
    bool airborne = !view.standing;
    float jumpLeft = 0.0f;
    int jumpsLeft = (firstJump >= 0) + (secondJump >= 0);
    int lastJumpStep = -1;

    _moving.clear();
    _inside.assign(view.obstacles.size(), 0);
    for (std::size_t i = 0; i < view.obstacles.size(); ++i) {
        const BotObstacle& o = view.obstacles[i];
        _inside[i] = Overlaps(x - halfWidth, x + halfWidth, bottom, bottom + height, o);
    }
    // Copies of what moves, advanced step by step (a walker turns at walls, a ball bursts on one).
    for (const BotObstacle& o : view.obstacles)
        if (Moves(o)) _moving.push_back(o);

    Outcome out;
    out.margin = kFar;
    for (int s = 0; s < steps; ++s) {
        if ((s == firstJump || s == secondJump) && !airborne) {
            vy = speed * r.jumpPerSpeed;
            airborne = true;
            jumpLeft = r.groundDelay;
            lastJumpStep = s;
            out.landStep = -1;
            --jumpsLeft;
        }
        // The runner's own physics step: ground check, its own gravity, then the move.
        const bool ground = jumpLeft <= 1e-6f && bottom + r.probeHeight - view.floorY <= r.probeReach + 1e-4f &&
                            bottom + r.probeHeight >= view.floorY - 1e-4f;
        if (airborne && ground) {
            airborne = false;
            if (out.landStep < 0 && lastJumpStep >= 0) out.landStep = s;
        }
        if (!airborne) vy = 0.0f;
        else vy = std::max(vy + speed * r.gravityPerSpeed * dt, r.maxFallSpeed);
        x += static_cast<float>(facing) * pace * dt;
        bottom = std::max(bottom + vy * dt, view.floorY);
        jumpLeft -= dt;

        for (BotObstacle& m : _moving) {
            m.minX += m.velocityX * dt;
            m.maxX += m.velocityX * dt;
            m.minY += m.velocityY * dt;
            m.maxY += m.velocityY * dt;
        }
        const float minX = x - halfWidth, maxX = x + halfWidth, maxY = bottom + height;

        bool turned = false;
        for (std::size_t i = 0; i < view.obstacles.size(); ++i) {
            const BotObstacle& o = view.obstacles[i];
            if (Moves(o) || _inside[i] == kBroken) continue;
            const bool touching = Overlaps(minX, maxX, bottom, maxY, o);
            const bool entered = touching && !_inside[i];
            _inside[i] = touching;
            if (!entered) continue;
            if (o.kind == ObstacleKind::Stair) {
                out.safe = true;
                out.reachedStair = true;
                return out;
            }
            if ((o.kind == ObstacleKind::Wall || o.kind == ObstacleKind::Box) && !turned) {
                facing = -facing;
                pace = std::max(0.0f, 2.0f * speed - pace);
                turned = true;
                // A broken box stays broken.
                if (o.kind == ObstacleKind::Box) _inside[i] = kBroken;
            }
            if (IsDeadly(o.kind)) {
                out.hitStep = s;
                return out;
            }
        }
        for (std::size_t i = 0; i < view.obstacles.size(); ++i) {
            const BotObstacle& o = view.obstacles[i];
            if (Moves(o) || !IsDeadly(o.kind)) continue;
            out.margin = std::min(out.margin, Clearance(minX, maxX, bottom, maxY, o));
            if (Overlaps(minX, maxX, bottom, maxY, o, r.safety)) {
                out.hitStep = s;
                return out;
            }
        }
        for (BotObstacle& m : _moving) {
            // Walkers turn at walls; balls burst there.
            for (const BotObstacle& w : view.obstacles) {
                if (w.kind != ObstacleKind::Wall || !Overlaps(m.minX, m.maxX, m.minY, m.maxY, w)) continue;
                const bool towards = (m.velocityX > 0) == ((w.minX + w.maxX) > (m.minX + m.maxX));
                if (m.kind == ObstacleKind::Ball) m.minY = m.maxY = kFar;
                else if (towards) m.velocityX = -m.velocityX;
            }
            out.margin = std::min(out.margin, Clearance(minX, maxX, bottom, maxY, m));
            if (Overlaps(minX, maxX, bottom, maxY, m, r.safety)) {
                out.hitStep = s;
                return out;
            }
        }
        if (stopAfterLanding >= 0 && jumpsLeft == 0 && out.landStep >= 0 && s >= out.landStep + stopAfterLanding) break;
    }
    out.safe = true;
    return out;
}

int JumpPlanner::AirSteps(const BotSnapshot& view) const {
    // Up and down again to the same height, the fall floored at the top fall speed.
    const float up = view.runSpeed * _rules.jumpPerSpeed;
    const float g = -view.runSpeed * _rules.gravityPerSpeed;
    if (g <= 0) return _rules.lookahead;
    return static_cast<int>(std::ceil(2.0f * up / g / _rules.step)) + 1;
}

JumpPlanner::Outcome JumpPlanner::Evaluate(const BotSnapshot& view, int jump) const {
    const Rules& r = _rules;
    Outcome first = Simulate(view, jump, -1, jump + r.lookahead, r.afterLanding);
    if (first.safe || first.landStep < 0 || first.hitStep < first.landStep + r.settle) return first;
    // Landed, then ran into something: a second take-off between the landing and the touch.
    Outcome best = first;
    best.safe = false;
    float bestMargin = -kFar;
    for (int second = first.landStep; second < first.hitStep; second += 2) {
        Outcome o = Simulate(view, jump, second, second + r.lookahead, r.settle);
        if (o.safe && o.margin > bestMargin) {
            bestMargin = o.margin;
            best = o;
        }
    }
    return best;
}

int JumpPlanner::BestTakeOff(const BotSnapshot& view) {
    if (!view.standing) return -1;
    const Rules& r = _rules;
    const Outcome run = Simulate(view, -1, -1, r.lookahead, -1);
    // Nothing ahead, or too far ahead for a take-off now to matter: a jump now would land before it.
    if (run.safe || run.hitStep > AirSteps(view) + r.settle) return -1;
    // A touch is coming. Weigh every take-off from now until just before it.
    const int last = run.hitStep;
    float bestMargin = -kFar;
    int bestJump = -1;
    int longestJump = -1, longestHit = run.hitStep;
    for (int jump = 0; jump <= last; ++jump) {
        const Outcome o = Evaluate(view, jump);
        if (o.safe) {
            if (o.margin > bestMargin + 1e-4f) {
                bestMargin = o.margin;
                bestJump = jump;
            }
        } else if (o.hitStep > longestHit) {
            longestHit = o.hitStep;
            longestJump = jump;
        }
    }
    if (bestJump >= 0) return bestJump;
    // Nothing clears it: put off the touch for as long as possible.
    return longestJump;
}

} // namespace Quorvane::App
