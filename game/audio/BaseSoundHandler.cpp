#include "audio/BaseSoundHandler.h"

#include <algorithm>

#include "engine/content/FieldReader.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace Quorvane::GameCore {
namespace {
// Within this share of the target the last step would be too small to hear: land on the target.
constexpr float kSnapShare = 0.957f;
// Share of the remaining gap closed per second of frame time.
constexpr float kFadeRate = 2.0f;
} // namespace

void BaseSoundHandler::Awake() { FindSource(); }

void BaseSoundHandler::Start() { StartSetup(); }

engine::AudioSource* BaseSoundHandler::Source() const { return _source.Get(); }

engine::AudioSource* BaseSoundHandler::FindSource() {
    // The profile may set the switches on a handler whose object has not woken yet.
    if (!_source) _source = engine::ObjectRef<engine::AudioSource>(gameObject().GetComponent<engine::AudioSource>());
    return _source.Get();
}

void BaseSoundHandler::PlayClipByIndex(int index) {
    engine::AudioSource* source = FindSource();
    if (source == nullptr || !source->IsEnabled()) return;
    if (index < 0 || index >= static_cast<int>(_clips.size())) return;
    source->SetClip(_clips[static_cast<std::size_t>(index)]);
    source->Play();
}

void BaseSoundHandler::SoundHandlerActivity(bool enable) {
    if (engine::AudioSource* source = FindSource()) source->SetMute(enable);
}

engine::Coroutine BaseSoundHandler::FadeSource(float volume) {
    // A source cannot go above full volume; a higher target would never be reached.
    const float target = std::clamp(volume, 0.0f, 1.0f);
    engine::AudioSource* source = FindSource();
    if (source == nullptr) co_return;
    source->SetVolume(0.0f);
    while (source->volume() < target) {
        co_await engine::WaitForEndOfFrame();
        source = Source();
        if (source == nullptr) co_return;
        const float v = source->volume();
        float next = v + (target - v) * std::min(1.0f, kFadeRate * engine::Time::deltaTime);
        if (next >= kSnapShare * target) next = target;
        source->SetVolume(next);
    }
}

void BaseSoundHandler::ReadFields(BaseSoundHandler& handler, engine::FieldReader& reader) {
    reader.Read("_clips", handler._clips);
    for (const std::string& clip : handler._clips)
        if (clip.empty()) reader.Fail("_clips", "every clip needs a name");
}

} // namespace Quorvane::GameCore
