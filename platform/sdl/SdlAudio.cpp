/*
 * Plays sound effects, per-source clips and one streamed tune through SDL_mixer. Open gets a
 * device, then StartLoading reads the sound folder on a thread that hands over each clip through
 * Adopt; a source asked to play before its file arrives waits as pending and is started there.
 * Each source maps to a mixer channel or to the single music stream, and the owner fields tell who
 * holds them now. Limit scales all volumes together so that loud sounds at once stay under a
 * ceiling. One recursive lock guards this state, and Close joins the loader before it frees
 * anything.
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
// Signed 16-bit samples are what PeakOf can read. A buffer of 1024 frames at 44100 Hz is about 23
// ms of sound.
bool OpenDevice() { return Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0; }
} // namespace

// Close joins the loader; destroying a thread that is still joinable would end the program.
SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open(const std::string& soundDirectory, std::string& error) {
    // A second call keeps the device and the folder of the first.
    if (_open) return true;
    std::error_code ec;
    // A driver named in the environment is left to decide; an empty value counts as none.
    const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
    if ((!chosen || !*chosen) && !std::filesystem::exists("/dev/snd", ec)) {
        // No sound card here (a server, a container): only a sound server can play, and trying ALSA
        // would just fill the terminal with its complaints.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio,dummy");
    }
    bool fellBack = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenDevice()) {
        fellBack = true;
        // Copied now, because the second attempt may overwrite SDL's error text.
        std::string reason = SDL_GetError();
        // No sound card (a server, a container): the dummy driver takes the sound and drops it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // SDL picks its driver when the audio subsystem starts, so the name has to be set between
        // the quit and the new start. The 1 replaces any value already there.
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
    // The hint or the environment can lead to the dummy driver without a failure; fellBack keeps
    // the message from being logged twice.
    if (_driver == "dummy" && !fellBack) engine::Log::Info("no sound device; sound goes to the dummy driver");
    _open = true;
    Mix_AllocateChannels(ChannelCount);
    // These lists are indexed by mixer channel. Owner 0 means an effect or nobody, so a source's
    // id must not be 0.
    _channelOwner.assign(ChannelCount, 0);
    _channelVolume.assign(ChannelCount, 0);
    _channelChunk.assign(ChannelCount, nullptr);
    _mixGain = 1;
    _soundDirectory = soundDirectory;
    return true;
}

void SdlAudio::StartLoading() {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (!_open || _loadStarted) return;
    _loadStarted = true;
    // The thread is assigned under the lock. Warn compares thread ids under the same lock, so the
    // loader's first warning already finds its own id here.
    _loader = std::thread([this] { LoadFolder(); });
}

void SdlAudio::LoadNow() {
    StartLoading();
    // Joined without the lock: the loader needs it to hand over clips, and a caller holding it
    // would wait forever.
    if (_loader.joinable()) _loader.join();
    FlushWarnings();
}

// The loader's messages are queued for FlushWarnings, so that only the threads calling this class
// write to the log. Once joined, the loader's id matches no running thread and messages go
// straight out.
void SdlAudio::Warn(std::string message) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (std::this_thread::get_id() == _loader.get_id()) _loadWarnings.push_back(std::move(message));
    else engine::Log::Warning(message);
}

void SdlAudio::FlushWarnings() {
    std::vector<std::string> warnings;
    {
        // The list is swapped out so that the lock is free again while the log is written.
        std::lock_guard<std::recursive_mutex> hold(_lock);
        warnings.swap(_loadWarnings);
    }
    for (const std::string& w : warnings) engine::Log::Warning(w);
}

void SdlAudio::LoadFolder() {
    // The sounds are files of the content (tools/bake_sounds made the first ones), named after
    // their clips. Nothing here holds the lock but the hand-over of each clip.
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    if (!_soundDirectory.empty()) {
        if (!std::filesystem::is_directory(_soundDirectory, ec)) {
            Warn("no sounds: " + _soundDirectory + " is not a folder");
        } else {
            for (const auto& entry : std::filesystem::directory_iterator(_soundDirectory, ec)) {
                const auto ext = entry.path().extension().string();
                if (ext == ".wav" || ext == ".ogg") files.push_back(entry.path());
            }
        }
    }
    // A folder is listed in no fixed order. Sorting puts "jump.ogg" before "jump.wav", so of two
    // loadable files with one name the OGG is the one Adopt keeps.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        LoadedClip clip;
        const std::string file = path.string();
        // Opened as music first to learn its length. A long file stays a stream; a short one, or
        // one whose length is unknown (a negative duration), is closed and loaded whole as a
        // chunk.
        if (Mix_Music* music = Mix_LoadMUS(file.c_str())) {
            if (Mix_MusicDuration(music) > StreamAboveSeconds) clip.music = music;
            else Mix_FreeMusic(music);
        }
        if (!clip.music) {
            clip.chunk = Mix_LoadWAV(file.c_str());
            if (!clip.chunk) {
                Warn("sound " + file + " cannot be loaded: " + Mix_GetError());
                continue;
            }
        }
        // Adopt takes ownership: it stores the clip or frees it.
        Adopt(path.stem().string(), clip);
    }
    std::lock_guard<std::recursive_mutex> hold(_lock);
    // Set under the same lock that clears the pending names, so no Play can slip in between and
    // wait for a file that will not come. From here on an unknown name is warned about at once.
    _loaded = true;
    for (auto& [id, source] : _sources)
        if (!source.pending.empty()) {
            Warn("no sound named '" + source.pending + "'");
            source.pending.clear();
        }
}

void SdlAudio::Adopt(const std::string& name, LoadedClip clip) {
    // Measured before the lock is taken, since reading every sample would hold up the callers that
    // play sounds.
    const float peak = clip.chunk ? PeakOf(clip.chunk) : 1.0f;
    std::lock_guard<std::recursive_mutex> hold(_lock);
    // A WAV and an OGG of one name: the first found plays, the other is dropped.
    if (_clips.count(name) || _streams.count(name)) {
        Warn("sound of " + name + " left out: another file is named " + name);
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
        if (clip.music) Mix_FreeMusic(clip.music);
        return;
    }
    if (clip.chunk) {
        _clips.emplace(name, clip.chunk);
        // Keyed by the chunk, because that is all Limit knows about a busy channel.
        _peaks[clip.chunk] = peak;
    } else {
        _streams.emplace(name, clip.music);
    }
    // Ids are collected first: PlayLocked erases and inserts entries in _sources, which must not
    // happen during the walk.
    std::vector<int> waiting;
    for (const auto& [id, source] : _sources)
        if (source.pending == name) waiting.push_back(id);
    for (int id : waiting) {
        // A copy, because PlayLocked erases the entry. It carries any volume or mute set while the
        // source was waiting.
        const SourceChannel source = _sources[id];
        PlayLocked(id, name, source.volume, source.mute, source.loop);
    }
}

float SdlAudio::PeakOf(const Mix_Chunk* chunk) const {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Chunks are converted to the device's format when loaded; one we cannot read counts as full scale.
    if (!Mix_QuerySpec(&frequency, &format, &channels) || format != AUDIO_S16SYS) return 1.0f;
    const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
    int peak = 0;
    // alen counts bytes, two to a sample, and both stereo sides are scanned alike. A loudest
    // sample of 16384 gives a peak of about 0.5.
    for (Uint32 i = 0; i < chunk->alen / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    return static_cast<float>(peak) / 32767.0f;
}

// Call it after ApplyVolume: Limit reads the channel's volume as well as its chunk.
void SdlAudio::Started(int channel, const Mix_Chunk* chunk) {
    _channelChunk[static_cast<std::size_t>(channel)] = chunk;
    Limit();
}

// Assumes the worst case, all peaks falling together. Three clips of peak 0.8 at full volume sum
// to 2.4, and if that is above MixCeiling everything is scaled by MixCeiling / 2.4.
void SdlAudio::Limit() {
    float sum = 0;
    for (int c = 0; c < ChannelCount; ++c) {
        const Mix_Chunk* chunk = _channelChunk[static_cast<std::size_t>(c)];
        // A chunk stays listed after it has run out, so the mixer is asked whether the channel
        // still plays.
        if (!chunk || !Mix_Playing(c)) continue;
        auto peak = _peaks.find(chunk);
        sum += (peak == _peaks.end() ? 1.0f : peak->second) * _channelVolume[static_cast<std::size_t>(c)];
    }
    // The tune's peak is not measured (it is never decoded whole): it counts as full scale.
    if (_musicOwner != 0 && Mix_PlayingMusic()) sum += _musicStreamVolume;
    const float gain = sum > MixCeiling ? MixCeiling / sum : 1.0f;
    // ApplyVolume and ApplyMusicVolume already use the current gain, so with no change there is
    // nothing to set again.
    if (gain == _mixGain) return;
    _mixGain = gain;
    ApplyMusicVolume();
    for (int c = 0; c < ChannelCount; ++c)
        Mix_Volume(c, static_cast<int>(std::floor(_channelVolume[static_cast<std::size_t>(c)] * _mixGain * MIX_MAX_VOLUME)));
}

void SdlAudio::Close() {
    // The loader takes the lock for each clip, so it is joined before the lock is taken here.
    if (_loader.joinable()) _loader.join();
    FlushWarnings();
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (!_open) return;
    // Playback stops first, so the mixer is not reading samples while they are freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : _clips) Mix_FreeChunk(chunk);
    for (auto& [name, music] : _streams) Mix_FreeMusic(music);
    _clips.clear();
    _streams.clear();
    _peaks.clear();
    _sources.clear();
    _musicOwner = 0;
    // Lets a later Open load its folder afresh; Open itself refills the per-channel lists.
    _loadStarted = _loaded = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

// Expects the lock to be held, as does Music.
Mix_Chunk* SdlAudio::Clip(std::string_view name) const {
    auto it = _clips.find(name);
    return it == _clips.end() ? nullptr : it->second;
}

Mix_Music* SdlAudio::Music(std::string_view name) const {
    auto it = _streams.find(name);
    return it == _streams.end() ? nullptr : it->second;
}

// Answers false for a file the loader has not handed over yet.
bool SdlAudio::HasClip(std::string_view name) const {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    return Clip(name) != nullptr || Music(name) != nullptr;
}

void SdlAudio::ApplyMusicVolume() {
    Mix_VolumeMusic(static_cast<int>(std::floor(_musicStreamVolume * _mixGain * MIX_MAX_VOLUME)));
}

void SdlAudio::StartMusic(int sourceId, Mix_Music* music, bool loop) {
    // One music stream: whoever had it stops.
    if (_musicOwner != 0 && _musicOwner != sourceId) {
        // The former owner stays listed without a channel: IsPlaying answers false for it and its
        // volume no longer reaches the stream.
        auto it = _sources.find(_musicOwner);
        if (it != _sources.end() && it->second.channel == kMusicStream) it->second.channel = -1;
    }
    SDL_LockAudio();
    if (Mix_PlayMusic(music, loop ? -1 : 0) == 0) {
        _musicOwner = sourceId;
        // A tune started during a pause waits for SetPaused(false).
        if (_paused) Mix_PauseMusic();
    } else {
        Warn(std::string("the tune cannot play: ") + Mix_GetError());
        _musicOwner = 0;
    }
    SDL_UnlockAudio();
}

void SdlAudio::ApplyVolume(int channel, float volume, bool mute) {
    const float asked = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // Stored without the gain, so Limit can work out a new gain from what was asked. With 0.5
    // asked and a gain of 0.8 the mixer gets 51 of 128.
    _channelVolume[static_cast<std::size_t>(channel)] = asked;
    // Rounded down: the limiter's sum must hold for the volumes the mixer really uses.
    Mix_Volume(channel, static_cast<int>(std::floor(asked * _mixGain * MIX_MAX_VOLUME)));
}

void SdlAudio::PlayEffect(std::string_view name) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (!_open) return;
    Mix_Chunk* chunk = Clip(name);
    // Unlike Play, an effect whose clip is not there yet is dropped without a warning, as it would
    // come too late.
    if (!chunk) return;
    // Locked from the start to the limited volume, so the mixer never adds the clip at a louder one.
    SDL_LockAudio();
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel >= 0) {  // every channel busy: the effect is dropped, as a mixer does
        // Marks the channel as an effect's: SetEffectsMuted finds it, and a source that held it
        // before can no longer stop it.
        _channelOwner[static_cast<std::size_t>(channel)] = 0;
        ApplyVolume(channel, 1, _effectsMuted);
        Started(channel, chunk);
    }
    SDL_UnlockAudio();
}

// The front end's own tune plays as a source of its own.
constexpr int kFrontEndTune = -1;

void SdlAudio::PlayMusic(bool play) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (!_open) return;
    if (!play) {
        StopLocked(kFrontEndTune);
        return;
    }
    // A tune that is playing or still waiting for its file is left alone, not started over.
    if (IsPlaying(kFrontEndTune)) return;
    PlayLocked(kFrontEndTune, "Music", _musicVolume, _musicMuted, true);
}

void SdlAudio::SetMusicMuted(bool muted) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    // Remembered for the next PlayMusic; SetMute changes the tune only if it is listed now.
    _musicMuted = muted;
    SetMute(kFrontEndTune, muted);
}

void SdlAudio::SetEffectsMuted(bool muted) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    _effectsMuted = muted;
    if (!_open) return;
    // Idle channels have owner 0 too. Setting them does no harm, since each start applies its own
    // volume.
    for (int c = 0; c < ChannelCount; ++c)
        if (_channelOwner[static_cast<std::size_t>(c)] == 0) ApplyVolume(c, 1, muted);
    Limit();
}

void SdlAudio::Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) {
    FlushWarnings();
    std::lock_guard<std::recursive_mutex> hold(_lock);
    if (!_open) return;
    PlayLocked(sourceId, clip, volume, mute, loop);
}

void SdlAudio::PlayLocked(int sourceId, std::string_view clip, float volume, bool mute, bool loop) {
    // The source's old sound ends even when the new clip turns out to be unknown.
    StopLocked(sourceId);
    if (Mix_Music* music = Music(clip)) {
        _sources[sourceId] = {kMusicStream, volume, mute, loop, {}};
        // The volume is set before the stream starts, so the tune does not begin at the previous
        // one's level.
        _musicStreamVolume = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
        ApplyMusicVolume();
        StartMusic(sourceId, music, loop);
        Limit();
        return;
    }
    Mix_Chunk* chunk = Clip(clip);
    if (!chunk) {
        // Still on its way from the disk: it starts when it lands.
        if (!_loaded) _sources[sourceId] = {-1, volume, mute, loop, std::string(clip)};
        else Warn("no sound named '" + std::string(clip) + "'");
        return;
    }
    SDL_LockAudio();
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel >= 0) {
        // A channel freed by an effect that ran out may still be listed under its old source.
        for (auto& [id, s] : _sources)
            if (s.channel == channel) s.channel = -1;
        // If no channel was free none of this runs: the source stays unlisted and IsPlaying
        // answers false.
        _channelOwner[static_cast<std::size_t>(channel)] = sourceId;
        _sources[sourceId] = {channel, volume, mute, loop, {}};
        ApplyVolume(channel, volume, mute);
        Started(channel, chunk);
    }
    SDL_UnlockAudio();
}

void SdlAudio::Stop(int sourceId) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    StopLocked(sourceId);
}

// Halts only what the source still owns, so one whose channel or stream has passed to another
// cannot silence the newcomer. Erasing the entry also cancels a pending start.
void SdlAudio::StopLocked(int sourceId) {
    auto it = _sources.find(sourceId);
    if (it == _sources.end()) return;
    int channel = it->second.channel;
    if (_open && channel == kMusicStream && _musicOwner == sourceId) {
        Mix_HaltMusic();
        _musicOwner = 0;
    } else if (_open && channel >= 0 && _channelOwner[static_cast<std::size_t>(channel)] == sourceId) {
        Mix_HaltChannel(channel);
        _channelOwner[static_cast<std::size_t>(channel)] = 0;
    }
    _sources.erase(it);
}

void SdlAudio::SetVolume(int sourceId, float volume) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    auto it = _sources.find(sourceId);
    if (it == _sources.end()) return;
    // Kept as given and clamped when applied. A source still waiting for its file starts with the
    // latest value.
    it->second.volume = volume;
    Reapply(it->second, sourceId);
}

void SdlAudio::SetMute(int sourceId, bool mute) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    auto it = _sources.find(sourceId);
    if (it == _sources.end()) return;
    it->second.mute = mute;
    Reapply(it->second, sourceId);
}

// A source without a channel, such as a pending one, matches neither branch. Limit follows each
// change because the sum it checks has moved.
void SdlAudio::Reapply(const SourceChannel& source, int sourceId) {
    if (!_open) return;
    if (source.channel == kMusicStream && _musicOwner == sourceId) {
        _musicStreamVolume = source.mute ? 0.0f : std::clamp(source.volume, 0.0f, 1.0f);
        ApplyMusicVolume();
        Limit();
    } else if (source.channel >= 0) {
        ApplyVolume(source.channel, source.volume, source.mute);
        Limit();
    }
}

bool SdlAudio::IsPlaying(int sourceId) const {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    auto it = _sources.find(sourceId);
    if (!_open || it == _sources.end()) return false;
    // Waiting for its file, it will play.
    if (!it->second.pending.empty()) return true;
    int channel = it->second.channel;
    if (channel == kMusicStream) return _musicOwner == sourceId && Mix_PlayingMusic() != 0;
    if (channel < 0) return false;
    // A channel is reused once its clip ends, so playing is not enough: the source must still be
    // its owner.
    return _channelOwner[static_cast<std::size_t>(channel)] == sourceId && Mix_Playing(channel) != 0;
}

void SdlAudio::SetPaused(bool paused) {
    std::lock_guard<std::recursive_mutex> hold(_lock);
    // Stored even without a device, because StartMusic reads it when a tune begins.
    _paused = paused;
    if (!_open) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

} // namespace platform
