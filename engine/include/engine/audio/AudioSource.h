#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

// A speaker on a scene object: one clip (by name, from content/audio), its volume, mute and loop
// settings. The sound itself is made by the installed audio backend.
class AudioSource final : public Component {
public:
    const std::string& clip() const { return _clip; }
    // A different clip stops the one playing.
    void SetClip(std::string_view clip);
    float volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    bool mute() const { return _mute; }
    void SetMute(bool mute);
    bool loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    bool playOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool play) { _playOnAwake = play; }

    // Starts the clip from its beginning. A disabled source, one on an inactive object or one with
    // no clip plays nothing.
    void Play();
    void Stop();
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string _clip;
    float _volume = 1;
    bool _mute = false;
    bool _loop = false;
    bool _playOnAwake = false;
    bool _started = false;  // told the backend to play and not yet to stop
};

} // namespace engine
