/*
 * Makes sparkle sprites for particle systems without simulating them: a particle's place, size and
 * colour are computed afresh from the system's clock and a seeded random sequence. Between frames
 * only a track per system is kept, with its last clock time and a count of finished cycles.
 * BeginFrame unmarks the tracks, Add marks the ones in use, and EndFrame drops the rest, so the
 * three must run in that order every frame.
 */
#include "platform/gl/ParticleLook.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "platform/gl/FrameView.h"
#include "platform/gl/RenderStats.h"
#include "platform/gl/SpriteRegion.h"

namespace platform {
using engine::Color;
using engine::Vector3;

namespace {
// Each step can be undone, so different inputs never give the same result. Zero maps to zero,
// which is why Unit adds a constant first.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Unit(std::uint32_t& state) {
    state = Hash(state + 0x9e3779b9U);
    // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and always
    // below 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
}

void Store(float* dst, Vector3 v) {
    dst[0] = v.x;
    dst[1] = v.y;
    dst[2] = v.z;
}

template <class T>
Color ColorFieldOf(const T& t, Color fallback) {
    // Chosen at compile time, so a type without a color field still compiles.
    if constexpr (requires { t.color; }) return t.color;
    else return fallback;
}
} // namespace

void ParticleLook::BeginFrame() {
    for (auto& track : _tracks) track.seen = false;
}

void ParticleLook::EndFrame() {
    // A system that misses a frame loses its track and starts again at cycle 0.
    _tracks.erase(std::remove_if(_tracks.begin(), _tracks.end(), [](const Track& t) { return !t.seen; }), _tracks.end());
}

void ParticleLook::Add(const engine::ParticleSystem& system, const FrameView& view, const SpriteRegion& spark,
                       std::vector<SpriteInstance>& sprites, RenderStats& stats) {
    int id = system.GetInstanceID();
    auto it = std::find_if(_tracks.begin(), _tracks.end(), [id](const Track& t) { return t.id == id; });
    if (it == _tracks.end()) {
        _tracks.push_back({id, system.time(), 0, true});
        // push_back may move the storage, so the iterator is taken anew.
        it = _tracks.end() - 1;
    }
    Track& track = *it;
    float time = system.time();
    // A looping effect's clock wraps at each cycle.
    if (time + 1e-4f < track.lastTime) ++track.cycle;
    track.lastTime = time;
    track.seen = true;

    const bool loop = system.loop();
    const float duration = system.duration();
    const int count = loop ? 16 : 24;
    // Never longer than the duration, so in a loop a particle has died before its next birth. A
    // duration of zero gives no particles, and the division by life is never reached.
    const float life = std::min(duration, loop ? 1.1f : 1.0f);
    engine::Affine world = system.transform().LocalToWorld();
    Vector3 origin = world.t;
    Vector3 s = system.transform().lossyScale();
    float scale = std::clamp((std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f, 0.3f, 3.0f);
    const Color warm{1.0f, 0.96f, 0.82f, 1}, gold{1.0f, 0.78f, 0.32f, 1};

    for (int i = 0; i < count; ++i) {
        float age = time;
        std::uint32_t cycle = track.cycle;
        if (loop) {
            // Births in a loop are spread evenly over the cycle; a single burst starts all its
            // particles at time 0.
            float phase = duration * static_cast<float>(i) / static_cast<float>(count);
            age = time - phase;
            if (age < 0) {
                // Not born yet in this cycle, so the one from the previous cycle may still be
                // alive. With duration 2, particle 12 of 16 is born at 1.5; at time 0.2 its age is
                // -1.3 + 2 = 0.7. In the first cycle there is no previous one.
                if (cycle == 0) continue;
                age += duration;
                --cycle;
            }
        }
        if (age < 0 || age >= life) continue;
        // Seeded by system, particle and birth cycle, so the same particle draws the same numbers
        // every frame. Changing the order of the Unit calls below changes the look of all of them.
        std::uint32_t state = Hash(static_cast<std::uint32_t>(id) * 7919U + static_cast<std::uint32_t>(i) * 104729U + cycle * 15485863U);
        float z = Unit(state) * 2 - 1, angle = Unit(state) * 6.2831853f, rxy = std::sqrt(std::max(0.0f, 1 - z * z));
        // Height is at least 0.3 before normalizing, so sparks fly upwards and the vector is never
        // zero.
        Vector3 dir{rxy * std::cos(angle), std::fabs(z) * 0.7f + 0.3f, rxy * std::sin(angle)};
        float speed = (2.0f + 2.0f * Unit(state)) * scale;
        const float drag = 2.5f;
        // Distance under drag, in closed form: it levels off at speed / 2.5, so a speed of 4 never
        // carries a spark beyond 1.6.
        float travelled = speed * (1 - std::exp(-drag * age)) / drag;
        Vector3 p = origin + dir.Normalized() * travelled + Vector3{0, -1.6f * age * age * scale, 0};
        float k = age / life;
        float size = (0.2f + 0.18f * Unit(state)) * scale * (1 - 0.5f * k);
        // Effects with a colour of their own use it; the others sparkle in warm white and gold.
        Color c = ColorFieldOf(system, Color{warm.r + (gold.r - warm.r) * Unit(state), warm.g + (gold.g - warm.g) * Unit(state),
                                             warm.b + (gold.b - warm.b) * Unit(state), 1});
        // Fades slowly, then fast: at half its life a spark keeps 0.75 of its alpha.
        c.a *= 1 - k * k;
        SpriteInstance inst;
        Store(inst.center, p);
        Store(inst.axisX, view.right * size);
        Store(inst.axisY, view.up * size);
        inst.uvRect[0] = spark.u0;
        inst.uvRect[1] = spark.v0;
        inst.uvRect[2] = spark.u1;
        inst.uvRect[3] = spark.v1;
        inst.color[0] = c.r;
        inst.color[1] = c.g;
        inst.color[2] = c.b;
        inst.color[3] = c.a;
        inst.params[0] = 0;
        inst.params[1] = 0.5f;
        inst.params[2] = 1000;
        inst.params[3] = 0;
        sprites.push_back(inst);
        ++stats.particles;
    }
}

} // namespace platform
