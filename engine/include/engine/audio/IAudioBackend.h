#pragma once
#include <string_view>

namespace engine {

// What an audio source asks of the sound device. A source is known by its identity hash and plays
// one clip at a time: a new Play on a source replaces what it was playing. A muted source keeps
// playing silently, so music keeps its place while switched off.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;
    virtual void Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) = 0;
    virtual void Stop(int sourceId) = 0;
    virtual void SetVolume(int sourceId, float volume) = 0;
    virtual void SetMute(int sourceId, bool mute) = 0;
    virtual bool IsPlaying(int sourceId) const = 0;
    // Holds every sound where it is while the app is paused, and lets them go on after. A paused
    // sound still counts as playing.
    virtual void SetPaused(bool paused) { (void)paused; }
};

} // namespace engine
