#pragma once
#include <unordered_set>

#include "engine/audio/IAudioBackend.h"

namespace engine {

// No sound device (headless runs, tools). It cannot know how long a clip lasts, so a one-shot is
// over as soon as it starts, while a looping clip plays until stopped.
class NullAudioBackend final : public IAudioBackend {
public:
    NullAudioBackend() { _looping.reserve(16); }
    void Play(int sourceId, std::string_view, float, bool, bool loop) override {
        if (loop) _looping.insert(sourceId);
        else _looping.erase(sourceId);
    }
    void Stop(int sourceId) override { _looping.erase(sourceId); }
    void SetVolume(int, float) override {}
    void SetMute(int, bool) override {}
    bool IsPlaying(int sourceId) const override { return _looping.count(sourceId) != 0; }

private:
    std::unordered_set<int> _looping;
};

} // namespace engine
