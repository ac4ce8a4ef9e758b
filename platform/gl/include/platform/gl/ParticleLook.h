#pragma once
#include <cstdint>
#include <vector>

#include "platform/gl/SpriteInstance.h"

namespace engine {
class ParticleSystem;
}

namespace platform {

struct FrameView;
struct RenderStats;
struct SpriteRegion;

// How a playing particle effect looks: sparks thrown out from its place, slowed and falling, drawn
// as sprites. Their paths come from a hash of the effect and the particle, never from the game's
// random generator; a looping effect counts its cycles so that each round differs.
class ParticleLook {
public:
    void Reserve(std::size_t effects) { _tracks.reserve(effects); }
    void BeginFrame();
    void Add(const engine::ParticleSystem& system, const FrameView& view, const SpriteRegion& spark,
             std::vector<SpriteInstance>& sprites, RenderStats& stats);
    // Forgets the effects not seen this frame.
    void EndFrame();

private:
    struct Track {
        int id = 0;
        float lastTime = 0;
        std::uint32_t cycle = 0;
        bool seen = false;
    };
    std::vector<Track> _tracks;
};

} // namespace platform
