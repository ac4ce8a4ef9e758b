#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace engine {

// Remembers every clip started and the state of every source, so that tests (and headless checks)
// can tell what would have been heard. A clip counts as playing from its start until it is stopped
// or replaced.
class RecordingAudioBackend final : public IAudioBackend {
public:
    struct PlayRecord {
        int sourceId = 0;
        std::string clip;
        float volume = 1;
        bool mute = false;
        bool loop = false;
        bool Audible() const { return !mute && volume > 0; }
    };
    struct SourceState {
        std::string clip;
        float volume = 1;
        bool mute = false;
        bool loop = false;
        bool playing = false;
    };

    void Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) override;
    void Stop(int sourceId) override;
    void SetVolume(int sourceId, float volume) override;
    void SetMute(int sourceId, bool mute) override;
    bool IsPlaying(int sourceId) const override;
    void SetPaused(bool paused) override { _paused = paused; }
    bool paused() const { return _paused; }

    const std::vector<PlayRecord>& plays() const { return _plays; }
    // Clips started unmuted, in order.
    std::vector<std::string> AudibleClips() const;
    const SourceState* Source(int sourceId) const;
    void Clear();

private:
    std::vector<PlayRecord> _plays;
    std::map<int, SourceState> _sources;
    bool _paused = false;
};

} // namespace engine
