/*
 * Keeps two views of the same calls: a log of plays in order, and the latest state of each source.
 * Play writes both, while Stop, SetVolume and SetMute touch only the state, so a clip started
 * muted and unmuted later is still left out of AudibleClips.
 */
#include "audio/RecordingAudioBackend.h"

namespace engine {

void RecordingAudioBackend::Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) {
    _plays.push_back({sourceId, std::string(clip), volume, mute, loop});
    _sources[sourceId] = {std::string(clip), volume, mute, loop, true};
}

void RecordingAudioBackend::Stop(int sourceId) {
    if (auto it = _sources.find(sourceId); it != _sources.end()) it->second.playing = false;
}

// A source never played gets a default entry here, with an empty clip and not playing.
void RecordingAudioBackend::SetVolume(int sourceId, float volume) { _sources[sourceId].volume = volume; }
void RecordingAudioBackend::SetMute(int sourceId, bool mute) { _sources[sourceId].mute = mute; }

bool RecordingAudioBackend::IsPlaying(int sourceId) const {
    auto it = _sources.find(sourceId);
    return it != _sources.end() && it->second.playing;
}

std::vector<std::string> RecordingAudioBackend::AudibleClips() const {
    std::vector<std::string> out;
    for (const auto& p : _plays)
        if (p.Audible()) out.push_back(p.clip);
    return out;
}

const RecordingAudioBackend::SourceState* RecordingAudioBackend::Source(int sourceId) const {
    auto it = _sources.find(sourceId);
    return it == _sources.end() ? nullptr : &it->second;
}

void RecordingAudioBackend::Clear() {
    _plays.clear();
    _sources.clear();
}

} // namespace engine
