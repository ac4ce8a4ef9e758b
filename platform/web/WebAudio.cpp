/*
 * Plays sound files through OpenAL, with one buffer for each clip name and one OpenAL source for
 * each engine source id in use. Open makes the device and context. Play gets the clip from Buffer,
 * which reads and uploads the file on first use, then a source from Acquire, and starts it; later
 * calls find that source by its id. Sources and buffers belong to the context, so Close deletes
 * them before destroying it.
 */
#include "platform/web/WebAudio.h"

#include <AL/al.h>
#include <AL/alc.h>

// The decoder itself is compiled in StbImplementation.cpp.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/log/Log.h"

namespace platform {
namespace {

// Reads little-endian whatever the alignment. There is no bounds check, so the caller must know
// that four bytes exist at this place. Each byte is widened before its shift, since the top one
// could overflow an int.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Two channels are stored interleaved, left then right.
struct Pcm {
    std::vector<std::int16_t> samples;
    int channels = 1;
    int rate = 44100;
};

// 16-bit PCM WAV, mono or stereo: what sound tools write by default.
bool ReadWav(const std::vector<std::uint8_t>& bytes, Pcm& out, std::string& why) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        why = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    // Walks the chunks, each a 4-byte tag, a 4-byte size and a body. The condition leaves room for
    // the 8 header bytes, which keeps the U32 read in bounds.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        // A chunk claiming more than is left ends the walk. Comparing with the remainder cannot
        // wrap, because body is at most the file's size; body + size could wrap with the 32-bit
        // size_t of WebAssembly.
        if (size > bytes.size() - body) break;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            // In the body the format code is at 0, the channels at 2, the rate at 4 and the bits
            // per sample at 14, hence the minimum of 16 bytes. Format 1 is plain PCM.
            const int format = U16(bytes, body), channels = U16(bytes, body + 2), bits = U16(bytes, body + 14);
            if (format != 1 || bits != 16 || channels < 1 || channels > 2) {
                why = "only 16-bit PCM WAV, mono or stereo, is played";
                return false;
            }
            out.channels = channels;
            out.rate = static_cast<int>(U32(bytes, body + 4));
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && haveFormat) {
            // Halving drops an odd last byte: 7 bytes give 3 samples, and 6 are copied. The plain
            // copy relies on a little-endian machine, which WebAssembly is. A data chunk ahead of
            // the format is passed over, as nothing yet says how to read it.
            out.samples.resize(size / 2);
            std::memcpy(out.samples.data(), bytes.data() + body, out.samples.size() * 2);
            return out.rate > 0;
        }
        // Bodies of odd length are followed by a padding byte: 5 bytes starting at 20 put the next
        // header at 26.
        at = body + size + (size & 1u);
    }
    why = "the WAV file has no sound data";
    return false;
}

bool ReadOgg(const std::string& path, Pcm& out, std::string& why) {
    int channels = 0, rate = 0;
    short* data = nullptr;
    // The decoder allocates data with malloc and leaves it to the caller, so both ways out free
    // it. The result counts samples per channel, which is why 1000 stereo frames are copied as
    // 2000 samples.
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &data);
    if (frames <= 0 || !data || channels < 1 || channels > 2) {
        std::free(data);
        why = "not an Ogg Vorbis file this game can play";
        return false;
    }
    out.samples.assign(data, data + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    out.channels = channels;
    out.rate = rate;
    std::free(data);
    return true;
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

WebAudio::~WebAudio() { Close(); }

bool WebAudio::Open(const std::string& soundDirectory, std::string& error) {
    _soundDirectory = soundDirectory;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound: this browser has no Web Audio";
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "no sound: the audio context could not be made";
        return false;
    }
    // Stored only when both exist, so a failed attempt never leaves a device without its context
    // for Close to find.
    _device = device;
    _context = context;
    return true;
}

void WebAudio::Close() {
    // The destructor often follows an explicit Close and stops here.
    if (!_context) return;
    // Sources go first, because OpenAL refuses to delete a buffer still attached to one.
    for (auto& [id, voice] : _voices) {
        alSourceStop(voice.source);
        alDeleteSources(1, &voice.source);
    }
    _voices.clear();
    for (auto& [name, buffer] : _buffers)
        if (buffer) alDeleteBuffers(1, &buffer);
    _buffers.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
    alcCloseDevice(static_cast<ALCdevice*>(_device));
    _context = _device = nullptr;
}

unsigned WebAudio::Buffer(std::string_view clip) {
    // Failures are kept as 0 as well, so a missing clip is not looked for on disk at every Play.
    // Close forgets them.
    if (auto it = _buffers.find(clip); it != _buffers.end()) return it->second;
    Pcm pcm;
    std::string why;
    bool loaded = false;
    if (!_soundDirectory.empty()) {
        namespace fs = std::filesystem;
        const fs::path base = fs::path(_soundDirectory) / std::string(clip);
        std::error_code ec;
        // Appending keeps dots in a clip's name: "Step.1" becomes "Step.1.wav", where replacing
        // the extension would give "Step.wav". A WAV file wins over an OGG of the same name, even
        // when it cannot be read.
        if (fs::path wav = fs::path(base).concat(".wav"); fs::is_regular_file(wav, ec)) {
            loaded = ReadWav(ReadAll(wav), pcm, why);
            if (!loaded) engine::Log::Warning(wav.string() + ": " + why + "; it stays silent");
        } else if (fs::path ogg = fs::path(base).concat(".ogg"); fs::is_regular_file(ogg, ec)) {
            loaded = ReadOgg(ogg.string(), pcm, why);
            if (!loaded) engine::Log::Warning(ogg.string() + ": " + why + "; it stays silent");
        }
    }
    unsigned buffer = 0;
    if (loaded) {
        alGenBuffers(1, &buffer);
        alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                     static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
    }
    if (!buffer) engine::Log::Warning("no sound named '" + std::string(clip) + "'");
    _buffers.emplace(std::string(clip), buffer);
    return buffer;
}

WebAudio::Voice* WebAudio::Find(int sourceId) {
    auto it = _voices.find(sourceId);
    return it == _voices.end() ? nullptr : &it->second;
}

const WebAudio::Voice* WebAudio::Find(int sourceId) const {
    auto it = _voices.find(sourceId);
    return it == _voices.end() ? nullptr : &it->second;
}

// The returned reference stays good while other ids come and go, since std::map does not move its
// entries.
WebAudio::Voice& WebAudio::Acquire(int sourceId) {
    if (Voice* v = Find(sourceId)) return *v;
    if (_voices.size() >= MaxSources) {
        // Hand over the longest-unused source that is not playing; failing that, the longest-unused.
        auto victim = _voices.end();
        for (auto it = _voices.begin(); it != _voices.end(); ++it) {
            ALint state = 0;
            alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
            const bool idle = state != AL_PLAYING;
            if (victim == _voices.end()) {
                victim = it;
                continue;
            }
            ALint victimState = 0;
            alGetSourcei(victim->second.source, AL_SOURCE_STATE, &victimState);
            const bool victimIdle = victimState != AL_PLAYING;
            // A stopped source last used at 9 is taken before a playing one last used at 2; of two
            // stopped ones, 4 goes before 9.
            if ((idle && !victimIdle) || (idle == victimIdle && it->second.lastUse < victim->second.lastUse)) victim = it;
        }
        // Copied out before the erase destroys the entry; the OpenAL source lives on under the new
        // id. The old id has no entry from here on, so Stop or SetVolume on it does nothing until
        // it plays again.
        Voice moved = victim->second;
        _voices.erase(victim);
        alSourceStop(moved.source);
        alSourcei(moved.source, AL_BUFFER, 0);
        moved.volume = 1;
        moved.mute = false;
        return _voices.emplace(sourceId, moved).first->second;
    }
    Voice v;
    alGenSources(1, &v.source);
    return _voices.emplace(sourceId, v).first->second;
}

void WebAudio::ApplyGain(const Voice& voice) const {
    // Only the gain sent out is limited: a volume of 1.5 plays at 1. The voice keeps its volume
    // while muted, so unmuting brings it back.
    alSourcef(voice.source, AL_GAIN, voice.mute ? 0.0f : std::clamp(voice.volume, 0.0f, 1.0f));
}

void WebAudio::Play(int sourceId, std::string_view clip, float volume, bool mute, bool loop) {
    if (!_context) return;
    // Looked up before a source is acquired, so an unknown clip neither takes a source from
    // another id nor cuts off what this id is playing.
    const unsigned buffer = Buffer(clip);
    if (!buffer) return;
    Voice& voice = Acquire(sourceId);
    voice.volume = volume;
    voice.mute = mute;
    // A counter, not a time: each Play that gets here has a higher number than the one before, and
    // Acquire compares them.
    voice.lastUse = ++_clock;
    // OpenAL rejects a new buffer on a source that is playing, so stop first.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(voice.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ApplyGain(voice);
    alSourcePlay(voice.source);
}

void WebAudio::Stop(int sourceId) {
    // The entry stays, and the next Play of this id uses the same OpenAL source.
    if (Voice* v = Find(sourceId)) alSourceStop(v->source);
}

void WebAudio::SetVolume(int sourceId, float volume) {
    if (Voice* v = Find(sourceId)) {
        v->volume = volume;
        ApplyGain(*v);
    }
}

void WebAudio::SetMute(int sourceId, bool mute) {
    if (Voice* v = Find(sourceId)) {
        v->mute = mute;
        ApplyGain(*v);
    }
}

bool WebAudio::IsPlaying(int sourceId) const {
    const Voice* v = Find(sourceId);
    if (!v) return false;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A clip held by a pause has not ended, so it counts here, unlike in PlayingCount.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void WebAudio::SetPaused(bool paused) {
    if (!_context) return;
    for (const auto& [id, voice] : _voices) {
        ALint state = 0;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        // Only paused sources are started again, and they go on from where they were; those that
        // had ended or been stopped stay quiet.
        if (paused && state == AL_PLAYING) alSourcePause(voice.source);
        else if (!paused && state == AL_PAUSED) alSourcePlay(voice.source);
    }
}

int WebAudio::PlayingCount() const {
    int playing = 0;
    for (const auto& [id, voice] : _voices) {
        ALint state = 0;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        playing += state == AL_PLAYING;
    }
    return playing;
}

} // namespace platform
