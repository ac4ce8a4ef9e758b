#pragma once

namespace engine {

class IAudioBackend;

// The sound device every audio source plays through. The front end installs its own (SDL_mixer);
// until then, and after Install(nullptr), a silent one stands in.
class AudioBackend {
public:
    // Not owned: the installer keeps it alive until it installs another or nullptr. Answers the one
    // it replaced (nullptr for the silent one).
    static IAudioBackend* Install(IAudioBackend* backend);
    static IAudioBackend& Current();
};

} // namespace engine
