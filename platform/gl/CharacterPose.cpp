#include "platform/gl/CharacterPose.h"

#include <algorithm>
#include <cmath>

namespace platform {
using engine::Affine;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kTau = 6.2831853f;
// Joints in the figure's space: every character of ours is built on the same frame.
constexpr float kHipHeight = 0.21f;
constexpr float kShoulderHeight = 0.5f;
constexpr float kShoulderWidth = 0.27f;
constexpr float kNeckHeight = 0.62f;
// The jump's launch and fall per unit of running speed, as the characters' own gravity has them,
// and so how long a jump over level ground stays up.
constexpr float kLaunchPerSpeed = 4.0f;
constexpr float kGravityPerSpeed = 10.5f;
constexpr float kLevelFlight = 2 * kLaunchPerSpeed / kGravityPerSpeed;

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float Smooth(float x) {
    x = Clamp01(x);
    return x * x * (3 - 2 * x);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }
template <std::size_t N>
bool StartsWithAny(std::string_view s, const std::string_view (&prefixes)[N]) {
    for (std::string_view prefix : prefixes)
        if (s.substr(0, prefix.size()) == prefix) return true;
    return false;
}

// Rotation about `pivot`: T(pivot) R T(-pivot).
Affine About(Vector3 pivot, Quaternion rotation) {
    Affine r = Affine::TRS({}, rotation, {1, 1, 1});
    r.t = pivot - r.MultiplyVector(pivot);
    return r;
}

float HorizontalSpeed(const CharacterMotion& m) { return std::sqrt(m.velocity.x * m.velocity.x + m.velocity.z * m.velocity.z); }

CharacterPose Run(float phase, float landingSquash) {
    CharacterPose p;
    const float s = std::sin(phase), c = std::cos(phase);
    // Big swings: the figures are small on a phone's screen and short of leg.
    p.legLeft = 55 * s;
    p.legRight = -55 * s;
    p.armLeft = -1.2f * p.legLeft;
    p.armRight = -1.2f * p.legRight;
    p.armSpread = 10;
    // High where the legs pass each other, low where they are furthest apart (the foot strikes).
    p.bob = 0.1f * std::fabs(c) - 0.03f;
    p.squash = (1 + 0.09f * (std::fabs(c) - 0.5f)) * landingSquash;
    p.lean = 15;
    p.roll = 4 * s;
    p.nod = -5 + 3 * std::cos(2 * phase);
    return p;
}

float LandingSquash(float sinceLanding) {
    if (sinceLanding < 0) return 1;
    return 1 - 0.24f * Clamp01(1 - sinceLanding / 0.14f);
}

} // namespace

PartRole ClassifyPart(std::string_view name, Vector3 at) {
    PartRole role;
    role.side = at.x < -0.01f ? -1 : (at.x > 0.01f ? 1 : 0);
    if (StartsWithAny(name, LegPartPrefixes)) role.group = PartGroup::Leg;
    else if (StartsWithAny(name, ArmPartPrefixes)) role.group = PartGroup::Arm;
    // Things held out at the hand's reach (a staff, a sword, a shield) go with the arm.
    else if (std::fabs(at.x) >= 0.29f && at.y <= 1.0f) role.group = PartGroup::Arm;
    else if (at.y >= kNeckHeight) role.group = PartGroup::Head;
    if (role.group == PartGroup::Body || role.group == PartGroup::Head) return role;
    if (role.side == 0) role.group = PartGroup::Body;
    return role;
}

bool IsAirborne(const CharacterMotion& m) {
    if (m.state != FigureState::Jump) return false;
    // The launch itself, before the body has moved a step; then for as long as the body rises or falls.
    if (m.stateTime < 0.05f) return true;
    return !m.hasBody || std::fabs(m.velocity.y) > 1e-3f;
}

float SinceLanding(const CharacterMotion& m) {
    if (m.state != FigureState::Jump || IsAirborne(m)) return -1;
    return m.stateTime - kLevelFlight;
}

CharacterPose PoseCharacter(const CharacterMotion& m) {
    const float length = std::max(0.05f, m.stateLength);
    const float phase = kTau * m.stateTime / length;
    if (m.state == FigureState::Run || m.state == FigureState::Move) return Run(phase, 1);
    if (m.state == FigureState::Jump) {
        if (!IsAirborne(m)) {
            // Down again and running on: the cycle goes on from the jump's clock.
            constexpr float kRunLength = 0.45f;
            return Run(kTau * m.stateTime / kRunLength, LandingSquash(SinceLanding(m)));
        }
        CharacterPose p;
        const float launch = kLaunchPerSpeed * std::max(0.5f, HorizontalSpeed(m));
        // +1 leaving the ground, -1 falling as fast as it left; a body-less figure plays the rise.
        float rise = m.hasBody ? std::clamp(m.velocity.y / launch, -1.0f, 1.0f) : 1 - 2 * Clamp01(m.stateTime / 0.76f);
        if (m.stateTime < 0.05f) rise = 1;
        const float up = Smooth((rise + 1) * 0.5f);
        // The take-off: crouched flat for a few frames, then stretched tall while rising.
        const float stretch = 1 + 0.18f * std::max(0.0f, rise) + 0.05f * std::max(0.0f, -rise);
        const float t = m.stateTime;
        if (t < 0.06f) p.squash = 0.7f + 0.08f * t / 0.06f;
        else p.squash = Mix(0.78f, stretch, Smooth((t - 0.06f) / 0.1f));
        p.legLeft = Mix(-18, -62, up);
        p.legRight = Mix(20, 38, up);
        p.armLeft = Mix(-95, -165, up);
        p.armRight = Mix(-80, -160, up);
        p.armSpread = Mix(48, 14, up);
        p.lean = Mix(-6, 10, up);
        p.nod = Mix(6, -8, up);
        return p;
    }
    if (m.state == FigureState::Climb) {
        CharacterPose p;
        const float s = std::sin(phase);
        p.armLeft = -160 + 28 * s;
        p.armRight = -160 - 28 * s;
        p.armSpread = 8;
        p.legLeft = -40 * std::max(0.0f, s);
        p.legRight = -40 * std::max(0.0f, -s);
        p.bob = 0.05f * std::fabs(s);
        p.nod = -10;
        return p;
    }
    // Idle and anything unknown: breathing in place.
    CharacterPose p;
    const float s = std::sin(phase);
    p.squash = 1 + 0.035f * s;
    p.armLeft = 5 + 5 * s;
    p.armRight = 5 + 5 * s;
    p.armSpread = 7 + 4 * s;
    p.nod = 4 * std::sin(phase + 1.2f);
    p.roll = 2 * std::sin(phase * 0.5f);
    return p;
}

CharacterPose PoseKnockedOut(float t) {
    CharacterPose p;
    t = std::max(0.0f, t);
    // Struck: squashed flat at once, then thrown up and back, landing on the back at 0.42 s with a
    // small bounce.
    constexpr float kLand = 0.42f;
    const float fall = Smooth(t / kLand);
    p.lean = -92 * fall;
    p.lift = 0.2f * fall;
    if (t < kLand) p.bob = 0.55f * std::sin(3.14159265f * t / kLand);
    else p.bob = 0.08f * std::exp(-(t - kLand) * 9) * std::fabs(std::sin((t - kLand) * 18));
    p.squash = t < 0.12f ? Mix(0.7f, 1.0f, t / 0.12f) : 1.0f;
    p.armLeft = Mix(-40, -170, fall);
    p.armRight = Mix(-30, -160, fall);
    p.armSpread = Mix(60, 35, fall);
    p.legLeft = Mix(-30, -18, fall);
    p.legRight = Mix(25, 12, fall);
    p.nod = 12 * fall;
    p.roll = 10 * fall;
    return p;
}

Affine PoseMatrix(const CharacterPose& p, PartRole role) {
    const float k = 1 / std::sqrt(std::max(0.3f, p.squash));
    // The whole figure: up and down, leaning and rolling about its feet, squashed from the floor.
    Affine figure = Affine::TRS({0, p.bob + p.lift, 0}, Quaternion::Euler(p.lean, 0, p.roll), {k, p.squash, k});
    switch (role.group) {
    case PartGroup::Leg: {
        const float a = role.side < 0 ? p.legLeft : p.legRight;
        return figure * About({0, kHipHeight, 0}, Quaternion::Euler(a, 0, 0));
    }
    case PartGroup::Arm: {
        const float a = role.side < 0 ? p.armLeft : p.armRight;
        const float spread = -static_cast<float>(role.side) * p.armSpread;
        const Vector3 shoulder{static_cast<float>(role.side) * kShoulderWidth, kShoulderHeight, 0};
        return figure * About(shoulder, Quaternion::Euler(a, 0, spread));
    }
    case PartGroup::Head: return figure * About({0, kNeckHeight, 0}, Quaternion::Euler(p.nod, 0, 0));
    case PartGroup::Body: break;
    }
    return figure;
}

Affine ChestPose(float t, bool lid) {
    t = std::max(0.0f, t);
    const float hop = t < 0.28f ? 0.16f * std::sin(3.14159265f * t / 0.28f) : 0.0f;
    // Squashed as it gathers itself, stretched in the hop, a little wobble when it lands.
    float squash = 1;
    if (t < 0.06f) squash = 1 - 0.22f * t / 0.06f;
    else if (t < 0.28f) squash = Mix(0.78f, 1.0f, Smooth((t - 0.06f) / 0.08f)) + 0.08f * std::sin(3.14159265f * (t - 0.06f) / 0.22f);
    else squash = 1 - 0.06f * std::exp(-(t - 0.28f) * 10) * std::sin((t - 0.28f) * 30);
    const float k = 1 / std::sqrt(squash);
    Affine body = Affine::TRS({0, hop, 0}, Quaternion::Identity(), {k, squash, k});
    if (!lid) return body;
    // Thrown open past upright, settling back a little.
    const float open = t < 0.12f ? 0.0f : Smooth((t - 0.12f) / 0.16f);
    const float angle = 125 * open - 15 * Smooth((t - 0.28f) / 0.2f) * (t > 0.28f ? 1.0f : 0.0f);
    return body * About({0, 0.21f, 0.32f}, Quaternion::Euler(angle, 0, 0));
}

float DoorSwing(FigureState state, float t) {
    if (state == FigureState::DoorClosed) {
        // Swung shut, faster at the end, and a little rebound off the frame.
        constexpr float kShut = 0.3f;
        if (t < kShut) {
            const float x = t / kShut;
            return DoorOpenAngle * (1 - x * x);
        }
        const float after = t - kShut;
        return 7 * std::exp(-after * 12) * std::fabs(std::sin(after * 20));
    }
    if (state == FigureState::DoorOpen) return DoorOpenAngle * Smooth(t / 0.35f);
    return 0;
}

} // namespace platform
