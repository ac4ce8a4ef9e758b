#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/routine/Coroutine.h"
#include "engine/scene/Component.h"
#include "audio/ISoundSwitch.h"

namespace engine {
class FieldReader;
}

namespace Quorvane::GameCore {

// One speaker of the game: the audio source on its own object and the clips it may play, by index.
// Clip i is the sound for enumeration value i of the records that drive the handler, so the order of
// the authored list is what ties a sound to its moment.
class BaseSoundHandler : public engine::Component, public ISoundSwitch {
public:
    // Takes the audio source of its own object.
    void Awake() override;
    // Before the first frame.
    void Start() override;

    virtual void StartSetup() = 0;
    // Plays clip `index` on the source, replacing whatever it was playing. An index outside the list or a
    // switched-off source plays nothing.
    virtual void PlayClipByIndex(int index);

    // The argument is the mute state. A muted source keeps playing silently, so music keeps its place.
    void SoundHandlerActivity(bool enable) override;

    // Run it as a timed routine on the handler: from silence up to `volume`, closing a share of the gap
    // every frame that grows with the frame's length, so the fade takes the same time at any frame rate.
    engine::Coroutine FadeSource(float volume);

    engine::AudioSource* Source() const;
    const std::vector<std::string>& Clips() const { return _clips; }
    void SetClips(std::vector<std::string> clips) { _clips = std::move(clips); }

    static void ReadFields(BaseSoundHandler& handler, engine::FieldReader& reader);

protected:
    // The lists the handlers start with: the clip names the front end knows, in the order of their records.
    explicit BaseSoundHandler(std::vector<std::string> clips) : _clips(std::move(clips)) {}

private:
    engine::AudioSource* FindSource();

    engine::ObjectRef<engine::AudioSource> _source;
    std::vector<std::string> _clips;
};

} // namespace Quorvane::GameCore
