/*
 * Plays named clips through OpenAL, on sources keyed by the caller's ids, while the clip files are
 * still coming in. Requests made before OpenDevice succeeds wait in _early and are replayed by it;
 * a request for a clip not yet loaded leaves its name in the voice's pending field, and Arrived
 * starts it. Short clips are decoded whole into one buffer. Long Ogg clips stay compressed and
 * Feed decodes them piece by piece, so Update has to run regularly while one plays. Open must come
 * before OpenDevice, which scans the folder it names.
 */
#include "WebAudio.h"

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

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // Little-endian, as RIFF stores its numbers: 44 AC 00 00 reads as 0xAC44, 44100. Nothing is
    // checked here, so the caller must know that at + 3 is inside the bytes.
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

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
    // Walks the chunks, each a four-letter tag, a 32-bit size and a body. The condition guarantees
    // that the eight header bytes can be read.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = U32(bytes, at + 4);
        const std::size_t body = at + 8;
        // Compared by subtraction, which cannot wrap as body is at most bytes.size(); body + size
        // could wrap where size_t has 32 bits. A chunk that claims more than the file holds ends
        // the walk.
        if (size > bytes.size() - body) break;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            // The last field read ends at byte 16 of the body, hence the size test above.
            const int format = U16(bytes, body), channels = U16(bytes, body + 2), bits = U16(bytes, body + 14);
            if (format != 1 || bits != 16 || channels < 1 || channels > 2) {
                why = "only 16-bit PCM WAV, mono or stereo, is played";
                return false;
            }
            out.channels = channels;
            out.rate = static_cast<int>(U32(bytes, body + 4));
            // A data chunk is taken only once this is set; one that comes before its format is
            // passed over.
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0 && haveFormat) {
            // Rounds down to whole samples: a 5-byte chunk gives 2 samples and 4 bytes are copied.
            out.samples.resize(size / 2);
            std::memcpy(out.samples.data(), bytes.data() + body, out.samples.size() * 2);
            return out.rate > 0;
        }
        // Chunks start on even offsets, so an odd size is followed by a pad byte: a body at 20
        // with size 5 puts the next chunk at 26.
        at = body + size + (size & 1u);
    }
    why = "the WAV file has no sound data";
    return false;
}

// In one read: byte by byte, a clip of a few hundred kilobytes held the page's thread for tens of
// milliseconds as it landed.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    // Opened at its end, so that tellg gives the size. A file that cannot be opened comes back as
    // an empty vector.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return bytes;
}

// Four buffers of a quarter second each: a stream has up to one second queued, which is how long
// the game can go without calling Update before the sound breaks.
constexpr int kStreamBuffers = 4;
constexpr double kStreamBufferSeconds = 0.25;

} // namespace

// A long clip being decoded as it plays: its own decoder over the clip's file, and the buffers
// that take turns on the source's queue.
struct WebAudio::Stream {
    stb_vorbis* decoder = nullptr;
    int channels = 1;
    int rate = 44100;
    unsigned buffers[kStreamBuffers] = {};
    int unused = kStreamBuffers;  // buffers not yet queued once
    bool ended = false;
    std::vector<short> scratch;
    // OpenAL refuses to delete a buffer that is still on a source's queue, so Halt empties the
    // queue before it drops the stream.
    ~Stream() {
        alDeleteBuffers(kStreamBuffers, buffers);
        if (decoder) stb_vorbis_close(decoder);
    }
};

WebAudio::WebAudio() = default;

WebAudio::~WebAudio() { Close(); }

void WebAudio::Open(const std::string& soundDirectory) { _soundDirectory = soundDirectory; }

// May be called again: it returns true at once when the device is open, and after a failure it
// reports the error without a second try.
bool WebAudio::OpenDevice(std::string& error) {
    if (_context) return true;
    if (_deviceFailed) {
        error = "no sound: the audio device failed to open";
        return false;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        error = "no sound: this browser has no Web Audio";
        // Nothing will replay these now, and IsPlaying would go on reporting them as playing.
        _early.clear();
        _deviceFailed = true;
        return false;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        error = "no sound: the audio context could not be made";
        _early.clear();
        _deviceFailed = true;
        return false;
    }
    _device = device;
    // Set before the scan and the replay below, as Arrived and Play both turn back while there is
    // no context.
    _context = context;
    // Files already in the folder need no fetch.
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!_soundDirectory.empty())
        for (const auto& entry : fs::directory_iterator(_soundDirectory, ec))
            if (entry.is_regular_file(ec)) Arrived(entry.path().filename().string());
    // Emptied before the replay: Acquire asks IsPlaying which voices are idle, and an id still in
    // _early counts as playing.
    std::map<int, Early> early;
    early.swap(_early);
    for (const auto& [id, e] : early) Play(id, e.clip, e.volume, e.mute, e.loop);
    return true;
}

void WebAudio::Close() {
    _early.clear();
    if (!_context) return;
    // Sources go before the clips' buffers, since a buffer attached to a source cannot be deleted,
    // and the context goes last because all of these calls need it.
    for (auto& [id, voice] : _voices) {
        Halt(voice);
        alDeleteSources(1, &voice.source);
    }
    _voices.clear();
    for (auto& [name, clip] : _clips)
        if (clip.buffer) alDeleteBuffers(1, &clip.buffer);
    _clips.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(_context));
    alcCloseDevice(static_cast<ALCdevice*>(_device));
    _context = _device = nullptr;
}

// Leaves the clip in one of three forms: a filled buffer, the compressed file for streaming, or
// neither, which Find takes as missing. The content decides the decoder, not the extension. Needs
// the context to be current.
bool WebAudio::Load(const std::string& name, const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    Clip clip;
    Pcm pcm;
    std::string why;
    bool decoded = false;
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
        int failure = 0;
        // Opened a first time just to learn the channels and the length, which decide between
        // streaming and decoding whole.
        stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &failure, nullptr);
        if (!v) {
            why = "not an Ogg Vorbis file this game can play";
        } else {
            const stb_vorbis_info info = stb_vorbis_get_info(v);
            const double seconds = stb_vorbis_stream_length_in_seconds(v);
            stb_vorbis_close(v);
            if (info.channels < 1 || info.channels > 2) {
                why = "only mono or stereo sound is played";
            } else if (seconds > StreamAboveSeconds) {
                clip.file.assign(bytes.begin(), bytes.end());
            } else {
                int channels = 0, rate = 0;
                short* data = nullptr;
                const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &data);
                if (frames > 0 && data) {
                    // Frames count per channel: 1000 stereo frames are 2000 samples.
                    pcm.samples.assign(data, data + static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
                    pcm.channels = channels;
                    pcm.rate = rate;
                    decoded = true;
                } else {
                    why = "the Ogg Vorbis file cannot be decoded";
                }
                // The decoder allocates its output with malloc and leaves it to the caller;
                // freeing null after a failure does nothing.
                std::free(data);
            }
        }
    } else {
        decoded = ReadWav(bytes, pcm, why);
    }
    if (decoded) {
        alGenBuffers(1, &clip.buffer);
        alBufferData(clip.buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.samples.data(),
                     static_cast<ALsizei>(pcm.samples.size() * sizeof(std::int16_t)), pcm.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &clip.buffer);
            // Zero marks the clip as having no buffer, which the test for usable below and Find
            // both rely on.
            clip.buffer = 0;
            why = "the browser refused its sound data";
        }
    }
    const bool usable = clip.buffer || !clip.file.empty();
    if (!usable) engine::Log::Warning(path + ": " + why + "; it stays silent");
    // A clip that cannot be used is kept as such: asked for, it is missing, not awaited.
    _clips[name] = std::move(clip);
    return usable;
}

void WebAudio::Arrived(std::string_view fileName) {
    // A file that lands before the device is open is not lost: OpenDevice finds it when it scans
    // the folder.
    if (!_context) return;
    namespace fs = std::filesystem;
    const fs::path file(fileName);
    const std::string ext = file.extension().string();
    if (ext != ".ogg" && ext != ".wav") return;
    const std::string name = file.stem().string();
    if (_clips.count(name)) return;  // an OGG and a WAV of one name: the first in plays
    if (!Load(name, (fs::path(_soundDirectory) / file).string())) return;
    const Clip& clip = _clips.find(name)->second;
    for (auto& [id, voice] : _voices)
        if (voice.pending == name) {
            voice.pending.clear();
            Start(voice, clip);
        }
}

void WebAudio::AllArrived() {
    // Set before the loop, because Find calls an unknown name missing only from here on. The loop
    // calls Find just for the warning it logs, then gives up the wait.
    _allArrived = true;
    for (auto& [id, voice] : _voices)
        if (!voice.pending.empty()) {
            bool missing = false;
            Find(voice.pending, missing);
            voice.pending.clear();
        }
}

// Three answers: a clip ready to play; null with missing false, when its file may still arrive;
// null with missing true, when it could not be used or all files are in.
const WebAudio::Clip* WebAudio::Find(std::string_view name, bool& missing) {
    auto it = _clips.find(name);
    if (it != _clips.end() && (it->second.buffer || !it->second.file.empty())) {
        missing = false;
        return &it->second;
    }
    missing = it != _clips.end() || _allArrived;
    // The emplace succeeds only the first time, so a name asked for over and over is logged once.
    if (missing && _warned.emplace(std::string(name), true).second)
        engine::Log::Warning("no sound named '" + std::string(name) + "'");
    return nullptr;
}

WebAudio::Voice* WebAudio::FindVoice(int sourceId) {
    auto it = _voices.find(sourceId);
    return it == _voices.end() ? nullptr : &it->second;
}

const WebAudio::Voice* WebAudio::FindVoice(int sourceId) const {
    auto it = _voices.find(sourceId);
    return it == _voices.end() ? nullptr : &it->second;
}

// Returns the id's own voice, else makes a new source, and at MaxSources takes one over from
// another id.
WebAudio::Voice& WebAudio::Acquire(int sourceId) {
    if (Voice* v = FindVoice(sourceId)) return *v;
    if (_voices.size() >= MaxSources) {
        // Hand over the longest-unused source that is not playing; failing that, the longest-unused.
        auto victim = _voices.end();
        bool victimIdle = false;
        for (auto it = _voices.begin(); it != _voices.end(); ++it) {
            const bool idle = !IsPlaying(it->first);
            // Idle beats playing, then the lower lastUse wins: an idle voice last used at 9 is
            // taken before a playing one used at 2, and of two idle voices used at 4 and 9 the
            // first goes.
            if (victim == _voices.end() || (idle && !victimIdle) || (idle == victimIdle && it->second.lastUse < victim->second.lastUse)) {
                victim = it;
                victimIdle = idle;
            }
        }
        Halt(victim->second);
        const unsigned source = victim->second.source;
        _voices.erase(victim);
        // Only the OpenAL source passes on. The id that had it no longer has a voice, so a later
        // Stop or SetVolume for it finds none.
        Voice moved;
        moved.source = source;
        return _voices.emplace(sourceId, std::move(moved)).first->second;
    }
    Voice v;
    alGenSources(1, &v.source);
    return _voices.emplace(sourceId, std::move(v)).first->second;
}

void WebAudio::ApplyGain(const Voice& voice) const {
    // Mute leaves voice.volume alone, so unmuting brings the old level back. A volume of 1.5 plays
    // as 1.
    alSourcef(voice.source, AL_GAIN, voice.mute ? 0.0f : std::clamp(voice.volume, 0.0f, 1.0f));
}

void WebAudio::Halt(Voice& voice) {
    voice.pending.clear();
    // Stopped first, as OpenAL does not let AL_BUFFER change on a source that is playing or
    // paused.
    alSourceStop(voice.source);
    // Unqueues every buffer, the stream's included, before they go.
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.stream.reset();
}

void WebAudio::Start(Voice& voice, const Clip& clip) {
    // Clears the old sound and any old stream, so both branches below begin with an empty source.
    Halt(voice);
    ApplyGain(voice);
    if (clip.buffer) {
        alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(clip.buffer));
        alSourcei(voice.source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    } else {
        int failure = 0;
        // The decoder reads clip.file in place and makes no copy, so the clip's bytes must neither
        // move nor go away while a voice streams them.
        stb_vorbis* decoder = stb_vorbis_open_memory(clip.file.data(), static_cast<int>(clip.file.size()), &failure, nullptr);
        if (!decoder) return;
        auto stream = std::make_unique<Stream>();
        stream->decoder = decoder;
        const stb_vorbis_info info = stb_vorbis_get_info(decoder);
        stream->channels = info.channels;
        stream->rate = static_cast<int>(info.sample_rate);
        // Room for one piece: at 44100 Hz in stereo, 11025 frames times 2 channels, 22050 shorts.
        stream->scratch.resize(static_cast<std::size_t>(kStreamBufferSeconds * stream->rate) * static_cast<std::size_t>(stream->channels));
        alGenBuffers(kStreamBuffers, stream->buffers);
        voice.stream = std::move(stream);
        // The queue loops by decoding the clip again from its start, not by the source's own loop.
        alSourcei(voice.source, AL_LOOPING, AL_FALSE);
        // Fills the queue before alSourcePlay below, since a source started with nothing queued
        // stops at once.
        Feed(voice);
    }
    alSourcePlay(voice.source);
    // Started while the game stands still: held, so that the resume lets it go with the rest.
    if (_paused) alSourcePause(voice.source);
}

// Decodes into buffers that were never queued or that the source has finished with, and queues
// them. Returns false once the decoder has nothing more to give; buffers queued earlier may still
// be sounding then.
bool WebAudio::Feed(Voice& voice) {
    Stream& s = *voice.stream;
    ALint processed = 0;
    alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
    while (!s.ended && (s.unused > 0 || processed > 0)) {
        unsigned buffer = 0;
        // Hands out the fresh buffers in order: unused 4 gives buffers[0], and unused 1 gives
        // buffers[3].
        if (s.unused > 0) buffer = s.buffers[kStreamBuffers - s.unused--];
        else {
            // Takes back the oldest finished buffer, which is free to be filled again.
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            --processed;
        }
        int frames = 0;
        const int room = static_cast<int>(s.scratch.size());
        while (frames * s.channels < room) {
            // The room is given in shorts but the result is in frames: in stereo, 3000 frames out
            // of a room of 22050 leave 16050.
            const int got = stb_vorbis_get_samples_short_interleaved(s.decoder, s.channels, s.scratch.data() + frames * s.channels,
                                                                      room - frames * s.channels);
            if (got > 0) {
                frames += got;
                continue;
            }
            if (!voice.loop) {
                // Leaves the frames decoded so far to be queued below, so a clip's short last
                // piece is heard.
                s.ended = true;
                break;
            }
            // At the end of a clip that loops: its start follows without a gap.
            if (!stb_vorbis_seek_start(s.decoder)) {
                s.ended = true;
                break;
            }
        }
        // Reached when a clip that does not loop ended exactly on the edge of the piece before:
        // there is nothing to queue.
        if (frames == 0) break;
        alBufferData(buffer, s.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.scratch.data(),
                     static_cast<ALsizei>(static_cast<std::size_t>(frames * s.channels) * sizeof(short)), s.rate);
        alSourceQueueBuffers(voice.source, 1, &buffer);
    }
    return !s.ended;
}

void WebAudio::Update() {
    // While paused, a stream is neither fed nor restarted; SetPaused alone lets it go on.
    if (!_context || _paused) return;
    for (auto& [id, voice] : _voices) {
        if (!voice.stream) continue;
        const bool more = Feed(voice);
        ALint state = 0, queued = 0;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        // A frame late enough to let the queue run dry stops the source: it goes on where it was.
        if (state == AL_STOPPED && queued > 0) alSourcePlay(voice.source);
        else if (state == AL_STOPPED && !more) Halt(voice);
    }
}

void WebAudio::Play(int sourceId, std::string_view name, float volume, bool mute, bool loop) {
    if (!_context) {
        // One request per id: a later Play replaces the earlier one, as it would on an open
        // device.
        if (!_deviceFailed) _early[sourceId] = {std::string(name), volume, mute, loop};
        return;
    }
    bool missing = false;
    const Clip* clip = Find(name, missing);
    // Turns back before Acquire, so a clip that cannot be played never takes a source from another
    // sound.
    if (missing) return;
    Voice& voice = Acquire(sourceId);
    voice.volume = volume;
    voice.mute = mute;
    voice.loop = loop;
    // A counter raised by each Play that gets a voice; Acquire compares these numbers to find the
    // longest-unused one.
    voice.lastUse = ++_clock;
    if (clip) {
        Start(voice, *clip);
    } else {
        // The id's previous sound stops now, not when the new file lands. The volume, mute and
        // loop stored above are what Start uses then.
        Halt(voice);
        voice.pending = std::string(name);
    }
}

void WebAudio::Stop(int sourceId) {
    // Without this, a sound stopped before the device opened would start when OpenDevice replays
    // the requests.
    _early.erase(sourceId);
    if (Voice* v = FindVoice(sourceId)) Halt(*v);
}

void WebAudio::SetVolume(int sourceId, float volume) {
    // Changes the waiting request too, so the replay starts at the newest volume.
    if (auto e = _early.find(sourceId); e != _early.end()) e->second.volume = volume;
    if (Voice* v = FindVoice(sourceId)) {
        v->volume = volume;
        ApplyGain(*v);
    }
}

void WebAudio::SetMute(int sourceId, bool mute) {
    if (auto e = _early.find(sourceId); e != _early.end()) e->second.mute = mute;
    if (Voice* v = FindVoice(sourceId)) {
        v->mute = mute;
        ApplyGain(*v);
    }
}

// True also for a sound that has yet to start: one waiting for the device or for its file.
bool WebAudio::IsPlaying(int sourceId) const {
    if (_early.count(sourceId)) return true;
    const Voice* v = FindVoice(sourceId);
    if (!v) return false;
    // Waiting for its file, it will play.
    if (!v->pending.empty()) return true;
    // A stream with more to decode counts even if its queue ran dry and the source stopped for a
    // moment.
    if (v->stream && !v->stream->ended) return true;
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // Paused counts as playing, so Acquire does not take a held sound for an idle one.
    return state == AL_PLAYING || state == AL_PAUSED;
}

void WebAudio::SetPaused(bool paused) {
    // Kept even without a device, so that sounds started later in the pause are held by Start.
    _paused = paused;
    if (!_context) return;
    // Goes by each source's state, so a resume wakes only what was paused and leaves stopped
    // sources silent.
    for (const auto& [id, voice] : _voices) {
        ALint state = 0;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING) alSourcePause(voice.source);
        else if (!paused && state == AL_PAUSED) alSourcePlay(voice.source);
    }
}

// Counts sources actually sounding at this moment; unlike IsPlaying, it leaves out paused and
// waiting ones.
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
