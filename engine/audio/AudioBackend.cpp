/*
 * Keeps one process-wide pointer to the audio backend in use, without owning it, and falls back to
 * a silent backend while the pointer is null.
 */
#include "engine/audio/AudioBackend.h"

#include <utility>

#include "audio/NullAudioBackend.h"

namespace engine {
namespace {
IAudioBackend* g_backend = nullptr;
NullAudioBackend& Silent() {
    static NullAudioBackend silent;
    return silent;
}
} // namespace

IAudioBackend* AudioBackend::Install(IAudioBackend* backend) { return std::exchange(g_backend, backend); }
IAudioBackend& AudioBackend::Current() { return g_backend ? *g_backend : Silent(); }

} // namespace engine
