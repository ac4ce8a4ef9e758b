#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// The game's sounds, made in code: short effects and a looping tune, so the game has a voice
// without any sound files. Names are the clip names the content uses:
//   "Click", "CollectStar", "Kick", "Jump", "Unlock", "DeadPlayer", "ResetPlayer",
//   "CannonShoot", "Explosion_1", "Explosion_2", "PortalWind", and "Music" (loops seamlessly).
class SoundSynth {
public:
    static constexpr int SampleRate = 44100;

    static const std::vector<std::string_view>& Names();
    // Mono samples in [-1, 1]; empty for a name it does not know.
    static std::vector<float> Synthesize(std::string_view name);
    // A 16-bit PCM mono WAV file image of the samples.
    static std::vector<std::uint8_t> ToWav(const std::vector<float>& samples, int sampleRate = SampleRate);
};

} // namespace platform
