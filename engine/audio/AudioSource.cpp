/*
 * Plays one clip through the current audio backend, using the instance ID as the key for its
 * sound. _started records that Play was sent without a Stop since, and gates the later calls to
 * the backend.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/IAudioBackend.h"

namespace engine {

void AudioSource::SetClip(std::string_view clip) {
    if (clip == _clip) return;
    // Stopped before the name changes; the new clip stays silent until Play is called.
    Stop();
    _clip.assign(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    // Before a start the value is only stored; Play passes it on.
    if (_started) AudioBackend::Current().SetVolume(GetInstanceID(), _volume);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    if (_started) AudioBackend::Current().SetMute(GetInstanceID(), _mute);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled() || _clip.empty()) return;
    AudioBackend::Current().Play(GetInstanceID(), _clip, _volume, _mute, _loop);
    _started = true;
}

void AudioSource::Stop() {
    if (!_started) return;
    _started = false;
    AudioBackend::Current().Stop(GetInstanceID());
}

// _started stays true when a clip runs out by itself, so the backend has the last word.
bool AudioSource::isPlaying() const { return _started && AudioBackend::Current().IsPlaying(GetInstanceID()); }

void AudioSource::OnEnable() {
    if (_playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

} // namespace engine
