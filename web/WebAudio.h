#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace platform {

// Sound through emscripten's OpenAL, which plays on the page's Web Audio context, made after the
// game's first frame (OpenDevice). Clips are the sound folder's files named after them (OGG, WAV).
// The page fetches them after that first frame (library_quorvane.js), so the first frame waits for none of them, and tells of each as it
// arrives (Arrived) and when all are in (AllArrived). A clip asked for before its file is in plays
// once the file is there, if its source still wants it; one no file brings stays silent.
//
// Short clips are decoded once, when they arrive. A long one (the tune) is held as its Ogg file
// and decoded as it plays, a quarter of a second at a time, into buffers queued on its source:
// Update, once a frame, tops the queue up. Browsers start audio only after the player has touched
// the page; until then sources play silently and nothing is lost.
//
// Each audio source gets an OpenAL source of its own, up to a limit; past it, the longest-stopped
// one is handed over.
class WebAudio final : public engine::IAudioBackend {
public:
    static constexpr std::size_t MaxSources = 32;
    // A clip longer than this streams.
    static constexpr double StreamAboveSeconds = 8.0;

    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // Takes sources' requests from now on; the sound device itself opens with OpenDevice, after
    // the first frame (making the page's audio context is work the first frame need not wait for).
    // What sources asked for before then is played once it is open.
    void Open(const std::string& soundDirectory);
    // False when the page has no audio at all; `error` says why. The game then plays silent.
    bool OpenDevice(std::string& error);
    void Close();
    bool isOpen() const { return _context != nullptr; }
    // The file of a clip is in the sound folder now (named after the clip, .ogg or .wav).
    void Arrived(std::string_view fileName);
    // Every file the page had to fetch has come, or failed to: a clip still missing stays silent.
    void AllArrived();
    // Keeps streamed clips fed; once a frame.
    void Update();

    void Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) override;
    void Stop(int sourceId) override;
    void SetVolume(int sourceId, float volume) override;
    void SetMute(int sourceId, bool mute) override;
    bool IsPlaying(int sourceId) const override;
    void SetPaused(bool paused) override;

    // Sources playing now (those muted included, those held by a pause not), for the page's tests.
    int PlayingCount() const;

private:
    struct Stream;
    struct Clip {
        unsigned buffer = 0;               // decoded, for a short clip
        std::vector<unsigned char> file;   // the Ogg file, for a streamed one
    };
    // A source's last request before the device was open.
    struct Early {
        std::string clip;
        float volume = 1;
        bool mute = false;
        bool loop = false;
    };
    struct Voice {
        unsigned source = 0;
        float volume = 1;
        bool mute = false;
        bool loop = false;
        unsigned long long lastUse = 0;
        std::string pending;               // asked for before its file was in
        std::unique_ptr<Stream> stream;
    };
    // Null while the clip's file has not come (or never will); `missing` tells which.
    const Clip* Find(std::string_view clip, bool& missing);
    bool Load(const std::string& name, const std::string& path);
    Voice* FindVoice(int sourceId);
    const Voice* FindVoice(int sourceId) const;
    Voice& Acquire(int sourceId);
    void Start(Voice& voice, const Clip& clip);
    void Halt(Voice& voice);
    void ApplyGain(const Voice& voice) const;
    // Decodes into the stream's free buffers and queues them; false at the end of a clip that
    // does not loop.
    bool Feed(Voice& voice);

    void* _device = nullptr;
    void* _context = nullptr;
    std::string _soundDirectory;
    std::map<std::string, Clip, std::less<>> _clips;
    std::map<std::string, bool, std::less<>> _warned;
    bool _allArrived = false;
    bool _deviceFailed = false;
    bool _paused = false;
    std::map<int, Voice> _voices;
    std::map<int, Early> _early;
    unsigned long long _clock = 0;
};

} // namespace platform
