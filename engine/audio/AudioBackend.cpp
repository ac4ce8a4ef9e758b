/*
 * Hands out the installed audio backend, or a silent one built on first need, through a plain
 * pointer it does not own.
 */
#include "engine/audio/AudioBackend.h"

#include "engine/audio/NullAudioBackend.h"

namespace engine {
namespace {
IAudioBackend* g_backend = nullptr;
NullAudioBackend& Silent() {
    static NullAudioBackend silent;
    return silent;
}
} // namespace

void AudioBackend::Install(IAudioBackend* backend) { g_backend = backend; }
IAudioBackend& AudioBackend::Current() { return g_backend ? *g_backend : Silent(); }

} // namespace engine
