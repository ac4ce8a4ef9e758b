/*
 * Poses characters, doors and chests afresh each frame from their animators' states, and moves the
 * meshes and sprites that belong to them. BeginFrame must come first: it empties the list of
 * figures and works out the view shake and the knocked-out pose. AddFigure then sorts an animator
 * into a kind and stores its pose or swing with the root's world matrix and its inverse.
 * MeshToWorld, PoseSprite and AddDust read that list, so figures have to be added before their
 * parts are asked for. FigureOf links a part to its figure by walking up the parents and remembers
 * the last answer.
 */
#include "platform/gl/FigurePoser.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/ViewEffects.h"

namespace platform {
using engine::Affine;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Parts sit on the figure's root or at most this many objects below it.
constexpr int kPartDepth = 3;
constexpr float kDustSeconds = 0.45f;

// What the animator's states make of its figure.
struct StatesHeld {
    // These tell which states the animator owns, not which one is playing; AddFigure reads the
    // kind of figure from them.
    bool run = false, move = false, doorOpen = false, doorClosed = false, chestOpen = false;
};

StatesHeld StatesOf(const engine::Animator& a) {
    StatesHeld held;
    for (const engine::Animator::State& state : a.states()) {
        switch (FigureStateOf(state.name)) {
        case FigureState::Run: held.run = true; break;
        case FigureState::Move: held.move = true; break;
        case FigureState::DoorOpen: held.doorOpen = true; break;
        case FigureState::DoorClosed: held.doorClosed = true; break;
        case FigureState::ChestOpen: held.chestOpen = true; break;
        default: break;
        }
    }
    return held;
}

// Scrambles x and keeps the top 24 bits, which a float holds exactly; dividing by 2^24 gives a
// value from 0 up to but not including 1, and the same x gives the same value.
float Hash01(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x >> 8) / 16777216.0f;
}

void Store3(float* dst, Vector3 v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}

} // namespace

FigurePoser::FigurePoser() {
    _figures.reserve(64);
    _walk.reserve(64);
}

void FigurePoser::BeginFrame(float gameTime, const engine::ViewEffects& effects) {
    _figures.clear();
    _lastPart = nullptr;

    _shake = {};
    // A negative start means no shake, and the test on the length also keeps the division below
    // away from zero.
    if (effects.shakeStart >= 0 && effects.shakeSeconds > 0) {
        const float t = gameTime - effects.shakeStart;
        if (t >= 0 && t < effects.shakeSeconds) {
            // Squared below, the fade drops quickly: halfway through it is 0.5 and the amplitude
            // is down to a quarter.
            const float fade = 1 - t / effects.shakeSeconds;
            const float a = effects.shakeAmplitude * fade * fade;
            // Two unrelated wobbles, so the view does not slide along one line.
            _shake = {a * std::sin(t * 71.0f), a * 0.7f * std::sin(t * 53.0f + 1.3f), 0};
        }
    }

    // AddFigure compares roots with this pointer to leave the knocked-out figure out of the list,
    // so it has to be settled before figures are added.
    _knockedOut = effects.knockedOut.Get();
    if (_knockedOut && effects.knockedOutSince >= 0 && gameTime >= effects.knockedOutSince) {
        const float t = gameTime - effects.knockedOutSince;
        _knockedOutPose = PoseKnockedOut(t);
        const Vector3 at = effects.knockedOutAt;
        Vector3 f = effects.knockedOutFacing;
        f.y = 0;
        // A facing that is almost vertical has no length left once y is dropped; +z stands in so
        // that a near-zero vector is not normalized.
        if (f.Magnitude() < 1e-4f) f = {0, 0, 1};
        f = f.Normalized();
        // With x first and z second the angle is 0 when facing +z and 90 when facing +x; the
        // factor turns radians into degrees.
        const float yaw = std::atan2(f.x, f.z) * 57.2957795f;
        // Thrown back against its run, down onto the floor of the storey it was on.
        const float fall = std::clamp(t / 0.42f, 0.0f, 1.0f);
        // Heights between -0.3 and 2.6 drop to 0, others keep their level. From at.y = 1.2 with t
        // = 0.21, fall is 0.5, so the figure is at height 0.6 and 0.225 behind where it was hit.
        const float floor = (at.y > -0.3f && at.y < 2.6f) ? 0.0f : at.y;
        Vector3 p = at - f * (0.45f * fall);
        p.y = at.y + (floor - at.y) * fall;
        _knockedOutWorld = Affine::TRS(p, Quaternion::Euler(0, yaw, 0), {1, 1, 1});
    } else {
        _knockedOut = nullptr;
    }
}

void FigurePoser::AddFigure(const engine::Animator& animator) {
    if (animator.states().empty()) return;
    Figure f;
    const StatesHeld held = StatesOf(animator);
    // The order decides mixed cases: a run or move state makes a character even if door states
    // exist too. A door needs both of its states, and an animator that fits no kind is left out.
    if (held.run || held.move) f.kind = Kind::Character;
    else if (held.doorOpen && held.doorClosed) f.kind = Kind::Door;
    else if (held.chestOpen) f.kind = Kind::Chest;
    else return;
    const engine::GameObject& root = animator.gameObject();
    // The knocked-out figure is drawn apart; its own state went back to the default when it was switched off.
    if (&root == _knockedOut) return;
    f.root = &root;
    f.animator = &animator;
    f.world = root.transform().LocalToWorld();
    // Poses apply in the figure's own space, so each part is taken there by this inverse and
    // brought back by world. It is stored because every part of the figure needs it.
    f.inverse = f.world.Inverse();
    const engine::Animator::State* state = animator.FindState(animator.CurrentStateName());
    const FigureState current = FigureStateOf(animator.CurrentStateName());
    if (f.kind == Kind::Door) {
        f.swing = DoorSwing(current, animator.StateTime());
    } else if (f.kind == Kind::Chest) {
        // Shut, a chest stands still; opening, it plays out from the state's clock.
        f.swing = current == FigureState::ChestOpen ? animator.StateTime() : -1.0f;
    } else {
        CharacterMotion& m = f.motion;
        m.state = current;
        m.stateTime = animator.StateTime();
        // A current state that cannot be found counts as one second long.
        m.stateLength = state ? state->length : 1.0f;
        if (const auto* body = root.GetComponentInParent<engine::Rigidbody>()) {
            m.velocity = body->velocity;
            // AddDust passes over characters without this flag, since it needs a velocity to trace
            // the jump back.
            m.hasBody = true;
        }
        f.pose = PoseCharacter(m);
    }
    _figures.push_back(f);
    // The part looked up last may belong to the figure just added, so the remembered answer is
    // dropped.
    _lastPart = nullptr;
}

// Returns the figure that owns the part, or null. Repeated calls for one part are answered from
// _lastFigure, and a miss is remembered too, as -1. It holds an index because _figures may
// reallocate as it grows; for the same reason the returned pointer must not be kept across
// AddFigure or BeginFrame.
const FigurePoser::Figure* FigurePoser::FigureOf(const engine::GameObject& part) {
    if (&part != _lastPart) {
        _lastPart = &part;
        _lastFigure = -1;
        const engine::Transform* t = &part.transform();
        // Depth 0 is the part itself, so up to four objects are tested. The walk stops at the
        // first match, which makes the nearest root win when figures are nested.
        for (int depth = 0; t && depth <= kPartDepth && _lastFigure < 0 && !_figures.empty(); ++depth, t = t->parent()) {
            const engine::GameObject* go = &t->gameObject();
            for (std::size_t i = 0; i < _figures.size(); ++i)
                if (_figures[i].root == go) {
                    _lastFigure = static_cast<int>(i);
                    break;
                }
        }
    }
    return _lastFigure >= 0 ? &_figures[static_cast<std::size_t>(_lastFigure)] : nullptr;
}

Affine FigurePoser::MeshToWorld(const engine::MeshRenderer& mesh) {
    const Affine own = mesh.MeshToWorld();
    const engine::GameObject& go = mesh.gameObject();
    const Figure* f = FigureOf(go);
    // Door frames stand still; characters' and opening chests' parts move.
    if (!f || f->kind == Kind::Door) return own;
    if (f->kind == Kind::Chest) {
        if (f->swing < 0) return own;
        const bool lid = go.name() == ChestLidPart;
        // Read from the right: mesh to world, world to figure space, the pose, then back to the
        // world.
        return f->world * ChestPose(f->swing, lid) * f->inverse * own;
    }
    // The root's local position is its place within its parent and says nothing about the figure,
    // so a mesh on the root is classified at the origin.
    const Vector3 at = &go == f->root ? Vector3{} : go.transform().localPosition();
    return f->world * PoseMatrix(f->pose, ClassifyPart(go.name(), at)) * f->inverse * own;
}

// Turns a door's leaf about its hinge by rewriting centre and axes in place. Sprites outside
// doors, and those of a door that is practically shut, keep the values they came with.
void FigurePoser::PoseSprite(const engine::SpriteRenderer& sprite, Vector3& centre, Vector3& axisX, Vector3& axisY) {
    const Figure* f = FigureOf(sprite.gameObject());
    if (!f || f->kind != Kind::Door || std::fabs(f->swing) < 1e-3f) return;
    // The hinge is the leaf's left edge as the door's own space has it; the leaf swings out of the
    // wall, towards the room.
    const Vector3 hingeWorld = centre - axisX * 0.5f;
    const Vector3 hinge = f->inverse.MultiplyPoint(hingeWorld);
    Affine swing = Affine::TRS({}, Quaternion::Euler(0, f->swing, 0), {1, 1, 1});
    // This translation keeps the hinge fixed while the rest turns about it. With the hinge at x =
    // 1 and a half turn, the rotation sends it to -1, so t is 2: the hinge returns to 1 and a
    // point at 0 lands on 2.
    swing.t = hinge - swing.MultiplyVector(hinge);
    const Affine posed = f->world * swing * f->inverse;
    centre = posed.MultiplyPoint(centre);
    axisX = posed.MultiplyVector(axisX);
    axisY = posed.MultiplyVector(axisY);
}

// Appends seven puffs for each character with a body that is in the first 0.45 seconds of its
// jump. Nothing is stored between frames: position, size and alpha all follow from the state's
// clock and a seed taken from the animator's ID, so a puff keeps its jitter while it spreads and
// fades.
void FigurePoser::AddDust(std::vector<SpriteInstance>& out, const SpriteRegion& puff, Vector3 right, Vector3 up) const {
    for (const Figure& f : _figures) {
        if (f.kind != Kind::Character || !f.motion.hasBody || f.motion.state != FigureState::Jump) continue;
        const float t = f.motion.stateTime;
        if (t >= kDustSeconds) continue;
        // Where the feet left the ground: back along the run, down by the height the jump has gained.
        const Vector3 v = f.motion.velocity;
        const float speed = std::sqrt(v.x * v.x + v.z * v.z);
        // Both scale with speed, so the height gained is speed * (4t - 5.25t²): at speed 2 and t =
        // 0.2 that is 1.18. The clamp below keeps a finished arc from lifting the origin.
        const float launch = 4 * speed, gravity = 10.5f * speed;
        const float risen = IsAirborne(f.motion) ? std::max(0.0f, launch * t - 0.5f * gravity * t * t) : 0.0f;
        Vector3 origin = f.world.t - Vector3{v.x, 0, v.z} * t;
        origin.y -= risen;
        const float k = t / kDustSeconds;
        // The product wraps as unsigned arithmetic does, which sets neighbouring IDs far apart, so
        // their seed + i ranges do not overlap.
        const std::uint32_t seed = static_cast<std::uint32_t>(f.animator->GetInstanceID()) * 2654435761U;
        for (int i = 0; i < 7; ++i) {
            // Runs from -1 for the first puff through 0 for the fourth to 1 for the last.
            const float side = (static_cast<float>(i) - 3.0f) / 3.0f;
            const float jitter = Hash01(seed + static_cast<std::uint32_t>(i));
            // The root makes the puffs rush out and then slow down: a quarter of the way through,
            // half of the spread is reached.
            const float spread = (0.25f + 0.55f * jitter) * std::sqrt(k);
            Vector3 p = origin + Vector3{side * spread, 0.06f + 0.22f * k * (0.5f + jitter), (jitter - 0.5f) * 0.2f};
            const float size = (0.3f + 0.2f * jitter) * (0.7f + 0.9f * std::sqrt(k));
            const float alpha = 0.9f * (1 - k) * (1 - k);
            SpriteInstance s;
            Store3(s.center, p);
            Store3(s.axisX, right * size);
            Store3(s.axisY, up * size);
            s.uvRect[0] = puff.u0;
            s.uvRect[1] = puff.v0;
            s.uvRect[2] = puff.u1;
            s.uvRect[3] = puff.v1;
            // Dust of the floor, a shade darker than it, so it shows on the pale boards.
            s.color[0] = 0.8f;
            s.color[1] = 0.72f;
            s.color[2] = 0.62f;
            s.color[3] = alpha;
            s.params[0] = 0.5f;
            s.params[1] = 0;
            s.params[2] = 900;
            s.params[3] = 0;
            out.push_back(s);
        }
    }
}

} // namespace platform
