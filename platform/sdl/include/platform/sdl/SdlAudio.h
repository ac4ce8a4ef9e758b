#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "engine/audio/IAudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

// Sound through SDL2_mixer. Clips are the sound folder's files (OGG or WAV), each named after its
// clip (content/audio/Jump.ogg is "Jump"). When no audio device opens, SDL's dummy driver
// stands in, so the game runs the same without a sound card; SDL_AUDIODRIVER=disk writes what
// would be heard to SDL_DISKAUDIOFILE.
//
// The files are read on a thread of their own once the front end asks (StartLoading, after the
// first frame), so neither the window nor the first frame waits for them. A clip asked for before
// its file is in starts once it is, if its source still wants it; IsPlaying says yes meanwhile.
// Short clips are decoded whole; a long one (the tune, over StreamAboveSeconds) is SDL_mixer's
// music, decoded from its file as it plays, so its samples are never all held. SDL_mixer has one
// music stream: a second long clip started takes it over from the first.
//
// It is also the engine's audio backend: each audio source gets a mixer channel of its own.
//
// The mix is limited: the mixer adds channels in 16 bits and clips what goes over, so whenever a
// clip starts the peaks of everything playing, each at its volume, are added up, and when they
// would pass MixCeiling every channel is turned down by the same factor until the next start finds
// room again. Clips are measured once, when loaded, so any sound files work.
class SdlAudio final : public engine::IAudioBackend {
public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    static constexpr double StreamAboveSeconds = 8.0;

    // Opens the device, reading no file yet. False only when not even the dummy driver opens;
    // `error` says why.
    bool Open(const std::string& soundDirectory, std::string& error);
    // Starts reading the sound folder's files on a thread of their own; once only.
    void StartLoading();
    // Reads them now, or waits for the thread to be done.
    void LoadNow();
    void Close();
    bool isOpen() const { return _open; }
    // The SDL driver in use ("pulseaudio", "alsa", "disk", "dummy"...).
    const std::string& driver() const { return _driver; }

    // Fire-and-forget effects and the looping tune, for front-end code with no audio source.
    void PlayEffect(std::string_view name);
    void PlayMusic(bool play);
    void SetMusicMuted(bool muted);
    void SetEffectsMuted(bool muted);
    bool HasClip(std::string_view name) const;

    // engine::IAudioBackend
    void Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) override;
    void Stop(int sourceId) override;
    void SetVolume(int sourceId, float volume) override;
    void SetMute(int sourceId, bool mute) override;
    bool IsPlaying(int sourceId) const override;
    void SetPaused(bool paused) override;
    bool paused() const { return _paused; }

private:
    struct SourceChannel {
        int channel = -1;      // kMusicStream for the music stream
        float volume = 1;
        bool mute = false;
        bool loop = false;
        std::string pending;   // asked for before its file was in
    };
    struct LoadedClip {
        Mix_Chunk* chunk = nullptr;
        Mix_Music* music = nullptr;
    };
    static constexpr int kMusicStream = -2;
    void LoadFolder();
    // The loader's warnings wait for the game's thread: the log is not the loader's to write.
    void Warn(std::string message);
    void FlushWarnings();
    void Adopt(const std::string& name, LoadedClip clip);
    // Under _lock.
    void PlayLocked(int sourceId, std::string_view clip, float volume, bool mute, bool loop);
    void StopLocked(int sourceId);
    void StartMusic(int sourceId, Mix_Music* music, bool loop);
    void ApplyMusicVolume();
    void Reapply(const SourceChannel& source, int sourceId);
    Mix_Chunk* Clip(std::string_view name) const;
    Mix_Music* Music(std::string_view name) const;
    void ApplyVolume(int channel, float volume, bool mute);
    // Records what a channel now plays and sets the gain of the whole mix for it.
    void Started(int channel, const Mix_Chunk* chunk);
    void Limit();
    float PeakOf(const Mix_Chunk* chunk) const;

    static constexpr int ChannelCount = 32;
public:
    // The loudest the summed peaks may be, as a share of full scale.
    static constexpr float MixCeiling = 0.94f;
    // The gain the limiter holds the mix at now (1: nothing turned down).
    float mixGain() const { return _mixGain; }

private:
    bool _open = false;
    bool _musicMuted = false;
    bool _effectsMuted = false;
    float _musicVolume = 0.6f;
    std::string _driver;
    std::string _soundDirectory;
    std::map<std::string, Mix_Chunk*, std::less<>> _clips;
    std::map<std::string, Mix_Music*, std::less<>> _streams;
    int _musicOwner = 0;       // the source playing on the music stream, 0 for none (-1 the front end's tune)
    float _musicStreamVolume = 0;
    // The loader and what it shares with the game's thread: everything above that it touches.
    mutable std::recursive_mutex _lock;
    std::thread _loader;
    bool _loadStarted = false;
    bool _loaded = false;
    std::vector<std::string> _loadWarnings;
    bool _paused = false;
    std::map<int, SourceChannel> _sources;
    std::vector<int> _channelOwner;  // source id per channel, 0 for none
    std::vector<float> _channelVolume;  // what each channel was asked to play at, mute as 0
    std::vector<const Mix_Chunk*> _channelChunk;
    std::map<const Mix_Chunk*, float> _peaks;  // each clip's loudest sample, share of full scale
    float _mixGain = 1;
};

} // namespace platform
