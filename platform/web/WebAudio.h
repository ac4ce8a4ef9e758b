#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/IAudioBackend.h"

namespace platform {

// Sound through emscripten's OpenAL, which plays on the page's Web Audio context. Clips are the
// sound folder's files named after them (WAV, OGG), made into buffers the first time they are
// played. Browsers start audio only after the player has
// touched the page; until then sources play silently and nothing is lost.
//
// Each audio source gets an OpenAL source of its own, up to a limit; past it, the longest-stopped
// one is handed over.
class WebAudio final : public engine::IAudioBackend {
public:
    static constexpr std::size_t MaxSources = 32;

    WebAudio() = default;
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    // False when the page has no audio at all; `error` says why.
    bool Open(const std::string& soundDirectory, std::string& error);
    void Close();
    bool isOpen() const { return _context != nullptr; }

    void Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) override;
    void Stop(int sourceId) override;
    void SetVolume(int sourceId, float volume) override;
    void SetMute(int sourceId, bool mute) override;
    bool IsPlaying(int sourceId) const override;
    void SetPaused(bool paused) override;

    // Sources playing now (those muted included, those held by a pause not), for the page's tests.
    int PlayingCount() const;

private:
    struct Voice {
        unsigned source = 0;
        float volume = 1;
        bool mute = false;
        unsigned long long lastUse = 0;
    };
    // 0 when the clip is unknown or cannot be decoded (logged once).
    unsigned Buffer(std::string_view clip);
    Voice* Find(int sourceId);
    const Voice* Find(int sourceId) const;
    Voice& Acquire(int sourceId);
    void ApplyGain(const Voice& voice) const;

    void* _device = nullptr;
    void* _context = nullptr;
    std::string _soundDirectory;
    std::map<std::string, unsigned, std::less<>> _buffers;
    std::map<int, Voice> _voices;
    unsigned long long _clock = 0;
};

} // namespace platform
