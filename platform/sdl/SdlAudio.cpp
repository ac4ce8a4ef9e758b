/*
 * Loads a folder of sounds into mixer chunks and plays them on a fixed set of channels, the first
 * kept for the tune. Effects and audio sources share the rest, and _channelOwner tells them apart:
 * a source's id, or 0 for an effect or an idle channel. A start runs in a fixed order under the
 * audio lock: play, ApplyVolume, then Started, which calls Limit to fit the whole mix under the
 * ceiling. Nothing plays until Open has succeeded, though the mute choices are kept even before
 * that.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/log/Log.h"

namespace platform {

namespace {
// Asks for 16-bit signed stereo, the sample format PeakOf can read. A buffer of 1024 frames at
// 44100 Hz is about 23 ms of sound.
bool OpenDevice() { return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0; }
} // namespace

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open(const std::string& soundDirectory, std::string& error) {
    if (_open) return true;
    std::error_code ec;
    const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
    // A driver already named in SDL_AUDIODRIVER is left alone; the error code keeps a failed file
    // check from throwing.
    if ((!chosen || !*chosen) && !std::filesystem::exists("/dev/snd", ec)) {
        // No sound card here (a server, a container): only a sound server can play, and trying ALSA
        // would just fill the terminal with its complaints.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio,dummy");
    }
    bool fellBack = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenDevice()) {
        fellBack = true;
        // Copied now, because the second attempt can replace SDL's error text.
        std::string reason = SDL_GetError();
        // No sound card (a server, a container): the dummy driver takes the sound and drops it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The 1 overwrites a driver that was set but did not open.
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenDevice()) {
            error = "no audio device (" + reason + "), and the dummy driver failed too: " + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        engine::Log::Info("no audio device (" + reason + "); sound goes to the dummy driver");
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    _driver = driver ? driver : "";
    if (_driver == "dummy" && !fellBack) engine::Log::Info("no sound device; sound goes to the dummy driver");
    _open = true;
    Mix_AllocateChannels(ChannelCount);
    // Mix_PlayChannel(-1) passes over reserved channels, so no effect or source can take channel
    // 0.
    Mix_ReserveChannels(1);  // the tune's
    _channelOwner.assign(ChannelCount, 0);
    _channelVolume.assign(ChannelCount, 0);
    _channelChunk.assign(ChannelCount, nullptr);
    _mixGain = 1;

    // The sounds are files of the content (tools/bake_sounds made the first ones), named after
    // their clips.
    if (soundDirectory.empty()) return true;
    // A missing folder is only a warning: the device stays open and every clip lookup finds
    // nothing.
    if (!std::filesystem::is_directory(soundDirectory, ec)) {
        engine::Log::Warning("no sounds: " + soundDirectory + " is not a folder");
        return true;
    }
    for (const auto& entry : std::filesystem::directory_iterator(soundDirectory, ec)) {
        auto ext = entry.path().extension().string();
        // The match is case-sensitive and subfolders are not entered, so Jump.WAV is skipped.
        if (ext != ".wav" && ext != ".ogg") continue;
        Mix_Chunk* chunk = Mix_LoadWAV(entry.path().string().c_str());
        if (!chunk) {
            engine::Log::Warning("sound " + entry.path().string() + " cannot be loaded: " + Mix_GetError());
            continue;
        }
        _peaks[chunk] = PeakOf(chunk);
        std::string name = entry.path().stem().string();
        // A WAV and an OGG of one name: the first found plays, the other is dropped.
        if (!_clips.emplace(name, chunk).second) {
            engine::Log::Warning("sound " + entry.path().string() + " left out: another file is named " + name);
            _peaks.erase(chunk);
            Mix_FreeChunk(chunk);
        }
    }
    return true;
}

// Finds the largest absolute sample over both stereo channels; alen is in bytes, hence the half.
// Widening to int first lets -32768 become 32768. A peak of 16384 gives about 0.5.
float SdlAudio::PeakOf(const Mix_Chunk* chunk) const {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Chunks are converted to the device's format when loaded; one we cannot read counts as full scale.
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS) return 1.0f;
    const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
    int peak = 0;
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return static_cast<float>(peak) / 32767.0f;
}

// Call after ApplyVolume, since Limit reads the channel's asked volume.
void SdlAudio::Started(int channel, const Mix_Chunk* chunk) {
    _channelChunk[static_cast<std::size_t>(channel)] = chunk;
    Limit();
}

// Adds the peaks as if they all fell on the same instant, the worst case. Two clips of peak 0.9 at
// full volume sum to 1.8, so the gain becomes 0.94 / 1.8, about 0.52. Channels that have run out
// keep their old chunk entry but are skipped by the Mix_Playing check.
void SdlAudio::Limit() {
    float sum = 0;
    for (int c = 0; c < ChannelCount; ++c) {
        const Mix_Chunk* chunk = _channelChunk[static_cast<std::size_t>(c)];
        if (!chunk || !Mix_Playing(c)) continue;
        auto peak = _peaks.find(chunk);
        sum += (peak == _peaks.end() ? 1.0f : peak->second) * _channelVolume[static_cast<std::size_t>(c)];
    }
    const float gain = sum > MixCeiling ? MixCeiling / sum : 1.0f;
    // ApplyVolume has already used this gain, so with no change there is nothing to set again.
    if (gain == _mixGain) return;
    _mixGain = gain;
    for (int c = 0; c < ChannelCount; ++c)
        Mix_Volume(c, static_cast<int>(std::floor(_channelVolume[static_cast<std::size_t>(c)] * _mixGain * MIX_MAX_VOLUME)));
}

// Playback stops first, then the chunks are freed while the mixer is still open, and the device
// closes last. A second call, such as the destructor's after an explicit Close, returns at once.
void SdlAudio::Close() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : _clips) Mix_FreeChunk(chunk);
    _clips.clear();
    _peaks.clear();
    _sources.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

Mix_Chunk* SdlAudio::Clip(std::string_view name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

bool SdlAudio::HasClip(std::string_view name) const { return Clip(name) != nullptr; }

// Stores the asked volume without the limiter's gain, so Limit can rescale from it later without
// losing the original. Asked 0.6 at gain 0.5 gives 0.3 * 128 = 38.4, set as 38.
void SdlAudio::ApplyVolume(int channel, float volume, bool mute) {
    const float asked = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    _channelVolume[static_cast<std::size_t>(channel)] = asked;
    // Rounded down: the limiter's sum must hold for the volumes the mixer really uses.
    Mix_Volume(channel, static_cast<int>(std::floor(asked * _mixGain * MIX_MAX_VOLUME)));
}

void SdlAudio::PlayEffect(std::string_view name) {
    if (!_open) return;
    Mix_Chunk* chunk = Clip(name);
    if (!chunk) return;
    // Locked from the start to the limited volume, so the mixer never adds the clip at a louder one.
    SDL_LockAudio();
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) {  // every channel busy: the effect is dropped, as a mixer does
        // Marks the channel as an effect's: SetEffectsMuted now reaches it, and a source that used
        // it before no longer passes the owner check in Stop or IsPlaying.
        _channelOwner[static_cast<std::size_t>(channel)] = 0;
        ApplyVolume(channel, 1, _effectsMuted);
        Started(channel, chunk);
    }
    SDL_UnlockAudio();
}

void SdlAudio::PlayMusic(bool play) {
    if (!_open) return;
    if (!play) {
        Mix_HaltChannel(MusicChannel);
        return;
    }
    // A second request leaves the tune running instead of starting it over; a paused channel
    // counts as playing too.
    if (Mix_Playing(MusicChannel)) return;
    if (Mix_Chunk* chunk = Clip("Music")) {
        SDL_LockAudio();
        Mix_PlayChannel(MusicChannel, chunk, -1);
        ApplyVolume(MusicChannel, _musicVolume, _musicMuted);
        Started(MusicChannel, chunk);
        SDL_UnlockAudio();
    }
}

// Muting sets the volume to 0 without halting, so the tune keeps its place. Limit follows because
// a silent tune leaves room for the other channels.
void SdlAudio::SetMusicMuted(bool muted) {
    _musicMuted = muted;
    if (!_open) return;
    ApplyVolume(MusicChannel, _musicVolume, _musicMuted);
    Limit();
}

void SdlAudio::SetEffectsMuted(bool muted) {
    _effectsMuted = muted;
    if (!_open) return;
    // Starts at 1 to pass over the tune. Channels owned by a source keep their own mute setting.
    for (int c = 1; c < ChannelCount; ++c)
        if (_channelOwner[static_cast<std::size_t>(c)] == 0) ApplyVolume(c, 1, muted);
    Limit();
}

void SdlAudio::Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) {
    if (!_open) return;
    // A source holds at most one channel, so its old sound ends first, even when the new clip
    // turns out not to exist.
    Stop(sourceId);
    Mix_Chunk* chunk = Clip(clip);
    if (!chunk) {
        engine::Log::Warning("no sound named '" + std::string(clip) + "'");
        return;
    }
    SDL_LockAudio();
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    // With every channel busy the source gets no entry, and IsPlaying answers false for it.
    if (channel >= 0) {
        // A channel freed by an effect that ran out may still be listed under its old source.
        for (auto& [id, s] : _sources)
            if (s.channel == channel) s.channel = -1;
        _channelOwner[static_cast<std::size_t>(channel)] = sourceId;
        _sources[sourceId] = {channel, volume, mute};
        ApplyVolume(channel, volume, mute);
        Started(channel, chunk);
    }
    SDL_UnlockAudio();
}

void SdlAudio::Stop(int sourceId) {
    auto it = _sources.find(sourceId);
    if (it == _sources.end()) return;
    int channel = it->second.channel;
    // The owner check matters when the source's clip has ended and an effect has taken the
    // channel: halting it then would cut off the effect.
    if (_open && channel >= 0 && _channelOwner[static_cast<std::size_t>(channel)] == sourceId) {
        Mix_HaltChannel(channel);
        _channelOwner[static_cast<std::size_t>(channel)] = 0;
    }
    _sources.erase(it);
}

void SdlAudio::SetVolume(int sourceId, float volume) {
    auto it = _sources.find(sourceId);
    if (it == _sources.end()) return;
    // Kept in the entry even while muted, so that SetMute(false) brings back the latest volume.
    it->second.volume = volume;
    if (_open && it->second.channel >= 0) {
        ApplyVolume(it->second.channel, volume, it->second.mute);
        Limit();
    }
}

void SdlAudio::SetMute(int sourceId, bool mute) {
    auto it = _sources.find(sourceId);
    if (it == _sources.end()) return;
    it->second.mute = mute;
    if (_open && it->second.channel >= 0) {
        ApplyVolume(it->second.channel, it->second.volume, mute);
        Limit();
    }
}

bool SdlAudio::IsPlaying(int sourceId) const {
    auto it = _sources.find(sourceId);
    if (!_open || it == _sources.end() || it->second.channel < 0) return false;
    int channel = it->second.channel;
    // The entry outlives a clip that runs out, so both the owner and the mixer are asked.
    return _channelOwner[static_cast<std::size_t>(channel)] == sourceId && Mix_Playing(channel) != 0;
}

void SdlAudio::SetPaused(bool paused) {
    _paused = paused;
    if (!_open) return;
    // -1 means every channel, the tune and effects included.
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

} // namespace platform
